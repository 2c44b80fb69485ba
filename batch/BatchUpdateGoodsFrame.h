#pragma once
// CBatchUpdateGoodsFrame: the batch editor, "批量修改商品信息". The items the seller ticked are
// read from the local store into memory and listed in an item report; the editing views in the
// tabs below it change every loaded record through ApplyToAllGoods, and only the confirm
// button writes the changed records back, closes the window and tells the item lists to
// reload. Cancelling or closing it, by whatever road, discards every change after a question. Everything runs on
// the user-interface thread; the save loop dispatches pending messages after each item, and
// the saving state keeps them from applying edits, opening windows or closing the frame.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/TabControl.h"

class CBatchGoodsReportRecord;
class CBatchUpdateGoodsOperateWnd;
class CGoodsInfo;
class CGoodsReportCtrl;
struct BatchEditTabClass;

// The editing views' callback: changes the record in place and returns TRUE when it changed
// it; the view pointer is the view that asked, passed through unchanged.
typedef BOOL (*BatchGoodsCallback)(CGoodsInfo* goods, void* view);

class CBatchUpdateGoodsFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CBatchUpdateGoodsFrame)

 public:
  // The frame's states.
  enum State { kClean = 0, kEditsPending = 1, kSaving = 2 };
  // The timer that loads the records once the window shows.
  enum { kLoadTimer = 130, kLoadDelayMs = 200 };
  // The report's context menu.
  enum Command : UINT {
    kFieldChooser = 32864,
    kGroupBox = 32865,
    kFilter = 32866,
    kShowDetail = 32867,
    kShowOriginal = 32868,
    kRestoreOriginal = 32869,
    kRemoveFromBatch = 32870,
  };
  // The message that tells the goods frame to reload a band's lists.
  enum { kReloadListsMessage = 0x3337 };

  CBatchUpdateGoodsFrame();
  ~CBatchUpdateGoodsFrame() override;

  // Copies the selection and the band (item_state) and starts the load timer.
  void SetGoodsList(const CArray<CGoodsNumIID>& ids, int band);
  // Runs the callback over every loaded record in the order of the selection; a record it
  // changed becomes "本地修改" and its row is refilled. Nothing while saving or while another
  // run is under way (a callback may run a modal dialog that pumps messages); afterwards the
  // frame has edits pending, whatever the callback answered. When the window went meanwhile
  // the run stops there and the object is deleted before it returns: the caller must not
  // touch the frame afterwards.
  void ApplyToAllGoods(BatchGoodsCallback callback, void* view);
  // Writes every changed record, then closes the window and has the goods frame reload the
  // band. A write that fails is told in one box after the loop.
  void SaveAllChanges();
  // Refused while saving. Whoever closes the window (its cancel button, its own close, its
  // owner's, the exit, the session's end) asks first through WM_QUERYCLOSE.
  BOOL DestroyWindow() override;

  CGoodsInfo* FindGoods(CGoodsNumIID numIid);
  // Frees the first loaded record of the number and removes its slot.
  void RemoveGoods(CGoodsNumIID numIid);
  void FreeAllGoods();
  CBatchGoodsReportRecord* GetSelectedRecord();
  // A row for every loaded record, then one repopulation.
  void RefreshReport();

  int GetState() const { return m_nState; }
  // TRUE while ApplyToAllGoods runs.
  BOOL IsApplying() const { return m_bInApply; }
  int GetBand() const { return m_nBand; }
  const CArray<CGoodsNumIID>& GetIdList() const { return m_ids; }
  // The record slots: one per id (NULL when empty) until slots are removed.
  INT_PTR GetRecordCount() const { return m_records.GetSize(); }
  CGoodsInfo* GetRecordAt(INT_PTR index) const { return m_records[index]; }
  CGoodsReportCtrl* GetReport() const { return m_pReport; }
  CXTPTabControl& GetTabCtrl() { return m_wndTab; }
  CBatchUpdateGoodsOperateWnd* GetOperateWnd() const { return m_pOperate; }
  CMenu& GetContextMenu() { return m_menu; }

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  void PostNcDestroy() override;

  // The listed class of a tab (BatchEditTabs.h); NULL: the tab is skipped.
  virtual const BatchEditTabClass* FindTabClass(const char* className) const;
  void CreateEditTabs();
  // A view tab from the class; FALSE when the view could not be made.
  BOOL AddEditTab(const BatchEditTabClass& tab, LPCSTR caption);
  // A sub-frame tab from the class, given its mode first (none below 0).
  BOOL AddFrameTab(const BatchEditTabClass& tab, LPCSTR caption, int mode);

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  // The size the frame opens at: the list and the tallest tab page whole where the work area
  // allows.
  void OpenAtFittingSize();
  int TallestTabPage();
  void OnTimer(UINT_PTR nIDEvent);
  // With edits pending the seller is asked whether to discard them: TRUE only on his yes.
  LRESULT OnQueryClose(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  void OnReportDblClick(NMHDR* pNotifyStruct, LRESULT* pResult);
  void OnReportRClick(NMHDR* pNotifyStruct, LRESULT* pResult);
  void OnToggleFieldChooser();
  void OnToggleGroupBox();
  void OnToggleFilter();
  void OnShowDetail();
  void OnShowOriginal();
  void OnRestoreOriginal();
  void OnRemoveFromBatch();

  void LoadGoods();
  void BuildContextMenu();
  // The stored record of the first selected row, read afresh; FALSE when none could be read.
  BOOL ReadSelectedOriginal(CGoodsInfo& fresh);
  void ShowProgress(INT_PTR count);
  void HideProgress();
  // What the window's destruction releases: the loaded records, the report, the bar.
  void ReleaseParts();
  void TellSaveFailures(int failed, const CStringArray& titles);
  // Saving or applying: the records must stay as they are.
  BOOL IsBusy() const { return m_nState == kSaving || m_bInApply; }

  CXTPSplitterWnd m_wndSplitter;
  CGoodsReportCtrl* m_pReport = nullptr;
  CXTPTabControl m_wndTab;
  CBatchUpdateGoodsOperateWnd* m_pOperate = nullptr;
  CArray<CGoodsNumIID> m_ids;
  CArray<CGoodsInfo*> m_records;
  int m_nBand = 0;
  int m_nState = kClean;
  CMenu m_menu;

 private:
  // While SaveAllChanges or ApplyToAllGoods runs, the window may go (its owner, the main
  // window, is destroyed by a message the loop or a callback's dialog dispatches): the object
  // then stays until the loop has ended.
  BOOL m_bInSave = FALSE;
  BOOL m_bInApply = FALSE;
  BOOL m_bWindowGone = FALSE;
};

// Opens a batch editor over the items of the band, owned by the application's main window:
// the new frame, or NULL when its window could not be made (the frame is gone then).
CBatchUpdateGoodsFrame* OpenBatchUpdateGoodsFrame(const CArray<CGoodsNumIID>& ids, int band);
