#pragma once
// CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView: the description tab that replaces what stands
// between a start and an end marker.
// After each 执行 the members hold the options and texts of that run (1 for a ticked box), which
// ReplaceDescZone (and its wireless form) reads for every loaded item.

#include "batch/BatchUpdateGoodsDescSearchView.h"
#include "platform/base/String.h"

#define IDD_BATCH_UPDATE_GOODS_DESC_FIND_AND_REPLACE_ZONE 224

class CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView : public CBatchUpdateGoodsDescSearchView {
 public:
  CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView() : CBatchUpdateGoodsDescSearchView(IDD_BATCH_UPDATE_GOODS_DESC_FIND_AND_REPLACE_ZONE) {}

  int m_nOverwriteStart = 0;  // the replacement takes the start marker's place too
  int m_nOverwriteEnd = 0;    // and the end marker's
  CStringW m_strStart;        // the markers, normalised for the search
  CStringW m_strEnd;
  CStringW m_strReplace;
};
