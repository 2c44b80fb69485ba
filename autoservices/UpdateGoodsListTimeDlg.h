#pragma once
// The list-time dialog of command 32017 (plan type 2): saving writes approve_status "onsale"
// and the planned list_time into the chosen items' records (edit state 8); afterwards
// "上传数据到淘宝网" starts the upload task that sends the list times to the marketplace, and
// closing the dialog tells the item lists to reload.

#include "autoservices/UpdateGoodsListTimeBaseDlg.h"

// To the item-list frame: reload the views of the item_state in wParam.
#define WM_GOODS_RELOAD_VIEWS 13111

class CUpdateGoodsListTimeDlg : public CUpdateGoodsListTimeBaseDlg {
 public:
  explicit CUpdateGoodsListTimeDlg(CWnd* parent = nullptr) : CUpdateGoodsListTimeBaseDlg(2, parent) {}
  // 1 once a save placed at least one item.
  int IsSaved() const { return m_bSaved; }

  DECLARE_MESSAGE_MAP()

 protected:
  void PlaceItem(CGoodsInfo& record) override;
  void OnPlanApplied() override;
  void OnUpload();
  void OnCancel() override;

 private:
  int m_bSaved = 0;
};
