#pragma once
// CDownloadItemListDlg: dialog 1254 "下载网上宝贝列表", the download of the item lists only: the
// states and the filters.
#include "itemlists/DownloadStatesDlg.h"

#define IDD_DOWNLOADITEMLISTDLG 1254

class CDownloadItemListDlg : public CDownloadStatesDlg {
 public:
  explicit CDownloadItemListDlg(CWnd* parent = nullptr);

  void OnOK() override;
  void OnDateTimeChange(NMHDR* hdr, LRESULT* result) {
    (void)hdr;
    if (result) *result = 0;
  }

  DECLARE_MESSAGE_MAP()
};
