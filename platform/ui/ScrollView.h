// CScrollView: a view larger than its window. SetScrollSizes gives the document's size (and
// page and line steps); the window's scroll bars appear when the window is smaller, the
// drawing is offset by the scroll position (OnPrepareDC) and scrolling moves the picture and
// the child windows. Thumb drags use the full 32-bit position.
#pragma once

#include "platform/ui/View.h"

#define MM_TEXT 1

class CScrollView : public CView {
 public:
  CScrollView();
  static const SIZE sizeDefault;

  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  CPoint GetScrollPosition() const;
  CSize GetTotalSize() const { return m_totalLog; }
  void ScrollToPosition(POINT pt);
  void OnPrepareDC(CDC* pDC, void* pInfo = nullptr) override;
  // One scroll request (SB_ code of the bar in the low byte for horizontal, high byte for
  // vertical, 0xFF for none); TRUE when the view moved.
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

  DECLARE_DYNAMIC(CScrollView)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void UpdateBars();
  int ScrollTarget(int bar, UINT code, int current);

  int m_nMapMode = 0;
  CSize m_totalLog;
  CSize m_pageDev;
  CSize m_lineDev;
  BOOL m_bInsideUpdate = FALSE;
};
