#pragma once
// CItemSourceDlg: dialog 286 "宝贝来源信息（必填）". Local items are uploaded only with their
// upstream (source) information; the dialog asks for it once for a group of items, either read
// from an online item of the seller's own shop or typed field by field. The caller stores the
// result record (num_iid is its to fill).
#include "platform/ui/Dialog.h"
#include "store/GoodsInfo.h"

#define IDD_ITEM_SOURCE 286
#define IDC_SOURCE_NOTICE 1647
#define IDC_SOURCE_FROM_SHOP 1217
#define IDC_SOURCE_READ_ID 1193
#define IDC_SOURCE_READ 1798
#define IDC_SOURCE_MANUAL 1591
#define IDC_SOURCE_ITEM_ID 1206
#define IDC_SOURCE_HIGHEST 1504
#define IDC_SOURCE_LOWEST 1493
#define IDC_SOURCE_SHOP_ID 1795
#define IDC_SOURCE_TYPE 1796
#define IDC_SOURCE_URL 1797

class CItemSourceDlg : public CDialog {
 public:
  explicit CItemSourceDlg(CWnd* parent = nullptr);

  const CItemSourceInfo& GetSourceInfo() const { return m_source; }
  // 1: the typed fields are open and the read is closed; 0 the opposite.
  void EnableManualFields(int flag);

  void DoDataExchange(CDataExchange* pDX) override { CDialog::DoDataExchange(pDX); }
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnReadItem();
  void OnChooseMode();

  DECLARE_MESSAGE_MAP()

 private:
  CItemSourceInfo m_source;
};
