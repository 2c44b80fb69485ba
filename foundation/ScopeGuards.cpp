#include "foundation/ScopeGuards.h"

#include "platform/base/Com.h"

CComInitGuard::CComInitGuard() : m_initialised(CoInitialize(nullptr) == S_OK ? 1 : 0) {}

CComInitGuard::~CComInitGuard() {
  if (m_initialised) CoUninitialize();
}
