#pragma once
// CBatchUpdateGoodsTitleFrame: the sub-frame of the batch editor's "  标题  " and "  宝贝卖点  "
// tabs. Its own tab control (4369) fills it and holds seven views, each editing the frame's
// edit target (0 the titles, 1 the sell points) of every loaded item: modify, replace, zone
// replace, zone insert, remove, zone remove and the removal of listed words. The batch editor
// sets the target before the frame's window exists, so every view has it before its initial
// update, and hands itself on through SetBatchFrame once the frame is its tab.

#include "platform/ui/FrameWnd.h"
#include "platform/ui/TabControl.h"

class CBatchUpdateGoodsFrame;
class CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView;
class CBatchUpdateGoodsTitleFindAndReplaceView;
class CBatchUpdateGoodsTitleInsertOfInterZoneView;
class CBatchUpdateGoodsTitleRemoveOfInterZoneView;
class CBatchUpdateGoodsTitleRemoveQueryView;
class CBatchUpdateGoodsTitleRemoveView;
class CBatchUpdateGoodsTitleTabView;
class CBatchUpdateGoodsTitleView;

class CBatchUpdateGoodsTitleFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CBatchUpdateGoodsTitleFrame)

 public:
  enum { kTabCtrlId = 4369 };

  CBatchUpdateGoodsTitleFrame();
  ~CBatchUpdateGoodsTitleFrame() override;

  // Before the window is made: 0 the titles, 1 the sell points.
  void SetEditTarget(int target) { m_nEditTarget = target; }
  int GetEditTarget() const { return m_nEditTarget; }
  // Hands the batch editor to every view there is.
  void SetBatchFrame(CBatchUpdateGoodsFrame* frame);

  // A view of the class as the next tab: made, created as a child of the tab control with id
  // AFX_IDW_PANE_FIRST plus the number of tabs, given the edit target and initially updated,
  // then inserted with the caption. NULL (and no tab) when it could not be made.
  CBatchUpdateGoodsTitleTabView* AddEditTab(const CRuntimeClass* viewClass, LPCSTR caption);

  CXTPTabControl& GetTabCtrl() { return m_wndTab; }
  CBatchUpdateGoodsTitleView* GetModifyView() const { return m_pModifyView; }
  CBatchUpdateGoodsTitleFindAndReplaceView* GetFindAndReplaceView() const { return m_pFindAndReplaceView; }
  CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView* GetZoneReplaceView() const { return m_pZoneReplaceView; }
  CBatchUpdateGoodsTitleInsertOfInterZoneView* GetZoneInsertView() const { return m_pZoneInsertView; }
  CBatchUpdateGoodsTitleRemoveView* GetRemoveView() const { return m_pRemoveView; }
  CBatchUpdateGoodsTitleRemoveOfInterZoneView* GetZoneRemoveView() const { return m_pZoneRemoveView; }
  CBatchUpdateGoodsTitleRemoveQueryView* GetRemoveWordsView() const { return m_pRemoveWordsView; }

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnSize(UINT nType, int cx, int cy);

  int m_nEditTarget = 0;
  CBatchUpdateGoodsTitleFindAndReplaceView* m_pFindAndReplaceView = nullptr;
  CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView* m_pZoneReplaceView = nullptr;
  CBatchUpdateGoodsTitleInsertOfInterZoneView* m_pZoneInsertView = nullptr;
  CBatchUpdateGoodsTitleRemoveView* m_pRemoveView = nullptr;
  CBatchUpdateGoodsTitleRemoveOfInterZoneView* m_pZoneRemoveView = nullptr;
  CBatchUpdateGoodsTitleRemoveQueryView* m_pRemoveWordsView = nullptr;
  CBatchUpdateGoodsTitleView* m_pModifyView = nullptr;
  CXTPTabControl m_wndTab;
};
