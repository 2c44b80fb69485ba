// The clock of the benchmarks that are compiled with the GBK execution character set, where
// <chrono> does not compile: the monotonic clock, and the best of several timed rounds.
#pragma once

#include <algorithm>
#include <ctime>

inline double BenchNow() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The shortest of `rounds` runs in seconds; run gets the round's index.
template <class F>
double BenchBestSeconds(int rounds, F run) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    double start = BenchNow();
    run(r);
    best = std::min(best, BenchNow() - start);
  }
  return best;
}
