#pragma once
// CGoodsICONView: one tile of the thumbnail view, a picture view with the item's price, a
// label, a check box and the wrapped title drawn in the 60 pixels below the picture. The
// picture file is read the first time the tile comes into sight (LoadPictureOnce). One tile
// of the whole program is the current one (the one last clicked).

#include "foundation/GoodsNumIID.h"
#include "pictures/PicView.h"
#include "platform/ui/GdiObject.h"

class CGoodsICONView : public CPicView {
  DECLARE_DYNCREATE(CGoodsICONView)

 public:
  static constexpr int kTextHeight = 60;

  CGoodsICONView();
  ~CGoodsICONView() override;

  void SetKey(CGoodsNumIID key) { m_key = key; }
  CGoodsNumIID GetKey() const { return m_key; }
  void SetTitle(LPCSTR title) { m_strTitle = title ? title : ""; }
  CString GetTitle() const { return m_strTitle; }
  // Shows "￥" and the price text.
  void SetPrice(LPCSTR price);
  CString GetPrice() const { return m_strPrice; }
  // Keeps the item_state; the label reads "在线出售" for every state.
  void SetState(int itemState);
  int GetState() const { return m_nItemState; }
  CString GetLabel() const { return m_strLabel; }
  void SetPicturePath(LPCSTR path) { m_strPicturePath = path ? path : ""; }
  CString GetPicturePath() const { return m_strPicturePath; }
  void SetChecked(int checked);
  int IsChecked() const { return m_bChecked; }
  void SetCurrent(int current);
  int IsCurrent() const { return m_bCurrent; }
  int IsPictureLoaded() const { return m_bPictureLoaded; }
  void LoadPictureOnce();
  // Keeps the rectangle and moves the tile there.
  void SetTileRect(const CRect& rc);
  CRect GetTileRect() const { return m_rcTile; }
  // The tile last clicked, or null (forgotten when it is destroyed).
  static CGoodsICONView* GetCurrentTile() { return s_pCurrent; }

  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void PostNcDestroy() override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void NotifyFrame(UINT message);

  CString m_strPrice;
  CString m_strTitle;
  CString m_strLabel;
  int m_bChecked = 0;
  CGoodsNumIID m_key;
  int m_nItemState = 0;
  CString m_strPicturePath;
  CRect m_rcTile;
  int m_bPictureLoaded = 0;
  int m_bCurrent = 0;

  static CGoodsICONView* s_pCurrent;
  static CFont s_smallFont;
  static CFont s_largeFont;
};
