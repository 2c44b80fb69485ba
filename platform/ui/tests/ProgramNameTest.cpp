// The program's name in captions comes from its application object, which names the program
// before main, as a global object. In a statically linked program that object may be made
// before this layer's own objects (the order of the files decides); the name it gave is still
// the one every caption shows, never the layer's default.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace program_name_test {

namespace {

// Stands for the program's application object, made during the program's start.
struct NamedBeforeMain {
  NamedBeforeMain() { AfxSetAppName("Zarvik网店管理软件"); }
};
NamedBeforeMain g_namedBeforeMain;

}  // namespace

TEST(ProgramName, ANameGivenBeforeMainIsEveryCaptionsName) {
  Watchdog dog;
  UiTestInitialize();
  EXPECT_STREQ(AfxGetAppName(), "Zarvik网店管理软件");
  std::vector<CString> captions;
  UiSetMessageBoxHook([&](HWND, const CString&, const CString& caption, UINT) {
    captions.push_back(caption);
    return IDOK;
  });
  AfxMessageBox("导出完成");
  UiSetMessageBoxHook(nullptr);
  EXPECT_EQ(captions, std::vector<CString>{"Zarvik网店管理软件"});
}

}  // namespace program_name_test
