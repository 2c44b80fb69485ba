#!/usr/bin/env bash
# Runs every benchmark and prints its figures.
#
#   bench/run.sh                  builds them optimised and without sanitizers (build-bench/)
#                                 and runs each at its full size
#   bench/run.sh --quick [DIR]    builds them in the test build DIR (build/ by default) and
#                                 runs each once at a small size: the figures are printed, not
#                                 judged
#
# Every bench prints its figures one a line, each with the word "ratio" and the ratio right
# after it. A bench that fails or prints no ratio counts as failed; every bench runs even when
# one before it fails, and the run ends by naming those that failed and exits non-zero then.
set -uo pipefail
cd "$(dirname "$0")/.."

quick=0
if [ "${1:-}" = --quick ]; then
  quick=1
  dir=${2:-build}
else
  dir=build-bench
fi
jobs=${JOBS:-$(nproc)}

set -e
if ((quick)); then
  # The test build has the benchmarks out of its default target.
  cmake --build "$dir" --target benches -j "$jobs"
else
  source scripts/deps.sh
  install_missing_packages
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERCHORA_SANITIZE=OFF -DMERCHORA_TESTS=OFF
  cmake --build "$dir" -j "$jobs"
fi
set +e

export TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen
if ((quick)); then
  export MERCHORA_BENCH_QUICK=1
  # The test build's sanitizers: Qt WebEngine's allocations need the mismatch check off; a bench
  # is no leak test.
  export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 G_SLICE=always-malloc
fi

failed=()
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
benches=()
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] && benches+=("$b")
done
# The quick run's benches run side by side, as many as there are jobs: their figures are not
# judged. The full run measures, one bench at a time.
if ((quick)); then
  printf '%s\n' "${benches[@]}" |
    xargs -P "$jobs" -I{} sh -c 'n=$(basename "$1"); "$1" >"$2/$n.out" 2>&1; echo $? >"$2/$n.rc"' _ {} "$out"
fi
for b in "${benches[@]}"; do
  name=$(basename "$b")
  echo "== $name"
  if ((quick)); then
    cat "$out/$name.out"
    status=$(cat "$out/$name.rc")
  else
    "$b" 2>&1 | tee "$out/$name.out"
    status=${PIPESTATUS[0]}
  fi
  if ((status != 0)); then
    echo "$name: exit $status"
    failed+=("$name")
  elif ! grep -Eq '\bratio ([0-9]+(\.[0-9]+)?|inf|nan)\b' "$out/$name.out"; then
    echo "$name: no ratio printed"
    failed+=("$name")
  fi
done

if ((${#failed[@]})); then
  echo "benches failed: ${failed[*]}"
  exit 1
fi
echo "benches: all ran"
