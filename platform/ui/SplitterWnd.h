// Static splitters: CSplitterWnd lays out a grid of panes (views, controls, nested
// splitters) with bars between them that the pointer drags; the toolkit's CXTPSplitterWnd
// adds styles (no live resizing while dragging, no pane borders, no dragging at all) and
// hides and shows a row or column. Pane ids follow the grid (IdFromRowCol). Commands and
// notifications the splitter does not take go on to its parent.
//
// The bars are the splitter's own client area, so a window procedure put in front of the
// splitter's (SetWindowLongPtr) that answers WM_NCHITTEST with HTNOWHERE leaves its bars
// inert: the presses arrive as non-client messages the splitter ignores.
#pragma once

#include <vector>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/Geometry.h"

class CDC;

class CSplitterWnd : public CWnd {
 public:
  CSplitterWnd();
  ~CSplitterWnd() override;

  virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                            UINT nID = AFX_IDW_PANE_FIRST);
  // Creates a pane of the class at the grid place, with its ideal size.
  virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  CWnd* GetPane(int row, int col) const;
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  // Places the panes after a change of sizes (not done by the setters above).
  virtual void RecalcLayout();

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // Widths of the bars and of the borders drawn around each pane.
  int m_cxSplitterGap = 6;
  int m_cySplitterGap = 6;
  int m_cxBorder = 2;
  int m_cyBorder = 2;

  DECLARE_DYNAMIC(CSplitterWnd)
  DECLARE_MESSAGE_MAP()

 protected:
  struct CRowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
    bool bHidden = false;
  };
  enum HitCode { noHit = 0, rowBar1 = 101, colBar1 = 201 };

  // The bar under a client point: rowBar1 + i (between rows i and i + 1), colBar1 + i, noHit.
  virtual int HitTest(CPoint pt) const;
  virtual void OnDrawSplitter(CDC* pDC, const CRect& rect, BOOL bBorder);
  void StartTracking(int hit, CPoint pt);
  void TrackTo(CPoint pt, BOOL bApply);
  void StopTracking(CPoint pt);
  // Start of a row or column (client coordinates) after the last layout.
  int StartOf(const std::vector<CRowColInfo>& infos, int index, int gap) const;

  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);

  std::vector<CRowColInfo> m_rows;
  std::vector<CRowColInfo> m_cols;
  BOOL m_bFullDrag = TRUE;   // panes follow the bar while it is dragged
  BOOL m_bCanResize = TRUE;  // bars can be dragged at all
  int m_htTrack = noHit;
  int m_trackOffset = 0;     // pointer offset inside the bar
};

#define XT_SPLIT_DOTTRACKER 0x0001
#define XT_SPLIT_NOFULLDRAG 0x0002
#define XT_SPLIT_NOBORDER 0x0004
#define XT_SPLIT_NOSIZE 0x0008

class CXTPSplitterWnd : public CSplitterWnd {
 public:
  CXTPSplitterWnd();
  void SetSplitterStyle(DWORD dwxStyle);
  DWORD GetSplitterStyle() const { return m_dwxStyle; }
  // Hides a row (its panes and its bar); ShowRow brings the last hidden row back.
  void HideRow(int nRowHide);
  void ShowRow();
  void HideColumn(int nColHide);
  void ShowColumn();

  DECLARE_DYNAMIC(CXTPSplitterWnd)

 protected:
  void ShowPanesOf(int row, int col, BOOL bShow);
  DWORD m_dwxStyle = 0;
  int m_nHiddenRow = -1;
  int m_nHiddenCol = -1;
};
