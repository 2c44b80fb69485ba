// The Qt face of a window (internal to platform/ui).
//
// Every window created with a class of this layer gets a UiWindow record, hung on the window
// through platform/user's face slot. The record holds what the face layer knows of the window
// (its rectangle, its painted picture, the control state of a common control) and the QWidget
// that shows it. That widget lives on the GUI thread and is touched only there: the owning
// thread reaches it through UiFaceCall, which runs the call on the GUI thread like a sent
// message. What the user does to the widget travels back to the owning thread as window
// messages posted to the window.
#pragma once

#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <mutex>

#include "platform/base/String.h"
#include "platform/ui/Gdi.h"
#include "platform/user/WinUser.h"

class CWnd;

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

// State a common control keeps on its owner's side (see Controls.cpp).
struct ControlState {
  virtual ~ControlState() = default;
};

struct UiWindow {
  HWND hwnd = nullptr;
  DWORD threadId = 0;
  FaceKind kind = FaceKind::Painted;

  // Guarded by m: read by any thread (GetWindowRect, WindowFromPoint), written by the owner.
  mutable std::mutex m;
  RECT rect{};       // window rectangle: parent client coordinates for a child, else screen
  QRegion region;    // SetWindowRgn, in window coordinates; empty = none
  bool hasRegion = false;
  HFONT font = nullptr;
  bool invalid = false;
  bool paintPosted = false;

  // Owning thread only.
  CWnd* wnd = nullptr;       // the attached MFC object, if any
  CWnd* tempWnd = nullptr;   // the object FromHandle made for an unattached window
  std::unique_ptr<ControlState> control;
  QImage picture;            // the client area as last painted

  // GUI thread only.
  QWidget* face = nullptr;
};

// The record of a window with a face, or NULL.
UiWindow* UiFind(HWND hwnd);

// Runs fn on the GUI thread and returns when it has run: directly on the GUI thread, else
// as a message sent to the GUI thread (so it is served while the GUI thread waits in
// SendMessage, a modal loop or a pumping wait). Without a GUI thread fn is not run.
void UiFaceCall(const std::function<void()>& fn);

// The client rectangle's origin inside the window rectangle.
POINT UiClientOrigin(HWND hwnd);

// Marks the client area for repainting: a WM_PAINT is posted to the owner once.
void UiInvalidate(UiWindow* w);
// Pushes the painted picture to the face.
void UiPresent(UiWindow* w);
// Pushes the scroll bars' pictures (window coordinates) to the face.
void UiPresentNonClient(UiWindow* w, const QImage& vbar, QPoint vpos, const QImage& hbar, QPoint hpos);
// After a style change that moves the client area (scroll bars shown or hidden): the face
// takes the new frame, the children keep their client positions, the window gets WM_SIZE.
void UiFrameChanged(HWND hwnd);
// How many face calls were made so far (tests check that nothing reaches the face when
// nothing changed).
LONG UiFaceCallCount();

// Creates the widget for a window on the GUI thread (Face.cpp for painted windows,
// Controls.cpp for the common controls).
QWidget* UiCreateControlWidget(UiWindow* w, QWidget* parent, LONG style);
// Applies the window text to a widget (GUI thread).
void UiApplyControlText(UiWindow* w, const QString& text);

// Posts a mouse message for a widget event (GUI thread): the face's input reaches the owner.
void UiPostMouse(HWND hwnd, UINT message, const QPoint& clientPos, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers);
// Installs the filter that turns a control widget's (and its viewport's) mouse input into
// posted mouse messages.
void UiForwardInput(QWidget* widget, HWND hwnd);

// Registration of the face classes: windows of these classes get a face.
void UiRegisterFaceClass(LPCSTR className, FaceKind kind, WNDPROC proc, UINT style = 0,
                         HBRUSH background = nullptr);

// Later controls bring their own widget: the factory makes it on the GUI thread for a new
// window of the class (parent: the parent window's face, NULL for a top-level window). Its
// mouse input is turned into the window's messages like that of the common controls.
typedef QWidget* (*FaceFactory)(UiWindow* w, QWidget* parent, LONG style);
void UiRegisterFaceFactory(LPCSTR className, WNDPROC proc, FaceFactory factory, UINT style = 0);
