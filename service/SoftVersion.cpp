// The version notice: read after every start and on the seller's request; it offers a newer
// release, shows an announcement or puts the running release out of service, and may start
// the updater. The notice comes over plain HTTP without any proof of its sender, so its
// address is opened only as a web address and its numbers are taken only within bounds.
#include "service/SoftVersion.h"

#include "foundation/NotifyContext.h"
#include "foundation/XmlTree.h"
#include "platform/base/Profile.h"
#include "platform/shell/Process.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/Wnd.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "service/ShellOpen.h"
#include "service/TBService.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace {

const char kNoticeHeaders[] =
    "Accept: * /*\r\nContent-Type: application/x-www-form-urlencoded\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

CString ReadSetting(const char* key, const CString& fallback, const char* ini) {
  char value[1024] = {};
  GetPrivateProfileString("update", key, "", value, sizeof value, ini);
  return value[0] ? CString(value) : fallback;
}

// A positive number of milliseconds up to a minute, all digits; 0 otherwise.
int ReadPause(const char* text) {
  if (!text || !*text || strlen(text) > 5) return 0;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return 0;
  int value = atoi(text);
  return value > 0 && value <= 60000 ? value : 0;
}

bool IsWebAddress(const CString& url) {
  return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

// The notice's address goes to the browser only as a web address: a local file or any other
// scheme named by an unauthenticated notice would be opened by the desktop's opener.
void OpenNoticeUrl(const CString& url) {
  if (IsWebAddress(url)) ShellOpen(url);
}

HttpRequestParam MakeGet(const CString& address, HANDLE cancel, HttpRequestCallback callback,
                         void* userData) {
  HttpRequestParam r;
  r.method = HTTP_METHOD_GET;
  SplitUrl(address, r.host, r.port, r.path, r.https);
  r.timeout = 300000;
  r.cancelEvent = cancel;
  r.headers = kNoticeHeaders;
  r.callback = callback;
  r.userData = userData;
  return r;
}

// A task dialog of the notice: no owner (it is shown from a pool thread); the result.
int ShowNotice(const char* title, const char* instruction, const CSoftVersionNotice& notice,
               bool withLater, const char* openText) {
  CXTPTaskDialog dialog;
  dialog.SetWindowTitle(title);
  dialog.SetMainIcon(TD_WARNING_ICON);
  dialog.SetMainInstruction(instruction);
  dialog.SetContent(notice.content);
  dialog.SetFooter(notice.url);
  dialog.SetUseCommandLinks(TRUE);
  dialog.AddButton("运行自动升级", SOFT_VERSION_RUN_UPDATER);
  dialog.AddButton(openText, SOFT_VERSION_OPEN_URL);
  if (withLater) dialog.AddButton("以后再提醒", SOFT_VERSION_LATER);
  return int(dialog.DoModal());
}

void ActOnNoticeResult(CTBService* service, int result, const CSoftVersionNotice& notice) {
  if (result == SOFT_VERSION_OPEN_URL) OpenNoticeUrl(notice.url);
  else if (result == SOFT_VERSION_RUN_UPDATER) service->RunAutoUpdater();
}

// State "close": the release is out of service. No new transfer starts from here on; the
// program ends whatever the seller chooses, through its own exit road so the databases and
// the log close.
void CloseRelease(CTBService* service, const CSoftVersionNotice& notice) {
  service->SetStopped();
  CWnd* main = GetServiceHost().MainFrame();
  HWND mainWnd = main ? main->m_hWnd : nullptr;
  if (mainWnd) EnableWindow(mainWnd, FALSE);
  int result = ShowNotice("重要提醒", "当前版本Zarvik网店管理软件停止使用", notice, false, "了解详情");
  if (mainWnd) EnableWindow(mainWnd, TRUE);
  int updaterStarted = 0;
  if (result == SOFT_VERSION_OPEN_URL) OpenNoticeUrl(notice.url);
  else if (result == SOFT_VERSION_RUN_UPDATER) updaterStarted = service->RunAutoUpdater();
  if (!updaterStarted) GetServiceHost().ExitProgram();  // the updater's start already left
}

void ActOnNotice(CSoftVersionParam& param, const CSoftVersionNotice& notice) {
  CTBService* service = param.service;
  if (notice.blockVerification) service->SetVerified(1);
  if (notice.netSleepTime > 0) CTransportContext::Get().netSleepTime = notice.netSleepTime;
  if (notice.state == "close") {
    CloseRelease(service, notice);
  } else if (notice.state == "warn") {
    ActOnNoticeResult(service, ShowNotice("重要提醒", "Zarvik网店管理软件公告", notice, true, "了解详情"),
                      notice);
  } else if (notice.state == "open") {
    // Any other version is offered, an older one too (a release may be withdrawn).
    if (notice.version != GetServiceHost().BuildId()) {
      ActOnNoticeResult(service,
                        ShowNotice("升级提醒", "发现Zarvik网店管理软件新版本", notice, true, "下载新版本"),
                        notice);
    } else if (param.asked) {
      MessageBox(nullptr, "你当前的版本已经是最新版本！", AfxGetAppName(), MB_OK | MB_ICONINFORMATION);
    }
  }
}

}  // namespace

