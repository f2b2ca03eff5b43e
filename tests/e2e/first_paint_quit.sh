#!/usr/bin/env bash
# BRONTAL_QUIT_AFTER_FIRST_PAINT=1: the real program starts in an empty
# working folder, draws its main menu and ends by itself, with exit code 0.
#   first_paint_quit.sh BRONTAL
set -uo pipefail
brontal=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/xdg"
cd "$work" || exit 1
XDG_RUNTIME_DIR="$work/xdg" QT_QPA_PLATFORM=offscreen BRONTAL_QUIT_AFTER_FIRST_PAINT=1 timeout 20 "$brontal"
rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: exit code $rc (124: it did not quit)"; exit 1; }
[ -d players ] || { echo "FAIL: the main menu was not made (no players folder)"; exit 1; }
echo "quit after the first paint"
