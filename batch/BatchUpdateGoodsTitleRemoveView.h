#pragma once
// CBatchUpdateGoodsTitleRemoveView: the "   删除   " tab of the title and sell-point editor
// (dialog 228). In the edit target of every loaded item it removes everything before the
// first match (1575), everything after it (1587) or the matches themselves (1592), the first
// match going too when box 1425 is ticked. After each 执行 the members hold the options, the
// delete-match flag, the removal mode (the id of the checked radio) and the search text
// (folded for the plain search).

#include "batch/BatchUpdateGoodsTitleSearchView.h"

class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_TITLE_REMOVE 228

class CBatchUpdateGoodsTitleRemoveView : public CBatchUpdateGoodsTitleSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsTitleRemoveView)

 public:
  enum Id : int {
    kConditionLabel = 1414,
    kRemoveHead = 1575,
    kRemoveTail = 1587,
    kRemoveMatches = 1592,
    kDeleteMatch = 1425,
    kFindLabel = 1426,
    kFind = 1049,
  };

  CBatchUpdateGoodsTitleRemoveView();

  void OnInitialUpdate() override;
  // Button 1003: a search text and a removal mode are needed.
  void OnApply();
  // A removal radio clicked: the head and tail cuts take box 1425 and no all-matches box,
  // removing the matches the other way round.
  void OnModeRadio();

  int m_nDeleteMatch = 0;
  int m_nRemoveMode = kRemoveMatches;
  CStringW m_strFind;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
  // The boxes 1425 and 1386 as the removal mode wants them.
  void EnableForMode(int mode);
};

BOOL ApplyTitleRemove(CGoodsInfo* goods, void* view);
BOOL ApplySellPointRemove(CGoodsInfo* goods, void* view);
