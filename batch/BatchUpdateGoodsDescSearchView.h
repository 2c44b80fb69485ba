#pragma once
// CBatchUpdateGoodsDescSearchView: the description views that search the descriptions (find
// and replace, zone replace, insert at matches, remove, zone remove): the four ignore boxes
// and the all-matches box, as they stood at the last 执行 (1 ticked).

#include "batch/BatchDescScan.h"
#include "batch/BatchUpdateGoodsDescView.h"

class CBatchUpdateGoodsDescSearchView : public CBatchUpdateGoodsDescView {
 public:
  using CBatchUpdateGoodsDescView::CBatchUpdateGoodsDescView;

  // How the literal and zone searches compare, as the ignore boxes say.
  BatchDescFolding GetFolding() const { return {m_nIgnoreCase, m_nIgnoreWidth, m_nIgnoreSpace, m_nIgnoreNewline}; }

  int m_nIgnoreCase = 0;
  int m_nIgnoreWidth = 0;
  int m_nIgnoreSpace = 0;
  int m_nIgnoreNewline = 0;
  int m_nMatchAll = 0;
};
