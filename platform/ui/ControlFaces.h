// Internal to platform/ui: the common controls' classes, widgets and the helpers they share.
//
// A control's procedure runs on its owner's thread and answers every read from the state it
// keeps there (UiWindow::control, under the record's mutex); what it shows is posted to its
// widget. What the user does to the widget is written into that state by the GUI side, which
// then posts UIM_CONTROLEVENT to the control; its procedure notifies the parent (WM_COMMAND /
// WM_NOTIFY) on the owner's thread, as Windows' controls do.
#pragma once

#include <functional>

#include "platform/ui/Face.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiPrivateMessages.h"

// A control kind's messages: handled (and *handled set) or left to the default procedure.
typedef LRESULT (*ControlMessageProc)(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

// One file per control face: its message procedure and its widget.
LRESULT UiButtonMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
LRESULT UiEditMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
LRESULT UiComboMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
LRESULT UiListBoxMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
LRESULT UiProgressMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
LRESULT UiTabMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
QWidget* UiCreateButtonWidget(HWND hwnd, QWidget* parent, LONG style);
QWidget* UiCreateEditWidget(HWND hwnd, QWidget* parent, LONG style);
QWidget* UiCreateComboWidget(HWND hwnd, QWidget* parent, LONG style);
QWidget* UiCreateListBoxWidget(HWND hwnd, QWidget* parent, LONG style);
QWidget* UiCreateProgressWidget(QWidget* parent, LONG style);
QWidget* UiCreateTabWidget(HWND hwnd, QWidget* parent);
// Text shown by a button, static or edit widget (GUI thread).
bool UiApplyButtonText(QWidget* face, const QString& text);
bool UiApplyEditText(QWidget* face, const QString& text);
// Shows the owner's picture (transparent where nothing was drawn) over a multi-line edit's
// text (GUI thread).
void UiSetEditOverlay(QWidget* face, const QImage& picture);
// Whether an edit tells its parent EN_CHANGE (a rich edit's event mask decides).
void UiEditNotifyChanges(HWND hwnd, bool on);
// The height of a combo box's window for the height it was asked for (its dropped list's,
// which the box keeps): the closed box's, from its font. Other thread-safe; takes w->m.
int UiComboWindowHeight(UiWindow* w, LONG style, int requested);
// The tab bar's height, for TCM_ADJUSTRECT on the owner's side.
int UiTabBarHeight();

void UiRegisterControlClasses();
void UiRegisterTreeClass();
QWidget* UiCreateTreeWidget(UiWindow* w, QWidget* parent, LONG style);

// The parent hears of a control's notification: WM_COMMAND with the code.
void UiNotifyCommand(HWND hwnd, UINT code);
// The parent hears of a control's notification: WM_NOTIFY with a bare NMHDR, or with the
// control's own record that starts with one.
LRESULT UiNotifyParent(HWND hwnd, UINT code);
LRESULT UiSendNotify(HWND hwnd, NMHDR* hdr);
// Copies GBK text into a caller's buffer the way WM_GETTEXT does; returns the length copied.
LRESULT UiCopyText(const CString& text, LPSTR buffer, int capacity);

// The GUI side's report of what the user did to a control's widget: update (if any) writes
// the new state under the record's lock, then `code` is posted to the control as
// UIM_CONTROLEVENT (nothing for kNoNotification; note BN_CLICKED is 0).
constexpr UINT kNoNotification = ~0u;
void UiUserChanged(HWND hwnd, UINT code, const std::function<void(UiWindow*)>& update = nullptr);

// Windows' line ends and Qt's.
QString UiFromWindowsLines(const QString& s);
CString UiToWindowsLines(const QString& s);
