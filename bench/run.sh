#!/usr/bin/env bash
# Builds the benchmarks optimised and without sanitizers, then runs each and prints its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing_packages
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERCHORA_SANITIZE=OFF -DMERCHORA_TESTS=OFF
cmake --build build-bench -j "$(nproc)"
export TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
