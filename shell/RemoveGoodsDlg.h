#pragma once
// Stand-in of dialog 1236 "删除网上宝贝": the online states to act on.

#include "shell/OnlineStatesDlg.h"

#define IDD_REMOVEGOODSDLG 1236

class CRemoveGoodsDlg : public COnlineStatesDlg {
 public:
  explicit CRemoveGoodsDlg(CWnd* parent = nullptr);
};
