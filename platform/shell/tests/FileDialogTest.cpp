// The file choosers answered by the test hook: the buffer layouts the program reads, the
// buffer that is too small, the default extension, and names without a GBK spelling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shell/FileDialog.h"

namespace file_dialog_test {

namespace {

// Answers the choosers from a list instead of a window. The struct that CsvOpen returns points
// into the buffer member, and the next CsvOpen call refills that member, so an older struct must
// not be used after it.
class FileDialogTest : public ::testing::Test {
 protected:
  // The hook captures this, so it has to be gone before the fixture is destroyed.
  void TearDown() override { SetFileChooserHook(nullptr); }

  // Each call of the hook takes the next answer (empty: cancel) and records the request.
  void Answer(std::vector<std::vector<std::u16string>> answers) {
    SetFileChooserHook([this, answers](const FileChooserRequest& r, FileChooserAnswer* a) {
      requests.push_back(r);
      // The number of recorded requests picks the answer, so a test that calls Answer twice has to
      // clear requests in between. With one old request left, the first call would take index 1,
      // and a list of one answer would read as a cancel.
      size_t i = requests.size() - 1;
      if (i >= answers.size() || answers[i].empty()) return false;
      a->paths = answers[i];
      return true;
    });
  }

  // The common open dialog as the program shows it for CSV files.
  OPENFILENAME CsvOpen(DWORD flags, DWORD size) {
    buffer.assign(size + 16, '#');  // the '#' past nMaxFile must stay
    // The buffer also carries the proposed file name into the call, so it has to start as an empty
    // string and not as a run of '#'.
    buffer[0] = '\0';
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(ofn);
    // Pairs of label and pattern, each ended by a NUL, with an empty string closing the list.
    ofn.lpstrFilter = "csv文件(*.csv)\0*.csv\0所有文件(*.*)\0*.*\0\0";
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = size;
    ofn.lpstrTitle = "导入csv文件";
    ofn.Flags = flags;
    return ofn;
  }

