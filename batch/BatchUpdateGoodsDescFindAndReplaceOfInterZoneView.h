#pragma once
// CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView: the description tab that replaces what stands
// between a start and an end marker.
// After each 执行 the members hold the options and texts of that run (1 for a ticked box), which
// ReplaceDescZone (and its wireless form) reads for every loaded item.

#include "batch/BatchUpdateGoodsDescSearchView.h"
#include "platform/base/String.h"

#define IDD_BATCH_UPDATE_GOODS_DESC_FIND_AND_REPLACE_ZONE 224

class CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView : public CBatchUpdateGoodsDescSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView)

 public:
  enum Id : int {
    kOverwriteStartBox = 1420,
    kOverwriteEndBox = 1396,
    kStartLabel = 1416,
    kStart = 1418,
    kEndLabel = 1417,
    kEnd = 1561,
    kReplaceLabel = 1413,
    kReplace = 1573,
  };

  CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView() : CBatchUpdateGoodsDescSearchView(IDD_BATCH_UPDATE_GOODS_DESC_FIND_AND_REPLACE_ZONE) {}

  void OnInitialUpdate() override;
  void OnExecute() override;

  int m_nOverwriteStart = 0;  // the replacement takes the start marker's place too
  int m_nOverwriteEnd = 0;    // and the end marker's
  CStringW m_strStart;        // the markers, normalised for the search
  CStringW m_strEnd;
  CStringW m_strReplace;

 protected:
  void LayoutControls(int cx, int cy) override;
};
