#pragma once
// CUpverkWork: the updater's worker. Two pool threads run its jobs: job 1 fetches the update
// file list, job 2 checks the whole list, downloads the changed files into staging, verifies
// each against its md5 and installs them all or none, keeping the window's two bars and its
// status line current. The window's side (CUpverkDlg) hears of the end through
// OnUpdateFinished and OnUpdateFailed, called on a worker thread.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/MultiWorkThread.h"
#include "transport/HttpTransfers.h"
#include "updater/UpverkSettings.h"

struct tag_XMLElement;

#define UPVERK_JOB_FETCH_LIST 1
#define UPVERK_JOB_PROCESS_LIST 2

// What failed, for OnUpdateFailed.
#define UPVERK_LIST_FAILED 1    // the list could not be fetched or read
#define UPVERK_UPDATE_FAILED 2  // the list was refused or a file failed; nothing changed

class CUpverkWork : public CMultiWorkThread, public CHttpTransfers {
 public:
  explicit CUpverkWork(const CUpverkSettings& settings);
  // Stops the work once more and frees the list.
  ~CUpverkWork() override;

  // An address "https://host[:port]/path" into its host, path (from its '/', "/" when
  // there is none) and port (0: the scheme's). FALSE for any other scheme or a malformed
  // host, port or path.
  static BOOL SplitUrl(const CString& address, CString& host, CString& path, int& port);

  void FetchVersionFile();
  // Parses the list (read as ISO-8859-1) and keeps it; FALSE when it is no XML.
  BOOL OnVersionFileReceived(const char* data, DWORD length);
  void ProcessFileList();
  // Downloads the address into the local file; TRUE when it came whole with a 2xx status.
  BOOL DownloadFile(const CString& localPath, const CString& address);
  void OnProgress(uint64_t received);

  const CString& ListAddress() const { return m_listAddress; }
  void SetListAddress(const CString& address) { m_listAddress = address; }

 protected:
  // Opens the session and starts the two threads; FALSE when the session cannot be had.
  BOOL StartWork();
  // Sets the cancel event, stops the threads (handling the calling thread's messages while it
  // waits, so a job that is sending to its windows finishes) and closes the session.
  void StopWork();
  void SetWindows(HWND totalBar, HWND fileBar, HWND status);
  // From now on nothing is sent to the window.
  void ClearWindows();
  BOOL IsCancelled() const;

  virtual void OnUpdateFinished() = 0;
  virtual void OnUpdateFailed(int what) = 0;
  // Each move of the replacement (UTF-8 paths); tests make one fail.
  virtual BOOL MoveInstalledFile(const std::string& from, const std::string& to);

  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
  void OnTransferProgress(HttpTransfer* transfer, DWORD receivedSoFar) override;

  HANDLE m_hCancelEvent;  // manual reset
  CUpverkSettings m_settings;
  CString m_listAddress;

 private:
  struct PlannedEntry;
  HttpRequestParam MakeRequest(const CString& address, BOOL* ok) const;
  // Checks every entry and plans the files to install; FALSE refuses the whole list.
  BOOL PlanUpdate(tag_XMLElement* files, const CString& folder, std::vector<PlannedEntry>& plan);
  // Downloads and verifies the planned files in list order; FALSE on a failure or cancel.
  BOOL DownloadPlanned(const std::vector<PlannedEntry>& plan, class CUpdateInstall& install);
  void Finish();
  void SendToWindow(const std::atomic<HWND>& window, UINT message, WPARAM wParam, LPARAM lParam);
  void SetStatus(const CString& text);

  std::mutex m_listMutex;
  tag_XMLElement* m_pFileList = nullptr;
  std::atomic<HWND> m_hTotalBar{nullptr};
  std::atomic<HWND> m_hFileBar{nullptr};
  std::atomic<HWND> m_hStatus{nullptr};
  std::atomic<uint64_t> m_total{0};
  std::atomic<uint64_t> m_done{0};
  std::atomic<uint64_t> m_current{0};
};
