#include "platform/base/Com.h"

#include <sys/random.h>

#include <cstdio>
#include <random>

namespace {

thread_local int t_comCount = 0;
thread_local DWORD t_comModel = 0;

void RandomBytes(void* buf, size_t n) {
  auto* p = static_cast<unsigned char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t r = getrandom(p + done, n - done, 0);
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  if (done < n) {
    // getrandom is always there on the kernels we run on; this only keeps the GUID unique.
    std::random_device rd;
    for (; done < n; ++done) p[done] = static_cast<unsigned char>(rd());
  }
}

}  // namespace

HRESULT CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  RandomBytes(pguid, sizeof(GUID));
  pguid->Data3 = static_cast<uint16_t>((pguid->Data3 & 0x0FFF) | 0x4000);
  pguid->Data4[0] = static_cast<uint8_t>((pguid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}

int StringFromGUID2(const GUID& g, LPWSTR lpsz, int cchMax) {
  char buf[40];
  std::snprintf(buf, sizeof(buf), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                g.Data4[5], g.Data4[6], g.Data4[7]);
  if (!lpsz || cchMax < 39) return 0;
  for (int i = 0; i < 39; ++i) lpsz[i] = static_cast<WCHAR>(buf[i]);
  return 39;
}

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t_comCount > 0) {
    if (model != t_comModel) return RPC_E_CHANGED_MODE;
    ++t_comCount;
    return S_FALSE;
  }
  t_comModel = model;
  t_comCount = 1;
  return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (t_comCount > 0) --t_comCount;
}
