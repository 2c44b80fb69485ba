/*
 * Ties window handles to CWnd objects and carries messages from the window procedure to
 * message-map handlers. A creation parks its object in t_pendingCreate; UiAttachPendingWnd enters
 * it in the permanent map and makes AfxWndProc the window's procedure. AfxWndProc finds the object
 * and calls WindowProc, which tries OnWndMsg and hands what is not handled to the replaced
 * procedure or UiDefWindowProc. The permanent map is shared by all threads under a mutex, while
 * temporary objects, cached lookups and the current message belong to one thread. OnNcDestroy
 * breaks the link again when the window goes.
 */
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/base/LastError.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Face.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/WinThread.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};
const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", nullptr, &CObject::classCObject};
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Compares descriptors by address up the base chain. A class counts as derived from itself, and
  // a null base gives FALSE.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == base) return TRUE;
  }
  return FALSE;
}

namespace {

// Handle -> object map of the process: permanent objects are the program's. Every change
// counts in g_permanentChanges, which tells each thread's recent answers (FromHandlePermanent)
// when they may no longer hold.
std::mutex g_mapMutex;
// Guarded by g_mapMutex. The map does not own the objects in it.
std::unordered_map<HWND, CWnd*> g_permanent;
// Starts at 1 so that an unused cache slot, whose count is 0, can never pass for a current answer.
std::atomic<unsigned long long> g_permanentChanges{1};

// Temporary objects are made by FromHandle for the calling thread and belong to it, as in
// MFC: one stays valid on that thread (its m_hWnd unchanged) after its window went, until the
// thread sweeps the map (when it grows) or ends. No other thread ever frees it.
class TempMap {
 public:
  ~TempMap() {
    for (auto& [hwnd, wnd] : m_map) Free(wnd);
  }
  CWnd* Find(HWND hwnd) {
    auto it = m_map.find(hwnd);
    return it == m_map.end() ? nullptr : it->second;
  }
  CWnd* Make(HWND hwnd) {
    // Sweeping before the insertion keeps the new object out of the sweep.
    if (m_map.size() >= m_sweepAt) Sweep();
    CWnd* temp = new CWnd;
    temp->m_hWnd = hwnd;
    m_map[hwnd] = temp;
    return temp;
  }

 private:
  static void Free(CWnd* wnd) {
    wnd->m_hWnd = nullptr;  // a temporary object never destroys its window
    delete wnd;
  }
  // Frees the objects of windows that went; the next sweep comes when the map has doubled.
  void Sweep() {
    for (auto it = m_map.begin(); it != m_map.end();) {
      if (::IsWindow(it->first)) {
        ++it;
      } else {
        Free(it->second);
        it = m_map.erase(it);
      }
    }
    // Never below 64: 40 survivors put the next sweep at 80 entries, 20 survivors at 64.
    m_sweepAt = std::max<size_t>(64, m_map.size() * 2);
  }

  std::unordered_map<HWND, CWnd*> m_map;
  size_t m_sweepAt = 64;
};

thread_local TempMap t_temporary;

thread_local CWnd* t_pendingCreate = nullptr;  // the object whose window is being created
// The message AfxWndProc is handling on this thread; Default sends it on.
thread_local MSG t_currentMsg{};

// A null object removes the entry. The counter is raised after the change and still under the
// lock, so a thread that sees the new count also finds the new map.
void MapPermanent(HWND hwnd, CWnd* wnd) {
  std::lock_guard<std::mutex> lock(g_mapMutex);
  if (wnd) g_permanent[hwnd] = wnd;
  else g_permanent.erase(hwnd);
  g_permanentChanges.fetch_add(1, std::memory_order_release);
}

// Searches the class's own entries before those of its bases, so the most derived handler wins. An
// entry list ends at a null pfn, and the ID range includes both ends.
const AFX_MSGMAP_ENTRY* FindInMaps(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, bool lowCode) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      if (e->nMessage != message) continue;
      // Notifications compare just the low 16 bits, because OnNotify puts WM_NOTIFY in the high
      // half of the code.
      bool codeMatches = lowCode ? LOWORD(e->nCode) == LOWORD(code) : e->nCode == code;
      if (codeMatches && id >= e->nID && id <= e->nLastID) return e;
    }
  }
  return nullptr;
}

