// Win32's dialog item helpers: texts, integers, check boxes and radio buttons of a dialog's
// controls, reached by their ids. CWnd's members of the same names call these.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
// The control's text as a decimal integer: leading and trailing blanks are allowed, a minus
// sign only when signed; anything else, or a value outside 32 bits, gives 0 and
// *lpTranslated FALSE.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
// Checks nIDCheckButton and clears the other buttons with ids nIDFirstButton..nIDLastButton.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
#define GetDlgItemText GetDlgItemTextA
#define SetDlgItemText SetDlgItemTextA