  std::vector<FileChooserRequest> requests;
  std::string buffer;
};

TEST_F(FileDialogTest, OneFileComesBackAsItsWholePathWithTheOffsetOfItsName) {
  Answer({{u"/home/卖家/商品 一.csv"}});
  OPENFILENAME ofn = CsvOpen(OFN_EXPLORER | OFN_ALLOWMULTISELECT, 20801);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(buffer.c_str(), "/home/卖家/商品 一.csv");
  // The buffer was filled with '#', so a NUL here was written by the call. Without it, a walk over
  // the names as in the next test would run on past the path.
  EXPECT_EQ(buffer[strlen(buffer.c_str()) + 1], '\0');  // the list's closing NUL
  EXPECT_STREQ(buffer.c_str() + ofn.nFileOffset, "商品 一.csv");
  EXPECT_STREQ(buffer.c_str() + ofn.nFileExtension, "csv");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, u"导入csv文件");
  ASSERT_EQ(requests[0].filters.size(), 2u);
  EXPECT_EQ(requests[0].filters[0].first, u"csv文件(*.csv)");
  EXPECT_EQ(requests[0].filters[1].second, u"*.*");
  EXPECT_TRUE(requests[0].multiSelect);
}

TEST_F(FileDialogTest, ThreeFilesComeBackAsFolderThenNames) {
  Answer({{u"/data/in/a.csv", u"/data/in/宝贝.csv", u"/data/in/c.csv"}});
  OPENFILENAME ofn = CsvOpen(OFN_EXPLORER | OFN_ALLOWMULTISELECT, 20801);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  std::vector<std::string> parts;
  // Each step skips one string and its NUL; the empty string at the end stops the walk.
  for (const char* p = buffer.c_str(); *p; p += strlen(p) + 1) parts.push_back(p);
  EXPECT_EQ(parts, (std::vector<std::string>{"/data/in", "a.csv", "宝贝.csv", "c.csv"}));
  // The folder has 8 characters and a NUL, so the first name starts at offset 9.
  EXPECT_EQ(ofn.nFileOffset, strlen("/data/in") + 1);
}

TEST_F(FileDialogTest, ABufferTooSmallIsNeverWrittenPastAndTellsTheSizeNeeded) {
  Answer({{u"/data/in/a.csv", u"/data/in/b.csv"}});
  OPENFILENAME ofn = CsvOpen(OFN_EXPLORER | OFN_ALLOWMULTISELECT, 12);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD needed = 0;
  memcpy(&needed, buffer.data(), sizeof(needed));
  // The folder with its NUL takes 9 bytes, each name with its NUL 6, and the closing NUL 1: 22
  // bytes against the 12 offered. The size comes back in the first two bytes of the buffer.
  EXPECT_EQ(needed, strlen("/data/in") + 1 + 6 + 6 + 1);
  EXPECT_EQ(buffer.substr(12), std::string(16, '#'));
}

TEST_F(FileDialogTest, TheDefaultExtensionIsAddedOnlyToANameWithout) {
  struct Case {
    std::u16string chosen;
    const char* expected;
  } cases[] = {
      {u"/out/宝贝列表", "/out/宝贝列表.csv"},
      {u"/out/list.txt", "/out/list.txt"},
      {u"/out.d/list", "/out.d/list.csv"},
  };
  for (const Case& c : cases) {
    // Restarts the answer index, and makes requests[0] the request of this case.
    requests.clear();
    Answer({{c.chosen}});
    OPENFILENAME ofn = CsvOpen(0, MAX_PATH + 1);
    ofn.lpstrDefExt = "csv";
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_STREQ(buffer.c_str(), c.expected);
    EXPECT_EQ(requests[0].kind, FileChooserRequest::Save);
  }
}

TEST_F(FileDialogTest, ANameWithoutGbkSpellingShowsTheChooserAgainWithTheReason) {
  Answer({{u"/data/ไทย.csv"}, {u"/data/好.csv"}});
  OPENFILENAME ofn = CsvOpen(OFN_EXPLORER, MAX_PATH + 1);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(buffer.c_str(), "/data/好.csv");
  // One call of GetOpenFileName asked the hook twice: the Thai name was refused, and the second
  // request carries the reason and the folder of the refused file.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].error.empty());
  EXPECT_EQ(requests[1].error, u"文件名含有无法识别的字符，请重新选择。");
  EXPECT_EQ(requests[1].initialDir, u"/data");
}

TEST_F(FileDialogTest, CancelAndTheFolderBrowser) {
  Answer({{}});
  OPENFILENAME ofn = CsvOpen(OFN_EXPLORER, MAX_PATH + 1);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  // A cancel and an error both return FALSE; the zero code is what tells the cancel apart.
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  requests.clear();
  Answer({{u"/图片/导出/"}});
  CString folder;
  ASSERT_TRUE(BrowseForFolder(nullptr, "请选择保存图片的文件夹", "C:\\pics", &folder));
  // The slash that ended the chosen path is cut off.
  EXPECT_STREQ(folder, "/图片/导出");
  EXPECT_EQ(requests[0].kind, FileChooserRequest::Folder);
  EXPECT_EQ(requests[0].title, u"请选择保存图片的文件夹");
}

// A chooser that names no folder opens in the seller's home, then in the folder he chose
// last (a file's folder, or the folder itself); a folder or a path the program names wins.
TEST_F(FileDialogTest, AChooserOpensAtHomeThenWhereTheSellerWasLast) {
  const char* oldHome = getenv("HOME");
  // Copied because setenv may invalidate the pointer that getenv returned. Afterwards oldHome only
  // tells whether the variable was set.
  const std::string keptHome = oldHome ? oldHome : "";
  setenv("HOME", "/home/seller", 1);
  // The last folder outlives a single call, so earlier tests in this process may have left one. It
  // is forgotten again at the end for the tests that follow.
  ForgetLastChooserFolder();
  // Taken in order by an open, a folder browse, two saves and a cancelled open. Each request
  // should start where the previous answer led, unless the program names a place itself.
  Answer({{u"/data/导出/商品.csv"}, {u"/图片/主图/"}, {u"/x/a.csv"}, {u"/y/b.csv"}, {}});
  OPENFILENAME ofn = CsvOpen(OFN_EXPLORER, MAX_PATH + 1);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  CString folder;
  ASSERT_TRUE(BrowseForFolder(nullptr, "请选择文件夹", nullptr, &folder));
  ofn = CsvOpen(OFN_EXPLORER, MAX_PATH + 1);
  ofn.lpstrInitialDir = "/x";
  ASSERT_TRUE(GetSaveFileName(&ofn));
  ofn = CsvOpen(OFN_EXPLORER, MAX_PATH + 1);
  // This has to follow CsvOpen, which empties the buffer; ofn.lpstrFile already points at it.
  strcpy(buffer.data(), "/z/c.csv");
  ASSERT_TRUE(GetSaveFileName(&ofn));
  ofn = CsvOpen(OFN_EXPLORER, MAX_PATH + 1);
  // Cancelled on purpose: the call is made to record which folder the chooser would have opened
  // in.
  EXPECT_FALSE(GetOpenFileName(&ofn));
  if (oldHome) setenv("HOME", keptHome.c_str(), 1);
  else unsetenv("HOME");
  ForgetLastChooserFolder();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].initialDir, u"/home/seller");
  EXPECT_EQ(requests[1].initialDir, u"/data/导出");
  EXPECT_EQ(requests[2].initialDir, u"/x");
  EXPECT_EQ(requests[3].initialDir, u"");  // the name carries its folder
  EXPECT_EQ(requests[3].initialName, u"/z/c.csv");
  EXPECT_EQ(requests[4].initialDir, u"/y");
}

}  // namespace

}  // namespace file_dialog_test
