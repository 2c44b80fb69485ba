// The quick run of the benchmarks that CI makes (bench/run.sh --quick sets
// MERCHORA_BENCH_QUICK): every bench runs its whole road once at a small size, so a change
// that breaks a bench fails CI as a broken test does; its figures are printed, not judged.
#pragma once

#include <cstdlib>

inline bool BenchQuick() {
  const char* quick = std::getenv("MERCHORA_BENCH_QUICK");
  return quick && *quick && *quick != '0';
}

// A size of the run: the full one, or the small one of the quick run.
inline int BenchSize(int full, int small) { return BenchQuick() ? small : full; }
