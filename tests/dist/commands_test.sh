#!/usr/bin/env bash
# The programs as commands:
#   commands_test.sh BRONTAL STATSERVER LAUNCHER MAN_FOLDER
# Every option that a program's --help lists is in its man page, and in its
# Russian page where there is one; the launcher's help in Russian lists the
# same options as in English; brontal
# --help and a wrong option need no display and leave the current folder as
# it was (0 and 2).
set -uo pipefail
brontal=$1 statserver=$2 launcher=$3 man=$4
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The options of a usage text: the first word of each line that starts with
# spaces and two dashes.
options_of() { sed -n 's/^ \{1,\}\(--[a-z][a-z-]*\).*/\1/p' | sort -u; }
for pair in "brontal:$brontal" "brontal-statserver:$statserver" "brontal-launch:$launcher"; do
  name=${pair%%:*} program=${pair#*:}
  page=$man/$name.1.in
  usage=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help 2>&1)
  listed=$(printf '%s\n' "$usage" | options_of)
  [ -n "$listed" ] || fail "$name --help lists no options"
  for option in $listed; do
    # In roff a dash is written \-.
    grep -qF -- "${option//-/\\-}" "$page" || fail "$name.1 does not describe $option, which $name --help lists"
    ru_page=$man/ru/$name.1.in
    if [ -f "$ru_page" ]; then
      grep -qF -- "${option//-/\\-}" "$ru_page" || fail "ru/$name.1 does not describe $option, which $name --help lists"
    fi
  done
  [ "$(printf '%s\n' "$listed" | grep -c .)" -ge 2 ] || fail "$name --help: fewer than two options read"
done

ru_usage=$(cd "$scratch" && env -u LC_ALL -u LC_MESSAGES LANGUAGE=ru LANG=C.UTF-8 "$launcher" --help 2>&1)
[ "$(printf '%s\n' "$ru_usage" | options_of)" = "$(cd "$scratch" && "$launcher" --language en --help | options_of)" ] ||
  fail "brontal-launch --help lists other options in Russian than in English"
grep -q "^Использование: brontal-launch" <<<"$ru_usage" || fail "brontal-launch --help under LANGUAGE=ru is not Russian"

# brontal --help and a wrong option in an empty folder, with no display.
work=$scratch/work
mkdir "$work"
run() { (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$brontal" "$@" >"$scratch/out" 2>"$scratch/err"); }
run --help
[ $? = 0 ] || fail "brontal --help: status not 0"
grep -q -- "--version" "$scratch/out" || fail "brontal --help names no --version"
[ ! -s "$scratch/err" ] || fail "brontal --help wrote to standard error: $(cat "$scratch/err")"
[ -z "$(ls -A "$work")" ] || fail "brontal --help touched the folder: $(ls -A "$work")"
for wrong in --colour -x somefile; do
  run "$wrong"
  status=$?
  [ "$status" = 2 ] || fail "brontal $wrong: status $status, not 2"
  grep -qF -- "$wrong" "$scratch/err" || fail "brontal $wrong: standard error does not name it"
  [ -z "$(ls -A "$work")" ] || fail "brontal $wrong touched the folder: $(ls -A "$work")"
done
run --version
[ $? = 0 ] && grep -q '^brontal [0-9]' "$scratch/out" || fail "brontal --version"

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
