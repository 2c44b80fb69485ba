#pragma once
// The settings of the fast relist (267): the way items are worked through, the channel, the
// two waits and which items fill the set, with the set listed below. Choosing the items
// rewrites the set (autoshelfgoods) at once; "保存配置" writes the settings and resets the
// alternating cycles' direction.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

#define IDD_SPEED_SHELF_SETTINGS 267
#define IDC_SPEED_SHELF_SINGLE 1211
#define IDC_SPEED_SHELF_ALTERNATING 1221
#define IDC_SPEED_SHELF_CHANNEL 1722
#define IDC_SPEED_SHELF_SINGLE_WAIT 1750
#define IDC_SPEED_SHELF_CYCLE_WAIT 1197
#define IDC_SPEED_SHELF_ITEMS 1520
#define IDC_SPEED_SHELF_LIST 1461
#define SPEED_SHELF_FILL_TIMER 4660

class CAutoSpeedShelfDlg : public CDialog {
 public:
  explicit CAutoSpeedShelfDlg(CWnd* parent = nullptr) : CDialog(IDD_SPEED_SHELF_SETTINGS, parent) {}

  // Refills the list from autoshelfgoods (timer 4660).
  void FillGoodsList();
  CListCtrl& GetGoodsList() { return m_wndGoods; }

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnInitDialog() override;
  // "保存配置".
  void OnOK() override;
  // The item choice: the set rewritten at once, the list refreshed shortly after.
  void OnGoodsChoice();
  void OnTimer(UINT_PTR nIDEvent);

 private:
  CComboBox m_wndChannel;
  CComboBox m_wndItems;
  CListCtrl m_wndGoods;
};
