#pragma once
// CGoodsMulPicView: the item's picture page: a grid of picture cells five to a row, the main
// pictures in position order and then, from a new row, the property pictures; it scrolls by
// whole rows with the scroll bar, the wheel and the keys.
#include "platform/base/Collections.h"
#include "platform/ui/View.h"

class CGoodsColorPicView;

class CGoodsMulPicView : public CView {
 public:
  CGoodsMulPicView() = default;

  // Rebuilds the cells, then every cell reads its picture.
  void ShowItemPictures(LPCSTR numIid, int itemState);
  void LoadPictures(LPCSTR numIid, int itemState);

  int GetCellCount() const { return static_cast<int>(m_cells.GetSize()); }
  CGoodsColorPicView* GetCell(int i) const { return static_cast<CGoodsColorPicView*>(m_cells[i]); }
  int GetScrollPosition() const { return m_scrollPos; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnDraw(CDC* pDC) override;

  static const int kCellWidth = 180;
  static const int kCellHeight = 210;

  DECLARE_DYNCREATE(CGoodsMulPicView)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnDestroy();
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void DestroyCells();
  // A cell at the next grid place; NULL when its window cannot be made.
  CGoodsColorPicView* AddCell(int editable, const CString& caption, const CString& path);
  void LineUp();
  void LineDown();
  // Moves the content so the position becomes pos, then updates the bar and loads the cells.
  void ScrollTo(int pos);
  void LoadCellPictures();

  CPtrArray m_cells;
  int m_scrollPos = 0;
  int m_nextX = 0;
  int m_nextY = 0;
  int m_rows = 0;
};
