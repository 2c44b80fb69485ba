// Crash-test program of the crash-handler tests: installs the program's crash handler, then
// crashes as its one argument says. Its program folder is the folder it runs in, so its crash
// files land in that folder's "log/".
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/base/FileApi.h"
#include "platform/shell/tests/CrashChildSetup.h"
#include "shell/CrashHandler.h"

// A worker converting local times (inside the C library's time-zone lock most of the time)
// is hit by a fatal signal.
void CrashWhileConvertingTimes() {
  std::atomic<bool> running{false};
  std::thread worker([&] {
    running = true;
    for (;;) {
      time_t now = time(nullptr);
      struct tm local;
      localtime_r(&now, &local);
    }
  });
  while (!running) {
  }
  usleep(20000);
  pthread_kill(worker.native_handle(), SIGSEGV);
  sleep(60);
  _exit(5);
}

int main(int argc, char** argv) {
  SetUpCrashChild();
  std::string mode = argc > 1 ? argv[1] : "";
  char here[4096] = {0};
  if (!getcwd(here, sizeof here - 1)) return 4;
  SetModuleFileNameOverride((std::string(here) + "/merchora").c_str());
  InstallCrashHandler();
  if (mode == "segv") WriteToBadAddress();
  if (mode == "thread") std::thread(WriteToBadAddress).join();
  if (mode == "in-localtime") CrashWhileConvertingTimes();
  if (mode == "divide") return DivideByZero();
  if (mode == "trap") raise(SIGTRAP);
  if (mode == "throw") throw std::runtime_error("not caught");
  return 3;
}
