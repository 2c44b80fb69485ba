// The program: the application object's start (InitInstance), the message loop and the exit
// (ExitInstance), all inside main. No command line is read.
#include "shell/ProgramRun.h"

int main(int argc, char** argv) { return RunMerchoraProgram(argc, argv); }
