// Upverk, the updater: started by Merchora with the update list's address as its one
// argument.
#include "platform/ui/WinApp.h"
#include "updater/UpverkApp.h"

CUpverkApp theApp;

int main(int argc, char** argv) {
  theApp.SetCommandLine(argc > 1 ? argv[1] : "");
  return AfxWinMain(argc, argv);
}
