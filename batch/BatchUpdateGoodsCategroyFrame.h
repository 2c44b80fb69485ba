#pragma once
// CBatchUpdateGoodsCategroyFrame (the class is named so): the batch editor's category tab, a
// sub-frame whose own tabs hold the five category and property views: edit chosen values,
// copy another item's category, properties and SKUs, replace category and properties, replace
// only the category, and the special repairs.

#include "platform/ui/FrameWnd.h"
#include "platform/ui/TabControl.h"

class CBatchUpdateGoodsFrame;
class CBatchUpdateGoodsCategoryEditView;
class CBatchUpdateGoodsCategoryCopyView;
class CBatchUpdateGoodsCategoryReplaceView;
class CBatchUpdateGoodsCategoryOnlyReplaceCatIDView;
class CBatchUpdateGoodsCategorySpecialView;

class CBatchUpdateGoodsCategroyFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CBatchUpdateGoodsCategroyFrame)

 public:
  enum { kTabControl = 4369 };

  CBatchUpdateGoodsCategroyFrame();
  ~CBatchUpdateGoodsCategroyFrame() override;

  // Hands the batch frame to each of the views that exists.
  void SetBatchFrame(CBatchUpdateGoodsFrame* frame);
  // A view of the class as a tab of its own (control id 0xE900 + its index), given its
  // initial update; NULL when it could not be made.
  CWnd* AddEditTab(const CRuntimeClass* viewClass, LPCSTR caption);

  CXTPTabControl& GetTabCtrl() { return m_wndTab; }

  // The views; child windows of the tab control, not owned.
  CBatchUpdateGoodsCategoryEditView* m_pEditView = nullptr;
  CBatchUpdateGoodsCategoryCopyView* m_pCopyView = nullptr;
  CBatchUpdateGoodsCategoryReplaceView* m_pReplaceView = nullptr;
  CBatchUpdateGoodsCategoryOnlyReplaceCatIDView* m_pOnlyReplaceCatIDView = nullptr;
  CBatchUpdateGoodsCategorySpecialView* m_pSpecialView = nullptr;

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

  CXTPTabControl m_wndTab;
};
