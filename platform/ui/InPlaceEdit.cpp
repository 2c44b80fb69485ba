#include "platform/ui/InPlaceEdit.h"

#include <QtWidgets/QAbstractScrollArea>

#include <algorithm>
#include <atomic>
#include <memory>
#include <unordered_map>

#include "platform/ui/Face.h"
#include "platform/ui/UiPrivateMessages.h"
#include "platform/ui/Window.h"

namespace {

constexpr UINT kEditorId = 1;
std::atomic<WNDPROC> g_inPlaceEditProc{nullptr};  // the Edit class's procedure, behind ours

// The editor's own procedure, first in front of the Edit's: the keys and the focus that end
// the edit. A procedure the program puts in front of it sees them first.
LRESULT EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC edit = g_inPlaceEditProc.load();
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        SendMessage(GetParent(hwnd), UIM_LABELEDITEND, wParam == VK_RETURN, reinterpret_cast<LPARAM>(hwnd));
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == '\r' || wParam == 0x1B) return 0;  // no beep for the keys that ended the edit
      break;
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProc(edit, hwnd, message, wParam, lParam);
      SendMessage(GetParent(hwnd), UIM_LABELEDITEND, TRUE, reinterpret_cast<LPARAM>(hwnd));
      return r;
    }
    default: break;
  }
  return CallWindowProc(edit, hwnd, message, wParam, lParam);
}

HWND MakeEditor(HWND control, const CString& text) {
  HWND edit = CreateWindowEx(0, "Edit", text, WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 0, 0, control,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditorId)), nullptr, nullptr);
  if (!edit) return nullptr;
  SendMessage(edit, WM_SETFONT, static_cast<WPARAM>(SendMessage(control, WM_GETFONT, 0, 0)), 0);
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc)));
  g_inPlaceEditProc.store(previous);
  // The control's client coordinates are those of its rows (below a list's header): the
  // editor's face sits in the view's viewport.
  if (UiRef ref = UiFind(control)) {
    UiPostFace(ref, [edit](QWidget* face) {
      auto* area = qobject_cast<QAbstractScrollArea*>(face);
      UiRef e = UiFind(edit);
      if (area && e && e->face) e->face->setParent(area->viewport());
    });
  }
  return edit;
}

// Temporary CEdit objects of this thread for editors the program did not subclass; an
// object stays until its window went and the map is swept, as MFC's temporary objects do.
struct TemporaryEdits {
  struct Free {
    void operator()(CEdit* e) const {
      e->m_hWnd = nullptr;  // a temporary object never destroys its window
      delete e;
    }
  };
  std::unordered_map<HWND, std::unique_ptr<CEdit, Free>> map;

  CEdit* For(HWND hwnd) {
    std::erase_if(map, [](const auto& entry) { return !::IsWindow(entry.first); });
    auto& slot = map[hwnd];
    if (!slot) {
      slot.reset(new CEdit);
      slot->m_hWnd = hwnd;
    }
    return slot.get();
  }
};
thread_local TemporaryEdits t_edits;

}  // namespace

CEdit* UiEditFromHandle(HWND edit) {
  if (!edit || !::IsWindow(edit)) return nullptr;
  if (auto* permanent = dynamic_cast<CEdit*>(CWnd::FromHandlePermanent(edit))) return permanent;
  return t_edits.For(edit);
}

HWND UiLabelEditor::Begin(HWND control, LPARAM item, const CString& text, const RECT& label, const BeginFn& begin) {
  if (m_edit) return nullptr;  // the caller ends a running edit first
  HWND edit = MakeEditor(control, text);
  if (!edit) return nullptr;
  m_edit = edit;
  m_item = item;
  m_label = label;
  m_ending = false;
  // The parent sees the label's text and may refuse; the editor already exists, so it may
  // subclass it meanwhile.
  CString copy = text;
  BOOL refused = begin(copy.GetBuffer(copy.GetLength() + 1));
  copy.ReleaseBuffer();
  if (refused || !::IsWindow(edit)) {
    m_edit = nullptr;
    if (::IsWindow(edit)) DestroyWindow(edit);
    return nullptr;
  }
  SetWindowPos(edit, HWND_TOP, label.left, label.top, label.right - label.left, label.bottom - label.top,
               SWP_SHOWWINDOW);
  SendMessage(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  Fit();
  return edit;
}

// The editor grows with its text (an estimate from its length: measuring would wait for the
// GUI thread), never narrower than the label. The whole place is asked for every time.
void UiLabelEditor::Fit() {
  if (!m_edit || !::IsWindow(m_edit)) return;
  int length = static_cast<int>(SendMessage(m_edit, WM_GETTEXTLENGTH, 0, 0));
  int width = std::max<int>(m_label.right - m_label.left, length * 7 + 12);
  SetWindowPos(m_edit, nullptr, m_label.left, m_label.top, width, m_label.bottom - m_label.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void UiLabelEditor::End(HWND control, BOOL keep, const EndFn& end, const ApplyFn& apply) {
  if (!m_edit || m_ending) return;
  m_ending = true;
  HWND edit = m_edit;
  CString text;
  if (::IsWindow(edit)) {
    int length = static_cast<int>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
    SendMessage(edit, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    text.ReleaseBuffer();
  }
  // The parent hears the end while the editor is still there (it may unsubclass it).
  BOOL accepted = keep ? end(text.GetBuffer(text.GetLength() + 1)) : end(nullptr);
  text.ReleaseBuffer();
  if (keep && accepted) apply(text);
  m_edit = nullptr;
  m_item = 0;
  if (::IsWindow(edit)) {
    if (GetFocus() == edit && ::IsWindow(control)) SetFocus(control);
    DestroyWindow(edit);
  }
  m_ending = false;
}

BOOL UiLabelEditor::OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                     const std::function<void(BOOL keep)>& endEdit) {
  if (message == UIM_LABELEDITEND) {
    if (reinterpret_cast<HWND>(lParam) == m_edit && !m_ending) endEdit(static_cast<BOOL>(wParam));
    return TRUE;
  }
  if (message == WM_COMMAND && m_edit && reinterpret_cast<HWND>(lParam) == m_edit) {
    if (HIWORD(wParam) == EN_CHANGE && !m_ending) Fit();
    return TRUE;
  }
  return FALSE;
}
