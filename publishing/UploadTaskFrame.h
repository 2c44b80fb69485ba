#pragma once
// The window of one upload task, owned by the task's own user-interface thread: the operate bar
// (row 0) over the task report (row 1), a worker thread that walks the items, a counting
// semaphore of [system] tasknum slots that bounds the items in flight and a manual-reset stop
// event (UploadTaskFrameBase.h holds what it shares with the log view).
//
// The worker and the reply callbacks of the items' requests reach the window only with
// SendMessage (the upload-step messages 12841 ... 12932, wParam the item's index), so every
// report change and every count happens on the window's thread. An item's slot is taken by
// the worker (WaitForFreeSlot) and given back by the item's completion (12854, the last
// release of its notify context). Each item's context holds its own duplicate of the stop
// event, so a transfer still in flight when the window goes keeps a valid cancel event.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "publishing/UploadTaskFrameBase.h"
#include "service/AntiTheftImageOptions.h"

#include <functional>

class CNotifyContext;
class CUploadTaskOperateWnd;
class CUploadTaskReportCtrl;

#define UPLOAD_TASK_FILL_TIMER 108
#define UPLOAD_TASK_RESUME_TIMER 109
// The item-list frame reloads the views of the list kind in wParam.
#define WM_GOODS_LIST_RELOAD 0x3337

class CUploadTaskFrame : public CUploadTaskFrameBase {
 public:
  CUploadTaskFrame();

  // The items and the kind: the result text and the column mask follow from the kind.
  void SetTask(const CArray<CGoodsNumIID>& items, int listKind, DWORD taskKind);
  void SetParamText(const char* text) { m_strParam = text; }
  void SetTaskValue(int value) { m_nTaskValue = value; }
  void SetLaunchText(const char* text) { m_strLaunchText = text ? text : ""; }

  // ---- for the worker (any thread) -----------------------------------------------------------
  // The item's row context (NewRowContext).
  CNotifyContext* NewItemContext(int index) { return NewRowContext(index); }
  // The per-item work of the kinds (the runner's own): each item takes a slot, gets a context
  // and reports through it; they return when every item was handed on or the task stopped.
  int RunItemTasks();
  int RunAntiTheftPictureTask();
  // The fission task: one new item per staged row of plugliebianitemstmp, in row order.
  int RunFissionTasks();

  const CArray<CGoodsNumIID>& GetItems() const { return m_items; }
  int GetListKind() const { return m_nListKind; }
  CString GetParamText() const { return m_strParam; }
  int GetTaskValue() const { return m_nTaskValue; }
  CString GetResultText() const { return m_strResultText; }
  int GetColumnMask() const { return m_nColumnMask; }

  // ---- on the window's thread ----------------------------------------------------------------
  void FillItemRows(const CArray<CGoodsNumIID>& items, int listKind);
  void FillFissionRows(int listKind);
  CUploadTaskReportCtrl* GetReport() const { return m_pReport; }
  CUploadTaskOperateWnd* GetOperateWnd() const { return m_pOperate; }

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_DYNCREATE(CUploadTaskFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  void OnReportDblClick(NMHDR* pNotifyStruct, LRESULT* pResult);
  // Also tells the item list to reload after a delete task.
  void OnTaskFinished() override;

 private:
  // ---- the per-item work (UploadTaskItems.cpp) -------------------------------------------
  struct CItemRun;
  // The texts of a description pass that found nothing to move, and whether the pass
  // reports its outcome as the item's result (the picture check).
  struct OnMoveText {
    const char* wapNothing;
    const char* pcNothing;
    bool successReport;
  };
  bool PrepareItemRun(CItemRun& run);
  void CopyTemplateProduct(CItemRun& run, const CString& productId);
  void RunItemStep(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid);
  int MoveDescPass(CItemRun& run, CNotifyContext* ctx, bool wap, bool fitted, OnMoveText texts,
                   int failureGoesOn);
  bool MoveDescPictures(CItemRun& run, CNotifyContext* ctx);
  bool MoveDescBeforePublish(CItemRun& run, CNotifyContext* ctx);
  void UploadMainPicture(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid);
  void SwapMainPicture(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid);
  void CheckDescPictures(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid);
  bool MoveLocalDescPictures(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid);

  CUploadTaskReportCtrl* m_pReport = nullptr;
  CArray<CGoodsNumIID> m_items;
  int m_nListKind = 0;
  CString m_strResultText;
  int m_nColumnMask = 7;
  CString m_strParam = "0";
  int m_nTaskValue = 0;
};

// Makes the task window: "【nick】title", overlapped, shown, on the calling thread (the owner
// may be NULL). NULL when the window cannot be created.
CUploadTaskFrame* CreateUploadTaskFrame(DWORD taskKind, const char* title, int listKind,
                                        const CArray<CGoodsNumIID>& items, CWnd* owner, const char* paramText,
                                        int taskValue, const char* launchText);

// The anti-theft options of the launch text: the children of its "xmlparams" element (up to
// 15 levels deep); an unparsable text leaves every option 0 or empty.
CAntiTheftImageOptions ReadAntiTheftOptions(const char* launchText);

// The worker's entry (its parameter is the task window); 0.
UINT UploadTaskThreadProc(LPVOID param);

// The per-item work the worker runs in place of the window's own runners (NULL: the window's
// own). Tests script items with it.
using UploadTaskRunner = std::function<int(CUploadTaskFrame*)>;
void SetUploadTaskRunner(UploadTaskRunner runner);