// What OnNotify hands to OnCmdMsg for a WM_NOTIFY.
struct AfxNotify {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

std::once_flag g_classesOnce;

void RegisterMfcClasses() {
  // Every CWnd constructor comes through here, from whatever thread; the classes are registered
  // once.
  std::call_once(g_classesOnce, [] {
    UiRegisterFaceClass(AFX_WND_CLASS, FaceKind::Painted, AfxWndProc, CS_DBLCLKS, nullptr);
    // A class brush may be a system colour index plus one; the one added keeps index 0 apart from
    // a null brush.
    UiRegisterFaceClass(AFX_WNDFRAMEORVIEW_CLASS, FaceKind::Painted, AfxWndProc, CS_DBLCLKS,
                        reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
  });
}

}  // namespace

// The next window created on this thread is attached to pWnd, for windows that are not made
// through CWnd::CreateEx.
void AfxHookWindowCreate(CWnd* pWnd) { t_pendingCreate = pWnd; }
void AfxUnhookWindowCreate() { t_pendingCreate = nullptr; }

void UiRegisterDialogClass();
void UiRegisterControlClasses();

void UiRegisterClasses() {
  RegisterMfcClasses();
  UiRegisterDialogClass();
  UiRegisterControlClasses();
}

// --- hooks of the face layer -------------------------------------------------------------

void UiAttachPendingWnd(HWND hwnd) {
  CWnd* wnd = t_pendingCreate;
  if (!wnd) return;
  // Taken out at once, so that a further window made during this creation is not attached to the
  // same object.
  t_pendingCreate = nullptr;
  wnd->m_hWnd = hwnd;
  MapPermanent(hwnd, wnd);
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
  // A class with its own procedure, such as a control, keeps it as m_pfnSuper, which DefWindowProc
  // calls. AfxWndProc is not stored there, as it would call itself without end.
  if (current != AfxWndProc) {
    wnd->m_pfnSuper = current;
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  }
}

// After an ordinary destruction Detach has already removed the entry, and nothing is found here.
void UiWndHandleGone(HWND hwnd) {
  CWnd* permanent = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mapMutex);
    auto p = g_permanent.find(hwnd);
    if (p != g_permanent.end()) {
      permanent = p->second;
      g_permanent.erase(p);
      g_permanentChanges.fetch_add(1, std::memory_order_release);
    }
  }
  // A window that went without its procedure seeing WM_NCDESTROY (its thread ended).
  if (permanent) permanent->m_hWnd = nullptr;
}

