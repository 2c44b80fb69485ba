// The clipboard calls reach Qt's clipboard once the user interface runs: text in the
// program's GBK goes out as Unicode and comes back, from the GUI thread and from a worker.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>

#include "platform/shell/Clipboard.h"
#include "platform/shell/GlobalMemory.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace clipboard_test {

namespace {

const char kGbk[] = "宝贝标题：夏季新款连衣裙";
const QString kUnicode = QStringLiteral(u"宝贝标题：夏季新款连衣裙");

bool PutText(const char* text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  size_t n = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(block), text, n);
  GlobalUnlock(block);
  bool ok = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  return ok;
}

std::string TakeText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "<not opened>";
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(block));
    GlobalUnlock(block);
  } else {
    text = "<no text>";
  }
  CloseClipboard();
  return text;
}

class ClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

TEST_F(ClipboardTest, ChineseTextRoundTripsThroughQtsClipboardOnTheGuiThread) {
  Watchdog dog;
  ASSERT_TRUE(PutText(kGbk));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kUnicode);
  EXPECT_EQ(TakeText(), kGbk);

  // Text another program put there.
  QGuiApplication::clipboard()->setText(QStringLiteral(u"店铺分类"));
  EXPECT_EQ(TakeText(), "店铺分类");
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardTest, WorkerThreadsReadAndWriteWithoutWaitingForTheGuiThread) {
  Watchdog dog;
  QGuiApplication::clipboard()->setText(kUnicode);
  std::string seen;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    seen = TakeText();
    PutText("复制的宝贝编号");
    done = true;
  });
  // The GUI thread does not pump until the worker is through: nothing of it waits for us.
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(seen, kGbk);
  // The GUI thread sees the worker's text at once, and Qt's clipboard gets it.
  EXPECT_EQ(TakeText(), "复制的宝贝编号");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"复制的宝贝编号"));
}

}  // namespace

}  // namespace clipboard_test
