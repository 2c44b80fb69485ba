#pragma once
// CRemoveGoodsDlg: dialog 1236 "删除网上宝贝", which listed items the shop frame deletes on the
// marketplace: the states of the tree (all ticked at first) and, under "更多筛选条件", the title
// keyword, shop categories, marketplace category and time range. It shares the state tree and
// the filter area with the download dialogs; the shop frame reads the results after IDOK.
#include "itemlists/DownloadStatesDlg.h"

#define IDD_REMOVEGOODSDLG 1236

class CRemoveGoodsDlg : public CDownloadStatesDlg {
 public:
  explicit CRemoveGoodsDlg(CWnd* parent = nullptr);

  // "开始删除": at least one state, or the dialog stays open.
  void OnOK() override;
};
