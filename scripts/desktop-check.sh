#!/usr/bin/env bash
# The seller's day walked on a desktop: merchora_check --desktop under Xvfb at 1024x768 with
# openbox as the window manager, which then decides which window is in front and where the
# seller's clicks land.
#
#   scripts/desktop-check.sh BUILD_DIR
#
# Without xvfb-run or openbox it says so and walks nothing.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
for tool in xvfb-run openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "desktop-check: $tool is missing; the desktop walk is skipped"
    exit 0
  fi
done
# ctest's G_SLICE=always-malloc makes openbox crash at a focus change: not given to it.
# shellcheck disable=SC2016
env -u G_SLICE xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 "$1"/app/merchora_check --desktop
  rc=$?
  kill $wm 2>/dev/null
  exit $rc' desktop-check "$build"
