#include "batch/BatchUpdateGoodsOperateWnd.h"

#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsFrame.h"

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsOperateWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_BN_CLICKED(kConfirm, OnConfirm)
  ON_BN_CLICKED(kCancel, OnCancel)
END_MESSAGE_MAP()

CBatchUpdateGoodsOperateWnd::CBatchUpdateGoodsOperateWnd() = default;
CBatchUpdateGoodsOperateWnd::~CBatchUpdateGoodsOperateWnd() = default;

BOOL CBatchUpdateGoodsOperateWnd::Create(CWnd* parent) {
  return CWnd::Create("STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                      parent, kBarId);
}

int CBatchUpdateGoodsOperateWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CFont* font = GetBatchHost().GetNormalFont();
  const DWORD button = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
  CRect none(0, 0, 0, 0);
  m_wndConfirm.Create("确认所有批量修改有效", button, none, this, kConfirm);
  m_wndCancel.Create("取消所有批量修改", button, none, this, kCancel);
  if (font && font->GetSafeHandle()) {
    m_wndConfirm.SetFont(font);
    m_wndCancel.SetFont(font);
  }
  m_wndProgress.Create(WS_CHILD | PBS_SMOOTH, none, this, kProgress);
  return 0;
}

void CBatchUpdateGoodsOperateWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType == 1 /* SIZE_MINIMIZED */) return;
  int x = cx > 210 ? cx - 210 : cx / 2;
  if (m_wndConfirm.GetSafeHwnd()) m_wndConfirm.MoveWindow(x, 1, 200, cy - 2, TRUE);
  int cancelWidth = 200;
  if (x > 210) {
    x -= 210;
  } else {
    cancelWidth = x;
    x = 0;
  }
  if (m_wndCancel.GetSafeHwnd()) m_wndCancel.MoveWindow(x, 1, cancelWidth, cy - 2, TRUE);
  if (x > 5 && m_wndProgress.GetSafeHwnd()) m_wndProgress.MoveWindow(2, 2, x - 3, cy - 4, TRUE);
}

void CBatchUpdateGoodsOperateWnd::OnConfirm() {
  if (!m_pFrame) return;
  if (m_wndCancel.GetSafeHwnd()) m_wndCancel.EnableWindow(FALSE);
  m_pFrame->SaveAllChanges();
}

// The cancel button closes the editor as its close box does, question and all.
void CBatchUpdateGoodsOperateWnd::OnCancel() {
  if (m_pFrame) m_pFrame->SendMessage(WM_CLOSE);
}
