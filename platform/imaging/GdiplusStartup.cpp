#include <atomic>

#include "platform/imaging/GdiplusTypes.h"
#include "platform/imaging/ImageCodecs.h"

namespace Gdiplus {

namespace {
std::atomic<ULONG_PTR> g_nextToken{1};
}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void*) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  if (!codecs::EnsureStarted()) return GenericError;
  *token = g_nextToken++;
  return Ok;
}

// libvips stays up until the process ends: it cannot be started a second time, and other
// users of the layer may still be at work.
void GdiplusShutdown(ULONG_PTR) {}

}  // namespace Gdiplus
