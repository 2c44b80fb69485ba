/*
 * Turns a standard edit control into a view and gives it modeless find and replace dialogs. A menu
 * command goes to OpenFindReplace, which creates one dialog seeded from the selection; the
 * dialog's buttons then call back into FindText, ReplaceSelOrFind and ReplaceAll with what its
 * controls hold. Searches run on a UTF-16 copy of the text with "\n" line ends, so an index found
 * there can go straight into EM_SETSEL. View and dialog point at each other through m_pFindReplace
 * and m_pView, and the dialog clears the view's pointer when it frees itself in PostNcDestroy.
 */
#include "platform/ui/EditView.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "platform/ui/StringTable.h"

IMPLEMENT_DYNCREATE(CEditView, CView)

BEGIN_MESSAGE_MAP(CEditView, CView)
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_COMMAND(ID_EDIT_FIND, OnEditFind)
  ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
END_MESSAGE_MAP()

const DWORD CEditView::dwStyleDefault = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL |
                                        ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL;

namespace {

const UINT kFindDialog = 1540;
const UINT kReplaceDialog = 1541;

// The find-next button carries IDOK, so a press lands in OnOK, which searches and leaves the
// dialog open. The find edit and the case box have the same ids as in kReplaceItems, so
// GetFindString and MatchCase serve both dialogs.
const DialogItemTemplate kFindItems[] = {
    {"Static", "查找内容(&N):", -1, 6, 9, 48, 8, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", CFindReplaceDialog::kFindWhat, 54, 7, 114, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"Button", "区分大小写(&C)", CFindReplaceDialog::kMatchCase, 6, 28, 80, 12, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"Button", "查找下一个(&F)", IDOK, 176, 6, 60, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "取消", IDCANCEL, 176, 24, 60, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
};
const DialogTemplate kFind = {kFindDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 0, 242, 46, "查找",
                              "宋体", 9, kFindItems, static_cast<int>(sizeof(kFindItems) / sizeof(kFindItems[0]))};
REGISTER_DIALOG_TEMPLATE(kFind);

const DialogItemTemplate kReplaceItems[] = {
    {"Static", "查找内容(&N):", -1, 6, 9, 48, 8, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", CFindReplaceDialog::kFindWhat, 54, 7, 114, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"Static", "替换为(&P):", -1, 6, 26, 48, 8, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", CFindReplaceDialog::kReplaceWith, 54, 24, 114, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"Button", "区分大小写(&C)", CFindReplaceDialog::kMatchCase, 6, 46, 80, 12, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"Button", "查找下一个(&F)", IDOK, 176, 6, 60, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "替换(&R)", CFindReplaceDialog::kReplace, 176, 23, 60, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "全部替换(&A)", CFindReplaceDialog::kReplaceAll, 176, 40, 60, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "取消", IDCANCEL, 176, 57, 60, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
};
const DialogTemplate kReplace = {kReplaceDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 0, 242, 78,
                                 "替换", "宋体", 9, kReplaceItems,
                                 static_cast<int>(sizeof(kReplaceItems) / sizeof(kReplaceItems[0]))};
REGISTER_DIALOG_TEMPLATE(kReplace);

// The edit's text as its selection counts it: UTF-16 units with "\n" line ends.
std::u16string EditUnits(const CString& text) {
  CStringW wide(text);
  std::u16string units(wide.GetString(), wide.GetLength());
  std::u16string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    // A "\r" is dropped just before "\n": "a\r\nb" becomes "a\nb" and b sits at index 2. A lone
    // "\r" stays and counts as one unit.
    if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') continue;
    out += units[i];
  }
  return out;
}

std::u16string Units(LPCSTR text) { return EditUnits(CString(text ? text : "")); }

// Folds one unit to one unit, so lengths do not change and what.size() is also the length of the
// match in the text.
char16_t Fold(char16_t c) { return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c))); }

