#pragma once
// CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView: the "   部分替换   " tab of the title
// and sell-point editor (dialog 226). In the edit target of every loaded item, the text from
// a start marker to the first end marker behind it is replaced by a new text, each marker
// overwritten too when its box (1420, 1396) is ticked. After each 执行 the members hold the
// five options, the two overwrite flags, the markers (folded) and the replacement as typed.

#include "batch/BatchUpdateGoodsTitleSearchView.h"

class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_TITLE_FIND_AND_REPLACE_ZONE 226

class CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView : public CBatchUpdateGoodsTitleSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView)

 public:
  enum Id : int {
    kConditionLabel = 1414,
    kOverwriteStart = 1420,
    kOverwriteEnd = 1396,
    kStartLabel = 1416,
    kStart = 1418,
    kEndLabel = 1417,
    kEnd = 1561,
    kReplaceLabel = 1413,
    kReplace = 1573,
  };

  CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView();

  void OnInitialUpdate() override;
  // Button 1003: both markers are needed; the replacement may be empty.
  void OnApply();

  int m_nOverwriteStart = 0;
  int m_nOverwriteEnd = 0;
  CStringW m_strStart;
  CStringW m_strEnd;
  CStringW m_strReplace;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
};

BOOL ApplyTitleZoneReplace(CGoodsInfo* goods, void* view);
BOOL ApplySellPointZoneReplace(CGoodsInfo* goods, void* view);
