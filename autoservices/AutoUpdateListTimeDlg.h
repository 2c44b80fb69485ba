#pragma once
// The settings of the list-time change (268): how long after listing the change runs, how far
// ahead the new list time lies, and the item numbers (separated by ASCII commas), kept
// exactly as typed in autoupdatelisttime.

#include "platform/ui/Dialog.h"

#define IDD_UPDATE_LISTTIME_SETTINGS 268
#define IDC_UPDATE_LISTTIME_RUN 1180
#define IDC_UPDATE_LISTTIME_WAIT 1198
#define IDC_UPDATE_LISTTIME_NUMBERS 1501

class CAutoUpdateListTimeDlg : public CDialog {
 public:
  explicit CAutoUpdateListTimeDlg(CWnd* parent = nullptr) : CDialog(IDD_UPDATE_LISTTIME_SETTINGS, parent) {}

 protected:
  BOOL OnInitDialog() override;
  // Refuses an empty list of numbers; else writes the settings and closes.
  void OnOK() override;
};
