/*
 * Fetches the update list over HTTPS and brings the program folder in line with it, in two jobs on
 * worker threads. The first parses the list into m_pFileList and posts the second, which checks
 * the entries, downloads changed files into staging, verifies their digests and only then lets
 * CUpdateInstall replace the installed ones. m_listMutex guards the tree, the cancel event ends
 * transfers and stops the work between entries, and m_done, m_total and m_current feed the
 * progress bars.
 */
#include "updater/UpverkWork.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "foundation/WorkThread.h"
#include "foundation/XmlTree.h"
#include "platform/ui/UiMessages.h"
#include "updater/UpdateFileList.h"
#include "updater/UpdateInstall.h"

namespace {

// The list comes whole within this time or not at all.
constexpr DWORD kListWaitMs = 60000;
// Levels an update list may nest; the vendor's lists have four.
constexpr int kMaxListDepth = 32;

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

}  // namespace

// The plan holds one of these for each child of "files", passed-over ones too, so an entry's index
// in the plan is its position in the list and also its staged file's number.
struct CUpverkWork::PlannedEntry {
  CUpdateEntry entry;
  CString relative;      // checked path below the program folder
  bool install = false;  // the file changes
};

CUpverkWork::CUpverkWork(const CUpverkSettings& settings)
    : m_hCancelEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)), m_settings(settings) {}

CUpverkWork::~CUpverkWork() {
  StopWork();
  if (m_hCancelEvent) CloseHandle(m_hCancelEvent);
  std::lock_guard<std::mutex> lock(m_listMutex);
  FreeXmlNodePtr(m_pFileList);
  m_pFileList = nullptr;
}

// Accepts https addresses alone and writes the outputs only on success. With "host:8443/a.xml"
// after the scheme, host is "host", path "/a.xml" and port 8443; without a port the result is 0,
// and without a slash the path is "/". A user name or a bracketed IPv6 address is refused, since
// '@' and '[' are not host characters.
BOOL CUpverkWork::SplitUrl(const CString& address, CString& host, CString& path, int& port) {
  std::string text = address.GetString();
  const std::string scheme = "https://";
  if (text.size() <= scheme.size() || strncasecmp(text.c_str(), scheme.c_str(), scheme.size()) != 0) return FALSE;
  text.erase(0, scheme.size());
  size_t slash = text.find('/');
  std::string authority = text.substr(0, slash);
  std::string rest = slash == std::string::npos ? "/" : text.substr(slash);
  for (char c : rest)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F || c == '\\') return FALSE;
  std::string name = authority;
  int number = 0;
  size_t colon = authority.find(':');
  if (colon != std::string::npos) {
    name = authority.substr(0, colon);
    std::string digits = authority.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return FALSE;
    for (char c : digits) {
      if (c < '0' || c > '9') return FALSE;
      number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return FALSE;
  }
  if (name.empty()) return FALSE;
  for (char c : name)
    if (!IsHostChar(c)) return FALSE;
  host = name.c_str();
  path = rest.c_str();
  port = number;
  return TRUE;
}

BOOL CUpverkWork::StartWork() {
  DWORD idle = m_settings.inactivityMs;
  if (Init(nullptr, idle, idle, idle, "WinInet HTTP Async Sample") != 0) return FALSE;
  Start(2);
  return TRUE;
}

// The event is set first so that a running transfer ends, then one job is posted for each thread
// to wake those waiting for work. The wait has no time limit: a thread inside Commit finishes or
// rolls back before the session is closed.
void CUpverkWork::StopWork() {
  if (m_hCancelEvent) SetEvent(m_hCancelEvent);
  if (m_phThreads) {
    m_bRunning = 0;
    for (int i = 0; i < m_nThreadCount; ++i) PostWork(0, 0, nullptr);
    // A job may be sending to this thread's windows: they are served while it finishes.
    for (int i = 0; i < m_nThreadCount; ++i)
      if (m_phThreads[i]) WaitThreadWithMessagePump(m_phThreads[i], INFINITE);
    StopAll();
  }
  CloseSession();
}

void CUpverkWork::SetWindows(HWND totalBar, HWND fileBar, HWND status) {
  m_hTotalBar = totalBar;
  m_hFileBar = fileBar;
  m_hStatus = status;
}

void CUpverkWork::ClearWindows() {
  m_hTotalBar = nullptr;
  m_hFileBar = nullptr;
  m_hStatus = nullptr;
  m_current = 0;
}

