#!/usr/bin/env bash
# Tests of brontal-launch, each in a temporary HOME with no XDG variables:
#   launcher_test.sh CASE BUILD_LAUNCHER INSTALLED_LAUNCHER E2E_CHECK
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
# Exit 77: skipped (what is missing is said).
set -uo pipefail
case_name=$1 launcher=$2 installed=$3 checker=$4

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
  -u BRONTAL_SITE_HOST -u BRONTAL_FORUM_HOST HOME="$home" XDG_RUNTIME_DIR="$scratch/run")
data=$home/.local/share/brontal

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
    address=$(address_of "$data")
    check "the gateway printed its address" test -n "$address"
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
    for tool in Xvfb xdotool; do
      if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian packages xvfb and xdotool); the program is driven through both"
        exit 77
      fi
    done
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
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

    env -u QT_QPA_PLATFORM "${clean_env[@]}" "$launcher" >"$scratch/launch.log" 2>&1 &
    launcher_pid=$!
    pids+=("$launcher_pid")
    server_pid=$(child "$launcher_pid" brontal-statser) || die "the launcher started no server"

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

    menu=$(find_window "Бронтал" 231x329) || die "the main menu did not show"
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
[ -n "\${FAKE_SERVER_FAILS:-}" ] && { echo "brontal-statserver: bad --live realm"; exit 2; }
echo "listening on 127.0.0.1:1"
exec sleep 60
EOF
cat >"$bin/brontal" <<EOF
#!/bin/bash
record=$scratch/program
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
  "${clean_env[@]}" "${vars[@]}" "$bin/brontal-launch" "$@" >"$scratch/out.log" 2>&1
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
    check "XDG_DATA_HOME holds the data folder" test "$(cat "$scratch/program.cwd")" = "$scratch/xdg data/brontal"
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
    check "live without an id makes no data folder" test ! -e "$data"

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
    check "live: the gateway of the realm" test "$(args_of_server)" = "--port 0 --live su --cache-dir $data "
    check "live: the id in the server's environment" grep -qx "BRONTAL_APPLICATION_ID=$secret" "$scratch/server.env"
    check "live: the id not in the program's environment" bash -c "! grep -q '$secret' '$scratch/program.env'"
    check "live: the id not on the server's command line" bash -c "! grep -q '$secret' '$scratch/server.args'"
    check "live: the id never printed" bash -c "! grep -q '$secret' '$scratch/out.log' '$data/statserver.log'"
    check "live: no state file for the live world" bash -c "! grep -q -- --state '$scratch/server.args'"
    check "live: nothing chosen in a new folder" test ! -e "$data/setting.stg"

    # The environment's id wins; --live overrides the settings' realm.
    run BRONTAL_APPLICATION_ID=from-env -- --live eu
    check "--live eu: the realm of the command line" test "$(args_of_server)" = "--port 0 --live eu --cache-dir $data "
    check "the environment's id wins" grep -qx "BRONTAL_APPLICATION_ID=from-env" "$scratch/server.env"
    check "the environment's id is not handed to the program" bash -c "! grep -q from-env '$scratch/program.env'"
    rm -f "$config"
    run BRONTAL_APPLICATION_ID=from-env -- --world live
    check "live from the command line with the environment's id, realm eu" \
      test "$(args_of_server)" = "--port 0 --live eu --cache-dir $data "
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
    "${clean_env[@]}" "$bin/brontal-launch" >"$scratch/second.log" 2>&1
    check "a second launcher: status 1" test $? = 1
    check "a second launcher says why" grep -q "already running" "$scratch/second.log"
    check "the first server goes on" alive "$server"
    kill -TERM "$first"
    wait "$first"
    check "a stopped launcher: status 143" test $? = 143
    check "the stopped launcher's program is gone" wait_gone "$program"
    check "the stopped launcher's server is gone" wait_gone "$server"
    finish
    ;;
esac
echo "unknown case $case_name"
exit 2
