#pragma once
// The list-time dialog of command 32033 and of the even list-time service's task list (plan
// type 3): saving gives each chosen on-sale item one waiting task at its planned time in table
// intelligentgoodslisttime (an item that has one already has it moved), then closes the
// dialog.

#include "autoservices/UpdateGoodsListTimeBaseDlg.h"

class CIntelligentGoodsListTimeDlg : public CUpdateGoodsListTimeBaseDlg {
 public:
  explicit CIntelligentGoodsListTimeDlg(CWnd* parent = nullptr) : CUpdateGoodsListTimeBaseDlg(3, parent) {}

 protected:
  BOOL OnInitDialog() override;
  void PlaceItem(CGoodsInfo& record) override;
  void OnPlanApplied() override { EndDialog(IDOK); }
};