bool UiFilterMessage(MSG& msg) {
  // The order matters: an open menu gets the message first, then the hit test, and the windows'
  // own pre-translation last. True means the message was taken.
  if (UiMenuTakesMessage(msg)) return true;
  if (UiHitTestMouseMessage(&msg)) return true;
  return AfxPreTranslateMessage(&msg) != FALSE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  // Asks the target window first, then each parent up to and including the top-level window.
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* wnd = CWnd::FromHandlePermanent(h)) {
      if (wnd->PreTranslateMessage(pMsg)) return TRUE;
    }
    // GetParent of a window that is not a child gives its owner, so the climb has to end here.
    if (!(GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return FALSE;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  // No object is attached yet, or no longer, so the message gets the default treatment.
  if (!wnd) return UiDefWindowProc(hwnd, message, wParam, lParam);
  // Saved because a handler can send further messages. When a nested one returns, Default must
  // again find the outer message.
  MSG saved = t_currentMsg;
  t_currentMsg = MSG{hwnd, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  // The object is not touched after WindowProc: PostNcDestroy may have deleted it.
  t_currentMsg = saved;
  return result;
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::mutex mutex;
  static std::set<std::string> names;
  char name[96];
  // The name is made from the four arguments, so equal arguments share one class.
  std::snprintf(name, sizeof(name), "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  // Held across the registration, so no thread is given a name whose class does not exist yet.
  std::lock_guard<std::mutex> lock(mutex);
  auto it = names.find(name);
  if (it == names.end()) {
    UiRegisterFaceClass(name, FaceKind::Painted, AfxWndProc, nClassStyle, hbrBackground);
    it = names.insert(name).first;
  }
  // Elements of a std::set do not move and none is erased, so the pointer stays good until the
  // program ends.
  return it->c_str();
}

BOOL AfxRegisterClass(WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName) return FALSE;
  WNDCLASS existing;
  // A class that already exists counts as success and is left as it was.
  if (GetClassInfo(wc->hInstance, wc->lpszClassName, &existing)) return TRUE;
  UiRegisterFaceClass(wc->lpszClassName, FaceKind::Painted, wc->lpfnWndProc ? wc->lpfnWndProc : AfxWndProc,
                      wc->style, wc->hbrBackground);
  return TRUE;
}

// --- CCmdTarget and CCmdUI -----------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // An empty map without a base: the search through any command target's maps ends here.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  return FindInMaps(GetMessageMap(), message, code, id, false);
}

// Handles three kinds of call: a notification, a question whether a handler exists, and a command
// or update to carry out. FALSE means not handled here, so an override can try another target.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT code = static_cast<UINT>(nCode);
  if (code != CN_UPDATE_COMMAND_UI && HIWORD(code) == WM_NOTIFY) {
    auto* notify = static_cast<AfxNotify*>(pExtra);
    const AFX_MSGMAP_ENTRY* e = FindInMaps(GetMessageMap(), WM_NOTIFY, code, nID, true);
    if (!e || !notify) return FALSE;
    // The handler's return value says whether it took the notification; its result goes straight
    // to OnNotify's caller through pResult.
    return e->pfn(this, WM_NOTIFY, nID, reinterpret_cast<LPARAM>(notify->pNMHDR), nullptr, notify->pResult);
  }
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, code, nID);
  if (!e) return FALSE;
  if (pHandlerInfo) {
    // Only asked whether there is a handler.
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  LRESULT result = 0;
  if (code == CN_UPDATE_COMMAND_UI) {
    auto* cmdUI = static_cast<CCmdUI*>(pExtra);
    // Cleared before the call, so that afterwards it tells whether this handler asked for routing
    // to go on. If it did, the update counts as not handled.
    cmdUI->m_bContinueRouting = FALSE;
    e->pfn(this, WM_COMMAND, nID, 0, pExtra, &result);
    return !cmdUI->m_bContinueRouting;
  }
  return e->pfn(this, WM_COMMAND, nID, 0, pExtra, &result);
}

// The idle update asks every item each time; a control is touched only when its state
// really changes, so an idle pass over unchanged state reaches no face.
void CCmdUI::Enable(BOOL bOn) {
  m_bEnabled = bOn;
  // Set even when the state stays the same: DoUpdate needs to know that a handler decided.
  m_bEnableChanged = TRUE;
  // Both sides are reduced to true or false first, as any nonzero BOOL means enabled.
  if (m_pOther && (m_pOther->IsWindowEnabled() != FALSE) != (bOn != FALSE)) m_pOther->EnableWindow(bOn);
}

void CCmdUI::SetCheck(int nCheck) {
  m_nCheck = nCheck;
  // The control itself is asked, since the person may have changed the check since the last
  // update.
  if (m_pOther && m_pOther->SendMessage(BM_GETCHECK, 0, 0) != nCheck) {
    m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
  }
}

