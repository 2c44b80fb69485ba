// The label editor of the list view and the tree control (internal to platform/ui): a real
// "Edit" child window of the control, which the program reaches by handle (GetEditControl)
// and may subclass like any window, as on Windows.
//
// One edit runs at a time per control. The editor exists, hidden and holding the label's
// text, while the parent hears the begin notification (and may refuse); then it shows over
// the label with its text selected and the focus. Enter ends the edit with the text, Escape
// cancels it (the end notification carries no text), and losing the focus ends it with the
// text: the editor sends UIM_LABELEDITEND to the control, whose procedure calls End. While
// the seller types, the editor grows to fit its text through SetWindowPos, so a window put in
// front of it may hold it in place in WM_WINDOWPOSCHANGING.
//
// Everything here runs on the control's thread.
#pragma once

#include <functional>

#include "platform/base/String.h"
#include "platform/ui/Controls.h"

class UiLabelEditor {
 public:
  // Sends the begin notification for the text; TRUE when the parent refused the edit.
  using BeginFn = std::function<BOOL(LPSTR text)>;
  // Sends the end notification with the edited text (NULL: cancelled); TRUE when the parent
  // accepts the text as the new label.
  using EndFn = std::function<BOOL(LPSTR text)>;
  // Sets the item's label.
  using ApplyFn = std::function<void(const CString& text)>;

  // Starts editing `item` of `control` (a running edit ends first, keeping its text). The
  // editor covers `label` (control client coordinates). The editor, or NULL when the parent
  // refused or the editor could not be made.
  HWND Begin(HWND control, LPARAM item, const CString& text, const RECT& label, const BeginFn& begin);
  // Ends the running edit: the end notification, the label taken when the parent accepts
  // (and keep is set), the focus back to the control, the editor destroyed. Nothing when no
  // edit runs or it is already ending (the editor's loss of focus while it goes).
  void End(HWND control, BOOL keep, const EndFn& end, const ApplyFn& apply);
  // The control's answer to its editor's messages: UIM_LABELEDITEND calls endEdit (with
  // keep), which ends the edit through End; EN_CHANGE (WM_COMMAND) fits the editor to its
  // text. TRUE when the message was the editor's.
  BOOL OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam, const std::function<void(BOOL keep)>& endEdit);

  // The edited item moved (rows inserted or deleted before it).
  void Retarget(LPARAM item) { m_item = item; }

  HWND Edit() const { return m_edit; }
  LPARAM Item() const { return m_item; }
  BOOL Running() const { return m_edit != nullptr; }

 private:
  void Fit();

  HWND m_edit = nullptr;
  LPARAM m_item = 0;
  RECT m_label{};
  bool m_ending = false;
};

// The CEdit for an editor's handle: its permanent object when that is a CEdit (a subclassing
// one included), else a temporary CEdit of the calling thread, as MFC's FromHandle gives.
CEdit* UiEditFromHandle(HWND edit);
