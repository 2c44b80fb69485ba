// Dialog templates as data in the code: the dialog's style, size, caption and font, and its
// controls with their ids, classes, styles, texts and positions, all in dialog units as the
// resource compiler would have stored them. A template is registered under its resource id
// (usually by a DIALOG_TEMPLATE definition beside the dialog class that uses it).
#pragma once

#include "platform/base/WinTypes.h"

struct DialogItemTemplate {
  LPCSTR className;  // "Button", "Edit", "Static", "ListBox", "ComboBox", "msctls_progress32", ...
  LPCSTR text;
  int id;
  short x, y, cx, cy;  // dialog units
  DWORD style;         // WS_CHILD is implied
  DWORD exStyle;
};

struct DialogTemplate {
  UINT id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units; cx and cy are the client size
  LPCSTR caption;
  LPCSTR fontFace;     // with DS_SETFONT
  WORD fontPointSize;
  const DialogItemTemplate* items;
  int itemCount;
};

void AfxRegisterDialogTemplate(const DialogTemplate* dialogTemplate);
const DialogTemplate* AfxFindDialogTemplate(UINT id);

// Registers a template when the program starts: REGISTER_DIALOG_TEMPLATE(kTemplate260);
struct DialogTemplateRegistrar {
  explicit DialogTemplateRegistrar(const DialogTemplate* t) { AfxRegisterDialogTemplate(t); }
};
#define REGISTER_DIALOG_TEMPLATE(t) static const DialogTemplateRegistrar t##Registrar(&(t))
