#pragma once
// Stand-in of dialog 1254 "下载网上宝贝列表": the online states to act on.

#include "shell/OnlineStatesDlg.h"

#define IDD_DOWNLOADITEMLISTDLG 1254

class CDownloadItemListDlg : public COnlineStatesDlg {
 public:
  explicit CDownloadItemListDlg(CWnd* parent = nullptr);
};
