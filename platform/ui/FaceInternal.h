// What the face layer's own files share (internal to platform/ui): the window's style, the
// non-client insets of a face, where a face sits, and the list of top-level windows.
#pragma once

#include <cstdint>

#include <functional>
#include <vector>

#include "platform/ui/Face.h"

inline bool UiIsChildStyle(LONG style) { return (style & WS_CHILD) != 0; }
inline LONG UiStyleOf(HWND hwnd) { return static_cast<LONG>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
inline LONG UiExStyleOf(HWND hwnd) { return static_cast<LONG>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)); }

// The caption and borders this layer draws around a face of the kind (none for controls).
RECT UiFaceInsets(const UiWindow* w, LONG style, LONG exStyle);
// Where the face sits inside its parent face (children) or on the screen (top level).
QRect UiFaceGeometry(HWND hwnd, const RECT& rect, LONG style);
// Gives a face its place (GUI thread); a painted face does not report it back as a move.
void UiSetFaceGeometry(QWidget* face, const QRect& g);
// Posts the window's place (as its record has it now) to its face.
void UiPlaceFace(const UiRef& w);
// Posts a new window text (WM_SETTEXT's, already in UTF-16) to the face: its caption or
// its control's text.
void UiSetFaceText(const UiRef& w, const QString& caption);
// UiDefWindowProc for a window whose face record the caller holds already (a control's own
// procedure): the same answers without looking the window up again.
LRESULT UiDefFaceProc(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the window's text is text already, by a quick look: a text of 255 characters or
// more (which the look may have cut) counts as different.
bool UiWindowTextIs(HWND hwnd, LPCSTR text);

// The top-level windows with a face, the one on top first.
std::vector<HWND> UiTopLevelsTopFirst();
void UiRaiseTopLevel(HWND hwnd);

// Which top-level window was activated last (FaceHooks.cpp). UiNoteActivated: the program
// activates the window; it is active and on top at once. UiNoteDesktopActivation: the
// desktop reports a face's window active (the person clicked it, or the program's activation
// went through); until the desktop reports the window the program activated last, for a
// second at most, its reports of other windows are older news and change nothing.
// UiLastActivated answers the visible, unminimised window among those `which` accepts that
// was activated most recently.
void UiNoteActivated(HWND hwnd);
void UiNoteDesktopActivation(HWND hwnd);
HWND UiLastActivated(const std::function<bool(HWND)>& which);
// Activates a visible top-level window as Windows does (Placement.cpp): it comes to the top of
// the z-order and its face up in front with the keyboard, as the desktop allows. False, and
// nothing done, for a hidden window, a child or a window never activated (a tip).
bool UiActivateTopLevel(HWND hwnd);
// The program's own activations (UiActivateTopLevel, not the desktop's reports), counted:
// UiActivatedSince answers the newest window activated after `count` that is still shown and
// is neither `except` nor owned by it, or null.
uint64_t UiProgramActivationCount();
HWND UiActivatedSince(uint64_t count, HWND except);
// What a window the seller answered (a dialog, a message box, a file chooser) notes as it
// opens, and the window to activate once it has gone: a window the program activated while it
// was up (a task window its command opened from another thread) stays in front; else its
// owner when the caller named one, as Windows activates the owner of the active window that
// closes, or the window active when it opened (its owner was only found for it).
struct UiQuestionStart {
  uint64_t activations = 0;
  HWND activeAtOpen = nullptr;
};
UiQuestionStart UiNoteQuestionStart();
HWND UiActiveAfterQuestion(const UiQuestionStart& start, HWND question, HWND owner, bool ownerNamed);

// Makes a top-level face transient for its owner's top-level face (GUI thread): the desktop
// keeps it above the owner. UiOwnerFace answers the owner's face (or null).
void UiSetTransientOwner(QWidget* window, QWidget* owner);
QWidget* UiOwnerFace(QWidget* window);
// The window a box or chooser opens over: the owner's top-level window, else the program's
// main window while it is shown (as MFC finds a safe owner for a box without one).
HWND UiBoxOwner(HWND owner);

// TRUE for a mouse message that a menu the calling thread runs takes for itself (Menu.cpp):
// the message loops drop it.
bool UiMenuTakesMessage(const MSG& msg);

// The window a face widget (or a widget inside one) stands for.
HWND UiWindowOfWidget(QWidget* widget);
// Marks a new face as the window's.
void UiTagFace(QWidget* face, HWND hwnd);

// The focus of a thread's windows (FaceInput.cpp): the window went.
void UiForgetFocus(HWND hwnd);
// Called by the face hooks on the GUI thread: Qt's focus changes reach the windows.
void UiWatchQtFocus();

// Keeps the primary screen's size for GetSystemMetrics (GUI thread, at start).
void UiWatchScreen();
// The primary screen's work area (without the desktop's panels), screen coordinates.
RECT UiWorkArea();
// Where a dialog opens, as Windows keeps a dialog on its monitor's work area: a place moved
// back inside the work area (up or left first), shrunk to it when larger; a place of the size
// centred over a visible window, else over the work area; and a top-level window moved (or
// shrunk, which sizes its content) into the work area.
RECT UiFitInWorkArea(const RECT& place);
RECT UiCentredOver(HWND over, int width, int height);
void UiKeepInWorkArea(HWND hwnd);

// The class brush as a colour (invalid: none).
QColor UiBackgroundFor(HBRUSH brush);

// DefWindowProc's WM_SETCURSOR: the parent first, then the class cursor.
LRESULT UiDefSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam);
