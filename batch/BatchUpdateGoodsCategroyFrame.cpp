/*
 * Fills the frame with a tab control and puts up to five form views on it, one tab each.
 * OnCreateClient makes the tab control and has AddEditTab create, initialise and insert the views,
 * keeping a pointer that stays null where a view failed. SetBatchFrame passes the batch frame on
 * through these pointers, so it has an effect only between the frame's creation and OnDestroy,
 * which clears them.
 */
#include "batch/BatchUpdateGoodsCategroyFrame.h"

#include "batch/BatchUpdateGoodsCategoryViews.h"

namespace {

constexpr DWORD kCategoryFrameViewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL;

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsCategroyFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsCategroyFrame, CFrameWnd)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CBatchUpdateGoodsCategroyFrame::CBatchUpdateGoodsCategroyFrame() = default;
CBatchUpdateGoodsCategroyFrame::~CBatchUpdateGoodsCategroyFrame() = default;

BOOL CBatchUpdateGoodsCategroyFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  CRect client;
  GetClientRect(&client);
  // The tab control is the parent window of the views, so it must exist first. Its failure fails
  // the frame, while a failed view only leaves its tab out.
  if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, client, this, kTabControl))
    return FALSE;
  m_wndTab.SetAppearance(xtpTabAppearanceVisualStudio2005);
  m_wndTab.SetColor(xtpTabColorOffice2003);
  m_pEditView = static_cast<CBatchUpdateGoodsCategoryEditView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsCategoryEditView), "   修改所选属性   "));
  m_pCopyView = static_cast<CBatchUpdateGoodsCategoryCopyView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsCategoryCopyView), "   复制替换宝贝属性和销售属性   "));
  m_pReplaceView = static_cast<CBatchUpdateGoodsCategoryReplaceView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsCategoryReplaceView), "   替换类目以及属性   "));
  m_pOnlyReplaceCatIDView = static_cast<CBatchUpdateGoodsCategoryOnlyReplaceCatIDView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsCategoryOnlyReplaceCatIDView), "   替换类目   "));
  m_pSpecialView = static_cast<CBatchUpdateGoodsCategorySpecialView*>(
      AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsCategorySpecialView), "   特殊修改   "));
  return CFrameWnd::OnCreateClient(lpcs, pContext);
}

CWnd* CBatchUpdateGoodsCategroyFrame::AddEditTab(const CRuntimeClass* viewClass, LPCSTR caption) {
  CObject* made = viewClass ? viewClass->CreateObject() : nullptr;
  auto* view = dynamic_cast<CWnd*>(made);
  if (!view) {
    delete made;
    return nullptr;
  }
  // The tab count serves as tab position and as offset of the control id, so a failed view leaves
  // no gap: if the second one fails, the third gets index 1 and id AFX_IDW_PANE_FIRST + 1.
  const int index = m_wndTab.GetItemCount();
  // A view that cannot be created deletes itself with its failed window.
  if (!view->Create(nullptr, nullptr, kCategoryFrameViewStyle, CRect(0, 0, 0, 0), &m_wndTab, AFX_IDW_PANE_FIRST + index,
                    nullptr))
    return nullptr;
  // Sent by hand once the window exists. The caller stores the pointer only after this returns, so
  // the view's OnInitialUpdate runs before SetBatchFrame can reach it.
  view->SendMessage(WM_INITIALUPDATE);
  m_wndTab.InsertItem(index, caption, view->m_hWnd)->SetData(reinterpret_cast<DWORD_PTR>(view));
  return view;
}

void CBatchUpdateGoodsCategroyFrame::SetBatchFrame(CBatchUpdateGoodsFrame* frame) {
  if (m_pEditView) m_pEditView->SetBatchFrame(frame);
  if (m_pCopyView) m_pCopyView->SetBatchFrame(frame);
  if (m_pReplaceView) m_pReplaceView->SetBatchFrame(frame);
  if (m_pOnlyReplaceCatIDView) m_pOnlyReplaceCatIDView->SetBatchFrame(frame);
  if (m_pSpecialView) m_pSpecialView->SetBatchFrame(frame);
}

void CBatchUpdateGoodsCategroyFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // A size message can arrive before the tab control exists, and a minimised frame leaves the tabs
  // at their last size.
  if (nType != 1 /* SIZE_MINIMIZED */ && m_wndTab.GetSafeHwnd()) m_wndTab.MoveWindow(0, 0, cx, cy, TRUE);
}

void CBatchUpdateGoodsCategroyFrame::OnDestroy() {
  // The views go with the tab control's window; nothing may reach them afterwards.
  m_pEditView = nullptr;
  m_pCopyView = nullptr;
  m_pReplaceView = nullptr;
  m_pOnlyReplaceCatIDView = nullptr;
  m_pSpecialView = nullptr;
  CFrameWnd::OnDestroy();
}
