#!/usr/bin/env bash
# The chart window's first frame, each round a fresh process: a player with
# 10,000, 100,000 and 1,000,000 snapshots, and a clan of 100 members with
# 100,000 snapshots each; from the start of the opening to its first drawn
# frame, and the growth of resident memory over it (and of its peak). The
# floor, a bare QChartView of the same size with two lines of as many points
# as the chart draws, runs in alternating rounds beside each. Offscreen, and
# on an Xvfb display when Xvfb is there. Budgets: the player's chart at most
# 3 x its floor at every size, under 20 MiB more memory at 10,000 snapshots,
# under 150 ms and under 0.3 x the file's size more memory at 1,000,000; the
# clan's under 1 s with under 100 MiB more at its peak.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRONTAL_BUILD_DIR:-$root/build-release}"
probe="$build/brontal-chart-probe"
[ -x "$probe" ] || { echo "chart_window.sh: $probe is not built" >&2; exit 1; }
rounds="${CHART_BENCH_ROUNDS:-7}"
clan_members="${CHART_BENCH_CLAN_MEMBERS:-100}"
clan_snapshots="${CHART_BENCH_CLAN_SNAPSHOTS:-100000}"

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 0700 "$work/xdg"
export XDG_RUNTIME_DIR="$work/xdg"

sizes=(10000 100000 1000000)
for n in "${sizes[@]}"; do "$probe" --write "$work/player-$n" "$n"; done
"$probe" --write "$work/clan" "$clan_snapshots" "$clan_members"

# min/median/max of a file of numbers, one a line.
stats() { sort -g "$1" | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f/%.1f/%.1f", v[1], m, v[NR] }'; }
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The value of KEY=VALUE among the words of a line.
field() { awk -v k="$1" '{ for (i = 1; i <= NF; ++i) if (index($i, k "=") == 1) print substr($i, length(k) + 2) }' <<<"$2"; }

# measure LABEL WHAT FILE_MIB -- PROBE_ARGS...
measure() {
  local label=$1 what=$2 file_mib=$3
  shift 4
  local points
  points=$(field points "$("$probe" "$@" 2>/dev/null)")
  : >"$work/chart.ms" >"$work/floor.ms" >"$work/ratio" >"$work/chart.rss" >"$work/chart.peak" >"$work/floor.rss"
  for round in $(seq 1 "$rounds"); do
    local order=(chart floor)
    [ $((round % 2)) -eq 0 ] && order=(floor chart)
    local chart_ms="" floor_ms=""
    for mode in "${order[@]}"; do
      local line
      if [ "$mode" = chart ]; then
        line=$("$probe" "$@" 2>/dev/null)
        chart_ms=$(field ms "$line")
        echo "$chart_ms" >>"$work/chart.ms"
        awk '{ print $1 / 1024 }' <<<"$(field rss_kib "$line")" >>"$work/chart.rss"
        awk '{ print $1 / 1024 }' <<<"$(field peak_kib "$line")" >>"$work/chart.peak"
      else
        line=$("$probe" --floor "$points" 2>/dev/null)
        floor_ms=$(field ms "$line")
        echo "$floor_ms" >>"$work/floor.ms"
        awk '{ print $1 / 1024 }' <<<"$(field rss_kib "$line")" >>"$work/floor.rss"
      fi
    done
    awk -v a="$chart_ms" -v b="$floor_ms" 'BEGIN { printf "%.2f\n", a / b }' >>"$work/ratio"
  done
  echo "$label $what: first frame ms min/median/max $(stats "$work/chart.ms"); floor ($points points a line) $(stats "$work/floor.ms"); ratio $(stats "$work/ratio")"
  echo "$label $what: memory growth MiB $(stats "$work/chart.rss") (peak $(stats "$work/chart.peak")); floor $(stats "$work/floor.rss"); file $file_mib MiB"
  local ms ratio rss peak
  ms=$(median "$work/chart.ms")
  ratio=$(median "$work/ratio")
  rss=$(median "$work/chart.rss")
  peak=$(median "$work/chart.peak")
  if [ "$what" = clan ]; then
    awk -v ms="$ms" -v peak="$peak" -v l="$label" 'BEGIN { printf "%s clan: budget under 1000 ms and 100 MiB at the peak: %s\n", l, (ms < 1000 && peak < 100) ? "within" : "OVER BUDGET" }'
  else
    # Memory: under 20 MiB at 10,000 snapshots, under 0.3 x the file at
    # 1,000,000 (at 100,000 the module's own ~8 MiB alone passes 0.3 x 13 MiB).
    awk -v ms="$ms" -v r="$ratio" -v rss="$rss" -v f="$file_mib" -v l="$label" -v w="$what" 'BEGIN {
      memory = (w == "10000") ? rss < 20 : (w == "1000000") ? rss < 0.3 * f : 1
      ok = r <= 3 && memory && (w != "1000000" || ms < 150)
      text = (w == "10000") ? ", memory under 20 MiB" : (w == "1000000") ? ", memory under 0.3 x file, under 150 ms" : ""
      printf "%s %s: budget 3 x floor%s: %s\n", l, w, text, ok ? "within" : "OVER BUDGET" }'
  fi
}

run_all() {
  local label=$1
  for n in "${sizes[@]}"; do
    measure "$label" "$n" "$(awk -v n="$n" 'BEGIN { printf "%.1f", n * 136 / 1048576 }')" -- --player "$work/player-$n"
  done
  measure "$label" clan "$(awk -v n="$clan_snapshots" -v m="$clan_members" 'BEGIN { printf "%.1f", n * m * 136 / 1048576 }')" \
    -- --clan "$work/clan" "$clan_members"
}

QT_QPA_PLATFORM=offscreen run_all offscreen

if command -v Xvfb >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb run_all xvfb
fi
