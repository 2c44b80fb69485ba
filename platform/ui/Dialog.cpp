#include "platform/ui/Dialog.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/ui/CloseQuestions.h"
#include "platform/ui/Face.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

std::mutex g_templatesMutex;
std::unordered_map<UINT, const DialogTemplate*>& DialogTemplates() {
  static auto* templates = new std::unordered_map<UINT, const DialogTemplate*>;
  return *templates;
}

int MulDiv(int a, int b, int c) {
  long long v = static_cast<long long>(a) * b;
  return static_cast<int>((v + (v >= 0 ? c / 2 : -c / 2)) / c);
}

// The dialog class's procedure: what Windows' default dialog procedure does for the
// program's dialogs.
LRESULT DefDlgProcUi(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // A disabled cancel button (work under way that cannot be stopped) keeps the dialog, as
    // Windows keeps it against the desktop's close.
    HWND cancel = GetDlgItem(hwnd, IDCANCEL);
    if (!cancel || IsWindowEnabled(cancel)) SendMessage(hwnd, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(cancel));
    return 0;
  }
  if (message == WM_INITDIALOG) return TRUE;
  return UiDefWindowProc(hwnd, message, wParam, lParam);
}

RECT ToPixels(short x, short y, short cx, short cy, SIZE base) {
  int left = MulDiv(x, base.cx, 4);
  int top = MulDiv(y, base.cy, 8);
  return {left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
}

std::mutex g_dialogHookMutex;
ModalDialogHook& Hook() {
  static auto* hook = new ModalDialogHook;
  return *hook;
}

}  // namespace

void UiSetModalDialogHook(ModalDialogHook hook) {
  std::lock_guard<std::mutex> lock(g_dialogHookMutex);
  Hook() = std::move(hook);
}

