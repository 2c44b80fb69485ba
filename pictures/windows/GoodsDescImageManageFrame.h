// CGoodsDescImageManageFrame ("描述图片搬家"): the window in which the seller moves the
// pictures of one item's PC description into the picture space by hand. The list shows the
// pictures that would have to move (local files, other sellers' and foreign pictures); the
// seller ticks some, picks a picture-space category and starts the move, which runs on the
// window's own worker: each ticked picture is uploaded (once per run with "检测重图"), its new
// address replaces the old one, the description is saved as a local change (edit_state 8)
// and the item is then edited on the marketplace.
//
// A ticked local picture goes up only when the seller chose it in this program
// (foundation/ChosenPictures.h); the start first asks, once, about the ticked ones he did not
// choose, and a picture left out stays in the description as it was and is logged.
//
// The window deletes itself once it is gone. Closing it during a move first stops the
// worker, which uses the list and the button bar through window messages.
#pragma once

#include <atomic>

#include "foundation/GoodsNumIID.h"
#include "foundation/PictureFile.h"
#include "foundation/WorkThread.h"
#include "platform/base/Collections.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SplitterWnd.h"

class CGoodsDescImageOperateWnd;
class CHtmlBrowse;
class CHtmlElement;

// The preview of one listed picture: the address goes into the attribute escaped once, so a
// quote in it cannot end the value.
CString DescImagePreviewHtml(const char* address);

class CGoodsDescImageManageFrame : public CFrameWnd, public CWorkThread {
  DECLARE_DYNCREATE(CGoodsDescImageManageFrame)

 public:
  CGoodsDescImageManageFrame();
  ~CGoodsDescImageManageFrame() override;

  // Before the window is made: the item, its description from the local store and the
  // pictures to move.
  void SetItem(const CGoodsNumIID& numIid, int itemState);

  // The button bar's commands.
  void OnSelectAll();
  void OnInvertSelection();
  void OnDuplicateCheck();
  void OnStartOrCancel();

  // The move on the worker: 1 when the description changed and was saved, else 0 (also
  // when cancelled: nothing is saved then).
  int MovePictures();
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;

  // 0 not started, 1 moving, 2 finished or cancelled.
  int GetMoveState() const { return m_nMoveState.load(); }
  const CStringArray& GetPictureList() const { return m_arrPictures; }
  const CString& GetCategoryId() const { return m_strCategoryId; }
  CListCtrl* GetListCtrl() const { return m_pList; }
  CGoodsDescImageOperateWnd* GetOperateWnd() const { return m_pOperate; }
  CHtmlBrowse* GetPreview() const { return m_pPreview; }

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  // The worker's report of a moved picture (wParam the key text, lParam 1 when uploaded
  // now): the first ticked row showing the key gets its result.
  LRESULT OnPictureMoved(WPARAM wParam, LPARAM lParam);
  void ShowPicture(int row);
  static LRESULT OuterSplitterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT InnerSplitterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // One picture of the move (an img's "src" or an element's "background"): its new address,
  // or empty; removes a ticked foreign img whose download or upload failed.
  bool MoveOne(CHtmlElement& element, const char* attribute, const CString& value, bool local, bool duplicates,
               const CString& tempFolder);
  bool IsChosen(const CString& key) const;
  // Asks about the ticked local pictures the seller did not choose in this program.
  void AskAboutTickedLocalPictures();
  // Opens a ticked local picture for its upload; false (logged) when it is left out.
  bool OpenLocal(const CString& path, CPictureFile& picture) const;
  CString UploadFile(const CString& path);
  void SetButtonText(const char* text);

  HANDLE m_hCancelEvent = nullptr;
  std::atomic<int> m_nMoveState{0};
  CGoodsNumIID m_numIid;
  int m_nItemState = 0;
  CString m_strDesc;
  CString m_strCategoryId;
  CString m_strSellerUserId;
  CStringArray m_arrPictures;
  CStringArray m_arrChosen;
  CSplitterWnd m_wndOuterSplitter;
  CSplitterWnd m_wndInnerSplitter;
  CListCtrl* m_pList = nullptr;
  CHtmlBrowse* m_pPreview = nullptr;
  CGoodsDescImageOperateWnd* m_pOperate = nullptr;
  WNDPROC m_pfnOuterProc = nullptr;
  WNDPROC m_pfnInnerProc = nullptr;
};
