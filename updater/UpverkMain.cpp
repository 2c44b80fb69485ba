// Upverk, the updater: started by Merchora with the update list's address as its one
// argument. The application object lives inside main, so it ends before any static does.
#include "platform/ui/WinApp.h"
#include "updater/UpverkApp.h"

int main(int argc, char** argv) {
  CUpverkApp app;
  app.SetCommandLine(argc > 1 ? argv[1] : "");
  return AfxWinMain(argc, argv);
}
