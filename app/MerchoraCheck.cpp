// merchora_check: the program's start-up and a seller's day, run offscreen, end to end,
// against the demo marketplace. It starts `fake_gateway --demo` (beside this program) on
// 127.0.0.1, makes a fresh program folder of its own whose settings point at it, fetches an
// authorisation code as a browser would (the authorisation page, its "授权" link, the maker's
// page), types the code into the code dialog, presses "开始" and waits for the main frame;
// then walks the seller's day through the program's windows (CSellersDay) and its tools
// (CToolsDay), exits, starts again through the stored-logins dialog, finds the day's work
// listed and the service that was running running again, and exits again. Every window is
// written as a PNG. It prints "check: OK" and returns 0, or names the failing step and
// returns 1; past its time limit it ends itself, so it never hangs. Each window a command
// opens must come up in front with the keyboard; with --desktop the walk runs on the display
// and window manager it is given instead of offscreen.
#include <curl/curl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app/CheckSupport.h"
#include "app/DemoMarket.h"
#include "app/SellersDay.h"
#include "app/ToolsDay.h"
#include "platform/base/FileApi.h"
#include "platform/base/Profile.h"
#include "platform/shell/ShellExecute.h"
#include "platform/ui/RibbonBar.h"  // SC_CLOSE
#include "platform/ui/UiApp.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/UiTesting.h"
#include "shell/LoginDialogs.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ProgramRun.h"
#include "tests/fakes/FakeReplyXml.h"

namespace fs = std::filesystem;

