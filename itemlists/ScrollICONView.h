#pragma once
// CScrollICONView: the client of the thumbnail frame, a vertically scrolling container of
// the tiles of one page. Only the tiles in sight read their picture, each once.

#include <vector>

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/View.h"

class CGoodsICONView;

class CScrollICONView : public CView {
  DECLARE_DYNCREATE(CScrollICONView)

 public:
  CScrollICONView();
  ~CScrollICONView() override;

  CGoodsICONView* AddTile(const CRect& rc, CGoodsNumIID key, LPCSTR title, LPCSTR price, int itemState,
                          LPCSTR picturePath);
  void RemoveAllTiles();
  void SetScrollRange(int totalHeight, CSize tileSize);
  void LoadVisiblePictures();
  int GetCheckedItems(CArray<CGoodsNumIID>& keys) const;
  // Each key checks one tile.
  void CheckItems(const CArray<CGoodsNumIID>& keys);
  // 0 unchecks, 1 checks, 2 turns every tile over.
  void SetCheckAll(int mode);
  int GetTileCount() const { return static_cast<int>(m_tiles.size()); }
  CGoodsICONView* GetTile(int index) const;
  int GetTop() const { return m_nTop; }
  // Scrolls to the position (clamped to the range, as the scroll bar allows).
  void ScrollTo(int pos);

  void OnDraw(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  using CWnd::SetScrollRange;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnDestroy();
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void OnSize(UINT nType, int cx, int cy);
  void LineUp();
  void LineDown();

  std::vector<CGoodsICONView*> m_tiles;
  int m_nTop = 0;
  CSize m_tileSize{120, 150};
};
