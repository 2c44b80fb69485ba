// What the layer that gives windows a visible face (platform/ui) hangs onto the windows of
// this layer, without this layer knowing anything about faces.
//
// - Every window has one opaque, reference-counted slot, the face, empty when created. The face
//   layer stores there whatever stands for the window on screen. A lookup hands out a strong
//   reference, so a face never goes while another thread still holds it; the window lets go of
//   its own reference when its handle becomes invalid (the destroy hook gets it).
// - A process-wide create hook runs on the creating thread as soon as the new handle is valid,
//   before WM_NCCREATE reaches the window procedure, so the layer can bind its own object to
//   the handle before the window sees its first message.
// - A process-wide destroy hook runs on the owning thread once the handle has become invalid
//   (after WM_NCDESTROY), with the face the window had, so the layer can take the face down.
//   It also runs for the windows that a thread still owns when it ends; their procedures are
//   not called then.
// - Destroying a window destroys its child windows of other threads on their own threads, as
//   Windows sends them WM_DESTROY: each gets WM_UIDESTROYREQUEST as a sent-notify message (not
//   waited for), which DefWindowProc answers with DestroyWindow.
// - A process-wide parent hook runs on the thread that called SetParent, after the window has
//   its new parent (NULL: none), so the layer can move the face along.
// Hooks must not throw. Installing NULL removes a hook.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

#include <memory>

// Private: asks a window's own thread to destroy it (see above).
#define WM_UIDESTROYREQUEST 0x03FE

std::shared_ptr<void> GetWindowFace(HWND hWnd);
// FALSE with ERROR_INVALID_WINDOW_HANDLE for a handle that is not (or no longer) a window.
BOOL SetWindowFace(HWND hWnd, std::shared_ptr<void> face);

typedef void (*WINDOWCREATEHOOK)(HWND hWnd, const CREATESTRUCTA* cs);
typedef void (*WINDOWDESTROYHOOK)(HWND hWnd, std::shared_ptr<void> face);
void SetWindowCreateHook(WINDOWCREATEHOOK hook);
void SetWindowDestroyHook(WINDOWDESTROYHOOK hook);

typedef void (*WINDOWPARENTHOOK)(HWND hWnd, HWND hWndOldParent, HWND hWndNewParent);
void SetWindowParentHook(WINDOWPARENTHOOK hook);
