#pragma once
// CBatchUpdateGoodsTitleRemoveQueryView: the "   删除多个敏感词   " tab of the title and
// sell-point editor (dialog 1274, which holds only its button). The seller lists words (say,
// words the marketplace forbids), separated by commas or line breaks, and every occurrence of
// each is removed from the edit target of every loaded item. The explaining text and the
// word box are made by the initial update. After each 执行 the word list holds the words of
// that run, in order, blanks kept.

#include "batch/BatchUpdateGoodsTitleTabView.h"
#include "platform/base/Collections.h"
#include "platform/ui/Controls.h"

class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_TITLE_REMOVE_QUERY 1274

class CBatchUpdateGoodsTitleRemoveQueryView : public CBatchUpdateGoodsTitleTabView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsTitleRemoveQueryView)

 public:
  enum Id : int {
    kApply = 1438,
    kWords = 59748,
  };

  CBatchUpdateGoodsTitleRemoveQueryView();

  void OnInitialUpdate() override;
  // Button 1438: the typed words split at commas (full-width ones too), TABs and line breaks.
  void OnApply();

  CEdit m_editWords;
  CStringArray m_words;
  CStatic m_staticNote;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
};

// The callbacks: each listed word removed wherever it occurs, in list order; TRUE when one
// occurred.
BOOL ApplyTitleRemoveWords(CGoodsInfo* goods, void* view);
BOOL ApplySellPointRemoveWords(CGoodsInfo* goods, void* view);
