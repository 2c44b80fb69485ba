#pragma once
// CBatchUpdateGoodsDescUpdateView: the description tab that replaces every description by a new
// text, puts a prefix before the marketplace picture addresses, or decodes the HTML entities.
// After each 执行 the members hold the options and texts of that run (1 for a ticked box), which
// UpdateDescText (and its wireless form) reads for every loaded item.

#include "batch/BatchUpdateGoodsDescView.h"
#include "platform/base/String.h"

#define IDD_BATCH_UPDATE_GOODS_DESC_UPDATE 221

class CBatchUpdateGoodsDescUpdateView : public CBatchUpdateGoodsDescView {
 public:
  // The update modes the operation tests.
  enum Mode : int { kNewText = 1, kPrefixPictureUrls = 2, kHtmlDecode = 3 };

  CBatchUpdateGoodsDescUpdateView() : CBatchUpdateGoodsDescView(IDD_BATCH_UPDATE_GOODS_DESC_UPDATE) {}

  CString m_strNewText;
  int m_nUpdateMode = 0;  // kNewText, kPrefixPictureUrls or kHtmlDecode; 0 before the first update
  CString m_strPrefix;
};
