/*
 * Builds a frame whose client area is one tab control holding a view for each description
 * operation. OnCreateClient creates the tab control first, since it is the parent of the views,
 * and then calls AddViewTab for each table row. A view that fails leaves a null in m_views and the
 * other tabs still appear. RecalcLayout stretches the tab control over the client area.
 */
#include "batch/BatchUpdateGoodsDescFrame.h"

#include "batch/BatchUpdateGoodsDescFindAndReplaceOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescFindAndReplaceView.h"
#include "batch/BatchUpdateGoodsDescInsertOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescInsertView.h"
#include "batch/BatchUpdateGoodsDescRemoveOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescRemoveView.h"
#include "batch/BatchUpdateGoodsDescUpdateView.h"
#include "platform/ui/View.h"

namespace {

// The description tabs in order, their captions padded with three blanks on each side.
struct DescFrameTab {
  const CRuntimeClass* viewClass;
  const char* caption;
};
// Row order fixes both the tab order and the index GetView takes.
const DescFrameTab kDescFrameTabs[CBatchUpdateGoodsDescFrame::kViewCount] = {
    {RUNTIME_CLASS(CBatchUpdateGoodsDescFindAndReplaceView), "   替换   "},
    {RUNTIME_CLASS(CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView), "   部分替换   "},
    {RUNTIME_CLASS(CBatchUpdateGoodsDescInsertView), "   添加   "},
    {RUNTIME_CLASS(CBatchUpdateGoodsDescInsertOfInterZoneView), "   部分添加   "},
    {RUNTIME_CLASS(CBatchUpdateGoodsDescRemoveView), "   删除   "},
    {RUNTIME_CLASS(CBatchUpdateGoodsDescRemoveOfInterZoneView), "   部分删除   "},
    {RUNTIME_CLASS(CBatchUpdateGoodsDescUpdateView), "   修改   "},
};

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsDescFrame, CFrameWnd)
END_MESSAGE_MAP()

CBatchUpdateGoodsDescFrame::CBatchUpdateGoodsDescFrame() = default;
CBatchUpdateGoodsDescFrame::~CBatchUpdateGoodsDescFrame() = default;

BOOL CBatchUpdateGoodsDescFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this,
                       kTabControlId))
    return FALSE;
  // The look of the batch editor's own tabs.
  m_wndTab.SetAppearance(xtpTabAppearanceVisualStudio2005);
  m_wndTab.SetColor(xtpTabColorOffice2003);
  for (int i = 0; i < kViewCount; ++i) m_views[i] = AddViewTab(kDescFrameTabs[i].viewClass, kDescFrameTabs[i].caption);
  return CFrameWnd::OnCreateClient(lpcs, pContext);
}

CBatchUpdateGoodsDescView* CBatchUpdateGoodsDescFrame::AddViewTab(const CRuntimeClass* viewClass, LPCSTR caption) {
  CObject* made = viewClass ? viewClass->CreateObject() : nullptr;
  auto* view = dynamic_cast<CBatchUpdateGoodsDescView*>(made);
  if (!view) {
    // Reached with null or with an object of some other class; delete accepts both.
    delete made;
    return nullptr;
  }
  // Counts the tabs that exist, not the table rows. If the third view failed, the fourth would get
  // tab 2 and id 0xE902 but stay in m_views[3].
  const int index = m_wndTab.GetItemCount();
  // A view that cannot be created deletes itself with its failed window.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 0, 0),
                    &m_wndTab, kFirstViewId + index, nullptr))
    return nullptr;
  // Set before WM_INITIALUPDATE so that the view's initial update already has the mode. A later
  // SetDescMode does not reach existing views.
  view->SetViewMode(m_nDescMode);
  view->SendMessage(WM_INITIALUPDATE);
  m_wndTab.InsertItem(index, caption, view->m_hWnd)->SetData(reinterpret_cast<DWORD_PTR>(view));
  return view;
}

void CBatchUpdateGoodsDescFrame::SetBatchFrame(CBatchUpdateGoodsFrame* frame) {
  // The views exist only after OnCreateClient, so an earlier call would hand the frame to none of
  // them.
  for (CBatchUpdateGoodsDescView* view : m_views)
    if (view) view->SetBatchFrame(frame);
}

void CBatchUpdateGoodsDescFrame::RecalcLayout(BOOL) {
  // The flag turns away a nested call while MoveWindow runs; the handle test covers a layout that
  // comes before the tab control exists.
  if (m_bInRecalcLayout || !m_wndTab.GetSafeHwnd()) return;
  m_bInRecalcLayout = TRUE;
  CRect client;
  GetClientRect(&client);
  m_wndTab.MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
  m_bInRecalcLayout = FALSE;
}
