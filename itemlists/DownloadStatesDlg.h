#pragma once
// CDownloadStatesDlg: what the two download dialogs of the shop frame share: the tree of the
// marketplace states to download (control 1648, every state checked at first) and the filter
// area below it (keyword, modified-time range, shop categories, marketplace category), shown
// and hidden by button 1013. The dialogs only collect the seller's choices; the shop frame
// reads them after IDOK.
#include "foundation/windows/WFCTreeCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"

#include <vector>

#define IDC_DOWNLOAD_STATE_TREE 1648
#define IDC_DOWNLOAD_FILTER_TOGGLE 1013
#define IDC_DOWNLOAD_FILTER_GROUP 1498
#define IDC_DOWNLOAD_KEYWORD 1552
#define IDC_DOWNLOAD_USE_DATES 1399
#define IDC_DOWNLOAD_FROM_DATE 1404
#define IDC_DOWNLOAD_FROM_TIME 1406
#define IDC_DOWNLOAD_TO_DATE 1407
#define IDC_DOWNLOAD_TO_TIME 1409
#define IDC_DOWNLOAD_SELLER_CATS 1566
#define IDC_DOWNLOAD_PICK_SELLER_CATS 1458
#define IDC_DOWNLOAD_CATEGORY 1671
#define IDC_DOWNLOAD_PICK_CATEGORY 1666

class CDownloadStatesDlg : public CDialog {
 public:
  CDownloadStatesDlg(UINT idd, CWnd* parent);

  // The chosen states: an OR of 128, 256, 512, 1024, 2048 and 8192.
  int GetStateBits() const { return m_nStateBits; }
  CString GetKeyword() const { return m_strKeyword; }
  // The shop categories (comma list) and the marketplace category (decimal), empty for none.
  CString GetSellerCids() const { return m_strSellerCids; }
  CString GetCid() const { return m_strCid; }
  // The modified-time range ("%04d-%02d-%02d %02d:%02d:%02d") and whether it applies.
  CString GetStartTime() const { return m_strStartTime; }
  CString GetEndTime() const { return m_strEndTime; }
  int GetUseDates() const { return m_nUseDates; }
  CWFCTreeCtrl& GetTree() { return m_tree; }

  BOOL OnInitDialog() override;
  void OnToggleFilters();
  void OnPickSellerCats();
  void ShowSellerCatNames();
  void OnPickCategory();
  LRESULT OnTreeCheck(WPARAM wParam, LPARAM lParam);

  // The filter area's controls, which both templates place below their own.
  static const DialogItemTemplate kFilterItems[14];
  // The full list of a template: its own controls, then the filter area.
  static std::vector<DialogItemTemplate> WithFilterItems(const DialogItemTemplate* own, int count);

  DECLARE_MESSAGE_MAP()

 protected:
  // Step 1 of OK: the state bits from the tree; 0 when none is chosen.
  int ReadStateBits();
  // Steps 4 and 5 of OK: keyword and time range.
  void ReadFilters();
  void FitHeightTo(int controlId);

  CWFCTreeCtrl m_tree;
  int m_nStateBits = 0;
  CString m_strKeyword, m_strSellerCids, m_strCid, m_strStartTime, m_strEndTime;
  int m_nUseDates = 0;
  SYSTEMTIME m_fromDate{}, m_toDate{}, m_fromTime{}, m_toTime{};
  int m_nClientWidth = 0;
  int m_nWindowWidth = 0;
};
