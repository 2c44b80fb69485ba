#pragma once
// CBatchUpdateGoodsDescSearchView: the description views that search the descriptions (find
// and replace, zone replace, insert at matches, remove, zone remove): the four ignore boxes
// and the all-matches box, as they stood at the last 执行 (1 ticked), the box of regular
// expressions that greys the ignore boxes where a view has one, and the top rows of options.

#include "batch/BatchDescScan.h"
#include "batch/BatchUpdateGoodsDescView.h"

class CBatchUpdateGoodsDescSearchView : public CBatchUpdateGoodsDescView {
  DECLARE_DYNAMIC(CBatchUpdateGoodsDescSearchView)

 public:
  enum Id : int {
    kSearchLabel = 1414,
    kIgnoreCase = 1326,
    kIgnoreWidth = 1419,
    kIgnoreSpace = 1361,
    kIgnoreNewline = 1374,
    kMatchAll = 1386,
    kRegExp = 1349,
  };

  using CBatchUpdateGoodsDescView::CBatchUpdateGoodsDescView;

  // How the literal and zone searches compare, as the ignore boxes say.
  BatchDescFolding GetFolding() const { return {m_nIgnoreCase, m_nIgnoreWidth, m_nIgnoreSpace, m_nIgnoreNewline}; }
  void OnInitialUpdate() override;

  int m_nIgnoreCase = 0;
  int m_nIgnoreWidth = 0;
  int m_nIgnoreSpace = 0;
  int m_nIgnoreNewline = 0;
  int m_nMatchAll = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  // Reads the four ignore boxes and the all-matches box into the members.
  void ReadSearchOptions();
  // The searched text in UTF-16, normalised as the ignore boxes say unless it is a pattern.
  CStringW SearchTextOf(const CString& typed, BOOL pattern) const;
  // Ticking the box of regular expressions greys the ignore boxes; unticking enables them.
  void OnRegExpClicked();
  void EnableIgnoreBoxes(BOOL enable);
  // Puts the controls in one row at y, each in a column of width w from the left.
  void PlaceRow(const int* ids, int count, int y, int w);
};
