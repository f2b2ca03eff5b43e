#!/usr/bin/env bash
# Tests of brontal-launch, each in a temporary HOME with no XDG variables:
#   launcher_test.sh CASE BUILD_LAUNCHER INSTALLED_LAUNCHER E2E_CHECK [UI_LANGUAGE]
# offscreen-live: the same with the real live gateway and the application id
#   from launch.conf: in the gateway's environment only, never printed.
# offscreen: the real program and server under offscreen Qt: the data folder
#   is made and chosen, the simulated world runs with its state file there, the
#   program is pointed at it, and whichever of the two ends first (the program,
#   or the launcher by a signal), no server process is left (by its pid).
# xvfb: the same under Xvfb, driven with xdotool: the program refreshes the
#   player the launcher chose, the snapshot is the world's, the exit button
#   ends the launcher with status 0 and the server with it.
# settings, live, failures: the installed launcher beside stand-in programs
#   that record how they were started: launch.conf and options, the live world
#   with its application id (never on a command line, never printed), the live
#   world without one (status 2, nothing started), a server that does not
#   start, a second launcher in the same folder.
# language: the interface language the program is given and the launcher's
#   own messages are in: the locale's, read as Qt reads it (UI_LANGUAGE says
#   what Qt makes of each environment), unless launch.conf or --language
#   names one. windows: the failure windows word for word in both languages.
# Exit 77: skipped (what is missing is said).
set -uo pipefail
case_name=$1 launcher=$2 installed=$3 checker=$4 ui_language=${5:-}

