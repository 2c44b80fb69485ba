#pragma once
// Stand-in of dialog 208 "下载网上商品": the online states to act on.

#include "shell/OnlineStatesDlg.h"

#define IDD_DOWNLOADGOODSDLG 208

class CDownloadGoodsDlg : public COnlineStatesDlg {
 public:
  explicit CDownloadGoodsDlg(CWnd* parent = nullptr);
  // 8 "强制下载商品明细"; otherwise bits 1, 2, 4 and 0x20 of the comparing walk.
  int GetOptions() const { return m_options; }
  // 0 no pictures, 1 the first main picture, 2 all main pictures.
  int GetPictureMode() const { return m_pictureMode; }

 private:
  int m_options = 1 | 2;
  int m_pictureMode = 1;
};
