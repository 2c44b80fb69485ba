#pragma once
// CBatchUpdateGoodsDescPicView: the batch editor's tab " 宝贝描述图片搬家 " (dialog 1233). The
// seller picks a category of the marketplace picture space; 执行批量图片上传 then moves the
// local pictures of every loaded item's PC description into it, one item at a time, each
// through the description-picture mover's modal progress dialog (IBatchHost::RunMovePcDesc),
// and takes over the rewritten description.

#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_DESC_PIC 1233

class CBatchUpdateGoodsDescPicView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsDescPicView)

 public:
  enum Id : int { kChooseCategory = 1710, kExecute = 1711, kCategoryName = 1176, kTargetLabel = 1712, kNote = 1715 };

  CBatchUpdateGoodsDescPicView();
  ~CBatchUpdateGoodsDescPicView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  // Button 1710: the picture-space category picker, modal; OK keeps and shows the choice.
  void OnChooseCategory();
  // Button 1711: moves the pictures of every item's PC description (a category needed).
  void OnExecute();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  CString m_strCategoryId;
  CString m_strCategoryName;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  // While the run goes on, the window may go with the editor (a message its dialogs pump):
  // the object then stays until the run has returned.
  void PostNcDestroy() override;

 private:
  BOOL m_bExecuting = FALSE;
  BOOL m_bWindowGone = FALSE;
};

// The view's callback: the item's PC description with its local pictures moved into the
// view's category; TRUE when the mover rewrote it.
BOOL MoveDescPictures(CGoodsInfo* goods, void* view);
