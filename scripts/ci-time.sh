#!/usr/bin/env bash
# Measures what the continuous integration pays for one run: a fresh clone of the repository,
# built and tested by its own .ci/run from a cold compiler cache, pinned to a number of cores
# (two by default, the smallest machine CI runs on). Prints one line per phase and the total,
# then where the time went: compile time by area (of both build trees), link time, the
# ThreadSanitizer stage's test time by area, the slowest tests.
#
#   scripts/ci-time.sh [--cores 0,1] [--ref HEAD] [--dir DIR] [--stage test|ci]
#
# --stage test times ./test.sh alone, ci (the default) times all of .ci/run. The clone stays in
# DIR (a new temporary folder by default) for a closer look; its logs are DIR/ci-time.*.
set -euo pipefail

cores=0,1
ref=HEAD
dir=""
stage=ci
while (($#)); do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --ref) ref=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --stage) stage=$2; shift 2 ;;
    *) echo "usage: $0 [--cores LIST] [--ref REF] [--dir DIR] [--stage test|ci]" >&2; exit 2 ;;
  esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
[ -n "$dir" ] || dir=$(mktemp -d /tmp/ci-time.XXXXXX)
rm -rf "$dir/src"
git clone -q "$repo" "$dir/src"
git -C "$dir/src" checkout -q "$(git -C "$repo" rev-parse "$ref")"
# CI sees the shared folder beside its clone.
[ -e "$dir/shared" ] || [ ! -d "$repo/../shared" ] || ln -s "$repo/../shared" "$dir/shared"

ncores=$(awk -F, '{n=0; for (i=1;i<=NF;i++) { if (split($i,r,"-")==2) n+=r[2]-r[1]+1; else n++ } print n}' <<<"$cores")
trace="$dir/ci-time.trace"
out="$dir/ci-time.log"
script=.ci/run
[ "$stage" = test ] && script=./test.sh

# Shims ahead of the real cmake, ninja and ctest note when each call starts and ends; nothing
# else of the run changes.
mkdir -p "$dir/shims"
for tool in cmake ninja ctest; do
  real=$(command -v $tool)
  printf '%s\n' '#!/usr/bin/env bash' \
    "echo \"\$EPOCHREALTIME start $tool \$*\" >>\"$trace\"" \
    "\"$real\" \"\$@\"; rc=\$?" \
    "echo \"\$EPOCHREALTIME end $tool \$*\" >>\"$trace\"" \
    'exit $rc' >"$dir/shims/$tool"
  chmod +x "$dir/shims/$tool"
done
: >"$trace"
# The pinned cores' time split (user, system, idle) over the run, from /proc/stat.
core_ticks() {
  awk -v list="$cores" 'BEGIN { n = split(list, parts, ","); for (i = 1; i <= n; i++) {
      if (split(parts[i], r, "-") == 2) { for (c = r[1]; c <= r[2]; c++) want["cpu" c] = 1 } else want["cpu" parts[i]] = 1 } }
    $1 in want { u += $2 + $3; s += $4 + $7 + $8; i += $5 + $6 } END { print u, s, i }' /proc/stat
}
ticks_before=$(core_ticks)
start=$EPOCHREALTIME
(
  cd "$dir/src"
  export CCACHE_DISABLE=1 JOBS=$ncores PATH="$dir/shims:$PATH"
  taskset -c "$cores" bash $script
) >"$out" 2>&1 && status=0 || status=$?
end=$EPOCHREALTIME
ticks_after=$(core_ticks)

awk -v start="$start" -v end="$end" '
  function phase(tool, args) {
    if (tool == "cmake" && args ~ /^-S/) return args ~ /TSAN=ON/ ? "tsan configure" : "configure"
    if (tool == "cmake" && args ~ /^--build/) return "build"
    # The ThreadSanitizer tree starts building, one compile at a time, beside the first stage.
    if (tool == "ninja" && args ~ /^-C .*-j 1 /) return "tsan build beside"
    if (tool == "ninja" && args ~ /^-C .*-j/) return "tsan build"
    if (tool == "ctest") return args ~ /-R/ ? "tsan test" : "test"
    return ""
  }
  {
    t = $1; ev = $2; tool = $3; args = ""
    for (i = 4; i <= NF; i++) args = args (i > 4 ? " " : "") $i
    p = phase(tool, args)
    if (p == "") next
    # The build beside the first stage is stopped, not ended, once the first stage is done:
    # it ran until the build of what it left starts.
    if (ev == "start" && p == "tsan build" && ("tsan build beside" in since)) {
      secs["tsan build beside"] += t - since["tsan build beside"]; delete since["tsan build beside"]
    }
    if (ev == "start") { since[p] = t; if (!first) first = t } else { secs[p] += t - since[p]; delete since[p] }
    if (!(p in seen)) { seen[p] = 1; order[n++] = p }
  }
  END {
    if (first) printf "phase %-16s %8.0f s\n", "packages", first - start
    for (i = 0; i < n; i++) printf "phase %-16s %8.0f s\n", order[i], secs[order[i]]
    printf "phase %-16s %8.0f s\n", "total", end - start
  }' "$trace"