CSoftVersionSettings CSoftVersionSettings::FromIni(const char* iniPath) {
  CSoftVersionSettings s;
  s.noticeAddress = ReadSetting("noticeurl", s.noticeAddress, iniPath);
  s.updateListAddress = ReadSetting("updatelisturl", s.updateListAddress, iniPath);
  s.stopPictureAddress = ReadSetting("stoppictureurl", s.stopPictureAddress, iniPath);
  s.counterAddress = ReadSetting("counterurl", s.counterAddress, iniPath);
  return s;
}

CSoftVersionNotice ReadSoftVersionNotice(tag_XMLElement* root) {
  CXMLElement nav(root);
  auto value = [&](const char* name) {
    const char* v = nav.GetEnumValue(name, 15);
    return CString(v ? v : "");
  };
  CSoftVersionNotice notice;
  notice.version = value("version");
  notice.state = value("state");
  notice.url = value("url");
  notice.content = value("content");
  notice.blockVerification = value("platfromblockneetsverification") == "true";
  notice.netSleepTime = ReadPause(value("netsleeptime"));
  return notice;
}

CSoftVersionSettings CTBService::GetSoftVersionSettings() const {
  std::lock_guard<std::mutex> lock(m_softVersionLock);
  return m_softVersion;
}

void CTBService::SetSoftVersionSettings(const CSoftVersionSettings& settings) {
  std::lock_guard<std::mutex> lock(m_softVersionLock);
  m_softVersion = settings;
}

int32_t CTBService::CheckSoftVersion(int asked, CNotifyContext* notify) {
  auto* param = new CSoftVersionParam;
  param->service = this;
  param->asked = asked;
  param->notify = notify;
  AddRefContext(notify);  // the check's own reference, released by the callback
  HANDLE cancel = notify ? notify->m_hCancelEvent : nullptr;
  HttpRequestParam r = MakeGet(GetSoftVersionSettings().noticeAddress, cancel, OnSoftVersionXml, param);
  // A request that is not queued has reached the callback already, which freed the block.
  return QueueRequest(r, 2);
}

int32_t OnSoftVersionXml(int32_t /*result*/, HttpTransferData* reply, void* userData) {
  auto* param = static_cast<CSoftVersionParam*>(userData);
  if (!param) return 0;
  tag_XMLElement* root = nullptr;
  CString errorText;
  // No reply, no XML or a wrong root: nothing is shown, also when the seller asked.
  if (reply && param->service->ParseResponse(reply, &root, errorText) == TOP_OK) {
    CXMLElement tree(root);
    tree.SetDestroyFlag(1);
    ActOnNotice(*param, ReadSoftVersionNotice(root));
  }
  NotifyAndReleaseContext(param->notify, WM_TASK_FINISHED);
  delete param;
  return 0;
}

int CTBService::RunAutoUpdater() {
  CString program = ProgramFolder() + UPDATER_FILE_NAME;
  CString commandLine = GetSoftVersionSettings().updateListAddress;
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcess(program, commandLine.GetBuffer(commandLine.GetLength()), nullptr, nullptr,
                     FALSE, 0, nullptr, nullptr, &startup, &process)) {
    MessageBox(nullptr, "运行自动升级程序(" UPDATER_FILE_NAME ")出错！", AfxGetAppName(),
               MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  // The wait also ends when the updater ends without ever becoming ready: it did not start.
  DWORD ready = WaitForInputIdle(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (ready != 0) return 0;
  GetServiceHost().ExitProgram();
  return 1;
}

// ---- requests that nothing issues ----------------------------------------------------------

int32_t CTBService::FetchStopPicture() {
  HttpRequestParam r = MakeGet(GetSoftVersionSettings().stopPictureAddress, nullptr, OnStopPicture, this);
  return QueueRequest(r, 2);
}

int32_t OnStopPicture(int32_t /*result*/, HttpTransferData* reply, void* /*userData*/) {
  if (!reply || reply->replyLength == 0 || reply->replyLength >= STOP_PICTURE_LIMIT) return 0;
  MessageBox(nullptr, "当前版本停止使用", AfxGetAppName(), MB_OK | MB_ICONINFORMATION);
  GetServiceHost().ExitProgram();
  return 0;
}

int32_t CTBService::VisitCounter() {
  HttpRequestParam r = MakeGet(GetSoftVersionSettings().counterAddress, nullptr, OnVisitCounter, nullptr);
  return QueueRequest(r, 2);
}

int32_t OnVisitCounter(int32_t, HttpTransferData*, void*) { return 0; }
