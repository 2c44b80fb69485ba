#include "platform/ui/TaskDialog.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/base/SystemTime.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/Face.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/Window.h"

namespace {

// Ids of the dialog's own controls, far from the button ids programs choose.
enum : int {
  kMainIconId = 0x7F10,
  kInstructionId = 0x7F11,
  kContentId = 0x7F12,
  kFooterIconId = 0x7F13,
  kFooterId = 0x7F14,
  kInputId = 0x7F15,
};
const UINT_PTR kTimerId = 0x7A5D;
const UINT kTimerPeriod = 200;
// Posted once the modal loop runs, so the show hook sees a dialog that is up.
const UINT kShowHookMessage = WM_APP + 0x2F51;

const int kMargin = 12;
const int kIconSize = 32;
const int kSmallIconSize = 16;
const int kDefaultWidth = 400;
const int kPushWidth = 80;
const int kPushHeight = 24;
const int kInputHeight = 22;
const int kRadioHeight = 20;

std::mutex g_taskDialogHookMutex;
CXTPTaskDialog::ShowHook g_showHook;

// Height of a text wrapped into the given width in the given font.
int TextHeight(HFONT font, const CString& text, int width) {
  if (text.IsEmpty()) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font);
  RECT r{0, 0, width, 0};
  DrawText(dc, text, text.GetLength(), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  DeleteDC(dc);
  return r.bottom - r.top;
}

// Width of a one-line text in the given font.
int TextWidth(HFONT font, const CString& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  DrawText(dc, text, text.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  DeleteDC(dc);
  return r.right - r.left;
}

HFONT MakeFont(int pixelHeight, int weight) {
  LOGFONT lf{};
  lf.lfHeight = -pixelHeight;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "MS Shell Dlg");
  return CreateFontIndirect(&lf);
}

void Place(HWND dialog, int id, int x, int y, int cx, int cy, bool visible) {
  HWND h = GetDlgItem(dialog, id);
  if (!h) return;
  MoveWindow(h, x, y, cx, cy, TRUE);
  ShowWindow(h, visible ? SW_SHOW : SW_HIDE);
}

}  // namespace

CXTPTaskDialog::CXTPTaskDialog(CWnd* pWndParent) : CDialog(0, pWndParent) {}

CXTPTaskDialog::~CXTPTaskDialog() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (m_hInstructionFont) DeleteObject(m_hInstructionFont);
  if (m_hLinkFont) DeleteObject(m_hLinkFont);
}

void CXTPTaskDialog::SetShowHook(ShowHook hook) {
  std::lock_guard<std::mutex> lock(g_taskDialogHookMutex);
  g_showHook = std::move(hook);
}

void CXTPTaskDialog::SetWindowTitle(LPCSTR text) {
  m_strTitle = text ? text : "";
  if (m_hWnd) SetWindowText(m_strTitle.IsEmpty() ? AfxGetAppName() : m_strTitle.GetString());
}

void CXTPTaskDialog::SetMainInstruction(LPCSTR text) {
  m_strMainInstruction = text ? text : "";
  if (m_hWnd) Layout();
}

void CXTPTaskDialog::SetContent(LPCSTR text) {
  m_strContent = text ? text : "";
  if (m_hWnd) Layout();
}

void CXTPTaskDialog::SetFooter(LPCSTR text) {
  m_strFooter = text ? text : "";
  if (m_hWnd) Layout();
}

void CXTPTaskDialog::SetMainIcon(LPCSTR icon) {
  m_mainIcon = icon;
  if (m_hWnd) Layout();
}

void CXTPTaskDialog::SetFooterIcon(LPCSTR icon) {
  m_footerIcon = icon;
  if (m_hWnd) Layout();
}

void CXTPTaskDialog::AddButton(LPCSTR text, int id) { m_buttons.push_back({text ? text : "", id}); }
void CXTPTaskDialog::ClearButtons() { m_buttons.clear(); }
void CXTPTaskDialog::SetUseCommandLinks(BOOL on) { m_bCommandLinks = on; }

void CXTPTaskDialog::SetWidth(int width, BOOL dialogUnits) {
  m_nWidth = std::max(0, width);
  m_bWidthInDialogUnits = dialogUnits;
  if (m_hWnd) Layout();
}

