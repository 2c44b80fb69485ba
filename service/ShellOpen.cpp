#include "service/ShellOpen.h"

#include "platform/shell/ShellExecute.h"

#include <strings.h>

#include <cstdint>

namespace {

bool IsWebAddress(const char* text) {
  return strncasecmp(text, "http://", 7) == 0 || strncasecmp(text, "https://", 8) == 0;
}

}  // namespace

int ShellOpen(const char* target) {
  if (!target || !*target) return SE_ERR_FNF;
  // A local file is an absolute path; ShellExecute itself answers SE_ERR_FNF when it is
  // missing. Anything else (other schemes, relative names, option-like texts) is refused.
  if (!IsWebAddress(target) && target[0] != '/') return SE_ERR_ACCESSDENIED;
  HINSTANCE r = ShellExecute(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
  return int(reinterpret_cast<intptr_t>(r));
}