void CCmdUI::SetText(LPCSTR lpszText) {
  m_strText = lpszText;
  m_bTextChanged = TRUE;
  if (m_pOther) {
    CString current;
    m_pOther->GetWindowText(current);
    if (current != m_strText) m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  // An item without an ID, or an update without a target, is reported as handled and left alone.
  if (m_nID == 0 || !pTarget) return TRUE;
  // Reset so that only an Enable call made during this update counts.
  m_bEnableChanged = FALSE;
  BOOL handled = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
  // A handler that called Enable but let routing go on keeps its decision; the automatic choice
  // below would overwrite it.
  if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
    // Without an update handler a command is enabled exactly when it has a handler.
    AFX_CMDHANDLERINFO info{nullptr};
    // With handler info passed, OnCmdMsg answers without running the command. An ID with a command
    // handler is enabled, one without is disabled.
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info));
  }
  return handled;
}

// --- CWnd ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::CWnd() { RegisterMfcClasses(); }

// The derived parts are already gone here, so messages sent by DestroyWindow reach CWnd's own
// handlers; an override of PostNcDestroy does not run.
CWnd::~CWnd() {
  // A window still alive goes with its object (on its own thread; elsewhere the call fails
  // and the window stays, without its object).
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  // Still set when the window was not destroyed through OnNcDestroy; the entry must go, or lookups
  // would return a freed object.
  if (m_hWnd) MapPermanent(m_hWnd, nullptr);
}

// Every message asks for its window's object: the thread's recent answers are kept while the
// map does not change (windows are made and destroyed far less often than they hear messages).
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  struct Answer {
    HWND hwnd = nullptr;
    CWnd* wnd = nullptr;
    unsigned long long changes = 0;
  };
  thread_local std::array<Answer, 256> answers;
  // Read before the lookup: if the map changes in between, the answer is stored with the old count
  // and discarded next time.
  const unsigned long long changes = g_permanentChanges.load(std::memory_order_acquire);
  // Each handle has one possible slot. 0x1004 and 0x1404 both fall in slot 1 and displace each
  // other, which costs a lookup but never gives a wrong answer.
  Answer& answer = answers[(reinterpret_cast<uintptr_t>(hwnd) >> 2) % answers.size()];
  // A null object is a remembered answer too, so windows without an object also avoid the lock.
  if (answer.hwnd == hwnd && answer.changes == changes) return answer.wnd;
  CWnd* wnd;
  {
    std::lock_guard<std::mutex> lock(g_mapMutex);
    auto it = g_permanent.find(hwnd);
    wnd = it == g_permanent.end() ? nullptr : it->second;
  }
  answer = Answer{hwnd, wnd, changes};
  return wnd;
}

// Prefers the program's object, then this thread's temporary one, and makes a new one only for a
// live window. A temporary result must not be kept or handed to another thread.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* permanent = FromHandlePermanent(hwnd)) return permanent;
  if (CWnd* temp = t_temporary.Find(hwnd)) return temp;
  if (!::IsWindow(hwnd)) return nullptr;
  return t_temporary.Make(hwnd);
}

// Links object and handle but leaves the window's procedure alone; SubclassWindow also redirects
// the messages. An object that already has a window refuses.
BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  m_hWnd = hwnd;
  MapPermanent(hwnd, this);
  return TRUE;
}

// The window lives on and its handle goes to the caller; the object's destructor will no longer
// destroy it.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) MapPermanent(h, nullptr);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // Attached before the procedure is replaced, so that AfxWndProc finds the object from the first
  // message on.
  if (!Attach(hwnd)) return FALSE;
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // AfxWndProc must not become its own super procedure, or unhandled messages would recurse
  // without end.
  m_pfnSuper = previous == AfxWndProc ? nullptr : previous;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND h = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // Needs m_hWnd, so it comes before Detach. Without a replaced procedure there is nothing to
  // restore.
  if (m_pfnSuper) SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// Runs before the window exists. An override may change cs, and returning FALSE cancels the
// creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AFX_WND_CLASS;
  return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
  // WS_CHILD is always added, so the menu argument carries the control's ID. The rectangle becomes
  // a position and size: left 10 and right 110 give a width of 100.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)));
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // Gives an object that deletes itself in PostNcDestroy the chance to do so when no window is
    // made; such an object must not be used after the failure.
    PostNcDestroy();
    return FALSE;
  }
  // Has to be set before CreateWindowEx, so that messages sent during the creation already reach
  // this object.
  t_pendingCreate = this;
  HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                            cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // Still set when the creation failed before the attachment; left there, the next window on this
  // thread would get this object.
  if (t_pendingCreate == this) t_pendingCreate = nullptr;
  return h != nullptr;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A handler that returns FALSE also leads here, so it can look at a message and leave it to the
  // default.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