BOOL CUpverkWork::IsCancelled() const {
  return m_hCancelEvent && WaitForSingleObject(m_hCancelEvent, 0) == WAIT_OBJECT_0;
}

void CUpverkWork::SendToWindow(const std::atomic<HWND>& window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HWND hwnd = window.load()) ::SendMessage(hwnd, message, wParam, lParam);
}

// SendMessage returns only after the window has handled the text, so the pointer into the caller's
// string stays valid long enough.
void CUpverkWork::SetStatus(const CString& text) {
  SendToWindow(m_hStatus, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

void CUpverkWork::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  if (code == UPVERK_JOB_FETCH_LIST) FetchVersionFile();
  else if (code == UPVERK_JOB_PROCESS_LIST) ProcessFileList();
}

HttpRequestParam CUpverkWork::MakeRequest(const CString& address, BOOL* ok) const {
  HttpRequestParam r;
  int port = 0;
  *ok = SplitUrl(address, r.host, r.path, port);
  r.method = HTTP_METHOD_GET;
  r.port = port;
  r.https = 1;
  r.httpsOnly = 1;  // a redirect to plain http fails too
  r.caFile = m_settings.caFile;
  r.maxReplyBytes = m_settings.maxReplyBytes;
  r.cancelEvent = m_hCancelEvent;
  return r;
}

void CUpverkWork::FetchVersionFile() {
  BOOL ok = FALSE;
  HttpRequestParam r = MakeRequest(m_listAddress, &ok);
  r.timeout = kListWaitMs;
  r.maxReplyBytes = std::min<uint64_t>(r.maxReplyBytes, kMaxUpdateListBytes);  // a longer list fails as it arrives
  HttpTransfer* t = ok && !IsStopped() ? AcquireTransfer(r) : nullptr;
  int waited = t ? RunTransfer(t, 1) : -1;
  // The reply buffer belongs to the transfer, so the list is parsed before ReleaseTransfer.
  BOOL parsed = waited == 0 && HttpTransferSucceeded(t) &&
                OnVersionFileReceived(t->data.replyBuffer, t->data.replyLength);
  ReleaseTransfer(t);
  if (parsed) PostWork(UPVERK_JOB_PROCESS_LIST, 0, nullptr);
  else if (!IsCancelled()) OnUpdateFailed(UPVERK_LIST_FAILED);
}

BOOL CUpverkWork::OnVersionFileReceived(const char* data, DWORD length) {
  tag_XMLElement* root = ReadUpdateList(data, length);
  if (!root) return FALSE;
  std::lock_guard<std::mutex> lock(m_listMutex);
  FreeXmlNodePtr(m_pFileList);
  m_pFileList = root;
  return TRUE;
}

// The lock is held through the downloads and the replacement, so the tree cannot be swapped or
// freed meanwhile. A list without "files" gives an empty plan and ends as a finished update.
void CUpverkWork::ProcessFileList() {
  CString folder = GetModuleDir();
  std::lock_guard<std::mutex> lock(m_listMutex);
  // A list is a few levels deep (the list, "files", an entry, its fields); one nested far
  // deeper is refused before anything is looked up in it.
  if (xmltree::Depth(m_pFileList, kMaxListDepth) > kMaxListDepth) {
    OnUpdateFailed(UPVERK_UPDATE_FAILED);
    return;
  }
  tag_XMLElement* totalNode = FindNodeByName(m_pFileList, "total_filesizes", TRUE, -1);
  // The value is in KB. It is widened before the multiplication because 4194304 KB already makes
  // 2^32 bytes, which 32 bits cannot hold.
  m_total = uint64_t(xmltree::ReadUnsigned32(totalNode ? totalNode->value : nullptr)) * 1024;
  m_done = 0;
  tag_XMLElement* files = FindNodeByName(m_pFileList, "files", FALSE, -1);
  std::vector<PlannedEntry> plan;
  if (files && !PlanUpdate(files, folder, plan)) {
    OnUpdateFailed(UPVERK_UPDATE_FAILED);
    return;
  }
  CUpdateInstall install(folder, [this](const std::string& from, const std::string& to) {
    return MoveInstalledFile(from, to) != FALSE;
  });
  if (!DownloadPlanned(plan, install)) {
    if (!IsCancelled()) OnUpdateFailed(UPVERK_UPDATE_FAILED);
    return;
  }
  // Once the replacement begins it is finished or rolled back whatever the user presses.
  if (install.Count() && !install.Commit()) {
    OnUpdateFailed(UPVERK_UPDATE_FAILED);
    return;
  }
  install.Discard();
  Finish();
}

// The whole list is checked before anything is downloaded, so one bad entry refuses the update
// with no installed file touched. An entry with a path but no address fails in SplitUrl.
BOOL CUpverkWork::PlanUpdate(tag_XMLElement* files, const CString& folder, std::vector<PlannedEntry>& plan) {
  for (tag_XMLElement* node = files->firstChild; node; node = node->nextSib) {
    PlannedEntry p;
    p.entry = ReadUpdateEntry(node);
    if (p.entry.NamesFile()) {
      CString host, path;
      int port = 0;
      if (!SplitUrl(p.entry.url, host, path, port) || !CheckLocalPath(folder, p.entry.localpath, &p.relative))
        return FALSE;
      p.install = NeedsDownload(p.entry, GetFileMD5String(folder + p.relative));
      // A file that would be installed unverified is refused with the list.
      if (p.install && p.entry.md5.IsEmpty()) return FALSE;
    }
    plan.push_back(p);
  }
  return TRUE;
}

BOOL CUpverkWork::DownloadPlanned(const std::vector<PlannedEntry>& plan, CUpdateInstall& install) {
  // With nothing to install, Prepare is skipped and no file is queued; ProcessFileList then leaves
  // out Commit, which returns false without a prepared staging folder.
  bool any = false;
  for (const PlannedEntry& p : plan) any = any || p.install;
  if (any && !install.Prepare()) return FALSE;
  for (size_t i = 0; i < plan.size(); ++i) {
    const CUpdateEntry& e = plan[i].entry;
    if (IsCancelled()) return FALSE;
    CString status;
    status.Format("下载%s文件 %lu (KB)字节", e.name.GetString(), static_cast<unsigned long>(e.sizeKb));
    SetStatus(status);
    SendToWindow(m_hFileBar, PBM_SETPOS, 0, 0);
    m_current = uint64_t(e.sizeKb) * 1024;
    if (!e.NamesFile()) continue;
    if (plan[i].install) {
      CString staged = install.StagedFile(i);
      if (!DownloadFile(staged, e.url)) return FALSE;
      if (xmltree::AsciiCompareNoCase(GetFileMD5String(staged), e.md5) != 0) return FALSE;
      install.Add(i, plan[i].relative);
    }
    // Up-to-date files count as well: after a first, unchanged file of 300 KB, m_done is 307200
    // and the next file's progress starts from there.
    m_done += uint64_t(e.sizeKb) * 1024;
  }
  return !IsCancelled();
}

BOOL CUpverkWork::DownloadFile(const CString& localPath, const CString& address) {
  BOOL ok = FALSE;
  HttpRequestParam r = MakeRequest(address, &ok);
  r.outputFile = localPath;
  r.timeout = 0;  // a file takes as long as it keeps moving (the session's inactivity limit)
  HttpTransfer* t = ok && !IsStopped() ? AcquireTransfer(r) : nullptr;
  int waited = t ? RunTransfer(t, 1) : -1;
  BOOL done = waited == 0 && HttpTransferSucceeded(t);
  ReleaseTransfer(t);
  return done;
}

void CUpverkWork::OnTransferProgress(HttpTransfer*, DWORD receivedSoFar) { OnProgress(receivedSoFar); }

// The size is copied once because ClearWindows may set m_current to 0 from the window's thread. A
// size of 0 leaves both bars alone.
void CUpverkWork::OnProgress(uint64_t received) {
  uint64_t current = m_current;
  if (!current) return;
  CUpdateProgress p = ComputeProgress(received, m_done, m_total, current);
  if (p.overall >= 0) SendToWindow(m_hTotalBar, PBM_SETPOS, WPARAM(p.overall), 0);
  SendToWindow(m_hFileBar, PBM_SETPOS, WPARAM(p.file), 0);
}

// Each forward move of Commit comes through here, and FALSE makes it roll back; the roll back
// itself calls rename directly.
BOOL CUpverkWork::MoveInstalledFile(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

// The bars are set to 100 here because no transfer may have run, as when every file was up to
// date.
void CUpverkWork::Finish() {
  SendToWindow(m_hTotalBar, PBM_SETPOS, 100, 0);
  SetStatus("");
  SendToWindow(m_hFileBar, PBM_SETPOS, 100, 0);
  OnUpdateFinished();
}