// The client width in pixels; dialog units are converted with the dialog's font.
int CXTPTaskDialog::ClientWidth() const {
  if (m_nWidth <= 0) return kDefaultWidth;
  if (!m_bWidthInDialogUnits) return m_nWidth;
  RECT r{0, 0, m_nWidth, 0};
  MapDialogRect(&r);
  return r.right - r.left;
}

void CXTPTaskDialog::SetInputBoxText(LPCSTR text) {
  m_strInputBox = text ? text : "";
  if (HWND input = m_hWnd ? ::GetDlgItem(m_hWnd, kInputId) : nullptr) ::SetWindowText(input, m_strInputBox);
}

void CXTPTaskDialog::AddRadioButton(LPCSTR text, int id) { m_radios.push_back({text ? text : "", id}); }

bool CXTPTaskDialog::IsRadio(int id) const {
  return std::any_of(m_radios.begin(), m_radios.end(), [id](const Button& b) { return b.id == id; });
}

void CXTPTaskDialog::ShowRadioChoice() {
  for (const Button& r : m_radios) {
    ::SendMessage(GetButtonWindow(r.id), BM_SETCHECK, r.id == m_nSelectedRadio ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void CXTPTaskDialog::ClickRadioButton(int id) {
  if (!m_hWnd || !IsRadio(id)) return;
  SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetButtonWindow(id)));
}

void CXTPTaskDialog::EnableCallbackTimer(BOOL enable) {
  m_bTimer = enable;
  if (!m_hWnd) return;
  if (enable) StartTimer();
  else ::KillTimer(m_hWnd, kTimerId);
}

void CXTPTaskDialog::StartTimer() {
  m_timerStart = GetTickCount();
  ::SetTimer(m_hWnd, kTimerId, kTimerPeriod, nullptr);
}

// The desktop style's message icons, made once per kind and kept for the run.
HICON CXTPTaskDialog::IconFor(LPCSTR icon) const {
  static std::mutex mutex;
  static HICON icons[4] = {};
  intptr_t kind = -reinterpret_cast<intptr_t>(icon);
  if (kind < 1 || kind > 4) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (!icons[kind - 1]) {
    static const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                                     QStyle::SP_MessageBoxInformation, QStyle::SP_DesktopIcon};
    QImage image;
    UiGuiWait([&] {
      image = QApplication::style()->standardIcon(pixmaps[kind - 1]).pixmap(kIconSize, kIconSize).toImage();
    });
    if (image.isNull()) return nullptr;
    icons[kind - 1] = GdiIconFromImage(image);
  }
  return icons[kind - 1];
}

HWND CXTPTaskDialog::GetButtonWindow(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }
HWND CXTPTaskDialog::GetInputBoxWindow() const { return m_hWnd ? ::GetDlgItem(m_hWnd, kInputId) : nullptr; }

INT_PTR CXTPTaskDialog::DoModal() {
  m_template = DialogTemplate{0, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 10, 10,
                              "", "MS Shell Dlg", 9, nullptr, 0};
  // A task dialog without a parent has no owner.
  BeginModalRun(m_pParentWnd ? m_pParentWnd->GetTopLevelParent()->GetSafeHwnd() : nullptr);
  if (CreateIndirect(&m_template, m_pParentWnd) && m_bModalContinue) {
    ShowWindow(SW_SHOWNORMAL);
    OnCreated();
    ::PostMessage(m_hWnd, kShowHookMessage, 0, 0);
    UiRunModalLoop([this] { return !m_bModalContinue || !::IsWindow(m_hWnd); });
  }
  if (m_hWnd) {
    if (HWND input = ::GetDlgItem(m_hWnd, kInputId)) {
      CWnd::FromHandle(input)->GetWindowText(m_strInputBox);
    }
    ::KillTimer(m_hWnd, kTimerId);
    OnDestroyed();
  }
  EndModalRun();
  return m_nModalResult;
}

