#pragma once
// CDownloadNumIIDsDlg: dialog 270 "下载指定宝贝", resizable: the seller types item numbers and
// the dialog starts their download itself (one task row of the task pane).
#include "platform/base/Collections.h"
#include "platform/ui/Dialog.h"

#define IDD_DOWNLOADNUMIIDSDLG 270
#define IDC_NUMIIDS_EDIT 1182
#define IDC_NUMIIDS_HINT 1713

class CDownloadNumIIDsDlg : public CDialog {
 public:
  explicit CDownloadNumIIDsDlg(CWnd* parent = nullptr);

  // The pieces of the text, split at commas, full-width commas, tabs and line breaks.
  const CStringArray& GetIds() const { return m_ids; }
  static void SplitIds(const CString& text, CStringArray& ids);

  void OnOK() override;
  void OnSize(UINT nType, int cx, int cy);

  DECLARE_MESSAGE_MAP()

 private:
  CStringArray m_ids;
};
