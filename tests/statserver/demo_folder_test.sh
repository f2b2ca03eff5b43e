#!/usr/bin/env bash
# scripts/demo-folder makes the demo folder only when it is missing: a second
# call keeps everything the first run (and the user) left in it.
#   demo_folder_test.sh STATSERVER DEMO_FOLDER_SCRIPT
set -uo pipefail
server=$1 script=$2
scratch=$(mktemp -d)
"$server" --port 0 --battles-per-minute 0 >"$scratch/server.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do
  grep -q '^listening on ' "$scratch/server.log" && break
  sleep 0.05
done
address=$(sed -n 's/^listening on //p' "$scratch/server.log" | head -1)
[ -n "$address" ] || { echo "FAIL: no server"; exit 1; }

first=$("$script" "$address" "$scratch/demo") || { echo "FAIL: first call"; exit 1; }
for f in setting.stg pl_list.lst kl_list.lst players klans; do
  [ -e "$scratch/demo/$f" ] || { echo "FAIL: no $f in a new demo folder"; exit 1; }
done
# What a run leaves: snapshots, changed settings, a state file.
printf 'snapshot' >"$scratch/demo/players/1000001.pst"
printf '1\r\n' >"$scratch/demo/setting.stg"
printf '{}' >"$scratch/demo/statserver.state"
before=$(cd "$scratch/demo" && find . -printf '%p %s %T@\n' | sort; cat setting.stg)
second=$("$script" "$address" "$scratch/demo") || { echo "FAIL: second call"; exit 1; }
after=$(cd "$scratch/demo" && find . -printf '%p %s %T@\n' | sort; cat setting.stg)
[ "$before" = "$after" ] || { echo "FAIL: the kept folder changed:"; diff <(echo "$before") <(echo "$after"); exit 1; }
[ "$first" = "$second" ] || { echo "FAIL: it named $second, then $first"; exit 1; }
echo "PASS: the demo folder is made once and kept"
