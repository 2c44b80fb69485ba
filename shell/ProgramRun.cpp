#include "shell/ProgramRun.h"

#include "shell/MerchoraApp.h"

int RunMerchoraProgram(int argc, char** argv) {
  CMerchoraApp app;
  return AfxWinMain(argc, argv);
}
