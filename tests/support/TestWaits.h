// How long the tests wait, in one place.
//
// A wait for something to happen ends as soon as it happens, so a large budget costs nothing
// when the program is right and is paid only when it is wrong. Every such wait takes one
// budget, kEventWaitMs, sized for the slowest machine the tests run on (two cores beside other
// builds, the sanitizers, the web engine), and far inside ctest's 600 s per test program. A
// test never passes a number of its own to a wait for an event.
//
// A wait that checks that something does NOT happen within a time is the only short wait: its
// time is written through QuietMs() so that it stands apart and nobody lengthens it for a slow
// machine (which would only slow every run) or takes it for a wait for an event. A slow machine
// can only make such a check pass more easily, never fail it.
//
// Nothing in a test asserts how long the program took: speed is shown by the benchmarks.
#pragma once

#include <cstdint>

inline constexpr uint32_t kEventWaitMs = 120000;
inline constexpr int kEventWaitSeconds = int(kEventWaitMs / 1000);

// The deadlock watchdog of one test (platform/user/tests/UserTestSupport.h): it ends a test
// program that hangs, with a message, before ctest's own time-out does without one.
inline constexpr int kWatchdogSeconds = 300;

// The time of a wait that checks that something does not happen within it.
constexpr uint32_t QuietMs(uint32_t ms) { return ms; }
