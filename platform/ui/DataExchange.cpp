/*
 * Moves values between a dialog's controls and its members, in the direction m_bSaveAndValidate
 * gives. UpdateData builds a CDataExchange and runs DoDataExchange, whose DDX_ calls each look up
 * their control, which also records it as the last one used. A number that cannot be read brings
 * up a message and Fail, which marks the exchange as failed and returns to that control. The DDX_
 * functions check the mark first, so after a failure the rest do nothing, while members already
 * read keep their new values.
 */
#include "platform/ui/DataExchange.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ui/FaceInternal.h"
#include "platform/ui/MessageBox.h"

namespace {

// The texts Windows' framework shows for a value it cannot read.
constexpr const char* kNotInteger = "请输入一个整数。";
constexpr const char* kNotUnsigned = "请输入一个正整数。";
constexpr const char* kNotNumber = "请输入一个数字。";

CString ControlText(HWND hwnd) {
  int n = ::GetWindowTextLength(hwnd);
  CString text;
  char* buffer = text.GetBufferSetLength(n);
  // The size passed includes the terminator, hence n + 1. ReleaseBuffer then takes the length
  // really copied, in case the text became shorter since it was measured.
  int got = ::GetWindowText(hwnd, buffer, n + 1);
  text.ReleaseBuffer(got);
  return text;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The whole text (spaces around allowed) as a number in [low, high].
bool ParseInteger(const CString& text, long long low, long long high, long long* out) {
  const char* s = text.GetString();
  while (IsSpace(*s)) ++s;
  // A blank text is refused, not read as 0.
  if (!*s) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  // No digits at all, or a number too large even for a long long.
  if (end == s || errno == ERANGE) return false;
  while (IsSpace(*end)) ++end;
  // Something other than spaces follows the number: "12 " passes, "12a" does not.
  if (*end) return false;
  // Checked while still a long long, before the caller narrows it: for a UINT, -1 and 4294967296
  // are refused here instead of wrapping to 4294967295 and 0.
  if (v < low || v > high) return false;
  *out = v;
  return true;
}

bool ParseDouble(const CString& text, double* out) {
  const char* s = text.GetString();
  while (IsSpace(*s)) ++s;
  if (!*s) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  // ERANGE covers a value too large for a double and may also cover one too close to zero.
  if (end == s || errno == ERANGE) return false;
  while (IsSpace(*end)) ++end;
  if (*end) return false;
  *out = v;
  return true;
}

void Refuse(CDataExchange* pDX, const char* message) {
  // The box is modal and takes the focus, so Fail comes after it: the focus it sets then stays
  // with the control.
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail();
}

// One number through an edit control: parse(text, &value) reads it (false refuses it with
// the message), format(value, buffer) writes it.
template <class T, class Parse, class Format>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, const char* message, Parse parse, Format format) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareEditCtrl(nIDC);
  // A dialog without this control leaves the value untouched and does not count as a failure.
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    T v;
    if (!parse(ControlText(h), &v)) {
      Refuse(pDX, message);
      return;
    }
    // Assigned only after a successful parse, so a refused text leaves the member as it was.
    value = v;
  } else {
    char text[64];
    format(value, text, sizeof(text));
    AfxSetWindowText(h, text);
  }
}

// Adds the range check to ExchangeNumber for the integer types. low and high must fit in T, as the
// accepted value is cast to it; format must match T too.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, long long low, long long high, const char* message,
                     const char* format) {
  ExchangeNumber(
      pDX, nIDC, value, message,
      [low, high](const CString& text, T* out) {
        long long v;
        if (!ParseInteger(text, low, high, &v)) return false;
        *out = static_cast<T>(v);
        return true;
      },
      [format](T v, char* buffer, size_t size) { std::snprintf(buffer, size, format, v); });
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  // Stored even when NULL, so that Fail cannot send the focus to an earlier, unrelated control.
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears it.
  m_bEditLastControl = TRUE;
  return h;
}

// Returns normally instead of throwing, so DoDataExchange runs on to its end; a caller that
// refuses a value must return by itself.
void CDataExchange::Fail() {
  m_bFailed = TRUE;
  if (!m_hWndLastControl || !::IsWindow(m_hWndLastControl)) return;
  ::SetFocus(m_hWndLastControl);
  // Selects the whole text, so that typing replaces the refused value.
  if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) value = ControlText(h);
  else AfxSetWindowText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeInteger(pDX, nIDC, value, INT_MIN, INT_MAX, kNotInteger, "%d");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeInteger(pDX, nIDC, value, 0, UINT_MAX, kNotUnsigned, "%u");
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  // A long holds 32 bits in the program's design.
  ExchangeInteger(pDX, nIDC, value, INT_MIN, INT_MAX, kNotInteger, "%ld");
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  // 15 significant digits keep a decimal fraction as it was typed: 0.1 shows as 0.1, where 17
  // digits would give 0.10000000000000001.
  ExchangeNumber(pDX, nIDC, value, kNotNumber, ParseDouble,
                 [](double v, char* buffer, size_t size) { std::snprintf(buffer, size, "%.15g", v); });
}

// The value is the check state itself, so a three-state box can give 2.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
  else ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->m_bFailed) return;
  HWND first = pDX->PrepareCtrl(nIDC);
  if (!first) return;
  // Stays -1 when no button of the group is checked.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT), ++index) {
    LONG style = static_cast<LONG>(::GetWindowLongPtr(h, GWL_STYLE));
    // The group runs through the next siblings up to the one that starts another group. The first
    // control is exempt, as it normally carries WS_GROUP itself.
    if (h != first && (style & WS_GROUP)) break;
    LONG kind = style & 0x0F;
    if (kind != BS_RADIOBUTTON && kind != BS_AUTORADIOBUTTON) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : 0, 0);
    }
  }
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  LONG style = static_cast<LONG>(::GetWindowLongPtr(h, GWL_STYLE));
  if (pDX->m_bSaveAndValidate) {
    int sel = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    // The two low style bits hold the box's kind. A drop-down list with a selection gives that
    // entry's text; an editable box, or one with nothing selected, gives its window text.
    if ((style & 0x03) == CBS_DROPDOWNLIST && sel != CB_ERR) {
      int n = static_cast<int>(::SendMessage(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0));
      if (n < 0) n = 0;
      char* buffer = value.GetBufferSetLength(n);
      ::SendMessage(h, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buffer));
      value.ReleaseBuffer(n);
    } else {
      value = ControlText(h);
    }
  } else if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
             CB_ERR) {
    AfxSetWindowText(h, value);
  }
}

// -1 stands for no selection in both directions.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  if (pDX->m_bFailed) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
  else ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // An object already attached is left alone, so this can run at every UpdateData and subclasses
  // only the first time. Put it before exchanges that use the object.
  if (pDX->m_bFailed || rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (h) rControl.SubclassWindow(h);
}

// --- CWnd's data exchange -------------------------------------------------------------------

void CWnd::DoDataExchange(CDataExchange*) {}

// TRUE reads the controls into the members, FALSE shows the members. The exchange object lives
// only for this call, so DoDataExchange must not keep its pointer.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return dx.m_bFailed ? FALSE : TRUE;
}

// Its quick look reads less than 255 characters (an old text that long may have been cut): a
// longer text is always written.
void AfxSetWindowText(HWND hWndCtrl, LPCSTR lpszNew) {
  // A text already shown is not set again, which spares the control a needless change.
  if (!UiWindowTextIs(hWndCtrl, lpszNew)) ::SetWindowText(hWndCtrl, lpszNew);
}