size_t FindUnits(const std::u16string& text, const std::u16string& what, size_t from, BOOL bCase) {
  // An empty search text counts as not found. A start equal to text.size() is allowed and finds
  // nothing.
  if (what.empty() || from > text.size()) return std::u16string::npos;
  if (bCase) return text.find(what, from);
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), what.begin(), what.end(),
                        [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
  return it == text.end() ? std::u16string::npos : static_cast<size_t>(it - text.begin());
}

bool SameUnits(const std::u16string& a, const std::u16string& b, BOOL bCase) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (bCase ? a[i] != b[i] : Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFindReplaceDialog, CDialog)
  ON_COMMAND(CFindReplaceDialog::kReplace, OnReplace)
  ON_COMMAND(CFindReplaceDialog::kReplaceAll, OnReplaceAll)
END_MESSAGE_MAP()

CFindReplaceDialog::CFindReplaceDialog(CEditView* pView, BOOL bFindOnly)
    : CDialog(bFindOnly ? kFindDialog : kReplaceDialog, pView), m_pView(pView), m_bFindOnly(bFindOnly) {}

BOOL CFindReplaceDialog::Open(LPCSTR findWhat) {
  // FALSE means no dialog was created, and the caller then still owns the object.
  if (!Create(m_nIDTemplate, m_pView)) return FALSE;
  SetDlgItemText(kFindWhat, findWhat ? findWhat : "");
  ShowWindow(SW_SHOW);
  return TRUE;
}

CString CFindReplaceDialog::GetFindString() const {
  CString s;
  GetDlgItemText(kFindWhat, s);
  return s;
}

CString CFindReplaceDialog::GetReplaceString() const {
  CString s;
  // The find dialog has no kReplaceWith control, so there the result stays empty.
  if (!m_bFindOnly) GetDlgItemText(kReplaceWith, s);
  return s;
}

BOOL CFindReplaceDialog::MatchCase() const { return IsDlgButtonChecked(kMatchCase) == BST_CHECKED; }

// CDialog::OnOK is not called, since that would end the dialog; it stays open so the button can
// step from match to match.
void CFindReplaceDialog::OnOK() { m_pView->FindText(GetFindString(), TRUE, MatchCase()); }
void CFindReplaceDialog::OnCancel() { DestroyWindow(); }
void CFindReplaceDialog::OnReplace() { m_pView->ReplaceSelOrFind(GetFindString(), GetReplaceString(), MatchCase()); }
void CFindReplaceDialog::OnReplaceAll() { m_pView->ReplaceAll(GetFindString(), GetReplaceString(), MatchCase()); }

void CFindReplaceDialog::PostNcDestroy() {
  // The view's pointer is cleared if it still names this dialog; one opened since then keeps its
  // place. After the delete no member may be touched.
  if (m_pView && m_pView->m_pFindReplace == this) m_pView->m_pFindReplace = nullptr;
  delete this;
}

CEditView::CEditView() = default;
CEditView::~CEditView() = default;

BOOL CEditView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = "Edit";
  // A view made with a frame's plain view style gets the edit view's default style.
  if (!(cs.style & ES_MULTILINE)) cs.style |= static_cast<LONG>(dwStyleDefault);
  return TRUE;
}

// The edit paints its text itself; nothing of the plain view's painting applies.
void CEditView::OnPaint() { Default(); }

void CEditView::OnDestroy() {
  // Destroying the dialog's window runs its PostNcDestroy, which uses m_pView, so this has to
  // happen while the view still exists.
  if (m_pFindReplace && m_pFindReplace->m_hWnd) m_pFindReplace->DestroyWindow();
  m_pFindReplace = nullptr;
  CView::OnDestroy();
}

void CEditView::OnEditFind() { OpenFindReplace(TRUE); }
void CEditView::OnEditReplace() { OpenFindReplace(FALSE); }

