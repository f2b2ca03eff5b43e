#!/usr/bin/env bash
# End-to-end run of the real program, driven like a person: under Xvfb, with
# xdotool, against brontal-statserver. Opens the settings, searches and adds a
# player and a clan, chooses both, closes the settings; opens the player window
# and refreshes; opens its chart and exports a CSV; opens the clan window; goes
# back and quits. Then checks the
# files the program left. Exit 77: skipped (what is missing is said).
#   run_e2e.sh BRONTAL STATSERVER E2E_CHECK
set -uo pipefail
brontal=$1 statserver=$2 checker=$3
player=XNICKX clan=IRONW
# xdotool matches captions in the locale it runs in; the program names its windows in UTF-8.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian packages xvfb and xdotool); the end-to-end run needs both"
    exit 77
  fi
done

scratch=$(mktemp -d)
work="$scratch/work folder"
mkdir -p "$work" "$scratch/xdg" "$scratch/run"
chmod 700 "$scratch/run"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  # BRONTAL_E2E_KEEP=1 keeps the folder (screen at failure, logs) for a look.
  if [ -z "${BRONTAL_E2E_KEEP:-}" ]; then rm -rf "$scratch"; else echo "kept: $scratch"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -n "${DISPLAY:-}" ] && [ -x /usr/bin/import ]; then
    /usr/bin/import -window root "$scratch/failure.png" 2>/dev/null && echo "(screen at failure: $scratch/failure.png)"
  fi
  echo "--- visible windows"
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "$(xdotool getwindowname "$id" 2>/dev/null) | $(xdotool getwindowgeometry "$id" 2>/dev/null | tr '\n' ' ')"
  done
  echo "--- program output"; cat "$scratch/brontal.log" 2>/dev/null
  exit 1
}

# The statistics server on a free port, with a still world.
"$statserver" --port 0 --battles-per-minute 0 >"$scratch/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  grep -q '^listening on ' "$scratch/server.log" && break
  sleep 0.05
done
host=$(sed -n 's/^listening on //p' "$scratch/server.log" | head -1)
[ -n "$host" ] || fail "brontal-statserver did not start: $(cat "$scratch/server.log")"

# A display of our own.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.05
done
display=$(head -1 "$scratch/display")
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=":$display"

(
  cd "$work" &&
    exec env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$scratch/xdg" XDG_RUNTIME_DIR="$scratch/run" \
      BRONTAL_API_HOST="$host" BRONTAL_SITE_HOST="$host" BRONTAL_FORUM_HOST="$host" \
      "$brontal"
) >"$scratch/brontal.log" 2>&1 &
brontal_pid=$!
pids+=($brontal_pid)

# The visible window with this exact caption (and this size, when given).
# xdotool takes a regular expression: the caption's bar must be escaped.
pattern() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$|()+?{}]/\\&/g')"; }
find_window() {
  local name=$1 size=${2:-} id
  for _ in $(seq 200); do
    for id in $(xdotool search --onlyvisible --name "$(pattern "$name")" 2>/dev/null); do
      if [ -z "$size" ] || xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $size\$"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.05
  done
  return 1
}
gone() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$(pattern "$1")" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}
click() {  # window x y (inside the window)
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.15
}
# Closes the message window that must now be up (its "Закрыть" label).
close_message() {
  local id
  id=$(find_window "Бронтал" 350x120) || fail "no message window after $1"
  click "$id" 300 105
}
wait_file() {
  for _ in $(seq 200); do
    [ -e "$work/$1" ] && return 0
    sleep 0.05
  done
  fail "no $1"
}

menu=$(find_window "Бронтал" 231x329) || fail "the main menu did not show"

