// The tests' fake servers serve their pictures on this machine's loopback, which the web
// engine reaches only while the seller's settings open it (as the demo's do): held for one
// test.
#pragma once

#include "platform/net/NetDestinationGuard.h"

struct LoopbackPictures {
  LoopbackPictures() { SetOutsideFetchesMayUseLoopback(true); }
  ~LoopbackPictures() { SetOutsideFetchesMayUseLoopback(false); }
  LoopbackPictures(const LoopbackPictures&) = delete;
  LoopbackPictures& operator=(const LoopbackPictures&) = delete;
};
