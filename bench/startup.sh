#!/usr/bin/env bash
# Start-up to the shown main menu against a minimal Qt Widgets window, and
# the peak memory of both: offscreen, and on an Xvfb display when Xvfb is
# there. Budget: at most 1.5 times the minimal window's time, peak memory at
# most 15 MiB above it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRONTAL_BUILD_DIR:-$root/build-release}"
probe="$build/bench/brontal-startup-probe"
floor="$build/bench/minimal-window-probe"
for p in "$probe" "$floor"; do
  [ -x "$p" ] || { echo "startup.sh: $p is not built" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 0700 "$work/xdg"
export XDG_RUNTIME_DIR="$work/xdg"
cd "$work"  # the program's working folder: it makes players/ and setting.stg here

mean() { sed -n 's/^ *"mean": *\([0-9.e-]*\),*$/\1/p' "$1" | sed -n "${2}p"; }
peak_kib() {  # the largest of five runs
  local best=0 v
  for _ in 1 2 3 4 5; do
    v=$("$1" --rss)
    [ "$v" -gt "$best" ] && best=$v
  done
  echo "$best"
}

measure() {
  local label=$1
  hyperfine -N --warmup 3 --runs 30 --export-json "$work/$label.json" "$probe" "$floor" "$floor --label" >/dev/null
  local t_probe t_floor t_text
  t_probe=$(mean "$work/$label.json" 1)
  t_floor=$(mean "$work/$label.json" 2)
  t_text=$(mean "$work/$label.json" 3)
  local r_probe r_floor
  r_probe=$(peak_kib "$probe")
  r_floor=$(peak_kib "$floor")
  awk -v l="$label" -v a="$t_probe" -v b="$t_floor" -v c="$t_text" -v ra="$r_probe" -v rb="$r_floor" 'BEGIN {
    printf "%-10s start-up: brontal %.1f ms, minimal window %.1f ms, ratio %.2f (budget 1.50)\n", l, a*1000, b*1000, a/b;
    printf "%-10s (minimal window with one text label %.1f ms: brontal is %.2f times that)\n", l, c*1000, a/c;
    printf "%-10s peak RSS: brontal %.1f MiB, minimal window %.1f MiB, difference %.1f MiB (budget 15)\n", l, ra/1024, rb/1024, (ra-rb)/1024;
  }'
}

QT_QPA_PLATFORM=offscreen measure offscreen

if command -v Xvfb >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb measure xvfb
fi