scratch=$(mktemp -d)
home=$scratch/home
mkdir -p "$home" "$scratch/run"
chmod 700 "$scratch/run"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  if [ -z "${BRONTAL_TEST_KEEP:-}" ]; then rm -rf "$scratch"; else echo "kept: $scratch"; fi
}
trap cleanup EXIT
failures=0
check() {  # message command...
  local message=$1
  shift
  if ! "$@"; then
    echo "FAIL: $message"
    failures=$((failures + 1))
  fi
}
die() {
  echo "FAIL: $*"
  for f in "$scratch"/*.log "$home"/.local/share/brontal/statserver.log; do
    [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
  done
  exit 1
}
finish() {
  [ "$failures" -eq 0 ] || die "$failures checks failed"
  echo "PASS: $case_name"
  exit 0
}

# A clean environment: the user's own variables must not leak in.
clean_env=(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u BRONTAL_APPLICATION_ID -u BRONTAL_API_HOST
  -u BRONTAL_SITE_HOST -u BRONTAL_FORUM_HOST -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_RUNTIME_DIR="$scratch/run")
# One data folder per world.
base=$home/.local/share/brontal
data=$base/simulated

# Running (not a zombie) process?
alive() {
  local stat
  read -r stat 2>/dev/null </proc/"$1"/stat || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
# The child of PID whose command name is NAME (waits up to 20 s).
child() {  # pid name
  local pid
  for _ in $(seq 400); do
    pid=$(ps -o pid=,comm= --ppid "$1" 2>/dev/null | awk -v n="$2" '$2 == n {print $1; exit}')
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    alive "$1" || return 1
    sleep 0.05
  done
  return 1
}
wait_gone() {  # pid: up to 10 s
  for _ in $(seq 200); do
    alive "$1" || return 0
    sleep 0.05
  done
  return 1
}
environ_value() {  # pid name
  tr '\0' '\n' </proc/"$1"/environ | sed -n "s/^$2=//p"
}
cmdline() {  # pid
  tr '\0' ' ' </proc/"$1"/cmdline
}
address_of() {  # data folder
  sed -n 's/^listening on //p' "$1/statserver.log" | head -n 1
}
# Line N of the settings file, without its CR.
setting() {  # n
  sed -n "${1}p" "$data/setting.stg" | tr -d '\r'
}

# Every player's battles summed, as the server at the data folder's address has them.
world_battles() {
  curl -fsS "http://$(address_of "$data")/_sim/world" | grep -o '"battles": *[0-9]*' | awk '{s += $2} END {print s}'
}

# Starts the real launcher under offscreen Qt and checks what it started.
# Sets launcher_pid, server_pid, program_pid.
start_offscreen() {
  "${clean_env[@]}" QT_QPA_PLATFORM=offscreen "$launcher" >>"$scratch/launch.log" 2>&1 &
  launcher_pid=$!
  pids+=("$launcher_pid")
  program_pid=$(child "$launcher_pid" brontal) || die "the launcher started no program"
  server_pid=$(child "$launcher_pid" brontal-statser) || die "the launcher started no server"
  local address
  address=$(address_of "$data")
  check "the server printed its address" test -n "$address"
  check "the program runs in the data folder" test "$(readlink /proc/"$program_pid"/cwd)" = "$data"
  for name in BRONTAL_API_HOST BRONTAL_SITE_HOST BRONTAL_FORUM_HOST; do
    check "$name is the server's address" test "$(environ_value "$program_pid" "$name")" = "$address"
  done
  check "the server runs the simulated world with its state in the data folder" \
    grep -qF -- "--port 0 --state $data/world-state" <(cmdline "$server_pid")
  check "the server answers at $address" curl -fsS -o /dev/null "http://$address/_sim/world"
}

# Xvfb for the cases that drive the real program, and xdotool helpers.
start_xvfb() {
  for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (Debian packages xvfb and xdotool); the program is driven through both"
      exit 77
    fi
  done
  # The Russian interface (the first interface language) with the C forms.
  export LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=ru
  # A sanitizer build ends with a leak report on libdbus's own allocations.
  suppressions="$(dirname "$0")/lsan.supp"
  export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  exec 3>"$scratch/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
  done
  display=$(head -1 "$scratch/display")
  [ -n "$display" ] || die "Xvfb did not start"
  export DISPLAY=":$display"
}
pattern() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$|()+?{}]/\\&/g')"; }
find_window() {  # caption [size [tries of 50 ms]]
  local id
  for _ in $(seq "${3:-200}"); do
    for id in $(xdotool search --onlyvisible --name "$(pattern "$1")" 2>/dev/null); do
      if [ -z "${2:-}" ] || xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $2\$"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.05
  done
  return 1
}
click() {  # window x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.15
}

case $case_name in
  offscreen)
    # First run: a new data folder; the program ends (here by a signal).
    start_offscreen
    check "the data folder was made" test -d "$data"
    check "the settings name the chosen player" test -n "$(setting 5)"
    check "the saved player list holds one record" test "$(stat -c %s "$data/pl_list.lst" 2>/dev/null)" = 98
    first_settings=$(cat "$data/setting.stg")
    # Play in this run; the next run's world must go on from here.
    check "battles played" curl -fsS -o /dev/null -X POST "http://$(address_of "$data")/_sim/advance?battles=5"
    first_total=$(world_battles)
    kill -TERM "$program_pid"
    wait "$launcher_pid"
    status=$?
    check "the launcher ends with the program's status (143 after TERM), not $status" test "$status" = 143
    check "no server is left after the program ended (pid $server_pid)" wait_gone "$server_pid"
    check "the world's state was saved in the data folder" test -s "$data/world-state"

    # Second run: the folder is kept as it is; the launcher itself is stopped.
    echo "saved by the user" >"$data/players/keep.txt"
    start_offscreen
    check "the settings were kept" test "$(cat "$data/setting.stg")" = "$first_settings"
    check "the folder's files were kept" test -f "$data/players/keep.txt"
    second_total=$(world_battles)
    check "the world went on from the last run ($first_total battles, now $second_total)" \
      test "${second_total:-0}" -ge "${first_total:-1}"
    kill -TERM "$launcher_pid"
    wait "$launcher_pid"
    check "no program is left after the launcher was stopped (pid $program_pid)" wait_gone "$program_pid"
    check "no server is left after the launcher was stopped (pid $server_pid)" wait_gone "$server_pid"
    finish
    ;;

  offscreen-live)
    # The real gateway started the way the launcher starts it (its upstream
    # a closed local port: nothing is asked of it here), the id from
    # launch.conf.
    secret=ap9d0c3f57e2b1a4secret7788
    mkdir -p "$home/.config/brontal"
    printf 'world = live\nrealm = su\napplication_id = %s\n' "$secret" >"$home/.config/brontal/launch.conf"
    chmod 600 "$home/.config/brontal/launch.conf"
    "${clean_env[@]}" QT_QPA_PLATFORM=offscreen "$launcher" -- --upstream http://127.0.0.1:9 >"$scratch/launch.log" 2>&1 &
    launcher_pid=$!
    pids+=("$launcher_pid")
    program_pid=$(child "$launcher_pid" brontal) || die "the launcher started no program"
    server_pid=$(child "$launcher_pid" brontal-statser) || die "the launcher started no server"
    data=$base/live-su
    address=$(address_of "$data")
    check "the gateway printed its address" test -n "$address"
    check "the live world has a folder of its own" test "$(readlink /proc/"$program_pid"/cwd)" = "$data"
    check "an API that does not answer is said, and Brontal starts all the same" \
      grep -q "the API gave no answer.*Brontal starts all the same" "$scratch/launch.log"
    check "the gateway of the realm, its cache in the data folder" \
      grep -qF -- "--port 0 --live su --cache-dir $data --upstream http://127.0.0.1:9" <(cmdline "$server_pid")
    check "the id in the gateway's environment" test "$(environ_value "$server_pid" BRONTAL_APPLICATION_ID)" = "$secret"
    check "the id not on the gateway's command line" bash -c "! grep -q '$secret' <(tr '\\0' ' ' </proc/$server_pid/cmdline)"
    check "the id not in the program's environment" bash -c "! grep -q '$secret' /proc/$program_pid/environ"
    check "the program is pointed at the gateway" test "$(environ_value "$program_pid" BRONTAL_API_HOST)" = "$address"
    kill -TERM "$program_pid"
    wait "$launcher_pid"
    check "no gateway is left after the program ended (pid $server_pid)" wait_gone "$server_pid"
    check "the id was never printed" bash -c "! grep -q '$secret' '$scratch/launch.log' '$data/statserver.log'"
    check "the live world makes no state file" test ! -e "$data/world-state"
    finish
    ;;

  xvfb)
    start_xvfb

    env -u QT_QPA_PLATFORM "${clean_env[@]}" DISPLAY="$DISPLAY" "$launcher" --language ru >"$scratch/launch.log" 2>&1 &
    launcher_pid=$!
    pids+=("$launcher_pid")
    server_pid=$(child "$launcher_pid" brontal-statser) || die "the launcher started no server"


    menu=$(find_window "Бронтал" 231x329) || die "the main menu did not show"
    # A new folder's first start says that the world is simulated.
    welcome=$(find_window "Бронтал" 360x170) || die "the first start of a new folder showed no welcome window"
    xdotool windowfocus --sync "$welcome" key Escape
    for _ in $(seq 40); do
      xdotool search --onlyvisible --name "$(pattern "Бронтал")" 2>/dev/null | grep -qx "$welcome" || break
      sleep 0.05
    done
    player=$(setting 5)
    [ -n "$player" ] || die "the launcher chose no player"
    # The player window's first opening refreshes the player (an empty
    # snapshot file) and says so in the message window.
    # The menu takes no input while its version check downloads (the new
    # folder has it on), which a slow machine may still be doing: click again.
    message=''
    for _ in $(seq 10); do
      click "$menu" 115 83
      message=$(find_window "Бронтал" 350x120 40) && break
    done
    [ -n "$message" ] || die "no message after opening the player window"
    click "$message" 300 105
    playerwin=$(find_window "Бронтал  |  Игрок: $player") || die "the player window did not open"
    check "the snapshot of $player is the world's" "$checker" --snapshot "$data" "$(address_of "$data")" "$player"
    click "$playerwin" 528 54
    menu=$(find_window "Бронтал" 231x329) || die "the main menu did not come back"
    click "$menu" 115 273
    for _ in $(seq 200); do
      alive "$launcher_pid" || break
      sleep 0.05
    done
    alive "$launcher_pid" && die "the launcher did not end with the program"
    wait "$launcher_pid"
    check "the launcher ends with status 0 after the exit button" test $? = 0
    check "no server is left (pid $server_pid)" wait_gone "$server_pid"
    finish
    ;;
  xvfb-first-hour)
    # A new user's first hour, from the menu (standard error to a file) and
    # with the real program and server: the window of a failure, a second
    # start, and the set-up of one's own statistics against a stand-in API.
    start_xvfb
    command -v python3 >/dev/null || { echo "SKIP: python3 runs the stand-in API"; exit 77; }
    # The Russian interface: the windows are found by their captions.
    run_real=(env -u QT_QPA_PLATFORM "${clean_env[@]}" DISPLAY="$DISPLAY" "$launcher" --language ru)

    # No id: a window says what to do; the launcher ends when it is closed.
    "${run_real[@]}" --live eu >"$scratch/noid.log" 2>&1 &
    noid=$!
    pids+=("$noid")
    message=$(find_window "Бронтал") || die "no window for the live world without an id"
    check "no id: the launcher waits for its window" alive "$noid"
    xdotool windowfocus --sync "$message" key Return
    wait "$noid"
    check "no id: status 2 once the window is closed" test $? = 2
    check "no id: standard error says it too, in Russian" grep -q "живому миру нужен идентификатор приложения" "$scratch/noid.log"
    check "no id: no data folder" test ! -e "$base"

    # A second start brings the first one's main menu forward and ends.
    "${run_real[@]}" >"$scratch/first.log" 2>&1 &
    first=$!
    pids+=("$first")
    server_pid=$(child "$first" brontal-statser) || die "the first launcher started no server"
    menu=$(find_window "Бронтал" 231x329) || die "the main menu did not show"
    welcome=$(find_window "Бронтал" 360x170) || die "no welcome window in a new folder"
    click "$welcome" 309 146
    # The focus elsewhere, then an event of a later time for the program.
    xdotool windowfocus 0 2>/dev/null
    sleep 0.2
    xdotool mousemove --window "$menu" 20 300 sleep 0.1 mousemove --window "$menu" 30 310
    check "the menu had not the focus before the second start" test "$(xdotool getwindowfocus 2>/dev/null)" != "$menu"
    log_before=$(md5sum <"$data/statserver.log")
    "${run_real[@]}" >"$scratch/second.log" 2>&1
    check "a second start: status 0" test $? = 0
    check "a second start says nothing" test ! -s "$scratch/second.log"
    focused=''
    for _ in $(seq 40); do
      focused=$(xdotool getwindowfocus 2>/dev/null)
      [ "$focused" = "$menu" ] && break
      sleep 0.05
    done
    check "a second start makes the first one's main menu the active window" test "$focused" = "$menu"
    check "a second start starts no second server" test "$(md5sum <"$data/statserver.log")" = "$log_before"
    check "the first server goes on" alive "$server_pid"
    kill -TERM "$first"
    wait "$first"

    # brontal-launch --setup: realm and id typed, Проверить, Сохранить; then
    # Brontal on the live world in its own empty folder.
    python3 "$(dirname "$0")/fake_api.py" good-id-1234 "$scratch/api.port" >"$scratch/api.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      [ -s "$scratch/api.port" ] && break
      sleep 0.05
    done
    upstream=http://127.0.0.1:$(cat "$scratch/api.port")
    "${run_real[@]}" --setup -- --upstream "$upstream" >"$scratch/setup.log" 2>&1 &
    setup=$!
    pids+=("$setup")
    setup_window=$(find_window "Бронтал  |  Моя статистика") || die "the set-up window did not show"
    program_pid=$(child "$setup" brontal) || die "the set-up window's program"
    xdotool windowfocus --sync "$setup_window" key Tab
    xdotool type --delay 20 good-id-1234
    xdotool key Tab space
    # The check's own launcher and gateway come and go.
    sleep 0.3
    for _ in $(seq 400); do
      [ -z "$(ps -o pid= --ppid "$program_pid")" ] && break
      sleep 0.05
    done
    xdotool key Tab space
    live_folder=$base/live-eu
    program_pid=''
    for _ in $(seq 400); do
      pid=$(ps -o pid=,comm= --ppid "$setup" 2>/dev/null | awk '$2 == "brontal" {print $1; exit}')
      if [ -n "$pid" ] && [ "$(readlink /proc/"$pid"/cwd)" = "$live_folder" ]; then
        program_pid=$pid
        break
      fi
      sleep 0.05
    done
    [ -n "$program_pid" ] || die "Brontal did not come back on the live world"
    config=$home/.config/brontal/launch.conf
    check "launch.conf names the live world, the realm and the id" \
      test "$(cat "$config")" = "$(printf 'world = live\nrealm = eu\napplication_id = good-id-1234')"
    check "launch.conf is the user's alone" test "$(stat -c %a "$config")" = 600
    gateway=$(child "$setup" brontal-statser) || die "no gateway after the set-up"
    check "the gateway of the realm, before the stand-in API" \
      grep -qF -- "--live eu --cache-dir $live_folder --upstream $upstream" <(cmdline "$gateway")
    check "the program is pointed at the gateway" test "$(environ_value "$program_pid" BRONTAL_API_HOST)" = "$(address_of "$live_folder")"
    find_window "Бронтал" 231x329 >/dev/null || die "the main menu did not show on the live world"
    # The program makes its empty settings and snapshot folder; no demo
    # player, clan or snapshot is in them.
    check "the live folder has no demo entries" \
      test -z "$(cd "$live_folder" && ls pl_list.lst kl_list.lst players/* 2>/dev/null)"
    check "the live folder's settings name no player" test ! -s "$live_folder/setting.stg"
    check "the id never printed" bash -c "! grep -rq good-id-1234 '$scratch/setup.log' '$live_folder'"
    kill -TERM "$setup"
    wait "$setup"
    check "no gateway left" wait_gone "$gateway"
    finish
    ;;
esac

# The installed launcher beside stand-ins that record their start.
bin=$scratch/bin
mkdir -p "$bin"
cp "$installed" "$bin/brontal-launch"
cat >"$bin/brontal-statserver" <<EOF
#!/bin/bash
record=$scratch/server
printf '%s\n' "\$@" >"\$record.args"
env >"\$record.env"
echo \$\$ >"\$record.pid"
echo \$\$ >>"\$record.pids"
[ -n "\${FAKE_SERVER_FAILS:-}" ] && { echo "brontal-statserver: bad --live realm"; exit 2; }
echo "listening on 127.0.0.1:1"
exec sleep 60
EOF
cat >"$bin/brontal" <<EOF
#!/bin/bash
record=$scratch/program
# The launcher's windows and its bringing forward are calls of their own.
language=''
if [ "\${1:-}" = --language ]; then language=\$2; shift 2; fi
case \${1:-} in
  --message)
    printf '%s\n' "\$2" >>"\$record.message"
    printf '%s\n' "\$language" >>"\$record.message-language"
    exit 0
    ;;
  --raise) pwd >"\$record.raise"; exit \${FAKE_RAISE_STATUS:-0} ;;
esac
printf '%s\n' "\$@" >"\$record.args"
printf '%s\n' "\$language" >"\$record.language"
pwd >>"\$record.cwds"
# The set-up window's Сохранить, once: the live world in launch.conf, then
# the status that has the launcher start again.
if [ -n "\${FAKE_PROGRAM_SAVES:-}" ] && [ ! -e "$scratch/saved" ]; then
  touch "$scratch/saved"
  (umask 077 && printf 'world = live\nrealm = su\napplication_id = from-setup\n' >"\$BRONTAL_LAUNCH_CONFIG")
  exit 75
fi
env >"\$record.env"
pwd >"\$record.cwd"
echo \$\$ >"\$record.pid"
[ -n "\${FAKE_PROGRAM_WAITS:-}" ] && exec sleep 60
exit \${FAKE_PROGRAM_STATUS:-0}
EOF
chmod +x "$bin"/*
config=$home/.config/brontal/launch.conf
mkdir -p "$(dirname "$config")"
run() {  # [NAME=VALUE...] [-- LAUNCHER ARGS...]: the installed launcher in the clean environment
  local vars=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    vars+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  rm -f "$scratch"/server.* "$scratch"/program.*
  "${clean_env[@]}" "${vars[@]}" "$bin/brontal-launch" "$@" >"$scratch/out.log" 2>&1 </dev/null
}
args_of_server() { tr '\n' ' ' <"$scratch/server.args"; }
secret=ap9d0c3f57e2b1a4secret7788

case $case_name in
  settings)
    # No launch.conf: the simulated world, default folders.
    run FAKE_PROGRAM_STATUS=3
    check "the program's status 3 is the launcher's" test $? = 3
    check "the server got --port 0 --state" test "$(args_of_server)" = "--port 0 --state $data/world-state "
    check "the program ran in the data folder" test "$(cat "$scratch/program.cwd")" = "$data"
    check "the program was pointed at the server" grep -qx "BRONTAL_API_HOST=127.0.0.1:1" "$scratch/program.env"
    check "the server was stopped (pid $(cat "$scratch/server.pid"))" wait_gone "$(cat "$scratch/server.pid")"

    # XDG folders count when absolute only.
    run XDG_DATA_HOME="$scratch/xdg data" XDG_CONFIG_HOME=relative/config
    check "XDG_DATA_HOME holds the data folder" test "$(cat "$scratch/program.cwd")" = "$scratch/xdg data/brontal/simulated"
    run XDG_DATA_HOME=relative/data
    check "a relative XDG_DATA_HOME is ignored" test "$(cat "$scratch/program.cwd")" = "$data"

    # launch.conf: comments, blanks, spaces, CR LF; the command line wins;
    # server options after -- pass through; an unknown key is named, its
    # value never shown.
    printf '# Brontal\n\n  seed = 42  \r\nworld=simulated\ncolour = c0ffee-value\nno equals sign here\n' >"$config"
    run
    check "seed from launch.conf" test "$(args_of_server)" = "--port 0 --state $data/world-state --seed 42 "
    check "an unknown key is named" grep -q "launch.conf:5: unknown key colour" "$scratch/out.log"
    check "a line without = is named" grep -q "launch.conf:6: not a" "$scratch/out.log"
    check "no value of launch.conf is printed" bash -c "! grep -q c0ffee-value '$scratch/out.log'"
    run -- --folder "$scratch/elsewhere" --seed 7 -- --latency-ms 20 --seed 9
    check "options and server options" \
      test "$(args_of_server)" = "--port 0 --state $scratch/elsewhere/world-state --seed 7 --latency-ms 20 --seed 9 "
    check "--folder is the data folder" test "$(cat "$scratch/program.cwd")" = "$scratch/elsewhere"

    printf 'seed = many\n' >"$config"
    run
    check "a seed that is no number: status 2" test $? = 2
    check "a seed that is no number starts nothing" test ! -e "$scratch/server.args"
    printf 'world = imagined\n' >"$config"
    run
    check "an unknown world: status 2" test $? = 2
    check "an unknown world is named" grep -q "world must be simulated or live" "$scratch/out.log"
    check "an unknown world starts nothing" test ! -e "$scratch/server.args"
    run -- --colour red
    check "an unknown option: status 2" test $? = 2
    out=$("$bin/brontal-launch" --version)
    check "--version prints \"$out\"" bash -c "[[ '$out' =~ ^brontal-launch\ [0-9]+\.[0-9]+ ]]"
    finish
    ;;

  live)
    # No application id: said clearly, status 2, nothing started or made.
    printf 'world = live\nrealm = su\n' >"$config"
    run
    check "live without an id: status 2" test $? = 2
    check "live without an id says what is missing" grep -q "needs an application id" "$scratch/out.log"
    check "live without an id starts no server" test ! -e "$scratch/server.args"
    check "live without an id starts no program" test ! -e "$scratch/program.env"
    check "live without an id makes no data folder" test ! -e "$base"

    run -- --no-config --live eu
    check "live without settings or id: status 2" test $? = 2
    check "live without settings names the variable" grep -q "set the environment variable BRONTAL_APPLICATION_ID" "$scratch/out.log"
    printf 'seed = 5\n' >"$config"
    run -- --no-config
    check "--no-config reads no settings" test "$(args_of_server)" = "--port 0 --state $data/world-state "
    printf 'world = live\nrealm = su\n' >"$config"

    # The id from launch.conf: in the server's environment only.
    printf 'world = live\nrealm = su\napplication_id = %s\n' "$secret" >"$config"
    chmod 644 "$config"
    run
    check "live: a settings file others can read is named" grep -q "can be read by other users" "$scratch/out.log"
    chmod 600 "$config"
    run
    check "live: a settings file of the user alone is not named" bash -c "! grep -q 'can be read' '$scratch/out.log'"
    check "live: status 0" test $? = 0
    check "live: the gateway of the realm" test "$(args_of_server)" = "--port 0 --live su --cache-dir $base/live-su "
    check "live: the id in the server's environment" grep -qx "BRONTAL_APPLICATION_ID=$secret" "$scratch/server.env"
    check "live: the id not in the program's environment" bash -c "! grep -q '$secret' '$scratch/program.env'"
    check "live: the id not on the server's command line" bash -c "! grep -q '$secret' '$scratch/server.args'"
    check "live: the id never printed" bash -c "! grep -q '$secret' '$scratch/out.log' '$base/live-su/statserver.log'"
    check "live: no state file for the live world" bash -c "! grep -q -- --state '$scratch/server.args'"
    check "live: a folder of the realm's own" test "$(cat "$scratch/program.cwd")" = "$base/live-su"
    check "live: nothing chosen in a new folder" test ! -e "$base/live-su/setting.stg"
    check "live: no welcome to a simulated world" bash -c "! grep -q -- --welcome '$scratch/program.args'"

    # The environment's id wins; --live overrides the settings' realm.
    run BRONTAL_APPLICATION_ID=from-env -- --live eu
    check "--live eu: the realm of the command line" test "$(args_of_server)" = "--port 0 --live eu --cache-dir $base/live-eu "
    check "the environment's id wins" grep -qx "BRONTAL_APPLICATION_ID=from-env" "$scratch/server.env"
    check "the environment's id is not handed to the program" bash -c "! grep -q from-env '$scratch/program.env'"
    rm -f "$config"
    run BRONTAL_APPLICATION_ID=from-env -- --world live
    check "live from the command line with the environment's id, realm eu" \
      test "$(args_of_server)" = "--port 0 --live eu --cache-dir $base/live-eu "
    run BRONTAL_APPLICATION_ID=from-env
    check "the simulated world gets no id" bash -c "! grep -q '^BRONTAL_APPLICATION_ID=' '$scratch/server.env'"
    finish
    ;;

  failures)
    # The server does not start: its message and status, no program.
    run FAKE_SERVER_FAILS=1
    check "the server's status 2 is the launcher's" test $? = 2
    check "the server's message is shown" grep -q "bad --live realm" "$scratch/out.log"
    check "no program without a server" test ! -e "$scratch/program.env"
    check "the simulated world's failure names no self-check" bash -c "! grep -q -- '--check' '$scratch/out.log'"
    run FAKE_SERVER_FAILS=1 BRONTAL_APPLICATION_ID=from-env -- --live eu
    check "a live failure names the self-check" grep -qF -- "--live eu --check" "$scratch/out.log"
    check "the self-check hint holds no id" bash -c "! grep -q from-env '$scratch/out.log'"

    # A second launcher in the same folder says so and ends; the first one's
    # program and server go on.
    "${clean_env[@]}" FAKE_PROGRAM_WAITS=1 "$bin/brontal-launch" >"$scratch/first.log" 2>&1 &
    first=$!
    pids+=("$first")
    for _ in $(seq 200); do
      [ -e "$scratch/program.pid" ] && break
      sleep 0.05
    done
    [ -e "$scratch/program.pid" ] || die "the first launcher started no program"
    server=$(cat "$scratch/server.pid") program=$(cat "$scratch/program.pid")
    rm -f "$scratch/server.args"
    # The second start brings the first forward and ends, saying nothing.
    "${clean_env[@]}" "$bin/brontal-launch" >"$scratch/second.log" 2>&1
    check "a second launcher: status 0" test $? = 0
    check "a second launcher asks the running program in its folder to come forward" \
      test "$(cat "$scratch/program.raise" 2>/dev/null)" = "$data"
    check "a second launcher says nothing" test ! -s "$scratch/second.log"
    check "a second launcher starts no server" test ! -e "$scratch/server.args"
    # When nothing answers (the first program not up yet), it says so.
    "${clean_env[@]}" FAKE_RAISE_STATUS=1 "$bin/brontal-launch" >"$scratch/second.log" 2>&1
    check "a second launcher nobody answers: status 1" test $? = 1
    check "a second launcher nobody answers says why" grep -q "already running" "$scratch/second.log"
    check "the first server goes on" alive "$server"
    kill -TERM "$first"
    wait "$first"
    check "a stopped launcher: status 143" test $? = 143
    check "the stopped launcher's program is gone" wait_gone "$program"
    check "the stopped launcher's server is gone" wait_gone "$server"
    finish
    ;;
esac
case $case_name in
  language)
    [ -x "$ui_language" ] || die "no UI_LANGUAGE program given"
    rm -f "$config"
    # The installed launcher with exactly these locale variables.
    in_locale() {  # NAME=VALUE... [-- LAUNCHER ARGS...]
      local vars=()
      while [ $# -gt 0 ] && [ "$1" != -- ]; do
        vars+=("$1")
        shift
      done
      [ $# -gt 0 ] && shift
      rm -f "$scratch"/server.* "$scratch"/program.*
      env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "${clean_env[@]:1}" "${vars[@]}" \
        "$bin/brontal-launch" "$@" >"$scratch/out.log" 2>&1 </dev/null
    }
    # Without a choice, the program is told the language it would take
    # itself: what Qt reads from the same variables.
    while IFS= read -r locale_vars; do
      read -ra vars <<<"$locale_vars"
      qt=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "${vars[@]}" "$ui_language")
      in_locale "${vars[@]}"
      check "[$locale_vars]: the program is given --language ${qt%% *} (Qt reads: ${qt#* }), not $(cat "$scratch/program.language" 2>/dev/null)" \
        test "$(cat "$scratch/program.language" 2>/dev/null)" = "${qt%% *}"
    done <<'EOF'

LANG=ru_RU.UTF-8
LANG=ru_RU
LANG=ru
LANG=ru_UA.UTF-8
LANG=en_US.UTF-8
LANG=C.UTF-8
LANG=de_DE.UTF-8
LANG=ru_RU.UTF-8 LC_MESSAGES=en_GB.UTF-8
LANG=en_US.UTF-8 LC_MESSAGES=ru_RU.UTF-8
LC_MESSAGES=ru_RU.UTF-8
LANG=en_US.UTF-8 LC_ALL=ru_RU.UTF-8
LANG=ru_RU.UTF-8 LC_ALL=C.UTF-8
LC_ALL=ru_RU.UTF-8 LC_MESSAGES=en_US.UTF-8
LANG=en_US.UTF-8 LANGUAGE=ru
LANG=en_US.UTF-8 LANGUAGE=ru:en
LANG=ru_RU.UTF-8 LANGUAGE=en:ru
LANG=ru_RU.UTF-8 LANGUAGE=en_GB:ru
LC_ALL=C.UTF-8 LANGUAGE=ru_RU
LANG=ru_RU.UTF-8 LANGUAGE=
LANG=ru_RU.UTF-8 LANGUAGE=:en
LANG=en_US.UTF-8 LANGUAGE=:ru
LANG=en_US.UTF-8 LANGUAGE=::ru
LANG=C LANGUAGE=:ru
LANG=en_US.UTF-8 LANGUAGE=C:ru
LANG=en_US.UTF-8 LANGUAGE=POSIX:ru
LANG=en_US.UTF-8 LANGUAGE=xx:ru
LANG=en_US.UTF-8 LANGUAGE=@x:ru
LANG=en_US.UTF-8 LANGUAGE=_RU:ru
LANG=ru_RU.UTF-8 LANGUAGE=ru:
LANG=ru_RU.UTF-8 LANGUAGE=en:
LANGUAGE=:
LANG=RU_ru
LANG=russian
LANG=ru-RU
LANG=ru_RU.UTF-8 LC_TIME=en_US.UTF-8
LANG=ru_RU@euro
EOF
    # launch.conf's language wins over the locale, the command line over both.
    for choice in "LANG=ru_RU.UTF-8|language = en|-|en" "LANG=C.UTF-8|language = ru|-|ru" \
      "LANG=C.UTF-8|language = ru|--language en|en" "LANG=ru_RU.UTF-8|  language=en  |--language ru|ru" \
      "LANGUAGE=ru|# language = en|-|ru"; do
      IFS='|' read -r locale_var line given want <<<"$choice"
      printf '%s\n' "$line" >"$config"
      args=()
      [ "$given" = - ] || read -ra args <<<"$given"
      in_locale "$locale_var" -- "${args[@]}"
      check "$locale_var, launch.conf [$line], [$given]: the program is given $want" \
        test "$(cat "$scratch/program.language" 2>/dev/null)" = "$want"
    done
    # The launcher says its own lines in that language too.
    printf 'language = ru\nseed = many\n' >"$config"
    in_locale LANG=C.UTF-8
    check "a wrong seed under language = ru: status 2" test $? = 2
    check "a wrong seed under language = ru is said in Russian" grep -q "зерно должно быть числом, а не «many»" "$scratch/out.log"
    in_locale LANG=ru_RU.UTF-8 -- --language en
    check "a wrong seed under --language en is said in English" grep -q 'seed must be a number, not "many"' "$scratch/out.log"
    # A language that is neither: said, status 2, nothing started.
    for wrong in "launch.conf|language = fr|fr" "option|-|de"; do
      IFS='|' read -r where line word <<<"$wrong"
      if [ "$line" = - ]; then rm -f "$config"; else printf '%s\n' "$line" >"$config"; fi
      if [ "$where" = option ]; then in_locale LANG=C.UTF-8 -- --language "$word"; else in_locale LANG=C.UTF-8; fi
      check "a language $word in the $where: status 2" test $? = 2
      check "a language $word in the $where is named" grep -q "language must be ru or en, not \"$word\"" "$scratch/out.log"
      check "a language $word in the $where starts nothing" test ! -e "$scratch/server.args" -a ! -e "$scratch/program.args"
    done
    # The set-up window is in the same language, and so is Brontal after it.
    rm -f "$config" "$scratch/saved"
    printf 'language = ru\n' >"$config"
    in_locale LANG=C.UTF-8 -- --setup
    check "--setup under language = ru: the set-up window in Russian" \
      test "$(cat "$scratch/program.language" 2>/dev/null) $(head -n 1 "$scratch/program.args" 2>/dev/null)" = "ru --setup"
    rm -f "$config"
    in_locale LANG=C.UTF-8 FAKE_PROGRAM_SAVES=1 -- --language ru
    check "after the set-up under --language ru: Brontal in Russian" test "$(cat "$scratch/program.language" 2>/dev/null)" = ru
    # The help in either language.
    in_locale LANG=ru_RU.UTF-8 -- --help
    check "--help under a Russian locale is Russian" grep -q "^Использование: brontal-launch" "$scratch/out.log"
    in_locale LANG=ru_RU.UTF-8 -- --language en --help
    check "--language en --help is English" grep -q "^Usage: brontal-launch" "$scratch/out.log"
    finish
    ;;
  windows)
    # Started from the menu: no terminal, a display. Each failure that stops
    # the start is shown in the program's message window, and on standard
    # error, in the locale's language; nothing is started. The Russian
    # windows say what they always said, word for word.
    cyrillic() { LC_ALL=C.UTF-8 grep -qP '[\x{0400}-\x{04FF}]' "$@"; }
    no_cyrillic() { ! cyrillic "$@"; }
    window_case() {  # the window's whole text, then run's arguments
      local says=$1
      shift
      rm -f "$scratch/program.message" "$scratch/program.message-language"
      run DISPLAY=:99 LANGUAGE="$language" "$@"
      local status=$?
      local first=${says%%$'\n'*}
      check "$language, $first: status 2 (not $status)" test "$status" = 2
      check "$language, $first: in a window, word for word" test "$(cat "$scratch/program.message")" = "$says"
      check "$language, $first: the window in $language" \
        test "$(cat "$scratch/program.message-language" 2>/dev/null)" = "$language"
      check "$language, $first: its lines broken, no \\n\\r shown" bash -c "! grep -qF '\\n' '$scratch/program.message'"
      check "$language, $first: on standard error too" test -s "$scratch/out.log"
      if [ "$language" = ru ]; then
        check "$language, $first: standard error in Russian" cyrillic "$scratch/out.log"
      else
        check "$language, $first: standard error in English" no_cyrillic "$scratch/out.log"
      fi
      check "$language, $first: no server" test ! -e "$scratch/server.args"
      check "$language, $first: no program" test ! -e "$scratch/program.args"
    }
    for language in ru en; do
      says() { if [ "$language" = ru ]; then printf '%s' "$1"; else printf '%s' "$2"; fi; }
      printf 'world = live\nrealm = su\n' >"$config"
      window_case "$(says "Для живого мира нужен идентификатор приложения.
Укажите его: brontal-launch --setup (или application_id в $config)." "The live world needs an application id.
Set it with brontal-launch --setup (or application_id in $config).")"
      printf 'world = live\napplication_id = %s\n' "$secret" >"$config"
      chmod 644 "$config"
      window_case "$(says "Файл настроек запуска $config доступен другим пользователям, а в нем ваш идентификатор приложения.
Выполните: chmod 600 $config" "The launch settings file $config can be read by other users, and it holds your application id.
Run: chmod 600 $config")"
      check "$language: the id is never in a window" \
        bash -c "! grep -q '$secret' '$scratch/program.message' '$scratch/out.log'"
      rm -f "$config"
      mkdir "$config"
      window_case "$(says "Не удалось прочитать файл настроек запуска $config.
Исправьте его права (chmod 600) или удалите его." "Cannot read the launch settings file $config.
Fix its permissions (chmod 600) or delete it.")"
      rmdir "$config"
      window_case "$(says "Неизвестный регион «../x»: возможны eu, na, asia и su." \
        'Unknown realm "../x": it can be eu, na, asia or su.')" -- --live ../x
      check "$language: a realm that is no realm makes no folder" test ! -e "$base/live-../x"
      rm -f "$scratch/program.message"
      run DISPLAY=:99 LANGUAGE="$language" FAKE_SERVER_FAILS=1
      window=$(cat "$scratch/program.message" 2>/dev/null)
      check "$language: a server that does not start: in a window" \
        test "${window%%$'\n'*}" = "$(says "Не удалось запустить сервер статистики brontal-statserver:" \
          "Could not start the statistics server brontal-statserver:")"
      check "$language: a server that does not start: in a window with its words" grep -q "bad --live realm" <<<"$window"
      check "$language: a server that does not start: no program" test ! -e "$scratch/program.args"
      # The live world's adds the command that shows what the API says.
      rm -f "$scratch/program.message"
      run DISPLAY=:99 LANGUAGE="$language" FAKE_SERVER_FAILS=1 BRONTAL_APPLICATION_ID=from-env -- --live eu
      check "$language: a live server that does not start: its window word for word" \
        test "$(cat "$scratch/program.message" 2>/dev/null)" = "$(says "Не удалось запустить сервер статистики brontal-statserver:

brontal-statserver: bad --live realm

Что API отвечает на этот идентификатор, покажет команда

brontal-statserver --live eu --check" "Could not start the statistics server brontal-statserver:

brontal-statserver: bad --live realm

To see what the API says to this id, run

brontal-statserver --live eu --check")"
    done
    # In a terminal (script(1) gives it one), standard error only.
    if command -v script >/dev/null 2>&1; then
      rm -f "$scratch/program.message"
      printf 'world = live\n' >"$config"
      "${clean_env[@]}" DISPLAY=:99 script -qec "$bin/brontal-launch" /dev/null >"$scratch/out.log" 2>&1 </dev/null
      check "in a terminal: no window" test ! -e "$scratch/program.message"
      check "in a terminal: the text there" grep -q "needs an application id" "$scratch/out.log"
    fi
    # With no display, standard error only.
    rm -f "$scratch/program.message"
    printf 'world = live\n' >"$config"
    run
    check "no display: status 2" test $? = 2
    check "no display: no window" test ! -e "$scratch/program.message"
    check "no display: standard error" grep -q "needs an application id" "$scratch/out.log"
    finish
    ;;

  folders)
    # A data folder from before (the simulated world's files in the base
    # folder itself) moves whole into simulated/: every byte, mode and link,
    # also the hidden files; a live folder beside it stays.
    mkdir -p "$base/players" "$base/klans" "$base/live-eu"
    printf '0\r\n0\r\n0\r\n0\r\nKEEP\r\nME\r\n1\r\n' >"$base/setting.stg"
    head -c 98 /dev/urandom >"$base/pl_list.lst"
    head -c 4000 /dev/urandom >"$base/players/100.pst"
    chmod 640 "$base/players/100.pst"
    echo state >"$base/world-state"
    echo mine >"$base/.hidden notes"
    ln -s players/100.pst "$base/last link"
    echo live >"$base/live-eu/setting.stg"
    tree() {  # folder: every entry with its bytes' hash, mode and link target
      (cd "$1" && find . -mindepth 1 ! -name statserver.log ! -name .brontal-launch.lock ! -path './live-*' \
        -printf '%P %y %m %l\n' | sort && find . -type f ! -name statserver.log ! -name .brontal-launch.lock \
        ! -path './live-*' -exec md5sum {} + | sort -k 2)
    }
    before=$(tree "$base")
    run
    check "the old folder's files are in simulated/, byte for byte" test "$(tree "$data")" = "$before"
    check "the program runs in simulated/" test "$(cat "$scratch/program.cwd")" = "$data"
    check "the base folder holds the world folders only" \
      test "$(cd "$base" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | sort | tr '\n' ' ')" = "live-eu simulated "
    check "the live folder stays" test "$(cat "$base/live-eu/setting.stg")" = live
    check "the move is said" grep -q "moved the data folder from before" "$scratch/out.log"
    check "an old folder is not new: no welcome" bash -c "! grep -q -- --welcome '$scratch/program.args'"
    # Twice run: nothing moves again.
    run
    check "a second run moves nothing" test "$(tree "$data")" = "$before"
    check "a second run says nothing of a move" bash -c "! grep -q 'moved the data folder' '$scratch/out.log'"
    check "no simulated/ inside simulated/" test ! -e "$data/simulated"
    # The logon-start entry names a world's folder only: that folder's world
    # wins over launch.conf's.
    printf 'world = simulated\n' >"$config"
    run BRONTAL_APPLICATION_ID=from-env -- --folder "$base/live-su"
    check "a live folder given alone runs its world" \
      test "$(args_of_server)" = "--port 0 --live su --cache-dir $base/live-su "
    printf 'world = live\nrealm = eu\n' >"$config"
    run BRONTAL_APPLICATION_ID=from-env -- --folder "$data/"
    check "the simulated folder given alone runs the simulated world" \
      test "$(args_of_server)" = "--port 0 --state $data/world-state "
    rm -f "$config"
    # Сохранить in the set-up window of a running Brontal: the launcher
    # stops its server and starts again on the live world, in its folder.
    rm -f "$scratch/saved" "$config"
    run FAKE_PROGRAM_SAVES=1
    check "after the set-up: the live program's status" test $? = 0
    check "after the set-up: the simulated folder, then the live one" \
      test "$(tr '\n' ' ' <"$scratch/program.cwds")" = "$data $base/live-su "
    check "after the set-up: the gateway of the saved realm" \
      test "$(args_of_server)" = "--port 0 --live su --cache-dir $base/live-su "
    check "after the set-up: the saved id in the gateway's environment" \
      grep -qx "BRONTAL_APPLICATION_ID=from-setup" "$scratch/server.env"
    for pid in $(cat "$scratch/server.pids"); do
      check "after the set-up: no server left (pid $pid)" wait_gone "$pid"
    done
    check "after the set-up: two servers, one after the other" test "$(grep -c . "$scratch/server.pids")" = 2
    rm -f "$config"
    # A new folder: made empty, and its first start is welcomed.
    rm -rf "$base"
    run
    check "a new folder is simulated/" test -d "$data"
    check "a new simulated folder: welcome" grep -qx -- --welcome "$scratch/program.args"
    check "no old folder, no move" bash -c "! grep -q 'moved the data folder' '$scratch/out.log'"
    finish
    ;;

  refusal)
    # The real gateway before a stand-in of the public API; the stand-in
    # program records its windows. The id is checked once at start.
    realbin=$scratch/realbin
    mkdir -p "$realbin"
    cp "$installed" "$realbin/brontal-launch"
    cp "$bin/brontal" "$realbin/brontal"
    # The build tree's launcher names the built server.
    ln -s "$(sed -n "s/^statserver='\(.*\)'\$/\1/p" "$launcher")" "$realbin/brontal-statserver"
    [ -x "$realbin/brontal-statserver" ] || die "the build tree's launcher names no brontal-statserver"
    command -v python3 >/dev/null || { echo "SKIP: python3 runs the stand-in API"; exit 77; }
    python3 "$(dirname "$0")/fake_api.py" good-id-1234 "$scratch/api.port" >"$scratch/api.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      [ -s "$scratch/api.port" ] && break
      sleep 0.05
    done
    upstream=http://127.0.0.1:$(cat "$scratch/api.port")
    live() {  # id [launcher arguments]
      local id=$1
      shift
      rm -f "$scratch"/program.*
      "${clean_env[@]}" DISPLAY=:99 BRONTAL_APPLICATION_ID="$id" "$realbin/brontal-launch" --live eu "$@" \
        -- --upstream "$upstream" >"$scratch/out.log" 2>&1
    }
    live refused-id-5678
    check "a refused id: status 2" test $? = 2
    check "a refused id: standard error names the refusal" grep -q "refuses the application id (INVALID_APPLICATION_ID)" "$scratch/out.log"
    check "a refused id: the window names the refusal" grep -q "INVALID_APPLICATION_ID" "$scratch/program.message"
    check "a refused id: the window says what to do" grep -q -- "brontal-launch --setup" "$scratch/program.message"
    check "a refused id: no program" test ! -e "$scratch/program.args"
    check "a refused id is never printed" bash -c "! grep -q refused-id-5678 '$scratch/out.log' '$scratch/program.message' '$base/live-eu/statserver.log'"
    # Word for word in both languages, the Russian as it always was.
    for language in ru en; do
      live refused-id-5678 --language "$language"
      if [ "$language" = ru ]; then
        says="Игровой API не принял идентификатор приложения (INVALID_APPLICATION_ID).
Укажите свой: brontal-launch --setup."
        said="API не принимает идентификатор приложения (INVALID_APPLICATION_ID): укажите свой"
      else
        says="The game API refused the application id (INVALID_APPLICATION_ID).
Set yours with brontal-launch --setup."
        said="the API refuses the application id (INVALID_APPLICATION_ID): set yours"
      fi
      check "a refused id in $language: the window word for word" test "$(cat "$scratch/program.message")" = "$says"
      check "a refused id in $language: standard error" grep -qF "$said" "$scratch/out.log"
    done
    # The set-up window reads the refusal's code at the end of the check's
    # last line, whatever the language.
    for language in ru en; do
      live refused-id-5678 --check-id --language "$language"
      check "--check-id in $language: the refusal's code ends the line" \
        test "$(tail -n 1 "$scratch/out.log" | sed -n 's/.*(\([A-Z_]*\))$/\1/p')" = INVALID_APPLICATION_ID
    done
    live good-id-1234
    check "an accepted id: the program's status" test $? = 0
    check "an accepted id: no window" test ! -e "$scratch/program.message"
    check "an accepted id: the program in the live folder" test "$(cat "$scratch/program.cwd")" = "$base/live-eu"
    # The set-up window's check: one call, its answer and status.
    live good-id-1234 --check-id
    check "--check-id of a good id: status 0" test $? = 0
    check "--check-id of a good id says so" grep -q "accepts the application id" "$scratch/out.log"
    live refused-id-5678 --check-id
    check "--check-id of a refused id: status 3" test $? = 3
    check "--check-id of a refused id names the refusal" grep -q "(INVALID_APPLICATION_ID)" "$scratch/out.log"
    check "--check-id starts no program" test ! -e "$scratch/program.args"
    check "--check-id makes no data folder" test ! -e "$base/live-eu/.check"
    upstream=http://127.0.0.1:9
    live good-id-1234 --check-id
    check "--check-id with no API: status 1" test $? = 1
    finish
    ;;
esac
echo "unknown case $case_name"
exit 2
