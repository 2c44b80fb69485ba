#pragma once
// CBatchUpdateGoodsDescRemoveOfInterZoneView: the description tab that removes what stands between
// a start and an end marker.
// After each 执行 the members hold the options and texts of that run (1 for a ticked box), which
// RemoveDescZone (and its wireless form) reads for every loaded item.

#include "batch/BatchUpdateGoodsDescSearchView.h"
#include "platform/base/String.h"

#define IDD_BATCH_UPDATE_GOODS_DESC_REMOVE_ZONE 222

class CBatchUpdateGoodsDescRemoveOfInterZoneView : public CBatchUpdateGoodsDescSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsDescRemoveOfInterZoneView)

 public:
  enum Id : int {
    kRemoveStartBox = 1344,
    kRemoveEndBox = 1397,
    kStartLabel = 1416,
    kStart = 1418,
    kEndLabel = 1417,
    kEnd = 1561,
  };

  CBatchUpdateGoodsDescRemoveOfInterZoneView() : CBatchUpdateGoodsDescSearchView(IDD_BATCH_UPDATE_GOODS_DESC_REMOVE_ZONE) {}

  void OnExecute() override;

  int m_nRemoveStart = 0;  // the start marker goes too
  int m_nRemoveEnd = 0;    // the end marker goes too
  CStringW m_strStart;     // the markers, normalised for the search
  CStringW m_strEnd;

 protected:
  void LayoutControls(int cx, int cy) override;
};