namespace {

// A guard against a hang of the whole day: far past a healthy walk on a slow machine, and
// inside ctest's 600 s, so that a hang is named by its step.
const int kTimeLimitSeconds = 570;

std::string ExecutableFolder() {
  char path[4096] = {0};
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string p(path, size_t(n));
  return p.substr(0, p.rfind('/') + 1);
}

// Starts the demo marketplace and reads its port from its first line.
int StartFake(const std::string& program, pid_t* pid) {
  int out[2];
  if (pipe(out) != 0) Fail("no pipe");
  *pid = fork();
  if (*pid < 0) Fail("cannot fork");
  if (*pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(program.c_str(), program.c_str(), "--demo", static_cast<char*>(nullptr));
    _exit(127);
  }
  SetFakeProcess(*pid);
  close(out[1]);
  FILE* in = fdopen(out[0], "r");
  char line[512];
  int port = 0;
  while (!port && fgets(line, sizeof line, in)) {
    const char* at = strstr(line, "127.0.0.1:");
    if (at) port = atoi(at + 10);
  }
  // The fake's later lines are read and dropped, so it never blocks on a full pipe.
  std::thread([in] {
    char rest[512];
    while (fgets(rest, sizeof rest, in)) {
    }
    fclose(in);
  }).detach();
  if (!port) Fail("fake_gateway --demo printed no port");
  return port;
}

std::string Unescape(std::string s) {
  for (size_t at; (at = s.find("&amp;")) != std::string::npos;) s.replace(at, 5, "&");
  return s;
}

// The authorisation page, its grant link, and the code the maker's page shows.
std::string FetchCode(const std::string& base, const std::string& address) {
  std::string page = HttpGet(address, false);
  std::string grant = Unescape(fakes::TextBetween(page, "id=\"grant\" href=\"", "\""));
  if (grant.empty()) Fail("the authorisation page has no grant link");
  std::string shown = HttpGet(base + grant, true);
  std::string code = fakes::TextBetween(shown, "<code id=\"code\">", "</code>");
  if (code.empty()) Fail("the maker's page shows no code");
  return code;
}

// The seller's hands act on the dialog's own thread once its modal loop runs.
std::function<void(HWND, UINT)> g_act;
std::map<HWND, UINT> g_pending;

void Hands(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(hwnd, id);
  UINT dialogId = g_pending[hwnd];
  g_pending.erase(hwnd);
  if (g_act) g_act(hwnd, dialogId);
}

// The seller's hands on each login dialog, once its modal loop runs.
void LendHands() {
  SetLoginDialogHook([](CDialog& dialog, UINT id) {
    g_pending[dialog.m_hWnd] = id;
    ::SetTimer(dialog.m_hWnd, 0x4A11, 1, &Hands);
  });
}

// One start of the program: the login dialog acted on, then, with a main frame, the work
// done in it; false when the start-up ended without a main frame.
bool RunOnce(const std::function<void(HWND, UINT)>& act, const std::string& frameName,
             const std::function<void(CMerchoraApp&)>& work) {
  CMerchoraApp app;
  g_act = act;
  LendHands();
  BOOL started = app.InitInstance();
  SetLoginDialogHook(nullptr);
  g_act = nullptr;
  if (started) {
    Step("login: main frame shown");
    // What the program's loop would do before the seller sees the frame: the panes fill on
    // their first show and the bars update when the thread is idle.
    UiPumpFor(300);
    AfxIdleUpdateWindow(app.GetMainFrame());
    UiPumpFor(300);
    Png(app.GetMainFrame()->m_hWnd, frameName);
    work(app);
    app.GetMainFrame()->DestroyWindow();
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  Step("exit");
  app.ExitInstance();
  return started;
}

// The desktop's close on the main frame once it is up; where a tray keeps the program (the close
// only hides the frame there) the tray menu's exit follows.
void CloseMainFrameWhenUp(HWND, UINT, UINT_PTR id, DWORD) {
  static bool closed = false;
  CWnd* frame = g_pMerchoraApp ? g_pMerchoraApp->GetMainFrame() : nullptr;
  if (!frame || !::IsWindow(frame->m_hWnd)) return;
  if (!closed) {
    if (!::IsWindowVisible(frame->m_hWnd)) return;
    closed = true;
    ::PostMessage(frame->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  ::KillTimer(nullptr, id);
  ::PostMessage(frame->m_hWnd, WM_EXIT_PROGRAM, 0, 0);
}

// The program's own run, as `merchora` runs it: the application object made and ended inside
// the run, the stored login, the main frame closed as the desktop closes it, the loop's end and
// the exit. Its status must be 0 and no crash dump written.
void RunAsTheProgramAndClose(int argc, char** argv, const std::string& folder) {
  g_act = [](HWND dialog, UINT id) {
    if (id != IDD_DB_USER_LOGIN) Fail("expected the stored-logins dialog, got dialog " + std::to_string(id));
    Click(dialog, IDOK);
    ::SetTimer(nullptr, 0, 200, &CloseMainFrameWhenUp);
  };
  LendHands();
  int status = RunMerchoraProgram(argc, argv);
  SetLoginDialogHook(nullptr);
  g_act = nullptr;
  if (status != 0) Fail("the program's run ended with status " + std::to_string(status));
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder + "log", error))
    if (entry.path().extension() == ".dmp") Fail("the program's exit wrote a crash dump: " + entry.path().string());
}

}  // namespace

int main(int argc, char** argv) {
  // With --desktop the day is walked on the display the check was given, under its window
  // manager, which then decides which window is in front.
  bool desktop = argc > 1 && std::strcmp(argv[1], "--desktop") == 0;
  if (!desktop) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartWatchdog(kTimeLimitSeconds);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::string here = ExecutableFolder();

  Step("start fake_gateway --demo");
  std::string fake = here + "fake_gateway";
  if (access(fake.c_str(), X_OK) != 0) fake = here + "../tests/fakes/fake_gateway";
  pid_t fakePid = 0;
  int port = StartFake(fake, &fakePid);
  std::string base = "http://127.0.0.1:" + std::to_string(port);
  CDemoMarket market(port);

  Step("fresh program folder");
  char folderTemplate[] = "/tmp/merchora-check-XXXXXX";
  if (!mkdtemp(folderTemplate)) Fail("cannot make a program folder");
  std::string folder = std::string(folderTemplate) + "/";
  std::string pictures = getenv("MERCHORA_PNG_DIR") ? getenv("MERCHORA_PNG_DIR") : folder + "png";
  setenv("MERCHORA_PNG_DIR", pictures.c_str(), 1);
  SetModuleFileNameOverride((folder + "merchora").c_str());
  std::string ini = folder + "tbsystem.ini";
  for (const char* key : {"relay_host0", "relay_host1", "relay_host2", "fixed_host", "kep_host", "mock_host"})
    WritePrivateProfileString("gateway", key, "127.0.0.1", ini.c_str());
  for (const char* key : {"port", "https_port", "mock_port"})
    WritePrivateProfileString("gateway", key, std::to_string(port).c_str(), ini.c_str());
  // The demo marketplace speaks plain http on loopback, and serves its pictures there:
  // chosen here, never the default.
  WritePrivateProfileString("system", "https", "0", ini.c_str());
  WritePrivateProfileString("system", "allow_loopback_pictures", "1", ini.c_str());
  WritePrivateProfileString("gateway", "authorize_url", (base + "/authorize").c_str(), ini.c_str());
  WritePrivateProfileString("gateway", "redirect_url", (base + "/maker/authcode").c_str(), ini.c_str());
  // The maker's servers too: the check reaches nothing outside this machine.
  WritePrivateProfileString("update", "noticeurl", (base + "/soft/soft_version_20250321.xml").c_str(), ini.c_str());
  WritePrivateProfileString("update", "updatelisturl", (base + "/soft/update/filelist.xml").c_str(), ini.c_str());
  WritePrivateProfileString("update", "stoppictureurl", (base + "/soft/stop.gif").c_str(), ini.c_str());
  WritePrivateProfileString("update", "counterurl", (base + "/count.asp").c_str(), ini.c_str());

  UiTestInitialize();
  SetShellOpenProgram("true");  // no browser opens offscreen
  ExpectBoxes({});

  Step("login: first start, code dialog");
  CGoodsNumIID edited;
  bool first = RunOnce(
      [&](HWND dialog, UINT id) {
        if (id != IDD_APP_AUTHCODE_LOGIN) Fail("expected the code dialog, got dialog " + std::to_string(id));
        Png(dialog, "check_1251");
        CString address = TheApp().MakeAuthCodeAddress();
        Step("login: get a code from the authorisation page");
        std::string code = FetchCode(base, address.GetString());
        Step("login: type the code and press the start button");
        ::SetWindowText(::GetDlgItem(dialog, IDC_AUTH_CODE), code.c_str());
        Click(dialog, IDOK);
        if (::IsWindowVisible(::GetDlgItem(dialog, IDC_AUTH_ERROR_PANE))) {
          char error[1024] = {0};
          ::GetWindowText(::GetDlgItem(dialog, IDC_AUTH_ERROR_PANE), error, sizeof error);
          Fail(std::string("the code was refused: ") + error);
        }
      },
      "check_main_frame",
      [&](CMerchoraApp& app) {
        CSellersDay day(app, market, folder);
        day.Walk();
        edited = day.EditedItem();
        CToolsDay(app, market, folder).Walk();
      });
  if (!first) Fail("the start-up ended before the main frame");

  Step("login: second start, stored logins");
  bool second = RunOnce(
      [&](HWND dialog, UINT id) {
        if (id != IDD_DB_USER_LOGIN) Fail("expected the stored-logins dialog, got dialog " + std::to_string(id));
        Png(dialog, "check_1239");
        Click(dialog, IDOK);
      },
      "check_main_frame_again",
      [&](CMerchoraApp& app) {
        Step("lists: the day's work listed after the restart");
        CSellersDay(app, market, folder).CheckListsAfterRestart(edited);
        Step("list time: the list-time service that was running runs again after the restart");
        CToolsDay(app, market, folder).CheckServicesAfterRestart();
      });
  if (!second) Fail("the second start-up ended before the main frame");

  Step("exit: the program's own run, its main frame closed as the desktop closes it");
  RunAsTheProgramAndClose(argc, argv, folder);

  kill(fakePid, SIGTERM);
  waitpid(fakePid, nullptr, 0);
  fs::remove_all(folder + "log");
  printf("check: pictures in %s\n", pictures.c_str());
  printf("check: OK\n");
  fflush(stdout);
  // The check ends as the program does: through the static destructors, which may find
  // nothing of the program's own left to end.
  return 0;
}
