// Child program of the process tests: reports readiness as its one argument says.
#include <unistd.h>

#include <string>

#include "platform/shell/Process.h"

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "ready-stay") {
    ReportInputIdle();
    for (;;) pause();  // until the test ends it
  }
  if (mode == "ready-exit") {
    // Reports once; a second report finds no descriptor any more.
    bool first = ReportInputIdle() != FALSE;
    bool second = ReportInputIdle() != FALSE;
    return first && !second ? 0 : 1;
  }
  return 2;
}
