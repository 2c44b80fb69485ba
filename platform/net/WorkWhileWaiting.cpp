/*
 * Nested scopes take turns in one slot per thread, so they must end innermost first, on the thread
 * that made them.
 */
#include "platform/net/WorkWhileWaiting.h"

#include <utility>

namespace {

thread_local std::function<void()> tPendingWork;

}  // namespace

CWorkWhileWaiting::CWorkWhileWaiting(std::function<void()> work) : outer_(std::move(tPendingWork)) {
  tPendingWork = std::move(work);
}

CWorkWhileWaiting::~CWorkWhileWaiting() { tPendingWork = std::move(outer_); }

void CWorkWhileWaiting::RunPending() {
  if (!tPendingWork) return;
  std::function<void()> work = std::move(tPendingWork);
  // A moved-from std::function may still be callable, and the work must run once.
  tPendingWork = nullptr;
  work();
}
