#!/usr/bin/env bash
# Builds Merchora and runs every test. On a fresh Debian 12 machine it first installs
# what is missing; a second run skips that step.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_missing_packages

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMERCHORA_SANITIZE=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

export TZ=Asia/Shanghai
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:new_delete_type_mismatch=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 600 "$@"
