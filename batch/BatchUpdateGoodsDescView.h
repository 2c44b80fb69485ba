#pragma once
// CBatchUpdateGoodsDescView: what the views of the batch editor's description tabs share: the
// batch editor frame that runs their operations over the loaded items (set after creation),
// and the description mode copied from the description sub-frame (0: the operations edit the
// PC description, 1: the wireless description).

#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;

class CBatchUpdateGoodsDescView : public CFormView {
 public:
  explicit CBatchUpdateGoodsDescView(UINT nIDTemplate) : CFormView(nIDTemplate) {}

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  CBatchUpdateGoodsFrame* GetBatchFrame() const { return m_pBatchFrame; }
  void SetViewMode(int mode) { m_nDescMode = mode; }
  int GetViewMode() const { return m_nDescMode; }

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nDescMode = 0;
};
