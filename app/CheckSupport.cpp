/*
 * Ends the process at the first failure with a line naming the current step, and gives the steps
 * their waits, clicks and HTTP reads. Waits pump the GUI thread instead of sleeping, so the
 * program under check keeps working meanwhile. The step and the expected message boxes are shared
 * under g_lock, because the watchdog can fail from its own thread at any moment.
 */
#include "app/CheckSupport.h"

#include <curl/curl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"

namespace {

// Guards g_step and g_answers. It is not recursive, so Fail must not be called while it is held.
std::mutex g_lock;
std::string g_step = "starting";
std::vector<std::pair<std::string, int>> g_answers;
// Zero means no process is set. It is tested before kill, since kill(0, ...) would signal the
// whole process group.
std::atomic<pid_t> g_fake{0};

size_t Collect(char* data, size_t size, size_t count, void* target) {
  // The block is not null-terminated, so its length is passed. Returning any other count would
  // make curl abort the transfer.
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

void Step(const std::string& step) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_step = step;
  printf("check: %s\n", step.c_str());
  fflush(stdout);
}

void Fail(const std::string& why) {
  std::string step;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    step = g_step;
  }
  fprintf(stderr, "check: FAILED at step \"%s\": %s\n", step.c_str(), why.c_str());
  fflush(stderr);
  if (pid_t fake = g_fake.load()) kill(fake, SIGTERM);
  // _exit skips static destructors, which could clash with threads still running. It flushes no
  // stdio buffers either, hence the fflush before it.
  _exit(1);
}

// The thread is detached and cannot be cancelled; it simply ends with the process.
void StartWatchdog(int seconds) {
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Fail("time limit of " + std::to_string(seconds) + " s passed");
  }).detach();
}

void SetFakeProcess(pid_t pid) { g_fake = pid; }

void WaitFor(const std::function<bool()>& done, const std::string& what) {
  if (!UiPumpUntil(done, DWORD(kWaitSeconds) * 1000))
    Fail("waited " + std::to_string(kWaitSeconds) + " s for " + what);
}

void ExpectInFront(HWND hwnd, const std::string& what) {
  WaitFor([hwnd] { return UiTestActiveOnScreen(hwnd); }, what + " in front with the keyboard");
}

void WaitPosted(HWND hwnd) {
  WaitFor([hwnd] {
    MSG msg;
    // PM_NOREMOVE leaves the message in the queue for the pump to dispatch; removing it here would
    // lose it.
    return !::PeekMessage(&msg, hwnd, 0, 0, PM_NOREMOVE);
  }, "the messages posted to a window to be handled");
}

void Png(HWND hwnd, const std::string& name) {
  UiPumpFor(150);
  if (!UiTestSavePng(hwnd, name.c_str())) Fail("cannot write the picture " + name);
}

// The handler has run by the time this returns. The button's own state does not change; Press is
// for that.
void Click(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

void Press(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  if (!control) Fail("the window has no control " + std::to_string(id));
  ::SendMessage(control, BM_CLICK, 0, 0);
}

void Pick(HWND dialog, int id, int index) {
  HWND list = ::GetDlgItem(dialog, id);
  // CB_SETCURSEL answers the index it selected, or CB_ERR when there is no such entry. It does not
  // notify the parent, so CBN_SELCHANGE is sent separately.
  if (!list || ::SendMessage(list, CB_SETCURSEL, WPARAM(index), 0) != index)
    Fail("the list " + std::to_string(id) + " has no entry " + std::to_string(index));
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::string WholeText(HWND hwnd) {
  // One extra character holds the terminator, and the resize drops it: "abc" takes a buffer of 4
  // and ends as 3.
  std::string text(size_t(::GetWindowTextLength(hwnd)) + 1, '\0');
  text.resize(size_t(::GetWindowText(hwnd, text.data(), int(text.size()))));
  return text;
}

void ExpectBoxes(std::vector<std::pair<std::string, int>> answers) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_answers = std::move(answers);
  }
  UiSetMessageBoxHook([](HWND, const CString& text, const CString& caption, UINT) -> int {
    std::string shown = text.GetString();
    std::lock_guard<std::mutex> lock(g_lock);
    // The first match wins, so a longer start must precede a shorter one that begins it. An empty
    // start matches every box.
    for (const auto& [start, answer] : g_answers)
      if (shown.compare(0, start.size(), start) == 0) return answer;
    // The lock is left to the process's end.
    fprintf(stderr, "check: FAILED at step \"%s\": a message box came up: [%s] %s\n", g_step.c_str(),
            caption.GetString(), shown.c_str());
    fflush(stderr);
    if (pid_t fake = g_fake.load()) kill(fake, SIGTERM);
    // Fail is not used here: it would lock g_lock again on this thread and hang.
    _exit(1);
  });
}

std::string HttpGet(const std::string& url, bool follow) {
  CURL* curl = curl_easy_init();
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // the demo is on this machine: never a proxy
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // The status stays 0 when no reply came. Without `follow`, a redirect fails here too.
  if (rc != CURLE_OK || status != 200) Fail("GET " + url + " answered " + std::to_string(status));
  return body;
}