void UiRegisterDialogClass() {
  UiRegisterFaceClass(WC_DIALOG, FaceKind::Painted, DefDlgProcUi, CS_DBLCLKS,
                      reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
}

void AfxRegisterDialogTemplate(const DialogTemplate* t) {
  std::lock_guard<std::mutex> lock(g_templatesMutex);
  DialogTemplates()[t->id] = t;
}

const DialogTemplate* AfxFindDialogTemplate(UINT id) {
  std::lock_guard<std::mutex> lock(g_templatesMutex);
  auto it = DialogTemplates().find(id);
  return it == DialogTemplates().end() ? nullptr : it->second;
}

HWND UiCreateDialogWindow(const DialogTemplate* t, HWND owner, HFONT* fontOut, SIZE* baseOut) {
  LOGFONT lf{};
  lf.lfHeight = -MulDiv(t->fontPointSize ? t->fontPointSize : 9, 96, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (t->fontFace) std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", t->fontFace);
  HFONT font = CreateFontIndirect(&lf);
  SIZE base = GdiGetFontBaseUnits(font);
  RECT client = ToPixels(t->x, t->y, t->cx, t->cy, base);
  DWORD style = t->style & ~WS_VISIBLE;
  RECT insets = UiNonClientInsets(static_cast<LONG>(style), static_cast<LONG>(t->exStyle));
  int width = client.right - client.left + insets.left + insets.right;
  int height = client.bottom - client.top + insets.top + insets.bottom;
  // Centred over the owner (or the work area) unless the template places the dialog; a
  // top-level one inside the work area either way.
  RECT place = UiCentredOver(owner, width, height);
  if (!(t->style & DS_CENTER) && (t->x || t->y)) {
    POINT p{client.left, client.top};
    if (owner) ClientToScreen(owner, &p);
    place = RECT{p.x, p.y, p.x + width, p.y + height};
  }
  if (!(style & WS_CHILD)) place = UiFitInWorkArea(place);
  HWND dlg = CreateWindowEx(t->exStyle, WC_DIALOG, t->caption ? t->caption : "", style, place.left, place.top,
                            place.right - place.left, place.bottom - place.top, owner, nullptr, nullptr, nullptr);
  if (!dlg) {
    DeleteObject(font);
    return nullptr;
  }
  SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HWND first = nullptr;
  for (int i = 0; i < t->itemCount; ++i) {
    const DialogItemTemplate& item = t->items[i];
    RECT r = ToPixels(item.x, item.y, item.cx, item.cy, base);
    HWND control = CreateWindowEx(item.exStyle, item.className, item.text ? item.text : "", item.style | WS_CHILD,
                                  r.left, r.top, r.right - r.left, r.bottom - r.top, dlg,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), nullptr, nullptr);
    if (!control) continue;
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!first && (item.style & WS_TABSTOP)) first = control;
  }
  *fontOut = font;
  *baseOut = base;
  if (SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && first) SetFocus(first);
  // A dialog that sized or placed itself as it began still opens inside the work area.
  UiKeepInWorkArea(dlg);
  if ((t->style & WS_VISIBLE) && IsWindow(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (m_hDialogFont) DeleteObject(m_hDialogFont);
}

BOOL CDialog::CreateIndirect(const DialogTemplate* t, CWnd* pParentWnd) {
  if (!t) return FALSE;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  if (m_hDialogFont) DeleteObject(m_hDialogFont);
  m_hDialogFont = nullptr;
  AfxHookWindowCreate(this);
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : m_hModalOwner;
  HWND h = UiCreateDialogWindow(t, owner, &m_hDialogFont, &m_baseUnits);
  AfxUnhookWindowCreate();
  return h != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  m_bModal = false;
  return CreateIndirect(AfxFindDialogTemplate(nIDTemplate), pParentWnd);
}

void CDialog::BeginModalRun(HWND owner, bool ownerNamed) {
  m_hModalOwner = owner;
  m_bOwnerNamed = ownerNamed;
  UiQuestionStart start = UiNoteQuestionStart();
  m_hActiveAtOpen = start.activeAtOpen;
  m_nActivationsAtOpen = start.activations;
  m_bOwnerDisabled = m_hModalOwner && ::IsWindowEnabled(m_hModalOwner);
  if (m_bOwnerDisabled) ::EnableWindow(m_hModalOwner, FALSE);
  m_bModal = true;
  m_bModalContinue = true;
  m_nModalResult = -1;
}

void CDialog::EndModalRun() {
  HWND owner = m_hModalOwner;
  HWND dialog = m_hWnd;
  if (m_bOwnerDisabled && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (m_hWnd) {
    ShowWindow(SW_HIDE);
    DestroyWindow();
  }
  // Not the window the desktop or an older activation would choose: the one that opened it,
  // or a window its command opened meanwhile.
  HWND next = UiActiveAfterQuestion({m_nActivationsAtOpen, m_hActiveAtOpen}, dialog, owner, m_bOwnerNamed);
  if (next && ::IsWindow(next) && ::IsWindowEnabled(next)) UiActivateTopLevel(next);
  m_hModalOwner = nullptr;
  m_hActiveAtOpen = nullptr;
  m_bOwnerDisabled = false;
  m_bModal = false;
}

INT_PTR CDialog::DoModal() {
  const DialogTemplate* t = AfxFindDialogTemplate(m_nIDTemplate);
  if (!t) return -1;
  // Over the parent's top-level window, else over the window the seller works in, as MFC finds
  // a safe owner for a dialog without a parent.
  BeginModalRun(UiBoxOwner(m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr), m_pParentWnd != nullptr);
  if (CreateIndirect(t, m_pParentWnd) && m_bModalContinue) {
    ShowWindow(SW_SHOWNORMAL);
    ModalDialogHook hook;
    {
      std::lock_guard<std::mutex> lock(g_dialogHookMutex);
      hook = Hook();
    }
    if (hook) hook(this);
    if (m_bModalContinue && ::IsWindow(m_hWnd)) UiRunModalLoop([this] { return !m_bModalContinue || !::IsWindow(m_hWnd); });
  }
  EndModalRun();
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_bModal) {
    m_bModalContinue = false;
    // Wakes a loop that waits in GetMessage when the end came inside a sent message.
    ::PostMessage(m_hWnd, WM_NULL, 0, 0);
  } else {
    ShowWindow(SW_HIDE);
  }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }
BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
// Cancelling takes the windows the dialog owns with it: they are asked first, as the dialog is.
void CDialog::OnCancel() {
  if (AfxQueryCloseWindow(m_hWnd)) EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return FALSE;
  if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
  // A control that wants every key (a grid's in-place editor) keeps Enter and Escape.
  if (pMsg->hwnd != m_hWnd && (::SendMessage(pMsg->hwnd, WM_GETDLGCODE, pMsg->wParam, 0) & DLGC_WANTALLKEYS)) {
    return FALSE;
  }
  if (pMsg->wParam == VK_ESCAPE) {
    SendMessage(WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDCANCEL)));
    return TRUE;
  }
  if (pMsg->wParam == VK_RETURN) {
    LONG style = static_cast<LONG>(GetWindowLongPtr(pMsg->hwnd, GWL_STYLE));
    char cls[32] = {0};
    GetClassName(pMsg->hwnd, cls, sizeof(cls));
    if ((style & ES_WANTRETURN) && (style & ES_MULTILINE) && std::string(cls) == "Edit") return FALSE;
    SendMessage(WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDOK)));
    return TRUE;
  }
  return FALSE;
}

void CDialog::MapDialogRect(LPRECT r) const {
  *r = ToPixels(static_cast<short>(r->left), static_cast<short>(r->top), static_cast<short>(r->right - r->left),
                static_cast<short>(r->bottom - r->top), m_baseUnits);
}

void CDialog::NextDlgCtrl() const {}
