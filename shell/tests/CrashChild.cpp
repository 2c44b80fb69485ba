// Crash-test program of the crash-handler tests: installs the program's crash handler, then
// crashes as its one argument says.
#include <signal.h>

#include <stdexcept>
#include <string>

#include "platform/shell/tests/CrashChildSetup.h"
#include "shell/CrashHandler.h"

int main(int argc, char** argv) {
  SetUpCrashChild();
  std::string mode = argc > 1 ? argv[1] : "";
  InstallCrashHandler();
  if (mode == "segv") WriteToBadAddress();
  if (mode == "divide") return DivideByZero();
  if (mode == "trap") raise(SIGTRAP);
  if (mode == "throw") throw std::runtime_error("not caught");
  return 3;
}