echo "cores $cores ($ncores), ref $(git -C "$dir/src" rev-parse --short HEAD), stage $stage, exit $status"
# Whatever else ran on those cores counts too. A large system share is mostly page faults
# (loading large precompiled headers, the sanitizers' shadow memory).
awk -v a="$ticks_before" -v b="$ticks_after" 'BEGIN { split(a, x, " "); split(b, y, " ")
  u = y[1] - x[1]; s = y[2] - x[2]; i = y[3] - x[3]; t = u + s + i
  if (t > 0) printf "cores user %.0f%%, system %.0f%%, idle %.0f%%\n", 100 * u / t, 100 * s / t, 100 * i / t }'

# Where the build time went: ninja's log holds every step's start and end in milliseconds.
for b in build build-tsan; do
  log="$dir/src/$b/.ninja_log"
  [ -f "$log" ] || continue
  # A step with several outputs (the fuzz programs) has one line per output: count it once.
  awk -v b="$b" -F'\t' 'NR > 1 && !seen[$1 FS $2 FS $5]++ {
      ms = $2 - $1; out = $4
      if (out ~ /\.o$/) {
        sub(/^CMakeFiles\//, "", out); split(out, p, "/"); area = p[1]
        if (area ~ /^(platform|store|transport|itemeditor|tests)$/ && p[2] != "CMakeFiles") area = area "/" p[2]
        if (out ~ /\/tests\// || out ~ /Test\.cpp\.o$/ || out ~ /_tests\.dir\//) area = area ":tests"
        c[area] += ms; total += ms
      } else if (out ~ /\.(gch|pch)$/) { h += ms; nh++
      } else if (out ~ /\/fuzz\//) { f += ms; nf++
      } else if (out !~ /\.a$/ && out !~ /^(build\.ninja|CMakeFiles)/ && out !~ /\/CMakeFiles\/cmake\.verify_globs$/) { l += ms; nl++ }
    }
    END {
      for (a in c) printf "%s compile %-28s %7.0f cpu-s\n", b, a, c[a] / 1000 | "sort -k4,4nr"
      close("sort -k4,4nr")
      printf "%s compile %-28s %7.0f cpu-s\n", b, "(all)", total / 1000
      printf "%s pch     %-28s %7.0f cpu-s\n", b, nh " headers", h / 1000
      printf "%s link    %-28s %7.0f cpu-s\n", b, nl " programs and libraries", l / 1000
      if (nf) printf "%s fuzz    %-28s %7.0f cpu-s\n", b, nf " programs (clang, one step each)", f / 1000
    }' "$log"
done
# The ThreadSanitizer stage's test time by area (the test's name up to its file's), from the
# times ctest keeps of its last run there.
cost="$dir/src/build-tsan/Testing/Temporary/CTestCostData.txt"
if [ -f "$cost" ]; then
  awk '/^---/ { exit } NF == 3 { area = $1; sub(/_[A-Z][A-Za-z0-9]*$/, "", area); t[area] += $3; all += $3 }
    END {
      for (a in t) printf "build-tsan test    %-28s %7.1f s\n", a, t[a] | "sort -k4,4nr"
      close("sort -k4,4nr")
      printf "build-tsan test    %-28s %7.1f s\n", "(all, summed)", all
    }' "$cost"
fi
# The slowest tests, as ctest reported them.
grep -E 'Test +#[0-9]+: .* sec$' "$out" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
  sort -nr | awk '{ s += $1; n++; if (n <= 12) printf "slow test %-44s %7.1f s\n", $2, $1 }
    END { if (n) printf "tests     %-44s %7.0f s\n", n " runs, summed", s }'
exit $status
