#!/usr/bin/env bash
# End-to-end run of the real program, driven like a person: under Xvfb, with
# xdotool, against brontal-statserver. Opens the settings, searches and adds a
# player and a clan, chooses both, closes the settings; opens the player window
# and refreshes; opens its chart and exports a CSV; opens the clan window; goes
# back and quits. Every message it closes is read first, as a screen reader
# reads it, and must say the catalogue's text in the run's language. Then
# checks the files the program left; the English run's must be the Russian
# run's, byte for byte but for the stamps. Exit 77: skipped (what is missing
# is said).
#   run_e2e.sh BRONTAL STATSERVER E2E_CHECK [ru|en CATALOGUE RESULTS]
# RESULTS keeps each language's working folder (RESULTS/ru, RESULTS/en); the
# English run compares with the Russian one's there.
set -uo pipefail
brontal=$1 statserver=$2 checker=$3 language=${4:-ru} catalogue=${5:-} results=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
player=XNICKX clan=IRONW
# xdotool matches captions in the locale it runs in; the program names its windows in UTF-8.
# LANGUAGE: the user's first interface language is the run's, with the C
# forms; the program is told it with --language too.
export LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=$language
unset LC_MESSAGES

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian packages xvfb and xdotool); the end-to-end run needs both"
    exit 77
  fi
done
# The messages are read through the accessibility bus, in a session bus of
# the run's own.
reader=''
if command -v dbus-run-session >/dev/null 2>&1 && [ -x /usr/libexec/at-spi-bus-launcher ] &&
  /usr/bin/python3 -c "import gi; gi.require_version('Atspi', '2.0')" 2>/dev/null; then
  reader=1
fi
if [ "$language" = en ]; then
  if [ -z "$reader" ]; then
    echo "SKIP: the English run reads its messages through at-spi (Debian packages dbus-daemon, at-spi2-core, gir1.2-atspi-2.0, python3-gi)"
    exit 77
  fi
  if ! (cd / && "$brontal" --language en --version >/dev/null 2>&1); then
    echo "SKIP: this brontal takes no --language en yet; the English run needs it"
    exit 77
  fi
  if [ ! -f "$catalogue" ]; then
    echo "SKIP: no English catalogue ($catalogue); the English run reads its texts there"
    exit 77
  fi
  if [ ! -d "$results/ru" ]; then
    echo "SKIP: no Russian run to compare with in $results/ru"
    exit 77
  fi
fi
[ -n "$reader" ] || echo "NOTE: the messages are not read (no at-spi: Debian packages at-spi2-core, gir1.2-atspi-2.0)"
if [ -n "$reader" ] && [ -z "${BRONTAL_E2E_SESSION_BUS:-}" ]; then
  exec env BRONTAL_E2E_SESSION_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
language_args=(--language "$language")

scratch=$(mktemp -d)
work="$scratch/work folder"
# Both languages work in the same folder, so a file that names it is alike.
if [ -n "$results" ]; then
  mkdir -p "$results"
  work="$results/work folder"
  rm -rf "$work" "${results:?}/$language"
fi
mkdir -p "$work" "$scratch/xdg" "$scratch/run"
chmod 700 "$scratch/run"
export XDG_RUNTIME_DIR="$scratch/run"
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

if [ -n "$reader" ]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/at-spi.log" 2>&1 &
  pids+=($!)
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
fi

# The text the program shows for a Russian source text of the catalogue, in
# the run's language: text_of VARIABLE SOURCE [ARG...] (ARGs fill %1, %2 ...).
text_of() {
  local variable=$1 value
  shift
  value=$(/usr/bin/python3 "$here/catalogue.py" "$catalogue" "$language" "$@") ||
    fail "no finished $language text for \"$1\" in the catalogue"
  printf -v "$variable" '%s' "$value"
}

(
  cd "$work" &&
    exec env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$scratch/xdg" XDG_RUNTIME_DIR="$scratch/run" \
      BRONTAL_API_HOST="$host" BRONTAL_SITE_HOST="$host" BRONTAL_FORUM_HOST="$host" \
      "$brontal" "${language_args[@]}"
) >"$scratch/brontal.log" 2>&1 &
brontal_pid=$!
pids+=($brontal_pid)

