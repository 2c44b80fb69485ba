// Keyboard accelerators: tables of keys that stand for commands, translated in the owner's
// message loop (a frame's PreTranslateMessage calls TranslateAccelerator), as on Windows.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

MERCHORA_DECLARE_HANDLE(HACCEL);

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY: key is a virtual-key code, else a character code
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

// An accelerator resource: ACCEL entries registered under the resource id (data in the code,
// beside the frame that loads them).
struct AcceleratorTemplate {
  UINT id;
  const ACCEL* entries;
  int count;
};
void AfxRegisterAcceleratorTemplate(const AcceleratorTemplate* accelTemplate);
struct AcceleratorTemplateRegistrar {
  explicit AcceleratorTemplateRegistrar(const AcceleratorTemplate* t) { AfxRegisterAcceleratorTemplate(t); }
};
#define REGISTER_ACCELERATOR_TEMPLATE(t) static const AcceleratorTemplateRegistrar t##Registrar(&(t))
// A new table from the resource of the id (MAKEINTRESOURCE); NULL when there is none.
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// When msg is a key message (WM_KEYDOWN / WM_SYSKEYDOWN for virtual keys, WM_CHAR /
// WM_SYSCHAR for character entries) matching an entry with the modifiers held, sends
// WM_COMMAND MAKEWPARAM(cmd, 1) to hWnd and returns nonzero; the message is then not
// dispatched. Otherwise 0.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