void CEditView::OpenFindReplace(BOOL bFindOnly) {
  // A dialog of the wanted kind is reused as it stands, with the text the user typed; one of the
  // other kind is destroyed and replaced below.
  if (m_pFindReplace && m_pFindReplace->IsFindOnly() == bFindOnly) {
    m_pFindReplace->SetFocus();
    return;
  }
  if (m_pFindReplace) m_pFindReplace->DestroyWindow();
  // The selection, when it is one line, is what is sought first.
  CString text;
  GetWindowText(text);
  DWORD start = 0, end = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::u16string units = EditUnits(text);
  // substr throws when its start lies past the end, hence the clamp; a count that runs too far is
  // merely cut. With no selection the count is 0 and the seed is empty.
  std::u16string selected = units.substr(std::min<size_t>(start, units.size()), end > start ? end - start : 0);
  CString seed;
  if (selected.find(u'\n') == std::u16string::npos) seed = CString(CStringW(selected.c_str(), static_cast<int>(selected.size())));
  auto* dialog = new CFindReplaceDialog(this, bFindOnly);
  m_pFindReplace = dialog;
  if (!dialog->Open(seed)) {
    m_pFindReplace = nullptr;
    delete dialog;
  }
}

BOOL CEditView::FindText(LPCSTR lpszFind, BOOL bNext, BOOL bCase) {
  CString text;
  GetWindowText(text);
  std::u16string units = EditUnits(text), what = Units(lpszFind);
  DWORD start = 0, end = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Searching from the selection's end steps past the current match. In "ab ab" with 0..2
  // selected, "ab" is found at 3 and 3..5 gets selected; the next call starts at 5, finds nothing
  // and wraps to 0.
  size_t at = FindUnits(units, what, bNext ? end : start, bCase);
  if (at == std::u16string::npos) at = FindUnits(units, what, 0, bCase);  // from the top again
  if (at == std::u16string::npos) {
    OnTextNotFound(lpszFind);
    return FALSE;
  }
  SendMessage(EM_SETSEL, at, static_cast<LPARAM>(at + what.size()));
  return TRUE;
}

void CEditView::ReplaceSelOrFind(LPCSTR lpszFind, LPCSTR lpszReplace, BOOL bCase) {
  CString text;
  GetWindowText(text);
  std::u16string units = EditUnits(text);
  DWORD start = 0, end = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The selection is compared before it is overwritten, so a first press with something else
  // selected just moves to a match.
  if (end > start && end <= units.size() && SameUnits(units.substr(start, end - start), Units(lpszFind), bCase))
    SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(lpszReplace ? lpszReplace : ""));
  // EM_REPLACESEL leaves the caret behind the inserted text, so the search goes on after it and
  // does not match inside the replacement.
  FindText(lpszFind, TRUE, bCase);
}

int CEditView::ReplaceAll(LPCSTR lpszFind, LPCSTR lpszReplace, BOOL bCase) {
  CString text;
  GetWindowText(text);
  std::u16string units = EditUnits(text), what = Units(lpszFind), with = Units(lpszReplace);
  // Returns before the loop so that an empty search text is not reported through OnTextNotFound,
  // unlike in FindText.
  if (what.empty()) return 0;
  int count = 0;
  std::u16string out;
  size_t from = 0;
  // The search resumes behind each match in the old text, so matches do not overlap and inserted
  // text is not searched again. "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
  for (size_t at; (at = FindUnits(units, what, from, bCase)) != std::u16string::npos; from = at + what.size()) {
    out += units.substr(from, at - from) + with;
    ++count;
  }
  if (!count) {
    OnTextNotFound(lpszFind);
    return 0;
  }
  out += units.substr(from);
  // The whole text goes in as one undoable replacement.
  CString replaced(CStringW(out.c_str(), static_cast<int>(out.size())));
  // Puts back the "\r\n" line ends that EditUnits took out; the edit control needs them to break
  // lines.
  replaced.Replace("\n", "\r\n");
  SendMessage(EM_SETSEL, 0, -1);
  SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(replaced.GetString()));
  return count;
}

void CEditView::OnTextNotFound(LPCSTR) {}