# The visible window with this exact caption (and this size, when given).
# xdotool takes a regular expression: the caption's bar must be escaped.
pattern() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$|()+?{}]/\\&/g')"; }
find_window() {  # caption [size [tries of 50 ms]]
  local name=$1 size=${2:-} id
  for _ in $(seq "${3:-200}"); do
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
# Reads the message window that must now be up and closes it (its "Закрыть"
# label): close_message WHAT TEXT, the TEXT as the program writes it (its
# line breaks \n\r).
close_message() {
  local id
  id=$(find_window "$program_title" 350x120) || fail "no message window after $1"
  if [ -n "$reader" ]; then
    read_texts "$program_title" 350x120 "$1" "${2//$'\n\r'/$'\n'}" "$close_text"
  fi
  click "$id" 300 105
}
# close_path_message WHAT LEAD PATH: the message names a file, the LEAD on its
# first line and the whole PATH under it, however many lines the program broke
# it into after its slashes (a deeper working folder takes more of them).
close_path_message() {
  local id seen
  id=$(find_window "$program_title" 350x120) || fail "no message window after $1"
  if [ -n "$reader" ]; then
    seen=$(/usr/bin/python3 "$here/screen_texts.py" "$program_title" 350x120 2>&1) || fail "$1: $seen"
    echo "$1: read $(tr '\n' ' ' <<<"$seen")"
    /usr/bin/python3 -c '
import json, sys
lead, path = sys.argv[1], sys.argv[2]
for line in sys.stdin:
    first, _, rest = json.loads(line).partition("\n")
    if first == lead and rest.replace("\n", "") == path:
        sys.exit(0)
sys.exit(1)' "$2" "$3" <<<"$seen" || fail "$1: the window does not say \"$2\" over the path $3; it says: $seen"
    read_texts "$program_title" 350x120 "$1" "$close_text"
  fi
  click "$id" 300 105
}
# read_texts CAPTION SIZE WHAT TEXT...: each TEXT is on show in that window.
read_texts() {
  local caption=$1 size=$2 what=$3 text
  shift 3
  local seen
  seen=$(/usr/bin/python3 "$here/screen_texts.py" "$caption" "$size" 2>&1) || fail "$what: $seen"
  echo "$what: read $(tr '\n' ' ' <<<"$seen")"
  for text in "$@"; do
    grep -qxF -- "$(printf '%s' "$text" | /usr/bin/python3 -c 'import json, sys; print(json.dumps(sys.stdin.read(), ensure_ascii=False))')" \
      <<<"$seen" || fail "$what: the window does not say \"$text\"; it says: $seen"
  done
}
wait_file() {
  for _ in $(seq 200); do
    [ -e "$work/$1" ] && return 0
    sleep 0.05
  done
  fail "no $1"
}

# The captions and texts, in the run's language.
text_of program_title "Бронтал"
text_of settings_title "Бронтал  |  Настройки"
text_of player_title "Бронтал  |  Игрок: %1" "$player"
text_of chart_title "Бронтал  |  График: %1" "$player"
text_of save_title "Сохранить снимки статистики"
text_of clan_title "Бронтал  |  Клан: %1" "$clan"
text_of close_text "Закрыть"
text_of player_added "Игрок успешно добавлен!"
text_of clan_added "Клан успешно добавлен!"
text_of player_refreshed "Статистика игрока %1 обновлена и сохраненна!" "$player"
text_of snapshots_saved "Снимки статистики сохранены в файл "

menu=$(find_window "$program_title" 231x329) || fail "the main menu did not show"

# A second copy in the same folder brings the first one's main menu to the
# front and ends with status 0, saying nothing and touching no file.
listing() { find "$work" -printf '%P %s %T@\n' | sort; }
before=$(listing)
# With no window manager nothing has given the menu the focus yet.
[ "$(xdotool getwindowfocus 2>/dev/null)" != "$menu" ] || fail "the menu had the focus before the second start"
(cd "$work" && exec env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$scratch/xdg" XDG_RUNTIME_DIR="$scratch/run" \
  "$brontal" "${language_args[@]}") >"$scratch/second.log" 2>&1 &
second_pid=$!
pids+=($second_pid)
for _ in $(seq 100); do
  kill -0 "$second_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$second_pid" 2>/dev/null && fail "the second copy did not end"
wait "$second_pid"
[ $? = 0 ] || fail "the second copy did not end with status 0"
others=$(xdotool search --onlyvisible --name "$(pattern "$program_title")" 2>/dev/null | grep -vx "$menu")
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
settings=$(find_window "$settings_title") || fail "the settings window did not open"
click "$settings" 316 81
xdotool type --delay 20 "xnickx"
xdotool key Return
sleep 0.3
click "$settings" 415 104
close_message "adding the player" "$player_added"
click "$settings" 316 160
xdotool key Down Return
sleep 0.15
# The clan: search by the label, add, choose.
click "$settings" 84 81
xdotool type --delay 20 "ironw"
click "$settings" 185 82
sleep 0.3
click "$settings" 185 107
close_message "adding the clan" "$clan_added"
click "$settings" 84 160
xdotool key Down Return
sleep 0.15
xdotool mousemove --window "$settings" 300 250
xdotool key Escape
gone "$settings_title" || fail "the settings window did not close"
wait_file setting.stg

# The player window: its first opening fills the empty snapshot file and
# says so; new battles, then the refresh icon; then back.
click "$menu" 115 83
close_message "opening the player window" "$player_refreshed"
playerwin=$(find_window "$player_title") || fail "the player window did not open"
"$checker" --advance "$host" "$player" 3 || fail "the server played no battles"
# A stamp of the same second would replace the first snapshot instead of
# following it: the two runs must store the same records.
sleep 1.1
click "$playerwin" 568 54
close_message "refreshing the player" "$player_refreshed"
# The chart of the player's two snapshots; its CSV through the save dialog.
click "$playerwin" 488 54
chartwin=$(find_window "$chart_title") || fail "the chart window did not open"
click "$chartwin" 598 20
dialog=$(find_window "$save_title") || fail "the save dialog did not open"
xdotool windowfocus --sync "$dialog" 2>/dev/null
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 10 "$work/chart.csv"
xdotool key Return
# The message names the file on lines of its own.
close_path_message "exporting the chart's CSV" "${snapshots_saved% }" "$work/chart.csv"
wait_file chart.csv
click "$chartwin" 380 230
xdotool key Escape
gone "$chart_title" || fail "Escape did not close the chart window"
click "$playerwin" 528 54
menu=$(find_window "$program_title" 231x329) || fail "the main menu did not come back from the player window"

# The clan window: its opening loads every member; then back and quit.
click "$menu" 115 153
clanwin=$(find_window "$clan_title") || fail "the clan window did not open"
# The window takes no input while it loads (longer on a busy machine): the
# home icon is clicked again until the menu is back.
menu=''
for _ in $(seq 15); do
  sleep 0.5
  click "$clanwin" 672 54
  menu=$(find_window "$program_title" 231x329 40) && break
done
[ -n "$menu" ] || fail "the main menu did not come back from the clan window"
click "$menu" 115 273
for _ in $(seq 100); do
  kill -0 "$brontal_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$brontal_pid" 2>/dev/null && fail "the program did not end with the exit button"

"$checker" "$work" "$host" "$player" "$clan" || fail "the files differ (above)"
if [ -n "$results" ]; then
  mv "$work" "$results/$language" || fail "cannot keep the working folder in $results/$language"
  if [ "$language" = en ]; then
    "$checker" --compare "$results/ru" "$results/en" || fail "the English run's files are not the Russian run's (above)"
  fi
fi
echo "PASS: settings, player window, clan window and exit under Xvfb, in $language${reader:+, its messages read}"
