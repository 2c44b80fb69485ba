/*
 * Records the contents of a form's controls through window messages and writes them back later.
 * Take sorts each control by its window class name and reads what that kind needs; PutBack goes
 * through the same records in order. The records hold raw window handles, so PutBack has to run
 * while those controls still exist.
 */
#include "itemeditor/windows/ControlStates.h"

#include <cstring>

#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"

namespace {

CString TextOf(HWND hwnd) {
  int n = ::GetWindowTextLength(hwnd);
  CString text;
  char* buffer = text.GetBufferSetLength(n);
  // The count includes the terminating null. The length asked for beforehand may be larger than
  // the text, so the string is cut to what was really copied.
  int got = ::GetWindowText(hwnd, buffer, n + 1);
  text.ReleaseBuffer(got < 0 ? 0 : got);
  return text;
}

}  // namespace

void CControlStates::Take(CWnd* form, const int* ids, int count) {
  m_states.clear();
  for (int i = 0; i < count; ++i) {
    CWnd* control = form->GetDlgItem(ids[i]);
    if (!control || !control->GetSafeHwnd()) continue;
    State s;
    s.hwnd = control->GetSafeHwnd();
    char cls[64] = {};
    ::GetClassName(s.hwnd, cls, sizeof cls);
    if (strcmp(cls, "Button") == 0) {
      s.kind = Kind::kButton;
      s.value = ::SendMessage(s.hwnd, BM_GETCHECK, 0, 0);
    } else if (strcmp(cls, "ComboBox") == 0) {
      s.kind = Kind::kCombo;
      // With nothing selected this is CB_ERR (-1), and sending -1 back clears the selection.
      s.value = ::SendMessage(s.hwnd, CB_GETCURSEL, 0, 0);
      s.text = TextOf(s.hwnd);
    } else if (strcmp(cls, DATETIMEPICK_CLASS) == 0) {
      s.kind = Kind::kPicker;
      s.value = ::SendMessage(s.hwnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&s.time));
    } else {
      s.kind = Kind::kEdit;
      s.text = TextOf(s.hwnd);
    }
    m_states.push_back(s);
  }
}

void CControlStates::PutBack() const {
  for (const State& s : m_states) {
    switch (s.kind) {
      case Kind::kButton:
        ::SendMessage(s.hwnd, BM_SETCHECK, static_cast<WPARAM>(s.value), 0);
        break;
      case Kind::kCombo:
        // The selection first; a text typed over it (or one no entry holds) after.
        ::SendMessage(s.hwnd, CB_SETCURSEL, static_cast<WPARAM>(s.value), 0);
        if (TextOf(s.hwnd) != s.text) ::SetWindowText(s.hwnd, s.text);
        break;
      case Kind::kPicker:
        ::SendMessage(s.hwnd, DTM_SETSYSTEMTIME, static_cast<WPARAM>(s.value), reinterpret_cast<LPARAM>(&s.time));
        break;
      case Kind::kEdit:
        // Setting an equal text would still send the form a needless change notification.
        if (TextOf(s.hwnd) != s.text) ::SetWindowText(s.hwnd, s.text);
        break;
    }
  }
}
