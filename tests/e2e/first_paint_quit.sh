#!/usr/bin/env bash
# BRONTAL_QUIT_AFTER_FIRST_PAINT=1: the real program starts, draws its main
# menu and ends by itself, with exit code 0: in an empty working folder, and
# in one as the launcher makes it, whose settings turn the version check on
# (its download runs while the menu is first drawn).
#   first_paint_quit.sh BRONTAL
set -uo pipefail
brontal=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/xdg"

run() {
  local folder=$1
  mkdir -p "$folder"
  (cd "$folder" && XDG_RUNTIME_DIR="$work/xdg" QT_QPA_PLATFORM=offscreen BRONTAL_QUIT_AFTER_FIRST_PAINT=1 \
    timeout 20 "$brontal")
}

run "$work/empty"
rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: empty folder: exit code $rc (124: it did not quit)"; exit 1; }
[ -d "$work/empty/players" ] || { echo "FAIL: the main menu was not made (no players folder)"; exit 1; }

# Lines: logon start, refresh clan, refresh player, random member, player, clan, version check.
mkdir -p "$work/checked"
printf '0\r\n0\r\n0\r\n0\r\n-\r\n-\r\n1\r\n' >"$work/checked/setting.stg"
# The forum host on a port nobody listens on: the check fails quickly, as it may.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
BRONTAL_FORUM_HOST="127.0.0.1:$port" run "$work/checked"
rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: version check on: exit code $rc (124: it did not quit)"; exit 1; }
echo "quit after the first paint, with and without the version check"
