// Dialog 281 "宝贝图片选择": the five pictures chosen for one item, each shown stretched over
// its white frame with its path below; "..." beside a slot chooses another file for it.
#pragma once

#include "pictures/PictureArea.h"
#include "platform/base/Collections.h"
#include "platform/ui/Dialog.h"

#define IDD_GOODSIMGSELECT_DLG 281
#define GOODSIMGSELECT_SLOTS 5
// The one-shot timer that shows the pictures once the dialog is visible.
#define GOODSIMGSELECT_TIMER 3200

class CGoodsImgSelectDlg : public CDialog {
 public:
  explicit CGoodsImgSelectDlg(CWnd* pParent = nullptr);

  // Five paths, filled by the caller before DoModal and read after IDOK.
  CStringArray m_arrPaths;

  // Shows the slot's path and picture (nothing for an empty path; white for a file that does
  // not load).
  void RefreshSlot(int slot);

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id);
  void OnBrowse(UINT id);

  CPictureArea m_frames[GOODSIMGSELECT_SLOTS];

  DECLARE_MESSAGE_MAP()
};

// The controls of each slot: picture frame, path edit, "..." button.
struct GoodsImgSlotIds {
  int frame, edit, browse;
};
extern const GoodsImgSlotIds kGoodsImgSlots[GOODSIMGSELECT_SLOTS];