BOOL CXTPTaskDialog::OnInitDialog() {
  SetWindowText(m_strTitle.IsEmpty() ? AfxGetAppName() : m_strTitle.GetString());
  CreateControls();
  Layout();
  if (m_bTimer) StartTimer();
  else m_timerStart = GetTickCount();
  OnDialogConstructed();
  // The first radio button is chosen unless the program named another or none.
  m_nSelectedRadio = 0;
  if (!m_bNoDefaultRadio && !m_radios.empty()) m_nSelectedRadio = IsRadio(m_nDefaultRadio) ? m_nDefaultRadio : m_radios.front().id;
  ShowRadioChoice();
  if (HWND input = m_bInputBox ? ::GetDlgItem(m_hWnd, kInputId) : nullptr) {
    ::SetFocus(input);
    ::SendMessage(input, EM_SETSEL, 0, -1);
  } else if (!m_buttons.empty()) {
    ::SetFocus(GetButtonWindow(m_buttons.front().id));
  }
  return FALSE;
}

void CXTPTaskDialog::CreateControls() {
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  if (!m_hInstructionFont) m_hInstructionFont = MakeFont(16, FW_BOLD);
  if (!m_hLinkFont) m_hLinkFont = MakeFont(14, FW_BOLD);
  struct Part {
    LPCSTR cls;
    int id;
    DWORD style;
    HFONT font;
  } parts[] = {
      {"Static", kMainIconId, SS_ICON, font},
      {"Static", kInstructionId, SS_LEFT | SS_NOPREFIX, m_hInstructionFont},
      {"Static", kContentId, SS_LEFT | SS_NOPREFIX, font},
      {"Static", kFooterIconId, SS_ICON, font},
      {"Static", kFooterId, SS_LEFT | SS_NOPREFIX, font},
  };
  for (const Part& p : parts) {
    HWND h = CreateWindowEx(0, p.cls, "", WS_CHILD | p.style, 0, 0, 0, 0, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(p.id)), nullptr, nullptr);
    ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(p.font), FALSE);
  }
  if (m_bInputBox) {
    HWND h = CreateWindowEx(0, "Edit", m_strInputBox, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                            0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kInputId)), nullptr,
                            nullptr);
    ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Set again so the edit's own text (what GetWindowText answers) holds it too.
    ::SetWindowText(h, m_strInputBox);
  }
  for (size_t i = 0; i < m_radios.size(); ++i) {
    DWORD style = WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    HWND h = CreateWindowEx(0, "Button", m_radios[i].text, style, 0, 0, 0, 0, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(m_radios[i].id)), nullptr, nullptr);
    ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    CString text = m_bCommandLinks ? CString("→ ") + m_buttons[i].text : m_buttons[i].text;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND h = CreateWindowEx(0, "Button", text, style, 0, 0, 0, 0, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(m_buttons[i].id)), nullptr, nullptr);
    ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_bCommandLinks ? m_hLinkFont : font), FALSE);
  }
}

