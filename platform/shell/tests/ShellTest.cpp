/*
 * Tests four services: opening a target with the desktop's opener, writing .desktop links, the
 * clipboard, and global memory blocks. The opener program and the clipboard provider are settings
 * of the whole process, so the tests that set them put back nullptr at the end. Clipboard text
 * travels in global memory blocks: TextBlock makes one, SetClipboardData takes it over when it
 * succeeds, and a refused block stays with the caller.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/SystemTime.h"
#include "platform/kernel/Kernel.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/GlobalMemory.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shell/ShellLink.h"
#include "tests/support/TestWaits.h"

namespace shell_test {

namespace {

// ShellExecute returns a number dressed as a handle: above 32 means success, while the SE_ERR
// codes lie below.
intptr_t Code(HINSTANCE h) { return reinterpret_cast<intptr_t>(h); }

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ShellExecute, HandsTheTargetOverAsOneArgumentWithoutAShell) {
  // mkdir stands in for the desktop opener: it makes a folder named exactly by its argument.
  SetShellOpenProgram("mkdir");
  // The folder is made in the current directory, so the process id keeps parallel runs apart. The
  // rest is full of characters that a shell would act on.
  std::string name = "shell-open-" + std::to_string(getpid()) + " a;b $(touch pwned) `x` 'q\"";
  EXPECT_GT(Code(ShellExecute(nullptr, "open", name.c_str(), nullptr, nullptr, SW_SHOWNORMAL)), 32);
  // ShellExecute does not wait for the opener, so the folder may appear later. The unsigned
  // subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  for (DWORD start = GetTickCount(); !Exists(name) && GetTickCount() - start < kEventWaitMs;) Sleep(10);
  EXPECT_TRUE(Exists(name));
  EXPECT_FALSE(Exists("pwned"));
  rmdir(name.c_str());
  SetShellOpenProgram(nullptr);
}

TEST(ShellExecute, Refusals) {
  // This opener succeeds whatever it is given, so the refusals below have to come from
  // ShellExecute itself.
  SetShellOpenProgram("true");
  EXPECT_EQ(SE_ERR_NOASSOC, Code(ShellExecute(nullptr, "print", "http://example.com/", nullptr, nullptr, SW_SHOW)));
  EXPECT_EQ(SE_ERR_FNF, Code(ShellExecute(nullptr, "open", "/no/such/file.csv", nullptr, nullptr, SW_SHOW)));
  EXPECT_EQ(SE_ERR_FNF, Code(ShellExecute(nullptr, "open", "", nullptr, nullptr, SW_SHOW)));
  // No verb counts as "open".
  EXPECT_GT(Code(ShellExecute(nullptr, nullptr, "http://example.com/", nullptr, nullptr, SW_SHOW)), 32);
  SetShellOpenProgram("/no/such/opener");
  // An opener that cannot be started is known at once, unlike one that starts and then fails, as
  // in the next test.
  EXPECT_EQ(SE_ERR_NOASSOC, Code(ShellExecute(nullptr, "open", "http://example.com/", nullptr, nullptr, SW_SHOW)));
  SetShellOpenProgram(nullptr);
}

// The opener's exit status comes back once it ends: what the synchronous result cannot tell
// (xdg-open started, then found no browser).
TEST(ShellExecute, TheWatchedOpenerTellsHowItEnded) {
  // Both programs start, so both calls return success; only the status passed to the callback
  // tells them apart.
  for (const auto& [opener, status] : {std::pair<const char*, int>{"true", 0}, {"false", 1}}) {
    SCOPED_TRACE(opener);
    SetShellOpenProgram(opener);
    std::promise<int> ended;
    EXPECT_GT(Code(ShellExecuteWatched("http://example.com/", [&](int s) { ended.set_value(s); })), 32);
    // The opener may have ended already. The promise keeps the value, so taking the future only
    // now loses nothing.
    std::future<int> result = ended.get_future();
    ASSERT_EQ(std::future_status::ready, result.wait_for(std::chrono::seconds(kEventWaitSeconds)));
    EXPECT_EQ(status, result.get());
  }
  SetShellOpenProgram(nullptr);
}

class ShellLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/merchora-link-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_dir = pattern;
  }
  void TearDown() override {
    // unlink takes the bytes as they are on disk, so the last name is spelled in UTF-8, although
    // the test passes it to Save in GBK.
    for (const char* f : {"/app.desktop", "/web.desktop", "/odd.desktop", "/\xe5\xba\x97.desktop"})
      unlink((m_dir + f).c_str());
    rmdir(m_dir.c_str());
  }
  std::string m_dir;
};

TEST_F(ShellLinkTest, ProgramTargetBecomesAnApplicationEntry) {
  CShellLink link;
  link.SetPath("/opt/merchora/merchora");
  link.SetWorkingDirectory("/opt/merchora");
  ASSERT_EQ(S_OK, link.Save((m_dir + "/app.desktop").c_str()));
  std::string text = ReadFile(m_dir + "/app.desktop");
  EXPECT_NE(std::string::npos, text.find("[Desktop Entry]\n"));
  // No name was set, so the entry takes it from the file name without its ending. The line breaks
  // in the searched text pin the match to a whole line.
  EXPECT_NE(std::string::npos, text.find("\nName=app\n"));
  EXPECT_NE(std::string::npos, text.find("\nType=Application\n"));
  EXPECT_NE(std::string::npos, text.find("\nExec=\"/opt/merchora/merchora\"\n"));
  EXPECT_NE(std::string::npos, text.find("\nPath=/opt/merchora\n"));
}

TEST_F(ShellLinkTest, WebAddressBecomesALinkEntry) {
  CShellLink link;
  // The capitals check that the scheme is recognised in either case and that the address is
  // written out unchanged.
  link.SetPath("HTTP://www.example.com/help");
  ASSERT_EQ(S_OK, link.Save((m_dir + "/web.desktop").c_str()));
  std::string text = ReadFile(m_dir + "/web.desktop");
  EXPECT_NE(std::string::npos, text.find("\nType=Link\nURL=HTTP://www.example.com/help\n"));
  EXPECT_EQ(std::string::npos, text.find("Exec="));
}

TEST_F(ShellLinkTest, NoTargetCanAddLinesOrFieldCodes) {
  CShellLink link;
  link.SetPath("/opt/a \"b\"$c%f\nExec=evil");
  ASSERT_EQ(S_OK, link.Save((m_dir + "/odd.desktop").c_str()));
  std::string text = ReadFile(m_dir + "/odd.desktop");
  EXPECT_EQ(std::string::npos, text.find("\nExec=evil"));
  // Two escapes stack. Quoting puts a backslash before each quote and $, then the rule for string
  // values doubles that backslash, so "b" stands in the file as \\"b\\". The % is doubled so that
  // %f is no field code, and the line break becomes the two characters \n, which keeps the rest on
  // the Exec line.
  EXPECT_NE(std::string::npos, text.find("\nExec=\"/opt/a \\\\\"b\\\\\"\\\\$c%%f\\nExec=evil\"\n"));
}

TEST_F(ShellLinkTest, GbkNamesAreWrittenInUtf8) {
  CShellLink link;
  link.SetPath("/opt/店/run");
  ASSERT_EQ(S_OK, link.Save((m_dir + "/店.desktop").c_str()));
  std::string text = ReadFile(m_dir + "/\xe5\xba\x97.desktop");  // UTF-8 of the name
  EXPECT_NE(std::string::npos, text.find("\nName=\xe5\xba\x97\n"));
  EXPECT_NE(std::string::npos, text.find("/opt/\xe5\xba\x97/run"));
  EXPECT_EQ(E_FAIL, link.Save("/no/such/folder/x.desktop"));
  // The folder exists, but a link without a target is refused.
  EXPECT_EQ(E_FAIL, CShellLink().Save((m_dir + "/app.desktop").c_str()));
}

// Copies the text with its NUL, by which readers of CF_TEXT find the end. The caller owns the
// block until the clipboard accepts it.
HGLOBAL TextBlock(const char* text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
  GlobalUnlock(block);
  return block;
}

// Runs on a second thread and reports through the BOOL it is given, which has to outlive the
// thread. If it does get the clipboard, it closes it again, so that it is not left open by a
// thread that has ended.
DWORD WINAPI TryOpen(LPVOID result) {
  *static_cast<BOOL*>(result) = OpenClipboard(nullptr);
  if (*static_cast<BOOL*>(result)) CloseClipboard();
  return 0;
}

TEST(Clipboard, GbkTextRoundTripsAndOnlyOneThreadHasItOpen) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(nullptr, GetClipboardData(CF_TEXT));
  EXPECT_NE(nullptr, SetClipboardData(CF_TEXT, TextBlock("授权码 ABC-123")));

  // Starts as TRUE, so a thread that never stored its result would fail the check below.
  BOOL otherOpened = TRUE;
  HANDLE other = CreateThread(nullptr, 0, TryOpen, &otherOpened, 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other, kEventWaitMs));
  CloseHandle(other);
  EXPECT_FALSE(otherOpened);

  // Only CF_TEXT was set. The other two text formats are derived from it when asked for.
  HANDLE oem = GetClipboardData(CF_OEMTEXT);
  ASSERT_NE(nullptr, oem);
  EXPECT_STREQ("授权码 ABC-123", static_cast<const char*>(GlobalLock(oem)));
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  EXPECT_EQ(std::u16string(u"\u6388\u6743\u7801 ABC-123"), static_cast<const char16_t*>(GlobalLock(wide)));
  EXPECT_TRUE(CloseClipboard());
  // The first close gave the clipboard up, so a second one has nothing to close.
  EXPECT_FALSE(CloseClipboard());
  HGLOBAL late = TextBlock("not open");
  EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, late));  // the caller keeps a refused block
  EXPECT_EQ(nullptr, GlobalFree(late));
}

// Stands in for the desktop's clipboard. GetText returns a fixed text that differs from what was
// set, so a test can see which source a read came from.
class RecordingProvider : public IClipboardProvider {
 public:
  bool SetText(const std::u16string& text) override {
    last = text;
    return true;
  }
  bool GetText(std::u16string* text) override {
    *text = u"from the desktop";
    return true;
  }
  void Clear() override { cleared = true; }
  std::u16string last;
  bool cleared = false;
};

TEST(Clipboard, AProviderReceivesTheText) {
  auto provider = std::make_shared<RecordingProvider>();
  SetClipboardProvider(provider);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, TextBlock("abc"));
  // "abc" was set just before, yet the read gives the provider's text: with a provider in place it
  // is asked, and the block just set is not used.
  EXPECT_STREQ("from the desktop", static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))));
  CloseClipboard();
  EXPECT_TRUE(provider->cleared);
  EXPECT_EQ(u"abc", provider->last);
  SetClipboardProvider(nullptr);
}

TEST(GlobalMemory, FreedBlocksFail) {
  HGLOBAL block = GlobalAlloc(GHND, 8);
  EXPECT_EQ(8u, GlobalSize(block));
  // GHND asks for zeroed memory; the last of the 8 bytes shows that the whole block was cleared.
  EXPECT_EQ(0, static_cast<char*>(GlobalLock(block))[7]);
  EXPECT_EQ(nullptr, GlobalFree(block));
  EXPECT_EQ(nullptr, GlobalLock(block));
  // GlobalFree returns null on success and the handle itself on failure, so the second free has to
  // give the handle back.
  EXPECT_EQ(block, GlobalFree(block));
}

}  // namespace

}  // namespace shell_test
