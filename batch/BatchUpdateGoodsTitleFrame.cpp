/*
 * Builds the tabbed window that holds the title editing views and keeps it filled. OnCreateClient
 * makes the tab control first and then passes seven view classes to AddEditTab, which creates a
 * view, prepares it and inserts it as a tab. The typed pointers kept here do not own the views;
 * one stays null if its view could not be made, so code that uses them has to check. SetBatchFrame
 * reaches just the views that exist when it is called, so it has to come after the client area is
 * built.
 */
#include "batch/BatchUpdateGoodsTitleFrame.h"

#include "batch/BatchUpdateGoodsTitleFindAndReplaceOfInterZoneView.h"
#include "batch/BatchUpdateGoodsTitleFindAndReplaceView.h"
#include "batch/BatchUpdateGoodsTitleInsertOfInterZoneView.h"
#include "batch/BatchUpdateGoodsTitleRemoveOfInterZoneView.h"
#include "batch/BatchUpdateGoodsTitleRemoveQueryView.h"
#include "batch/BatchUpdateGoodsTitleRemoveView.h"
#include "batch/BatchUpdateGoodsTitleView.h"

namespace {

constexpr UINT kTitleFrameSizeMinimized = 1;  // SIZE_MINIMIZED

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsTitleFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsTitleFrame, CFrameWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CBatchUpdateGoodsTitleFrame::CBatchUpdateGoodsTitleFrame() = default;
CBatchUpdateGoodsTitleFrame::~CBatchUpdateGoodsTitleFrame() = default;

// The seven views in their tab order; each keeps its typed pointer.
BOOL CBatchUpdateGoodsTitleFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  // The empty rectangle is enough here, because OnSize gives the control its real size.
  if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, kTabCtrlId))
    return FALSE;
  // The batch editor's own tabs look the same.
  m_wndTab.SetAppearance(xtpTabAppearanceVisualStudio2005);
  m_wndTab.SetColor(xtpTabColorOffice2003);
  // A null from AddEditTab passes through dynamic_cast as null, so one failed view costs its own
  // tab and the window still opens.
  m_pModifyView = dynamic_cast<CBatchUpdateGoodsTitleView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsTitleView), "   修改   "));
  m_pFindAndReplaceView = dynamic_cast<CBatchUpdateGoodsTitleFindAndReplaceView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsTitleFindAndReplaceView), "   替换   "));
  m_pZoneReplaceView = dynamic_cast<CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView), "   部分替换   "));
  m_pZoneInsertView = dynamic_cast<CBatchUpdateGoodsTitleInsertOfInterZoneView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsTitleInsertOfInterZoneView), "   部分添加   "));
  m_pRemoveView = dynamic_cast<CBatchUpdateGoodsTitleRemoveView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsTitleRemoveView), "   删除   "));
  m_pZoneRemoveView = dynamic_cast<CBatchUpdateGoodsTitleRemoveOfInterZoneView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsTitleRemoveOfInterZoneView), "   部分删除   "));
  m_pRemoveWordsView = dynamic_cast<CBatchUpdateGoodsTitleRemoveQueryView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsTitleRemoveQueryView), "   删除多个敏感词   "));
  return TRUE;
}

CBatchUpdateGoodsTitleTabView* CBatchUpdateGoodsTitleFrame::AddEditTab(const CRuntimeClass* viewClass, LPCSTR caption) {
  CObject* made = viewClass ? viewClass->CreateObject() : nullptr;
  auto* view = dynamic_cast<CBatchUpdateGoodsTitleTabView*>(made);
  if (!view) {
    // Reached with null, or with an object of a class that is not a tab view, which nobody else
    // would free.
    delete made;
    return nullptr;
  }
  // Read before the insertion, so it is both the position of the new tab and the offset of its
  // window id. A view that fails adds no tab, and the next one takes the same index.
  const int index = m_wndTab.GetItemCount();
  // A view that cannot be created deletes itself with its failed window.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 0, 0),
                    &m_wndTab, AFX_IDW_PANE_FIRST + index, nullptr))
    return nullptr;
  view->SetEditTarget(m_nEditTarget);
  view->OnInitialUpdate();
  // The item data is a CBatchUpdateGoodsTitleTabView pointer, so code that reads it back has to
  // cast to that same type.
  m_wndTab.InsertItem(index, caption, view->m_hWnd)->SetData(reinterpret_cast<DWORD_PTR>(view));
  return view;
}

void CBatchUpdateGoodsTitleFrame::SetBatchFrame(CBatchUpdateGoodsFrame* frame) {
  CBatchUpdateGoodsTitleTabView* views[] = {m_pFindAndReplaceView, m_pZoneReplaceView, m_pZoneInsertView, m_pRemoveView,
                                            m_pZoneRemoveView,     m_pRemoveWordsView, m_pModifyView};
  for (CBatchUpdateGoodsTitleTabView* view : views)
    if (view) view->SetBatchFrame(frame);
}

void CBatchUpdateGoodsTitleFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // WM_SIZE can arrive before OnCreateClient has made the tab control, hence the handle test. A
  // minimized frame reports no useful client size, so the tabs keep their last one.
  if (nType != kTitleFrameSizeMinimized && m_wndTab.GetSafeHwnd()) m_wndTab.MoveWindow(0, 0, cx, cy);
}