# A second copy in the same folder brings the first one's main menu to the
# front and ends with status 0, saying nothing and touching no file.
listing() { find "$work" -printf '%P %s %T@\n' | sort; }
before=$(listing)
# With no window manager nothing has given the menu the focus yet.
[ "$(xdotool getwindowfocus 2>/dev/null)" != "$menu" ] || fail "the menu had the focus before the second start"
(cd "$work" && exec env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$scratch/xdg" XDG_RUNTIME_DIR="$scratch/run" \
  "$brontal") >"$scratch/second.log" 2>&1 &
second_pid=$!
pids+=($second_pid)
for _ in $(seq 100); do
  kill -0 "$second_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$second_pid" 2>/dev/null && fail "the second copy did not end"
wait "$second_pid"
[ $? = 0 ] || fail "the second copy did not end with status 0"
others=$(xdotool search --onlyvisible --name "$(pattern "Бронтал")" 2>/dev/null | grep -vx "$menu")
[ -z "$others" ] || fail "the second copy showed a window"
focused=''
for _ in $(seq 40); do
  focused=$(xdotool getwindowfocus 2>&1)
  [ "$focused" = "$menu" ] && break
  sleep 0.05
done
[ "$focused" = "$menu" ] || fail "the second start did not bring the main menu forward (focus: $focused)"
[ "$(listing)" = "$before" ] || fail "the second copy changed the folder: $(diff <(echo "$before") <(listing))"

# Settings: search the player by Enter, add it, choose it.
click "$menu" 179 24
settings=$(find_window "Бронтал  |  Настройки") || fail "the settings window did not open"
click "$settings" 316 81
xdotool type --delay 20 "xnickx"
xdotool key Return
sleep 0.3
click "$settings" 415 104
close_message "adding the player"
click "$settings" 316 160
xdotool key Down Return
sleep 0.15
# The clan: search by the label, add, choose.
click "$settings" 84 81
xdotool type --delay 20 "ironw"
click "$settings" 185 82
sleep 0.3
click "$settings" 185 107
close_message "adding the clan"
click "$settings" 84 160
xdotool key Down Return
sleep 0.15
xdotool mousemove --window "$settings" 300 250
xdotool key Escape
gone "Бронтал  |  Настройки" || fail "the settings window did not close"
wait_file setting.stg

# The player window: its first opening fills the empty snapshot file and
# says so; new battles, then the refresh icon; then back.
click "$menu" 115 83
close_message "opening the player window"
playerwin=$(find_window "Бронтал  |  Игрок: $player") || fail "the player window did not open"
"$checker" --advance "$host" "$player" 3 || fail "the server played no battles"
click "$playerwin" 568 54
close_message "refreshing the player"
# The chart of the player's two snapshots; its CSV through the save dialog.
click "$playerwin" 488 54
chartwin=$(find_window "Бронтал  |  График: $player") || fail "the chart window did not open"
click "$chartwin" 598 20
dialog=$(find_window "Сохранить снимки статистики") || fail "the save dialog did not open"
xdotool windowfocus --sync "$dialog" 2>/dev/null
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 10 "$work/chart.csv"
xdotool key Return
close_message "exporting the chart's CSV"
wait_file chart.csv
click "$chartwin" 380 230
xdotool key Escape
gone "Бронтал  |  График: $player" || fail "Escape did not close the chart window"
click "$playerwin" 528 54
menu=$(find_window "Бронтал" 231x329) || fail "the main menu did not come back from the player window"

# The clan window: its opening loads every member; then back and quit.
click "$menu" 115 153
clanwin=$(find_window "Бронтал  |  Клан: $clan") || fail "the clan window did not open"
# While the opening's downloads run the window takes no input (a click then
# is dropped, not kept), as a person sees by the wait cursor: back is clicked
# until the window goes.
for _ in $(seq 30); do
  click "$clanwin" 672 54
  for _ in $(seq 10); do
    xdotool search --onlyvisible --name "$(pattern "Бронтал  |  Клан: $clan")" >/dev/null 2>&1 || break 2
    sleep 0.1
  done
done
menu=$(find_window "Бронтал" 231x329) || fail "the main menu did not come back from the clan window"
click "$menu" 115 273
for _ in $(seq 100); do
  kill -0 "$brontal_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$brontal_pid" 2>/dev/null && fail "the program did not end with the exit button"

"$checker" "$work" "$host" "$player" "$clan" || fail "the files differ (above)"
echo "PASS: settings, player window, clan window and exit under Xvfb"
