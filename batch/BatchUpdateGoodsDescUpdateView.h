#pragma once
// CBatchUpdateGoodsDescUpdateView: the description tab that replaces every description by a new
// text, puts a prefix before the marketplace picture addresses, or decodes the HTML entities.
// After each 执行 the members hold the options and texts of that run (1 for a ticked box), which
// UpdateDescText (and its wireless form) reads for every loaded item.

#include "batch/BatchUpdateGoodsDescView.h"
#include "platform/base/String.h"

#define IDD_BATCH_UPDATE_GOODS_DESC_UPDATE 221

class CBatchUpdateGoodsDescUpdateView : public CBatchUpdateGoodsDescView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsDescUpdateView)

 public:
  // The update modes the operation tests.
  enum Mode : int { kNewText = 1, kPrefixPictureUrls = 2, kHtmlDecode = 3 };
  enum Id : int { kNewTextRadio = 1577, kPrefixRadio = 1588, kDecodeRadio = 1299, kNewTextEdit = 1415, kPrefixEdit = 1545 };

  CBatchUpdateGoodsDescUpdateView() : CBatchUpdateGoodsDescView(IDD_BATCH_UPDATE_GOODS_DESC_UPDATE) {}

  void OnInitialUpdate() override;
  void OnExecute() override;

  CString m_strNewText;
  int m_nUpdateMode = 0;  // kNewText, kPrefixPictureUrls or kHtmlDecode; 0 before the first update
  CString m_strPrefix;

  DECLARE_MESSAGE_MAP()

 protected:
  void LayoutControls(int cx, int cy) override;
  // A mode radio chosen: the mode is kept at once and only its own field is enabled.
  void SetUpdateMode(int mode);
  void OnNewTextClicked() { SetUpdateMode(kNewText); }
  void OnPrefixClicked() { SetUpdateMode(kPrefixPictureUrls); }
  void OnDecodeClicked() { SetUpdateMode(kHtmlDecode); }
};
