#!/usr/bin/env bash
# Where the windows open under a window manager (openbox on Xvfb), which
# frames them with a title bar only once they are mapped: the main menu's
# frame centred on the screen, the settings window's frame centred on the
# menu's at its first opening and at the second, and the about and message
# windows' frames too. Exit 77: skipped (what is missing is said).
#   window_frames.sh BRONTAL
set -uo pipefail
brontal=$1
# The Russian interface (the first interface language) with the C forms.
export LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=ru

for tool in Xvfb xdotool openbox xwininfo xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian packages xvfb, xdotool, openbox, x11-utils)"
    exit 77
  fi
done

scratch=$(mktemp -d)
mkdir -p "$scratch/work" "$scratch/xdg" "$scratch/run"
chmod 700 "$scratch/run"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.05
done
[ -s "$scratch/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$scratch/display")"
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

# No server listens there: the clan button fails at once with its message.
(cd "$scratch/work" && exec env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$scratch/xdg" XDG_RUNTIME_DIR="$scratch/run" \
  BRONTAL_API_HOST=127.0.0.1:1 BRONTAL_SITE_HOST=127.0.0.1:1 "$brontal") >"$scratch/brontal.log" 2>&1 &
pids+=($!)

# The visible window with this caption and client size.
find_window() {
  local id
  for _ in $(seq 200); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      if xwininfo -id "$id" 2>/dev/null | grep -q "Width: ${2%x*}\$" &&
        xwininfo -id "$id" | grep -q "Height: ${2#*x}\$"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.05
  done
  return 1
}
# The centre of a window's frame, "x y", once the window manager framed it.
frame_centre() {
  local info extents x y w h l r t b
  for _ in $(seq 100); do
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] && break
    sleep 0.05
  done
  sleep 0.3  # the program's own placement after the frame is known
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  IFS=, read -r l r t b <<<"$extents"
  echo "$(((2 * x - l + w + r) / 2)) $(((2 * y - t + h + b) / 2))"
}
# Two centres at most a pixel apart each way (odd sizes round).
near() {
  local ax ay bx by
  read -r ax ay <<<"$1"
  read -r bx by <<<"$2"
  [ $((ax - bx)) -ge -1 ] && [ $((ax - bx)) -le 1 ] && [ $((ay - by)) -ge -1 ] && [ $((ay - by)) -le 1 ]
}
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.15
}

menu=$(find_window '^Бронтал$' 231x329) || { echo "FAIL: the main menu did not show"; cat "$scratch/brontal.log"; exit 1; }
menu_centre=$(frame_centre "$menu")
near "$menu_centre" "512 384" || fail "the main menu's frame is centred at $menu_centre, not on the screen (512 384)"

for opening in first second; do
  click "$menu" 179 24
  settings=$(find_window 'Настройки' 460x370) || { fail "the settings window did not open"; break; }
  centre=$(frame_centre "$settings")
  near "$centre" "$menu_centre" || fail "the settings window's $opening opening is centred at $centre, the menu at $menu_centre"
  xdotool key Escape
  sleep 0.5
done

click "$menu" 211 24
about=$(find_window 'О программе' 350x120) || fail "the about window did not open"
if [ -n "$about" ]; then
  centre=$(frame_centre "$about")
  near "$centre" "$menu_centre" || fail "the about window is centred at $centre, the menu at $menu_centre"
  click "$about" 290 104
fi

for opening in first second; do
  click "$menu" 115 153
  message=$(find_window '^Бронтал$' 350x120) || { fail "no message after the clan button"; break; }
  centre=$(frame_centre "$message")
  near "$centre" "$menu_centre" || fail "the message window's $opening opening is centred at $centre, the menu at $menu_centre"
  xdotool key Return
  sleep 0.3
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: the menu, settings, about and message windows open centred by their frames"