namespace {

// The handler of a plain window message in a class's maps, remembered per thread as
// Windows' framework does: maps are fixed at compile time, and a control that is filled
// hears the same few messages over and over, most of which its maps do not handle.
const AFX_MSGMAP_ENTRY* FindWindowMessageEntry(const AFX_MSGMAP* map, UINT message) {
  struct Remembered {
    const AFX_MSGMAP* map = nullptr;
    UINT message = 0;
    const AFX_MSGMAP_ENTRY* entry = nullptr;
  };
  thread_local std::array<Remembered, 256> remembered;
  // One slot per mix of map and message; a colliding pair replaces the older one.
  Remembered& slot = remembered[(message ^ (reinterpret_cast<uintptr_t>(map) >> 4)) % remembered.size()];
  // A failed search is remembered as a null entry, so unhandled messages skip the walk through the
  // maps as well.
  if (slot.map != map || slot.message != message) slot = Remembered{map, message, FindInMaps(map, message, 0, 0, false)};
  return slot.entry;
}

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  BOOL handled = FALSE;
  if (message == WM_COMMAND) {
    handled = OnCommand(wParam, lParam);
    // WM_COMMAND handlers give no result of their own; the sender gets 1 when the command was
    // handled.
    result = handled ? 1 : 0;
  } else if (message == WM_NOTIFY) {
    handled = OnNotify(wParam, lParam, &result);
  } else if (const AFX_MSGMAP_ENTRY* e = FindWindowMessageEntry(GetMessageMap(), message)) {
    handled = e->pfn(this, message, wParam, lParam, nullptr, &result);
  }
  if (pResult) *pResult = result;
  return handled;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed control keeps its original behaviour for everything the maps do not handle.
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return UiDefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  int nCode = HIWORD(wParam);
  auto hwndCtrl = reinterpret_cast<HWND>(lParam);
  // Menu and accelerator commands (no control) are plain commands: HIWORD 1 only tells that
  // an accelerator sent it.
  if (!hwndCtrl) nCode = CN_COMMAND;
  if (hwndCtrl) {
    // The control hears about itself first (reflection).
    if (CWnd* child = FromHandlePermanent(hwndCtrl)) {
      // If the control takes its own notification, the parent's handlers are not called.
      if (child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    }
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  if (CWnd* child = FromHandlePermanent(hdr->hwndFrom)) {
    if (child->OnChildNotify(WM_NOTIFY, hdr->idFrom, lParam, pResult)) return TRUE;
  }
  // Lives on this stack frame, so handlers may use it only during the call.
  AfxNotify notify{pResult, hdr};
  // Marks the code as a notification for OnCmdMsg. With WM_NOTIFY 0x004E, a code of -2 becomes
  // 0x004EFFFE, and only 0xFFFE is compared.
  UINT code = MAKELONG(LOWORD(hdr->code), WM_NOTIFY);
  return OnCmdMsg(static_cast<UINT>(hdr->idFrom), static_cast<int>(code), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  UINT code = 0;
  if (message == WM_COMMAND) code = HIWORD(wParam);
  else if (message == WM_NOTIFY) code = reinterpret_cast<NMHDR*>(lParam)->code;
  else return FALSE;
  // Reflected messages are looked up with ID 0, since the object is itself the control, and here
  // the whole code must match.
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_REFLECT_BASE + message, code, 0);
  if (!e) return FALSE;
  LRESULT result = 0;
  BOOL taken = e->pfn(this, WM_REFLECT_BASE + message, wParam, lParam, nullptr, &result);
  if (pResult) *pResult = result;
  // FALSE lets the parent go on and look for a handler of its own.
  return taken;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
// The last call made for a window; an override may delete the object.
void CWnd::PostNcDestroy() {}

// Sends on the message as it arrived, not the handler's arguments, so a handler that changes its
// parameters does not change what the default sees. It makes sense only while AfxWndProc is
// handling a message on this thread.
LRESULT CWnd::Default() {
  const MSG& m = t_currentMsg;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &t_currentMsg; }

// --- default handlers --------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
  // Done first, while the thread may still hold this object as its main or active window.
  AfxMainWndGone(this);
  // Needs both m_pfnSuper and m_hWnd, so they are cleared only afterwards.
  Default();
  m_pfnSuper = nullptr;
  Detach();
  // Must stay last, because the object may no longer exist when it returns.
  PostNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }

// --- operations --------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  HWND h = ::GetDlgItem(m_hWnd, nID);
  return h ? ::SendMessage(h, message, wParam, lParam) : 0;
}

// Gives null when there is no such control, and a temporary object when the program has none for
// it.
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetTopLevelParent() const {
  // Climbs while the window is a child, so a popup ends the walk and its owner is not reached.
  HWND h = m_hWnd;
  while (h && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
  DWORD style = GetStyle();
  // Bits in both masks end up set, because the addition comes last: 0x50 without 0x10 and with
  // 0x01 gives 0x41.
  DWORD changed = (style & ~dwRemove) | dwAdd;
  if (changed == style) return FALSE;
  SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
  return TRUE;
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL bRepaint) { ::MoveWindow(m_hWnd, x, y, w, h, bRepaint); }
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT nFlags) {
  // A null window means HWND_TOP, so callers that want to keep the order must pass SWP_NOZORDER.
  return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// Treats the rectangle as two points, left/top and right/bottom, and converts each in place.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::SetWindowText(LPCSTR s) { ::SetWindowText(m_hWnd, s ? s : ""); }

void CWnd::GetWindowText(CString& out) const {
  int n = ::GetWindowTextLength(m_hWnd);
  char* buf = out.GetBufferSetLength(n);
  ::GetWindowText(m_hWnd, buf, n + 1);
  out.ReleaseBuffer(n);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)));
}

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT r, BOOL bErase) { ::InvalidateRect(m_hWnd, r, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT r, CRgn* rgn, UINT flags) {
  return ::RedrawWindow(m_hWnd, r, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr, flags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  DWORD style = GetStyle();
  // Without an alternate, GetParent gives the parent of a child window or the owner of a top-level
  // one.
  HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
  RECT r;
  ::GetWindowRect(m_hWnd, &r);
  int w = r.right - r.left;
  int h = r.bottom - r.top;
  // A child's position is in its parent's client coordinates: in an area 400 wide, a child 100
  // wide goes to 200 - 50 = 150.
  if (style & WS_CHILD) {
    RECT area;
    ::GetClientRect(center, &area);
    ::SetWindowPos(m_hWnd, nullptr, (area.left + area.right) / 2 - w / 2, (area.top + area.bottom) / 2 - h / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  RECT place = UiCentredOver(center, w, h);
  ::SetWindowPos(m_hWnd, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Inside the screen's work area, as MFC keeps a centred window there.
  UiKeepInWorkArea(m_hWnd);
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
// Returns the window that had the focus before, or null when there was none.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// A child hears the message before its own descendants do. Without bDeep only the direct children
// are reached.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    ::SendMessage(c, message, wParam, lParam);
    if (bDeep) {
      // FromHandle rather than the permanent map, so that the walk also goes through windows
      // without an object of their own.
      if (CWnd* child = FromHandle(c)) child->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
  }
}

// Goes through the direct children only and uses their control IDs as command IDs, with CCmdUI
// changing the control itself.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    CCmdUI state;
    state.m_nID = static_cast<UINT>(::GetDlgCtrlID(c));
    state.m_pOther = FromHandle(c);
    // Labels and controls without a usable ID have no command. OnCommand takes IDs from a 16-bit
    // word, so a larger one could never match.
    if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(IDC_STATIC) || state.m_nID > 0xFFFF) continue;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}
