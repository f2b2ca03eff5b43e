#!/usr/bin/env bash
# The chart window for a player with 10,000 snapshots: from the start of the
# opening to its first drawn frame, and the growth of resident memory over
# it, each round a fresh process; its floor (a bare QChartView with a
# two-point line, same size) runs in alternating rounds beside it. Offscreen,
# and on an Xvfb display when Xvfb is there. Budget: first frame under
# 150 ms, memory growth under 20 MiB.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRONTAL_BUILD_DIR:-$root/build-release}"
probe="$build/brontal-chart-probe"
[ -x "$probe" ] || { echo "chart_window.sh: $probe is not built" >&2; exit 1; }
rounds="${CHART_BENCH_ROUNDS:-15}"

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 0700 "$work/xdg"
export XDG_RUNTIME_DIR="$work/xdg"

# min/median/max of a file of numbers, one a line.
stats() { sort -g "$1" | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f/%.1f/%.1f", v[1], m, v[NR] }'; }

measure() {
  local label=$1
  : >"$work/chart.ms" >"$work/chart.kib" >"$work/floor.ms" >"$work/floor.kib"
  for _ in $(seq 1 "$rounds"); do
    for mode in chart floor; do
      local args=(10000)
      [ "$mode" = floor ] && args=(--floor)
      local line
      line=$("$probe" "${args[@]}" 2>/dev/null)
      sed -n 's/^ms=\([0-9.]*\) .*/\1/p' <<<"$line" >>"$work/$mode.ms"
      sed -n 's/.*rss_kib=\(-\?[0-9]*\).*/\1/p' <<<"$line" | awk '{ print $1 / 1024 }' >>"$work/$mode.kib"
    done
  done
  local chart_ms floor_ms chart_mib floor_mib
  chart_ms=$(stats "$work/chart.ms")
  floor_ms=$(stats "$work/floor.ms")
  chart_mib=$(stats "$work/chart.kib")
  floor_mib=$(stats "$work/floor.kib")
  echo "$label chart window, 10,000 snapshots, first frame ms min/median/max: $chart_ms (budget 150); floor (bare chart view): $floor_ms"
  echo "$label chart window, 10,000 snapshots, memory growth MiB min/median/max: $chart_mib (budget 20); floor: $floor_mib"
}

QT_QPA_PLATFORM=offscreen measure offscreen

if command -v Xvfb >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb measure xvfb
fi
