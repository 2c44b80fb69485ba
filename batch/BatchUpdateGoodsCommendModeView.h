#pragma once
// CBatchUpdateGoodsCommendModeView: recommendation templates in item descriptions (dialog
// 238). The checked templates of the user database's goodscommendmode are added to the PC
// descriptions (at the front, at the end, or relative to an element the seller names), the
// copies already there are replaced by the templates' current HTML, or they are removed. A
// template's copy is the first div whose title is its modeid. Descriptions are edited as HTML
// documents: parsed only (descriptions may come from other sellers: no script runs and nothing
// is fetched), changed, and written back as the parser serialises the body.
//
// The batch editor does not list it as a tab; the recommendation-template dialog hosts it,
// calls OnApply to collect the options and ApplyCommendModeEdit for each of its records.
// Given a batch frame, the view's own execute button runs over the frame's records.

#include "platform/base/Collections.h"
#include "platform/ui/FormView.h"
#include "platform/ui/ListCtrl.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_COMMEND_MODE 238

class CBatchUpdateGoodsCommendModeView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsCommendModeView)

 public:
  enum Id : int {
    kAdd = 1581,
    kUpdate = 1590,
    kRemove = 1298,
    kFront = 1304,
    kEnd = 1505,
    kAtElement = 1506,
    kLocator = 1553,
    kElementPlace = 1517,
    kNotFound = 1518,
    kTemplates = 1468,
    kMoveUp = 1463,
    kMoveDown = 1464,
    kExecute = 1007,
  };
  enum Operation { kOperationAdd = 1, kOperationUpdate = 2, kOperationRemove = 3 };
  enum Position {
    kAtFront = 1,
    kAtEnd = 2,
    kBeforeElement = 11,
    kAfterElement = 12,
    kElementStart = 13,
    kElementEnd = 14,
  };
  enum Fallback { kFallbackFront = 0, kFallbackEnd = 1, kFallbackNone = 2 };

  CBatchUpdateGoodsCommendModeView();
  ~CBatchUpdateGoodsCommendModeView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  // Collects the options from the controls into the members; TRUE when an operation can run.
  BOOL OnApply();
  // Button 1007: collects, then runs over the batch frame's records (nothing without a frame).
  void OnExecute();
  void OnMoveUp();
  void OnMoveDown();

  CListCtrl& GetTemplateList() { return m_list; }

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nOperation = 0;
  CStringArray m_modeIds;
  CStringArray m_modeHtmls;
  int m_nPosition = 0;
  CString m_strTagName;
  CString m_strAttrName;
  CString m_strAttrValue;
  int m_nNotFound = kFallbackFront;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  void OnSize(UINT nType, int cx, int cy);
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  void OnBeginDrag(NMHDR* pNotifyStruct, LRESULT* pResult);
  // Reads tag, attribute name and value from the locator text; FALSE (with its box) when it is
  // empty or names no element in the form the view accepts.
  BOOL ReadLocator();
  void MoveSelected(int step);

  CListCtrl m_list;
};

// The stored operation on the item's description; TRUE when the description was rewritten
// (something was inserted or removed). The view's and the recommendation-template dialog's
// callback; ApplyCommendModeToGoods is the same operation under the batch editor's name.
BOOL ApplyCommendModeEdit(CGoodsInfo* goods, void* view);
BOOL ApplyCommendModeToGoods(CGoodsInfo* goods, void* view);
BOOL InsertCommendModeHtml(CGoodsInfo* goods, CBatchUpdateGoodsCommendModeView* view);
BOOL UpdateCommendModeHtml(CGoodsInfo* goods, CBatchUpdateGoodsCommendModeView* view);
BOOL RemoveCommendModeHtml(CGoodsInfo* goods, CBatchUpdateGoodsCommendModeView* view);
