#pragma once
// Work a thread does once while it waits for the reply of a transfer it runs itself, instead
// of sleeping through the wait: the request that follows can be made ready while this one is
// on the wire. The work belongs to the scope that set it and goes with it, done or not; it
// must not run transfers of its own.

#include <functional>

class CWorkWhileWaiting {
 public:
  explicit CWorkWhileWaiting(std::function<void()> work);
  ~CWorkWhileWaiting();
  CWorkWhileWaiting(const CWorkWhileWaiting&) = delete;
  CWorkWhileWaiting& operator=(const CWorkWhileWaiting&) = delete;

  // Runs the calling thread's pending work, if any, and forgets it.
  static void RunPending();

 private:
  std::function<void()> outer_;  // a scope's work set before this one, pending again after it
};
