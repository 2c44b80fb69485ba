#pragma once
// The settings of the automatic buyer rating (244): minutes between two checks, which
// finished trades to rate and the comment. Saved into row 1 of autotradescore; the running
// service takes them at its next start.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#define IDD_TRADE_RATE_SETTINGS 244
#define IDC_TRADE_RATE_PERIOD 1536
#define IDC_TRADE_RATE_TYPE 1489
#define IDC_TRADE_RATE_COMMENT 1564

class CAutoTradeRateDlg : public CDialog {
 public:
  explicit CAutoTradeRateDlg(CWnd* parent = nullptr) : CDialog(IDD_TRADE_RATE_SETTINGS, parent) {}

  int GetPeriod() const { return m_nPeriod; }
  int GetRateType() const { return m_nRateType; }
  const CString& GetComment() const { return m_strComment; }

 protected:
  BOOL OnInitDialog() override;
  // Writes what is typed, the comment exactly as it stands, then IDOK.
  void OnOK() override;

 private:
  CComboBox m_wndType;
  int m_nPeriod = 0;
  int m_nRateType = 0;
  CString m_strComment;
};
