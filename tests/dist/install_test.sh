#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop finds
# there: the menu entry (desktop-file-validate), the AppStream metainfo
# (appstreamcli validate --no-net), every icon size as a PNG of that size,
# both in English and in Russian, the man pages (man -l, the Russian ones
# too), the chart module beside the program, and the three
# programs' --version from there.
#   install_test.sh CMAKE BUILD_DIR VERSION APP_ID
# Exit 77: skipped, a tool is missing (said which).
set -uo pipefail
cmake=$1 build=$2 version=$3 id=$4

missing=()
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: ${missing[*]} not installed (Debian packages desktop-file-utils, appstream, man-db: scripts/setup)"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
usr=$root/usr

for program in brontal brontal-statserver brontal-launch; do
  if [ ! -x "$usr/bin/$program" ]; then
    fail "no executable bin/$program"
    continue
  fi
  out=$("$usr/bin/$program" --version 2>&1)
  [ "$out" = "$program $version" ] || fail "$program --version printed \"$out\""
done

# The chart module, where the installed program looks for it (the folder
# from bin/ is compiled into the program), with every program symbol it
# needs exported by the program.
module=$(find "$usr/lib" -path '*/brontal/brontal-charts.so' 2>/dev/null | head -n 1)
if [ -z "$module" ]; then
  fail "no lib/.../brontal/brontal-charts.so"
elif command -v nm >/dev/null 2>&1; then
  from_bin=$(realpath --relative-to="$usr/bin" "$(dirname "$module")")
  grep -qaF "$from_bin/" "$usr/bin/brontal" || fail "bin/brontal does not look for its chart module in $from_bin"
  missing_symbols=$(comm -23 <(nm -D --undefined-only "$module" | awk '/brontal/ {print $2}' | sort -u) \
                             <(nm -D --defined-only "$usr/bin/brontal" | awk '{print $3}' | sort -u))
  [ -z "$missing_symbols" ] || fail "the chart module needs symbols that bin/brontal does not export: $missing_symbols"
fi

# The menu entry.
desktop=$usr/share/applications/$id.desktop
if [ -f "$desktop" ]; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -n "$out" ] && echo "desktop-file-validate: $out"
  for line in "Name=Brontal" "Name[ru]=Бронтал" "Exec=brontal-launch" "Icon=$id" "Categories=Game;ActionGame;" "Type=Application"; do
    grep -qxF "$line" "$desktop" || fail "the menu entry has no line $line"
  done
  # One of the desktop menus' main categories only, or menus list it twice.
  main=$(sed -n 's/^Categories=//p' "$desktop" | tr ';' '\n' |
    grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
  [ "$main" = 1 ] || fail "the menu entry names $main main categories, not one"
  grep -q '^Comment=.' "$desktop" || fail "the menu entry has no Comment"
  # Every text in English, with its Russian beside it; no Russian word in
  # an English one.
  for key in Name GenericName Comment Keywords; do
    english=$(sed -n "s/^$key=//p" "$desktop")
    russian=$(sed -n "s/^$key\[ru\]=//p" "$desktop")
    [ -n "$english" ] || { [ "$key" = GenericName ] || fail "the menu entry has no $key"; continue; }
    [ -n "$russian" ] || fail "the menu entry's $key has no $key[ru]"
    LC_ALL=C.UTF-8 grep -qP '[\x{0400}-\x{04FF}]' <<<"$english" && fail "the menu entry's $key is not English: $english"
    LC_ALL=C.UTF-8 grep -qP '[\x{0400}-\x{04FF}]' <<<"$russian" || fail "the menu entry's $key[ru] is not Russian: $russian"
  done
else
  fail "no share/applications/$id.desktop"
fi

# The AppStream metainfo.
metainfo=$usr/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  for want in "<id>$id</id>" "<project_license>GPL-3.0-or-later</project_license>" \
    "<launchable type=\"desktop-id\">$id.desktop</launchable>" '<content_rating type="oars-1.1"' \
    '<description>' '<caption>'; do
    grep -qF "$want" "$metainfo" || fail "the metainfo has no $want"
  done
  # Each text in English, the default, and beside it in Russian (xml:lang):
  # as many of one as of the other under every element, Cyrillic only in the
  # Russian ones.
  languages=$(python3 "$(dirname "$0")/metainfo_languages.py" "$metainfo" 2>&1) ||
    fail "the metainfo's languages: $languages"
  # The release is dated as the changelog's entry of that version.
  changelog=$usr/share/doc/brontal/changelog.gz
  released=$(zcat "$changelog" | sed -n 's/^ -- .*>  *\(.*\)$/\1/p' | head -n 1)
  want_date=$(date -u -d "$released" +%F 2>/dev/null)
  grep -qF "<release version=\"$version\" date=\"$want_date\"" "$metainfo" ||
    fail "the metainfo's release $version is not dated $want_date as the changelog ($released)"
else
  fail "no share/metainfo/$id.metainfo.xml"
fi

# Icons: a PNG signature, then the IHDR chunk with width and height.
png_size() {  # file -> "WIDTH HEIGHT", or nothing when it is no PNG
  local header
  header=$(od -An -tx1 -N24 "$1" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] && [ "${header:24:8}" = 49484452 ] || return 1
  echo "$((16#${header:32:8})) $((16#${header:40:8}))"
}
for size in 16 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$icon" ]; then
    fail "no icon ${size}x${size}"
    continue
  fi
  got=$(png_size "$icon") || { fail "icon ${size}x${size} is no PNG"; continue; }
  [ "$got" = "$size $size" ] || fail "icon ${size}x${size} is $got"
done
svg=$usr/share/icons/hicolor/scalable/apps/$id.svg
[ -f "$svg" ] && grep -q '<svg ' "$svg" || fail "no scalable SVG icon"

# Man pages: they render, without warnings, and name their program; the
# Russian ones of the commands a user runs are where man looks for them.
for page in brontal brontal-statserver brontal-launch ru/brontal ru/brontal-launch; do
  file=$usr/share/man/man1/$page.1.gz
  [ "$page" = "${page#ru/}" ] || file=$usr/share/man/ru/man1/${page#ru/}.1.gz
  if [ ! -f "$file" ]; then
    fail "no man page $page.1.gz"
    continue
  fi
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$scratch/man.err") || fail "man -l $page.1.gz failed"
  [ -s "$scratch/man.err" ] && fail "man -l $page.1.gz warns: $(cat "$scratch/man.err")"
  grep -q "^NAME\|^ИМЯ" <<<"$text" && grep -q "${page#ru/}" <<<"$text" || fail "man page $page renders no NAME for $page"
done

[ -f "$usr/share/doc/brontal/copyright" ] || fail "no share/doc/brontal/copyright"

if [ "$failures" -gt 0 ]; then
  echo "--- installed files"
  (cd "$root" && find . -type f | sort)
  exit 1
fi
echo "PASS: installed tree with menu entry, metainfo, $(ls "$usr"/share/icons/hicolor | wc -l) icon sizes, man pages"
