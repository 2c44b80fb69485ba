#pragma once
// CBatchUpdateGoodsDescRemoveView: the description tab that cuts a description's head or tail at
// the first match of a text or a regular expression, or removes the matches.
// After each 执行 the members hold the options and texts of that run (1 for a ticked box), which
// RemoveDescText (and its wireless form) reads for every loaded item.

#include "batch/BatchUpdateGoodsDescSearchView.h"
#include "platform/base/String.h"

#define IDD_BATCH_UPDATE_GOODS_DESC_REMOVE 219

class CBatchUpdateGoodsDescRemoveView : public CBatchUpdateGoodsDescSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsDescRemoveView)

 public:
  // The position radio buttons (their control ids) the operation tests, and the other controls.
  enum Id : int {
    kRemoveHead = 1575,
    kRemoveTail = 1587,
    kRemoveMatches = 1592,
    kIncludeBox = 1425,
    kFindLabel = 1426,
    kFind = 1049,
  };

  CBatchUpdateGoodsDescRemoveView() : CBatchUpdateGoodsDescSearchView(IDD_BATCH_UPDATE_GOODS_DESC_REMOVE) {}

  void OnInitialUpdate() override;
  void OnExecute() override;

  int m_nRegExp = 0;
  int m_nInclude = 0;   // the cut of the head or the tail takes the match with it
  int m_nPosition = 0;  // kRemoveHead, kRemoveTail or kRemoveMatches
  CStringW m_strFind;   // normalised for the search unless m_nRegExp

  DECLARE_MESSAGE_MAP()

 protected:
  void LayoutControls(int cx, int cy) override;
  // A position radio chosen: kept at once; the include box counts for a cut of the head or
  // the tail, the all-matches box for removing the matches.
  void OnPositionClicked(UINT id);
  void OnRemoveHeadClicked() { OnPositionClicked(kRemoveHead); }
  void OnRemoveTailClicked() { OnPositionClicked(kRemoveTail); }
  void OnRemoveMatchesClicked() { OnPositionClicked(kRemoveMatches); }
  // The chosen position radio, 0 when none.
  int CheckedPosition() const;
};
