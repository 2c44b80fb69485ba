// Dialog data exchange: DoDataExchange moves values between a window's controls and its
// members in one pass (UpdateData). A value the seller typed that cannot be taken (text where
// a number belongs) is reported in a message box, the control gets the focus, UpdateData
// returns FALSE and the rest of the pass changes nothing. No exception is thrown. A text
// written to a control that shows it already leaves the control alone (its selection kept, no
// change told to its parent), as the framework does.
#pragma once

#include "platform/base/String.h"
#include "platform/ui/Wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  BOOL m_bFailed = FALSE;  // a value was refused: the later exchanges of the pass do nothing

  // The control of the id, remembered as the one a failure points to; NULL when missing.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Reports nothing itself: focuses the last prepared control and ends the pass.
  void Fail();

 private:
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

// Writes a control's text only when it changes, as Windows' framework does for every value it
// exchanges: a control showing the value already keeps its caret, selection and undo step,
// and its parent hears no change.
void AfxSetWindowText(HWND hWndCtrl, LPCSTR lpszNew);

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The radio group that starts at nIDC (up to the next WS_GROUP): the index checked, -1 none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Binds the control object to the control of the id (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
