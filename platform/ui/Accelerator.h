// Accelerator tables as data in the code (the frames' resources), and their translation of
// key messages into commands.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;
MERCHORA_DECLARE_HANDLE(HACCEL);

// An accelerator resource: ACCEL entries registered under the resource id.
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

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// A key-down matching an entry (virtual key with the modifiers held, as GetKeyState tells)
// becomes WM_COMMAND (HIWORD 1) sent to hWnd; TRUE when it did.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
