#pragma once
// CBatchUpdateGoodsDescInsertView: the description tab that adds a text at the head or the tail of
// every description.
// After each 执行 the members hold the options and texts of that run (1 for a ticked box), which
// InsertDescText (and its wireless form) reads for every loaded item.

#include "batch/BatchUpdateGoodsDescView.h"
#include "platform/base/String.h"

#define IDD_BATCH_UPDATE_GOODS_DESC_INSERT 220

class CBatchUpdateGoodsDescInsertView : public CBatchUpdateGoodsDescView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsDescInsertView)

 public:
  // The position radio buttons (their control ids) the operation tests, and the text.
  enum Id : int { kHead = 1421, kTail = 1422, kText = 1543 };

  CBatchUpdateGoodsDescInsertView() : CBatchUpdateGoodsDescView(IDD_BATCH_UPDATE_GOODS_DESC_INSERT) {}

  void OnInitialUpdate() override;
  void OnExecute() override;

  int m_nPosition = 0;  // kHead or kTail
  CString m_strInsert;

 protected:
  void LayoutControls(int cx, int cy) override;
};
