#!/usr/bin/env bash
# Fuzzes the readers of outside text and files with libFuzzer.
#
#   scripts/fuzz.sh [-j N] <target>|all [seconds]    fuzz one target or all (default 60 s each),
#                                                     N targets at a time (default 1)
#   scripts/fuzz.sh list                              the targets and their seed folders
#   scripts/fuzz.sh build                             only build the targets
#
# The targets are built with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# in a tree of their own, build-fuzz/: build-fuzz/src is a copy of the sources whose literals
# carry their GBK bytes (clang has no GBK execution character set; cmake/GbkLiterals.h), and
# build-fuzz/out the build. Each target starts from its committed seeds (<area>/fuzz/seeds/)
# and keeps what it finds in build-fuzz/corpus/<target>/; an input that fails is saved in
# build-fuzz/crashes/<target>/ and the run ends with status 1. The log of each run is in
# build-fuzz/logs/<target>.log; the last lines give each target's runs and edges.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

parallel=1
if [ "${1:-}" = "-j" ]; then
  parallel=$2
  shift 2
fi
what=${1:-}
seconds=${2:-60}
if [ -z "$what" ]; then
  sed -n '3,8s/^# \{0,1\}//p' "$0"
  exit 2
fi

source scripts/deps.sh
install_missing_packages

FUZZ_DIR=${FUZZ_DIR:-$ROOT/build-fuzz}
JOBS=${JOBS:-3}
mkdir -p "$FUZZ_DIR"

# The copy of the sources with GBK literals, renewed file by file.
tool="$FUZZ_DIR/gbk-literals"
if [ ! -x "$tool" ] || [ cmake/GbkLiterals.cpp -nt "$tool" ] || [ cmake/GbkLiteralsMain.cpp -nt "$tool" ]; then
  g++ -std=c++20 -O1 -I. cmake/GbkLiterals.cpp cmake/GbkLiteralsMain.cpp -o "$tool"
fi
"$tool" "$ROOT" "$FUZZ_DIR/src"

cmake -S "$FUZZ_DIR/src" -B "$FUZZ_DIR/out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE= "-DCMAKE_C_FLAGS=-O1 -g1" "-DCMAKE_CXX_FLAGS=-O1 -g1" -DMERCHORA_FUZZ=ON \
  -DMERCHORA_TESTS=OFF -DMERCHORA_SANITIZE=OFF -DMERCHORA_SHARED_LIBS=OFF >/dev/null
list="$FUZZ_DIR/out/fuzz-targets.txt"
if [ "$what" = "list" ]; then
  cut -f1,2 "$list" | sed "s|$FUZZ_DIR/src/||"
  exit 0
fi

if [ "$what" = "all" ] || [ "$what" = "build" ]; then
  targets=$(cut -f1 "$list")
elif grep -q "^$what	" "$list"; then
  targets=$what
else
  echo "No fuzz target $what; scripts/fuzz.sh list names them" >&2
  exit 2
fi
ninja -C "$FUZZ_DIR/out" -j "$JOBS" $targets
[ "$what" = "build" ] && exit 0

export ASAN_OPTIONS="detect_leaks=1:new_delete_type_mismatch=0"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen

# One run: the target's own arguments from the list, its corpus and its seeds.
run_one() {
  local target=$1 line program seeds args
  line=$(grep "^$target	" "$list")
  seeds=$(printf '%s' "$line" | cut -f2)
  args=$(printf '%s' "$line" | cut -f3)
  program=$(find "$FUZZ_DIR/out" -type f -name "$target" -perm -u+x | head -n 1)
  mkdir -p "$FUZZ_DIR/corpus/$target" "$FUZZ_DIR/crashes/$target" "$FUZZ_DIR/logs"
  local status=0
  # shellcheck disable=SC2086
  "$program" "$FUZZ_DIR/corpus/$target" "$seeds" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/crashes/$target/" $args >"$FUZZ_DIR/logs/$target.log" 2>&1 ||
    status=$?
  echo "$status" >"$FUZZ_DIR/logs/$target.status"
}

running=()
for target in $targets; do
  run_one "$target" &
  running+=("$!")
  if [ "${#running[@]}" -ge "$parallel" ]; then
    wait "${running[0]}"
    running=("${running[@]:1}")
  fi
done
wait

failed=0
printf '%-20s %12s %8s %8s  %s\n' target runs edges features result
for target in $targets; do
  log="$FUZZ_DIR/logs/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  edges=$(printf '%s' "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  features=$(printf '%s' "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  result=ok
  if [ "$(cat "$FUZZ_DIR/logs/$target.status")" != 0 ]; then
    failed=1
    result="failed: $log, $(ls -t "$FUZZ_DIR/crashes/$target" | head -n 1)"
  fi
  printf '%-20s %12s %8s %8s  %s\n' "$target" "${runs:-?}" "${edges:-?}" "${features:-?}" "$result"
done
exit $failed