// Places every part from the top down and sizes the dialog to fit, keeping its centre.
void CXTPTaskDialog::Layout() {
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  int clientWidth = ClientWidth();
  HICON mainIcon = IconFor(m_mainIcon);
  int textLeft = kMargin + (mainIcon ? kIconSize + 10 : 0);
  int textWidth = std::max(40, clientWidth - textLeft - kMargin);

  ::SendMessage(::GetDlgItem(m_hWnd, kMainIconId), STM_SETICON, reinterpret_cast<WPARAM>(mainIcon), 0);
  Place(m_hWnd, kMainIconId, kMargin, kMargin, kIconSize, kIconSize, mainIcon != nullptr);

  int y = kMargin;
  int h = TextHeight(m_hInstructionFont, m_strMainInstruction, textWidth);
  ::SetWindowText(::GetDlgItem(m_hWnd, kInstructionId), m_strMainInstruction);
  Place(m_hWnd, kInstructionId, textLeft, y, textWidth, h, h > 0);
  if (h > 0) y += h + 8;
  h = TextHeight(font, m_strContent, textWidth);
  ::SetWindowText(::GetDlgItem(m_hWnd, kContentId), m_strContent);
  Place(m_hWnd, kContentId, textLeft, y, textWidth, h, h > 0);
  if (h > 0) y += h;
  y += 12;
  if (mainIcon) y = std::max(y, kMargin + kIconSize + 12);
  if (m_bInputBox) {
    Place(m_hWnd, kInputId, textLeft, y, textWidth, kInputHeight, true);
    y += kInputHeight + 10;
  }
  for (const Button& r : m_radios) {
    Place(m_hWnd, r.id, textLeft, y, textWidth, kRadioHeight, true);
    y += kRadioHeight + 2;
  }
  if (!m_radios.empty()) y += 8;

  if (m_bCommandLinks) {
    for (const Button& b : m_buttons) {
      int linkHeight = std::max(36, TextHeight(m_hLinkFont, CString("→ ") + b.text, textWidth - 16) + 16);
      Place(m_hWnd, b.id, textLeft, y, textWidth, linkHeight, true);
      y += linkHeight + 4;
    }
    y += 8;
  } else if (!m_buttons.empty()) {
    // Push buttons as wide as their texts need, at least the usual width, right-aligned.
    std::vector<int> widths;
    int total = 0;
    for (const Button& b : m_buttons) {
      widths.push_back(std::max(kPushWidth, TextWidth(font, b.text) + 20));
      total += widths.back() + 6;
    }
    int x = clientWidth - kMargin - total + 6;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
      Place(m_hWnd, m_buttons[i].id, x, y, widths[i], kPushHeight, true);
      x += widths[i] + 6;
    }
    y += kPushHeight + 12;
  }

  HICON footerIcon = m_strFooter.IsEmpty() ? nullptr : IconFor(m_footerIcon);
  ::SendMessage(::GetDlgItem(m_hWnd, kFooterIconId), STM_SETICON, reinterpret_cast<WPARAM>(footerIcon), 0);
  int footerLeft = kMargin + (footerIcon ? kSmallIconSize + 6 : 0);
  int footerWidth = std::max(40, clientWidth - footerLeft - kMargin);
  h = TextHeight(font, m_strFooter, footerWidth);
  Place(m_hWnd, kFooterIconId, kMargin, y, kSmallIconSize, kSmallIconSize, footerIcon != nullptr);
  ::SetWindowText(::GetDlgItem(m_hWnd, kFooterId), m_strFooter);
  Place(m_hWnd, kFooterId, footerLeft, y, footerWidth, h, h > 0);
  if (h > 0) y += std::max(h, footerIcon ? kSmallIconSize : 0) + kMargin;

  RECT insets = UiNonClientInsets(static_cast<LONG>(GetStyle()), static_cast<LONG>(GetExStyle()));
  int width = clientWidth + insets.left + insets.right;
  int height = y + insets.top + insets.bottom;
  RECT place = UiFitInWorkArea(UiCentredOver(::GetParent(m_hWnd), width, height));
  ::MoveWindow(m_hWnd, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

void CXTPTaskDialog::ClickButton(int id) {
  if (!m_hWnd) return;
  SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetButtonWindow(id)));
}

BOOL CXTPTaskDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  if (id == kInputId && HIWORD(wParam) == EN_CHANGE) {
    CWnd::FromHandle(reinterpret_cast<HWND>(lParam))->GetWindowText(m_strInputBox);
    return TRUE;
  }
  if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  if (IsRadio(id)) {
    m_nSelectedRadio = id;
    ShowRadioChoice();
    OnRadioButtonClicked(id);
    return TRUE;
  }
  bool known = id == IDCANCEL ||
               std::any_of(m_buttons.begin(), m_buttons.end(), [id](const Button& b) { return b.id == id; });
  if (!known) return CDialog::OnCommand(wParam, lParam);
  BOOL close = TRUE;
  OnButtonClicked(id, close);
  if (close) EndDialog(id);
  return TRUE;
}

LRESULT CXTPTaskDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    BOOL reset = FALSE;
    OnTimer(GetTickCount() - m_timerStart, reset);
    if (reset) m_timerStart = GetTickCount();
    return 0;
  }
  if (message == kShowHookMessage) {
    ShowHook hook;
    {
      std::lock_guard<std::mutex> lock(g_taskDialogHookMutex);
      hook = g_showHook;
    }
    if (hook) hook(*this);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
