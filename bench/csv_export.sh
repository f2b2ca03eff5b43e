#!/usr/bin/env bash
# The chart window's CSV export of a player with 1,000,000 snapshots, each
# round a fresh process (the chart's content made first, as when the user
# clicks "Сохранить CSV" on the open chart), against its floor, a plain
# writer of the same rows from the same file (bench/plain_csv_writer.cpp), in
# alternating rounds. The export is compared byte for byte with the text the
# records give read all at once, and with the floor's (which rounds exact ties
# to even, so a few digits may differ; their count is printed). Budgets: at
# most 1.5 x the floor, peak memory growth under 64 MiB.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRONTAL_BUILD_DIR:-$root/build-release}"
chart_probe="$build/brontal-chart-probe"
probe="$build/bench/brontal-csv-probe"
floor="$build/bench/brontal-plain-csv"
for p in "$chart_probe" "$probe" "$floor"; do
  [ -x "$p" ] || { echo "csv_export.sh: $p is not built" >&2; exit 1; }
done
rounds="${CSV_BENCH_ROUNDS:-7}"
snapshots="${CSV_BENCH_SNAPSHOTS:-1000000}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$chart_probe" --write "$work/data" "$snapshots"

stats() { sort -g "$1" | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f/%.1f/%.1f", v[1], m, v[NR] }'; }
field() { sed -n "s/.*$1=\\(-\\?[0-9.]*\\).*/\\1/p" <<<"$2"; }

: >"$work/export.ms" >"$work/floor.ms" >"$work/ratio" >"$work/export.peak" >"$work/floor.peak"
for round in $(seq 1 "$rounds"); do
  order=(export floor)
  [ $((round % 2)) -eq 0 ] && order=(floor export)
  for mode in "${order[@]}"; do
    rm -f "$work/$mode.csv"
    if [ "$mode" = export ]; then
      line=$("$probe" "$work/data" "$work/export.csv")
    else
      line=$("$floor" "$work/data" "$work/floor.csv")
    fi
    field ms "$line" >>"$work/$mode.ms"
    awk '{ print $1 / 1024 }' <<<"$(field peak_kib "$line")" >>"$work/$mode.peak"
    eval "${mode}_ms=$(field ms "$line")"
  done
  # shellcheck disable=SC2154  # set by the eval above
  awk -v a="$export_ms" -v b="$floor_ms" 'BEGIN { printf "%.2f\n", a / b }' >>"$work/ratio"
done
"$probe" --today "$work/data" "$work/today.csv"
if cmp -s "$work/export.csv" "$work/today.csv"; then same="byte-identical"; else same="DIFFERENT"; fi
differing=$(cmp -l "$work/export.csv" "$work/floor.csv" | wc -l || true)
echo "CSV export, $snapshots snapshots ($(stat -c %s "$work/export.csv") bytes): ms min/median/max $(stats "$work/export.ms"); floor (plain writer) $(stats "$work/floor.ms"); ratio $(stats "$work/ratio")"
echo "CSV export: peak memory growth MiB $(stats "$work/export.peak"); floor $(stats "$work/floor.peak")"
echo "CSV export: $same to the records' text read all at once; $differing bytes differ from the floor's (its ties rounded to even)"
ratio=$(sort -g "$work/ratio" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
peak=$(sort -g "$work/export.peak" | awk '{ v[NR] = $1 } END { print v[NR] }')
awk -v r="$ratio" -v p="$peak" -v s="$same" 'BEGIN { printf "CSV export: budget 1.5 x floor, peak under 64 MiB, byte-identical: %s\n", (r <= 1.5 && p < 64 && s == "byte-identical") ? "within" : "OVER BUDGET" }'
