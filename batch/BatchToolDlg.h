#pragma once
// What the batch tool dialogs share (renewing from local items, renewing from other items of
// the shop, the picture replacement): a resizable dialog that is also its own worker, with a
// manual-reset event (the stop signal of its buttons) and a zero-filled job area. The report
// takes the place of the template's hidden placeholder; the progress bar and the two row
// buttons start hidden; the one-shot timer lists the targets.
//
// The report and the controls belong to the dialog's thread: the worker reaches them only
// through requests it sends (Ask), which the closing's pumping wait still serves. The
// progress bar, the report's redraw and its row count are served here, the tool's own
// requests by the tool (OnToolRequest, numbered from kToolRequest).

#include <atomic>

#include "batch/BatchToolDialogIds.h"
#include "foundation/WorkThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ResizeDialog.h"

class CGoodsReportCtrlBase;

class CBatchToolDlg : public CXTPResizeDialog, public CWorkThread {
 public:
  ~CBatchToolDlg() override;

  BOOL IsWorking() const { return m_bRunning.load() != 0; }

  // The worker's requests served here; a tool numbers its own from kToolRequest.
  enum ToolRequest { kProgressShow, kProgressStep, kProgressHide, kRedrawOff, kRedrawOn, kRowCount, kToolRequest };

 protected:
  CBatchToolDlg(UINT templateId, CWnd* pParent);

  // The report made in the placeholder's place, set up without a check column; its window
  // goes with the dialog's, after the worker has ended (the tool keeps the object).
  template <class Report>
  void CreateReport(Report& report) {
    report.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, ReportPlace(), this, IDC_BATCHTOOL_REPORT);
    report.SetUp(0, 0);
    m_pToolReport = &report;
  }
  // After the tool's own controls: the progress bar and the row buttons hidden, the report
  // sized with the dialog, the listing timer set, the event made and the worker started.
  void StartTool();
  // A job posted to the worker, marked running; FALSE when it could not be posted.
  BOOL StartJob(ULONG_PTR job);
  // A job's button clicked while a job runs asks that job to stop: TRUE then, and the click
  // does nothing more.
  BOOL StopRunningJob();
  bool Cancelled() const;
  LRESULT Ask(int request, WPARAM index = 0, void* data = nullptr);

  // A request of the tool's own, served on the dialog's thread.
  virtual LRESULT OnToolRequest(int request, int index, void* data) = 0;

  // The worker ends (its requests served meanwhile) before the report goes.
  void OnDestroy();

  std::atomic<int> m_bRunning{0};
  OVERLAPPED m_jobArea{};  // the job's block; never read

  DECLARE_MESSAGE_MAP()

 private:
  CRect ReportPlace();
  CProgressCtrl m_progress;
  HANDLE m_hCancelEvent = nullptr;
  CGoodsReportCtrlBase* m_pToolReport = nullptr;  // NULL once its window is gone
  LRESULT OnWorkerRequest(WPARAM wParam, LPARAM lParam);
};
