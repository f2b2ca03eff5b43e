#!/usr/bin/env bash
# Start-up of the real program, from exec to the first paint of its main menu
# (BRONTAL_QUIT_AFTER_FIRST_PAINT=1 ends it there), against a bare Qt Widgets
# window shown, drawn and quit: offscreen, and on an Xvfb display when Xvfb is
# there. The two run alternately, round by round. Budget: at most 1.3 times
# the bare window's time, peak memory at most 10 MiB above it. Then the same
# in a data folder as the launcher makes it: the version check on (settings
# line 7), asked of the local statistics server the launcher starts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRONTAL_BUILD_DIR:-$root/build-release}"
program="$build/brontal"
floor="$build/bench/minimal-window-probe"
runs="$build/bench/brontal-alternate-runs"
rounds="${BRONTAL_STARTUP_ROUNDS:-30}"
server_program="$build/statserver/brontal-statserver"
for p in "$program" "$floor" "$runs" "$server_program"; do
  [ -x "$p" ] || { echo "startup.sh: $p is not built" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
server=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 0700 "$work/xdg"
export XDG_RUNTIME_DIR="$work/xdg"
export BRONTAL_QUIT_AFTER_FIRST_PAINT=1
cd "$work"  # the program's working folder: it makes players/ here

QT_QPA_PLATFORM=offscreen "$runs" offscreen "$rounds" 1.3 10 -- "$floor" -- "$program"
# For comparison, not a budget: the bare window with one line of text pays
# for the font set-up that any first text costs.
echo "(for comparison: the floor with one text label)"
QT_QPA_PLATFORM=offscreen "$runs" offscr+txt "$rounds" 1.3 10 -- "$floor" --label -- "$program"

mkdir "$work/checked"
# Lines: logon start, refresh clan, refresh player, random member, player, clan, version check.
printf '0\r\n0\r\n0\r\n0\r\n-\r\n-\r\n1\r\n' >"$work/checked/setting.stg"
"$server_program" --port 0 --state "$work/world-state" >"$work/server.log" 2>&1 &
server=$!
address=""
for _ in $(seq 1 200); do
  address=$(sed -n 's/^listening on //p' "$work/server.log" | head -n 1)
  [ -n "$address" ] && break
  sleep 0.05
done
[ -n "$address" ] || { echo "startup.sh: brontal-statserver did not start" >&2; cat "$work/server.log" >&2; exit 1; }
echo "(the version check on, against brontal-statserver at $address, beside the runs above)"
(cd "$work/checked" && BRONTAL_FORUM_HOST="$address" QT_QPA_PLATFORM=offscreen \
  "$runs" offscr+chk "$rounds" 1.3 10 -- "$floor" -- "$program")

if command -v Xvfb >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb "$runs" xvfb "$rounds" 1.3 10 -- "$floor" -- "$program"
fi
