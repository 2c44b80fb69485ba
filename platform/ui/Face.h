// The Qt face of a window (internal to platform/ui). platform/ui/README.md tells the whole of
// how faces, owners and the GUI thread share a window.
//
// Every window created with a class of this layer gets a UiWindow record, hung on the window
// through platform/user's reference-counted face slot: the window holds one reference until
// its handle becomes invalid, every lookup (UiFind) hands out another, so no thread can reach
// a freed record. The record holds what the owner's side knows of the window (its rectangle,
// its painted picture, the state of a common control), which answers every read, and the
// QWidget that shows it. That widget lives on the GUI thread and is touched only there,
// through UiPostFace: calls posted in order and never waited for, which skip a face that is
// gone. What the user does to the widget travels back to the owning thread as window messages
// posted to the window.
#pragma once

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <mutex>

#include "platform/base/String.h"
#include "platform/ui/Gdi.h"
#include "platform/user/WinUser.h"

// What kind of widget stands for the window.
enum class FaceKind {
  Painted,   // windows that paint themselves (frames, dialogs, custom windows)
  Static,
  Button,
  Edit,
  ComboBox,
  ListBox,
  Progress,
  Tree,
  Tab,
  Report,
  Custom,    // made by a factory registered with UiRegisterFaceFactory
};

// State a common control keeps on its owner's side (ControlFaces.h). Guarded by the record's
// mutex: the owner reads and changes it, the GUI side writes what the user changed.
struct ControlState {
  virtual ~ControlState() = default;
};

struct UiWindow {
  HWND hwnd = nullptr;
  DWORD threadId = 0;
  FaceKind kind = FaceKind::Painted;

  // Guarded by m: read by any thread (GetWindowRect, WindowFromPoint), written by the owner
  // (and by the GUI side for what the user did: a top-level move, a control's new state).
  mutable std::mutex m;
  RECT rect{};       // window rectangle: parent client coordinates for a child, else screen
  QRegion region;    // SetWindowRgn, in window coordinates; empty = none
  bool hasRegion = false;
  HFONT font = nullptr;
  bool invalid = false;
  bool paintPosted = false;
  bool captionless = false;  // a top-level window whose caption a bar inside it draws
  std::unique_ptr<ControlState> control;

  // Owning thread only.
  QImage picture;    // the client area as last painted
  RECT normalRect{};  // a maximised top-level window's place before it was maximised

  // GUI thread only. Cleared by Qt when the widget goes (with its parent's, say).
  QPointer<QWidget> face;
};

using UiRef = std::shared_ptr<UiWindow>;

// The record of a window with a face, or NULL. The reference keeps the record (never the
// window) alive.
UiRef UiFind(HWND hwnd);

// The one face call: runs fn(face) on the GUI thread, later, in the order calls were posted
// from all threads, provided the window's face is still there. On the GUI thread itself the
// calls posted so far (this one last) run at once, so the GUI thread's own windows behave
// synchronously. Never waits for the GUI thread. Without a GUI thread nothing runs.
void UiPostFace(const UiRef& w, std::function<void(QWidget*)> fn);
// The same for work on the GUI thread that is not bound to one face (making a face).
void UiPostGui(std::function<void()> fn);
// Runs the face calls posted so far (GUI thread only; elsewhere nothing happens).
void UiFlushFaceCalls();
// Waits until the GUI thread has run the face calls posted so far and then fn (which may
// answer through captured variables). Only for what truly needs the GUI thread's answer
// and is never asked by a window procedure: fonts, the style's icons, the clipboard, pictures
// of faces. FALSE when the GUI thread did not get to it within the time-out.
BOOL UiGuiWait(const std::function<void()>& fn, DWORD timeoutMs = 30000);

// The owner-side state of a control, made on first use. Call with w->m held.
template <class S>
S& UiControlState(UiWindow* w) {
  if (!w->control) w->control = std::make_unique<S>();
  return static_cast<S&>(*w->control);
}

// The client rectangle's origin inside the window rectangle.
POINT UiClientOrigin(HWND hwnd);

// Marks the client area for repainting: a WM_PAINT is posted to the owner once.
void UiInvalidate(UiWindow* w);
// Pushes the painted picture to the face.
void UiPresent(const UiRef& w);
// Pushes the scroll bars' pictures (window coordinates) to the face.
void UiPresentNonClient(const UiRef& w, const QImage& vbar, QPoint vpos, const QImage& hbar, QPoint hpos);
// After a style change that moves the client area (scroll bars shown or hidden): the face
// takes the new frame, the children keep their client positions, the window gets WM_SIZE.
void UiFrameChanged(HWND hwnd);
// A top-level window whose caption is drawn by a bar inside it (a ribbon's frame theme): the
// caption leaves the non-client area, the borders stay; the client area grows by the
// caption's height (a frame change, as above).
void UiSetCaptionless(HWND hwnd, BOOL captionless);
// Parts of a window's client area (client coordinates) where the left button moves the
// top-level window, as its caption would; a press there reaches the window as no mouse
// message. No rectangles: none.
void UiSetMoveArea(HWND hwnd, const RECT* rects, int count);
// How many face calls were posted so far (tests check that nothing reaches the faces when
// nothing changed).
LONG UiFaceCallCount();

// Creates the widget for a window on the GUI thread (ControlFaces.cpp for the common
// controls): `hwnd` and `kind` say which; the widget reports through posted messages.
QWidget* UiCreateControlWidget(const UiRef& w, QWidget* parent, LONG style);
// Applies the window text to a control's widget (GUI thread).
void UiApplyControlText(UiWindow* w, QWidget* face, const QString& text);

// Posts a mouse message for a widget event (GUI thread): the face's input reaches the owner.
void UiPostMouse(HWND hwnd, UINT message, const QPoint& clientPos, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers);
// Posts the Win32 key messages for a Qt key event (GUI thread): WM_KEYDOWN / WM_SYSKEYDOWN,
// then WM_CHAR for each GBK byte of its text; WM_KEYUP / WM_SYSKEYUP for a release.
void UiPostKey(HWND hwnd, const QKeyEvent* event, bool press);
// Posts committed input-method text as WM_CHAR messages (GUI thread).
void UiPostText(HWND hwnd, const QString& text);
// Installs the filter that turns a control widget's (and its viewport's) input into posted
// mouse and key messages.
void UiForwardInput(QWidget* widget, HWND hwnd);

// Registration of the face classes: windows of these classes get a face.
void UiRegisterFaceClass(LPCSTR className, FaceKind kind, WNDPROC proc, UINT style = 0,
                         HBRUSH background = nullptr);

// Later controls bring their own widget: the factory makes it on the GUI thread for a new
// window of the class (parent: the parent window's face, NULL for a top-level window). Its
// mouse input is turned into the window's messages like that of the common controls.
typedef QWidget* (*FaceFactory)(UiWindow* w, QWidget* parent, LONG style);
void UiRegisterFaceFactory(LPCSTR className, WNDPROC proc, FaceFactory factory, UINT style = 0);
