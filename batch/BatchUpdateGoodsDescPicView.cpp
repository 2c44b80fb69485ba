/*
 * Lets the seller pick a picture category and then moves the local pictures of the loaded items'
 * PC descriptions into it. The chosen category id stays in the view; a run hands the view itself
 * to the batch frame as callback context, and MoveDescPictures reads the id back from it for the
 * item it is given. The mover shows dialogs that pump messages, so the view can lose its window in
 * mid-run. Two flags shared by OnExecute and PostNcDestroy then put off the deletion until the run
 * has returned.
 */
#include "batch/BatchUpdateGoodsDescPicView.h"

#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"

namespace {

using DescPicView = CBatchUpdateGoodsDescPicView;

// Dialog 1233.
const DialogItemTemplate kDescPicViewItems[] = {
    {"Static", "上传到:", DescPicView::kTargetLabel, 8, 10, 34, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescPicView::kCategoryName, 44, 8, 160, 13, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE, 0},
    {"Button", "选择图片分类", DescPicView::kChooseCategory, 210, 7, 70, 15, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "执行批量图片上传", DescPicView::kExecute, 44, 30, 90, 16, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "*功能说明：将宝贝描述中的本地图片上传到淘宝图片空间，并修改描述中图片链接地址", DescPicView::kNote, 8, 56,
     320, 10, SS_LEFT | WS_VISIBLE, 0},
};
const DialogTemplate kDescPicViewTemplate = {IDD_BATCH_UPDATE_GOODS_DESC_PIC, WS_CHILD | DS_SETFONT, 0, 0, 0, 340, 80,
                                             nullptr, "MS Shell Dlg", 9, kDescPicViewItems,
                                             static_cast<int>(sizeof(kDescPicViewItems) / sizeof(kDescPicViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kDescPicViewTemplate);

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescPicView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsDescPicView, CFormView)
  ON_BN_CLICKED(kChooseCategory, OnChooseCategory)
  ON_BN_CLICKED(kExecute, OnExecute)
END_MESSAGE_MAP()

CBatchUpdateGoodsDescPicView::CBatchUpdateGoodsDescPicView() : CFormView(IDD_BATCH_UPDATE_GOODS_DESC_PIC) {}
CBatchUpdateGoodsDescPicView::~CBatchUpdateGoodsDescPicView() = default;

void CBatchUpdateGoodsDescPicView::OnChooseCategory() {
  CPictureCategorySelectDlg dlg(this);
  // Leaving the picker without OK keeps the earlier category and its shown name.
  if (dlg.DoModal() != IDOK) return;
  m_strCategoryId = dlg.m_strCategoryId;
  m_strCategoryName = dlg.m_strCategoryName;
  SetDlgItemText(kCategoryName, m_strCategoryName);
}

void CBatchUpdateGoodsDescPicView::OnExecute() {
  CString shown;
  GetDlgItemText(kCategoryName, shown);
  // The name field is read-only and starts empty, so an empty field means that no category has
  // been picked.
  if (shown.IsEmpty()) {
    ::MessageBox(m_hWnd, "请选择图片上传的分类", "提示", MB_OK);
    return;
  }
  // A second click can arrive while the run's dialogs pump messages. The frame pointer is null
  // until SetBatchFrame.
  if (m_bExecuting || !m_pBatchFrame) return;
  m_bExecuting = TRUE;
  // The frame refuses a second run started from a dialog's loop, and deletes itself
  // afterwards when its window went meanwhile.
  m_pBatchFrame->ApplyToAllGoods(MoveDescPictures, this);
  m_bExecuting = FALSE;
  // This has to stay the last statement: PostNcDestroy skipped the base call, so the object is
  // deleted here and no member may be touched afterwards.
  if (m_bWindowGone) delete this;
}

void CBatchUpdateGoodsDescPicView::PostNcDestroy() {
  if (m_bExecuting) {
    m_bWindowGone = TRUE;
    return;
  }
  CFormView::PostNcDestroy();
}

BOOL MoveDescPictures(CGoodsInfo* goods, void* view) {
  auto* pictures = static_cast<CBatchUpdateGoodsDescPicView*>(view);
  if (!goods || !pictures) return FALSE;
  // The view's window (the dialog's owner) may be gone already; the mover then runs unowned.
  HWND owner = ::IsWindow(pictures->GetSafeHwnd()) ? pictures->GetSafeHwnd() : nullptr;
  CString moved;
  // Any result but 1 counts as no change. The text is built in a separate string, so a failed move
  // leaves the item's description as it was.
  if (GetBatchHost().RunMovePcDesc(owner, pictures->m_strCategoryId, goods->desc, moved) != 1) return FALSE;
  goods->desc = moved;
  return TRUE;
}
