#pragma once
// The window of a log-view upload task: the tasks that work on rows a batch tool staged in the
// user database (or on a range of the local items) rather than on items chosen in a list. It
// runs like the report view (its own user-interface thread, a worker thread, a semaphore of
// [system] tasknum slots and a stop event: UploadTaskFrameBase.h) but shows one time-stamped
// line per step in a rich edit log under the operate bar.
//
// The worker and the reply callbacks of the rows' requests reach the window only with
// SendMessage (the upload-step messages, wParam the row's index; 2026 with a text in wParam),
// so the log, the counts and the slot releases all happen on the window's thread.

#include <functional>

#include "platform/ui/RichEditCtrl.h"
#include "publishing/UploadTaskFrameBase.h"

class CNotifyContext;
class CTBService;
class CUploadTaskOutputOperateWnd;

enum : DWORD {
  OUTPUT_TASK_LOCAL_ITEMS = 0xF0000001,         // upload local items (a range of local_items)
  OUTPUT_TASK_SQUARE_LOCAL_PICTURES = 0xF0000008,  // "更新本地宝贝图片为1:1主图": no worker body
  OUTPUT_TASK_COPY_FROM_SOURCE = 0xF0000040,    // "翻新宝贝（A复制B）"
  OUTPUT_TASK_COPY_AND_DELETE_SOURCE = 0xF0000080,  // "翻新宝贝（A复制B后删除B）"
  OUTPUT_TASK_THREE_TO_FOUR_IMAGES = 0xF0000100,  // "添加和翻新宝贝3:4主图"
};

// wParam a text: the log gets it as a line; wParam NULL: the log is cleared.
#define WM_OUTPUT_LOG_TEXT 2026
#define OUTPUT_TASK_RESUME_TIMER 108
// The log passes this many lines only by being cleared.
#define OUTPUT_LOG_MAX_LINES 1000

class CUploadTaskOutputFrame : public CUploadTaskFrameBase {
 public:
  CUploadTaskOutputFrame();

  void SetTask(DWORD taskKind, const char* launchText);

  // ---- on the window's thread ----------------------------------------------------------------
  // The local time "YYYY-MM-DD hh:mm:ss mmm ", the text and a line break at the end of the log;
  // a log that passes OUTPUT_LOG_MAX_LINES lines is cleared.
  void AppendLogLine(const char* text);
  void ClearLog();
  int GetLogLineCount() const { return m_nLogLines; }
  CString GetLogText() const;
  CUploadTaskOutputOperateWnd* GetOperateWnd() const;

  // ---- for the worker (any thread) -----------------------------------------------------------
  // A line in the log, sent to the window's thread.
  void Log(const char* text);
  // The worker bodies of the kinds, and one that no kind starts.
  int RunLocalItemsUpload();
  int RunUpdateFromSelection(int deleteSource);
  int RunThreeToFourImages();
  int ReplaceMainPicturePath();

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_DYNCREATE(CUploadTaskOutputFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  // Also writes "任务完成" into the log.
  void OnTaskFinished() override;
  // The log line of an upload-step message; empty for one that writes none.
  CString StepLogLine(UINT message, WPARAM index, LPARAM lParam) const;

 private:
  // The rows of a worker body are counted before the first one starts (on the window's thread).
  void BeginRows(int count);
  void OnBeginRows(int count);
  // Every worker body: the rows counted, then for each row while a slot is free its context,
  // the row's step and the release with 12854.
  void RunRows(int count, const std::function<void(int, CNotifyContext*)>& step);
  // The five 3:4 addresses of a staged row, packed to the front; false with the reason when a
  // given path could not be used or uploaded (the row then sends nothing).
  bool ThreeToFourAddresses(CTBService& service, const CString paths[5], CNotifyContext* ctx,
                            CString images[5], CString& reason);

  CRichEditCtrl m_wndLog;
  int m_nLogLines = 0;
};

// Makes the log-view window: "【nick】title", overlapped, shown, on the calling thread (the
// owner may be NULL). NULL when the window cannot be created.
CUploadTaskOutputFrame* CreateUploadTaskOutputFrame(DWORD taskKind, const char* title, CWnd* owner,
                                                    const char* launchText);

// The worker's entry (its parameter is the window): the kind's body, then the running flag
// cleared; 0.
UINT OutputTaskThreadProc(LPVOID param);

// Called on the task's thread with every log-view window as it is made (NULL: nobody). The
// windows belong to threads of their own; tests find them with it.
using UploadTaskOutputObserver = std::function<void(CUploadTaskOutputFrame*)>;
void SetUploadTaskOutputObserver(UploadTaskOutputObserver observer);
