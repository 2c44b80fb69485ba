#!/usr/bin/env bash
# Builds and runs tests under ThreadSanitizer, in a build tree of its own (build-tsan; the
# sanitizers of test.sh's tree do not mix with it).
#
#   scripts/tsan.sh                      every test
#   scripts/tsan.sh service shell        the tests of these labels (areas)
#   scripts/tsan.sh service -- -R Soft   more arguments for ctest after "--"
#
# Only the test programs that will run are built. The first report ends its test program
# (halt_on_error=1, set per test by cmake/Merchora.cmake with scripts/tsan.supp) and the run
# stops at the first failing test. TSAN_DIR and JOBS change the build tree and the number of
# jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."

labels=()
while (($#)) && [ "$1" != "--" ]; do
  labels+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift

source scripts/deps.sh
install_missing_packages

TSAN_DIR=${TSAN_DIR:-build-tsan}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMERCHORA_SANITIZE=OFF -DMERCHORA_TSAN=ON

select=()
if ((${#labels[@]})); then
  pattern=$(IFS='|'; echo "${labels[*]}")
  select=(-L "^($pattern)\$")
fi
# The test programs ctest would run (an area's tests may share one program).
targets=$(cd "$TSAN_DIR" && ctest -N "${select[@]}" "$@" | sed -n 's/^ *Test *#[0-9]*: *//p' |
  awk 'NR == FNR { want[$1]; next } $1 in want { print $2 }' - test-programs.txt | sort -u)
if [ -z "$targets" ]; then
  echo "tsan.sh: no test carries the label(s) ${labels[*]:-}" >&2
  exit 1
fi
ninja -C "$TSAN_DIR" -j "$JOBS" $targets

cd "$TSAN_DIR"
export TZ=Asia/Shanghai
export QT_QPA_PLATFORM=offscreen
# Qt's loader maps its plugins at addresses ThreadSanitizer's default layout may refuse:
# without address randomisation the layout always fits.
setarch "$(uname -m)" -R ctest --output-on-failure --stop-on-failure -j "$JOBS" --timeout 900 \
  "${select[@]}" "$@"
