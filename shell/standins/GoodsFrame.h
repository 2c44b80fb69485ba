#pragma once
// Stand-in of the goods frame (the item lists in the middle of the shop frame): a frame that
// keeps what the shop frame asked of it, until the item lists land.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/FrameWnd.h"
#include "shell/standins/GoodsReportCtrl.h"

#define WM_GOODS_NEW_ITEM 0x3332      // wParam 0, lParam 1: the detail pane opens a new local item
#define WM_GOODS_RELOAD_VIEWS 0x3337  // wParam: the views to reload

// The toolbars the view menu shows and hides.
enum GoodsToolbar { kGoodsToolbarMulti = 0, kGoodsToolbarReport = 1, kGoodsToolbarThumbnail = 2 };

class CGoodsFrame : public CFrameWnd {
 public:
  void ShowView(UINT nViewId, LPCSTR lpszTitle) {
    m_nView = nViewId;
    m_strViewTitle = lpszTitle ? lpszTitle : "";
  }
  // The item_state of the current view.
  int GetCurrentView() const { return 0; }
  void SetOperationMenu(int nClass) { m_nOperationMenu = nClass; }
  void RefreshPostageTemplateCombo() { ++m_nPostageRefreshes; }
  CGoodsReportCtrl* GetReportCtrl(int itemState) {
    auto& report = m_reports[itemState];
    if (!report) report = std::make_unique<CGoodsReportCtrl>();
    return report.get();
  }
  void ShowToolbar(int nToolbar, BOOL bShow) { m_toolbars[nToolbar] = bShow; }
  BOOL IsToolbarVisible(int nToolbar) const {
    auto it = m_toolbars.find(nToolbar);
    return it != m_toolbars.end() && it->second;
  }
  void ClearAllReports() { ++m_nClears; }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_GOODS_NEW_ITEM || message == WM_GOODS_RELOAD_VIEWS) m_messages.push_back({message, wParam});
    return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
  }

  UINT m_nView = 0;
  CString m_strViewTitle;
  int m_nOperationMenu = -1;
  int m_nPostageRefreshes = 0;
  int m_nClears = 0;
  std::vector<std::pair<UINT, WPARAM>> m_messages;
  std::map<int, BOOL> m_toolbars;
  std::map<int, std::unique_ptr<CGoodsReportCtrl>> m_reports;

  DECLARE_DYNCREATE(CGoodsFrame)
};
