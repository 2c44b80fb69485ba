#pragma once
// CBatchUpdateGoodsDescFrame: the batch editor's description tab, a small frame of its own with
// one tab per description operation (replace, zone replace, insert, insert at matches, remove,
// zone remove, update). Its description mode, set before its window is made, says whether the
// views edit the PC description (0) or the wireless description (1).

#include "platform/ui/FrameWnd.h"
#include "platform/ui/TabControl.h"

class CBatchUpdateGoodsDescView;
class CBatchUpdateGoodsFrame;

class CBatchUpdateGoodsDescFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CBatchUpdateGoodsDescFrame)

 public:
  enum { kTabControlId = 4369, kFirstViewId = 0xE900, kViewCount = 7 };

  CBatchUpdateGoodsDescFrame();
  ~CBatchUpdateGoodsDescFrame() override;

  void SetDescMode(int mode) { m_nDescMode = mode; }
  int GetDescMode() const { return m_nDescMode; }
  // Hands the batch frame to each view that exists.
  void SetBatchFrame(CBatchUpdateGoodsFrame* frame);
  // A view of the class as the last tab, with the caption; NULL when it could not be made.
  CBatchUpdateGoodsDescView* AddViewTab(const CRuntimeClass* viewClass, LPCSTR caption);

  CXTPTabControl& GetTabCtrl() { return m_wndTab; }
  // The views in tab order (NULL where one could not be made).
  CBatchUpdateGoodsDescView* GetView(int index) const { return m_views[index]; }

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;

  CXTPTabControl m_wndTab;
  int m_nDescMode = 0;
  CBatchUpdateGoodsDescView* m_views[kViewCount] = {};
};
