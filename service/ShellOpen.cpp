#include "service/ShellOpen.h"

#include "platform/shell/ShellExecute.h"
#include "platform/user/WinUser.h"

#include <strings.h>

#include <cstdint>

namespace {

bool IsOpenableWebAddress(const char* text) {
  return strncasecmp(text, "http://", 7) == 0 || strncasecmp(text, "https://", 8) == 0;
}

}  // namespace

int ShellOpen(const char* target) { return ShellOpenReportingFailure(target, nullptr, 0); }

int ShellOpenReportingFailure(const char* target, HWND hwnd, UINT message) {
  if (!target || !*target) return SE_ERR_FNF;
  // A local file is an absolute path; ShellExecute itself answers SE_ERR_FNF when it is
  // missing. Anything else (other schemes, relative names, option-like texts) is refused.
  if (!IsOpenableWebAddress(target) && target[0] != '/') return SE_ERR_ACCESSDENIED;
  std::function<void(int)> ended;
  if (hwnd)
    ended = [hwnd, message](int status) {
      if (status != 0) ::PostMessage(hwnd, message, WPARAM(status), 0);
    };
  HINSTANCE r = ShellExecuteWatched(target, std::move(ended));
  return int(reinterpret_cast<intptr_t>(r));
}
