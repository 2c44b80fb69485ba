// The rich edit over the Edit control's face and procedure: what only a rich edit knows
// (character format, limit, event mask, line indexes) is handled here, the rest by the Edit.
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/UiText.h"

namespace {

WNDPROC g_richEditBaseProc = nullptr;

struct RichState {
  CHARFORMAT format{};
  DWORD eventMask = ENM_NONE;
};

// Rich edit's default text limit, in characters; the Edit's state keeps and applies it.
constexpr long kRichEditDefaultLimit = 32767;

// Kept beside the Edit's own state, which is the record's control state.
std::mutex g_richEditMutex;
std::unordered_map<HWND, RichState> g_states;

RichState& Rich(HWND hwnd) { return g_states[hwnd]; }

LRESULT Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProc(g_richEditBaseProc, hwnd, message, wParam, lParam);
}

// The text with one character per line break, as positions count it.
QString Text(HWND hwnd) {
  int n = static_cast<int>(Edit(hwnd, WM_GETTEXTLENGTH, 0, 0));
  std::string buffer(static_cast<size_t>(n) + 1, '\0');
  Edit(hwnd, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(buffer.data()));
  return UiFromWindowsLines(UiQString(buffer.c_str()));
}

LRESULT SetFormat(HWND hwnd, const CHARFORMAT* cf) {
  if (!cf) return FALSE;
  CHARFORMAT now;
  {
    std::lock_guard<std::mutex> lock(g_richEditMutex);
    CHARFORMAT& f = Rich(hwnd).format;
    if (cf->dwMask & CFM_FACE) memcpy(f.szFaceName, cf->szFaceName, sizeof(f.szFaceName));
    if (cf->dwMask & CFM_SIZE) f.yHeight = cf->yHeight;
    if (cf->dwMask & CFM_CHARSET) f.bCharSet = cf->bCharSet;
    if (cf->dwMask & CFM_COLOR) f.crTextColor = cf->crTextColor;
    if (cf->dwMask & (CFM_BOLD | CFM_ITALIC))
      f.dwEffects = (f.dwEffects & ~(cf->dwMask & (CFE_BOLD | CFE_ITALIC))) | (cf->dwEffects & cf->dwMask & (CFE_BOLD | CFE_ITALIC));
    f.dwMask |= cf->dwMask;
    now = f;
  }
  QString family = now.szFaceName[0] ? GdiFamilyFor(now.szFaceName) : QString();
  double points = now.yHeight > 0 ? now.yHeight / 20.0 : 0;
  bool bold = now.dwEffects & CFE_BOLD, italic = now.dwEffects & CFE_ITALIC;
  if (UiRef w = UiFind(hwnd)) {
    UiPostFace(w, [family, points, bold, italic](QWidget* face) {
      QFont font = face->font();
      if (!family.isEmpty()) font.setFamily(family);
      if (points > 0) font.setPointSizeF(points);
      font.setBold(bold);
      font.setItalic(italic);
      face->setFont(font);
    });
  }
  return TRUE;
}

LRESULT LineIndex(HWND hwnd, int line) {
  QString text = Text(hwnd);
  if (line < 0) {
    DWORD start = 0;
    Edit(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    line = static_cast<int>(text.left(static_cast<qsizetype>(start)).count(QChar('\n')));
  }
  int at = 0;
  for (int l = 0; l < line; ++l) {
    qsizetype next = text.indexOf(QChar('\n'), at);
    if (next < 0) return -1;
    at = static_cast<int>(next) + 1;
  }
  return at;
}

LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_SETCHARFORMAT: return SetFormat(hwnd, reinterpret_cast<const CHARFORMAT*>(lParam));
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMAT*>(lParam);
      if (!cf) return 0;
      std::lock_guard<std::mutex> lock(g_richEditMutex);
      *cf = Rich(hwnd).format;
      cf->cbSize = sizeof(CHARFORMAT);
      return cf->dwMask;
    }
    case EM_EXLIMITTEXT:
    case EM_LIMITTEXT: {
      // Counted in characters, line breaks as one, for what is typed and what is inserted.
      long limit = static_cast<long>(message == EM_LIMITTEXT ? static_cast<LPARAM>(wParam) : lParam);
      Edit(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(limit > 0 ? limit : 65536), 0);  // 0: the default maximum
      return 0;
    }
    case WM_CREATE: {
      // ENM_NONE until the program asks for changes, as a rich edit starts.
      LRESULT result = Edit(hwnd, message, wParam, lParam);
      Edit(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(kRichEditDefaultLimit), 0);
      UiEditNotifyChanges(hwnd, false);
      return result;
    }
    case EM_SETEVENTMASK: {
      DWORD old;
      {
        std::lock_guard<std::mutex> lock(g_richEditMutex);
        old = Rich(hwnd).eventMask;
        Rich(hwnd).eventMask = static_cast<DWORD>(lParam);
      }
      UiEditNotifyChanges(hwnd, (lParam & ENM_CHANGE) != 0);
      return old;
    }
    case EM_GETEVENTMASK: {
      std::lock_guard<std::mutex> lock(g_richEditMutex);
      return Rich(hwnd).eventMask;
    }
    case WM_CLEAR: return Edit(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
    case EM_LINEINDEX: return LineIndex(hwnd, static_cast<int>(wParam));
    case WM_NCDESTROY: {
      {
        std::lock_guard<std::mutex> lock(g_richEditMutex);
        g_states.erase(hwnd);
      }
      return Edit(hwnd, message, wParam, lParam);
    }
    default: return Edit(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void UiRegisterRichEditClass() {
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, "Edit", &wc)) return;
  g_richEditBaseProc = wc.lpfnWndProc;
  UiRegisterFaceClass(RICHEDIT_CLASS, FaceKind::Edit, RichEditProc);
}
