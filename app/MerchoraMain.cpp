// The program: the application object and the framework's start (InitInstance, the message
// loop, ExitInstance). No command line is read.
#include "platform/ui/WinApp.h"
#include "shell/MerchoraApp.h"

CMerchoraApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
