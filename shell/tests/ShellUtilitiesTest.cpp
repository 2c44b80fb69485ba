// The shell's utilities: picture-address prefixing, recommendation-block removal, the CSV
// picker, shortcuts, screen rectangles and the message waits that must not eat WM_QUIT.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "platform/base/FileApi.h"
#include "platform/kernel/Kernel.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Window.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/AppErrorText.h"
#include "shell/CdnImageUrls.h"
#include "shell/CommendTemplates.h"
#include "shell/MerchoraApp.h"
#include "shell/ShellCommandHost.h"
#include "shell/WindowUtils.h"
#include "store/LocalDB.h"
#include "tests/support/TestWaits.h"

namespace shell_utilities_test {

namespace {

const char kMark[] = ".mercdn.net/";

TEST(PrefixCdnImageUrls, ChangesOnlyPicturesOfTheHostWithOneAddress) {
  Watchdog dog;
  struct Case {
    const char* html;
    const char* expected;
    int count;
  };
  const Case cases[] = {
      {"<p>a</p><img src=\"http://img.mercdn.net/a.jpg\" width=1><b>x</b>",
       "<p>a</p><img src=\"P/http://img.mercdn.net/a.jpg\" width=1><b>x</b>", 1},
      {"<IMG SRC=\"https://IMG.MERCDN.NET/A.jpg\">", "<IMG src=\"P/https://IMG.MERCDN.NET/A.jpg\">", 1},
      // Already behind a second address, another host, no src attribute: unchanged.
      {"<img src=\"http://p.example/http://img.mercdn.net/a.jpg\">",
       "<img src=\"http://p.example/http://img.mercdn.net/a.jpg\">", 0},
      {"<img src=\"http://other.example/a.jpg\">", "<img src=\"http://other.example/a.jpg\">", 0},
      {"<img alt=\"x\"><img src=\"https://img.mercdn.net/b.jpg\">",
       "<img alt=\"x\"><img src=\"P/https://img.mercdn.net/b.jpg\">", 1},
      {"text img.mercdn.net/ only", "text img.mercdn.net/ only", 0},
      {"<img src=\"http://img.mercdn.net/1.jpg\"><img src=\"http://img.mercdn.net/2.jpg\">",
       "<img src=\"P/http://img.mercdn.net/1.jpg\"><img src=\"P/http://img.mercdn.net/2.jpg\">", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    CString out = "pre:";
    EXPECT_EQ(c.count, PrefixCdnImageUrls(c.html, "P/", kMark, out));
    EXPECT_EQ(std::string("pre:") + c.expected, out.GetString());  // appended to the output
  }
}

TEST(CommendTemplates, OnlyFortyFiveByteMarkedTitlesGo) {
  Watchdog dog;
  std::string marker45 = "pelvoranixte_" + std::string(32, 'a');
  std::string marker44 = "pelvoranixte_" + std::string(31, 'a');
  std::string marker46 = "pelvoranixte_" + std::string(33, 'a');
  std::string desc = "<p>keep</p><div title=\"" + marker45 + "\"><img src=\"x.jpg\">推荐</div>" +
                     "<div title=\"" + marker44 + "\">44</div><div title=\"" + marker46 + "\">46</div>" +
                     "<div title=\"" + marker45 + "\">second</div>";
  CString body;
  ASSERT_EQ(2, RemoveCommendTemplateBlocks(desc.c_str(), body));
  std::string b = body.GetString();
  EXPECT_EQ(std::string::npos, b.find("推荐"));
  EXPECT_EQ(std::string::npos, b.find("second"));
  EXPECT_NE(std::string::npos, b.find(">44<"));
  EXPECT_NE(std::string::npos, b.find(">46<"));
  EXPECT_NE(std::string::npos, b.find("keep"));

  CString untouched;
  EXPECT_EQ(0, RemoveCommendTemplateBlocks("<div title=\"other\">x</div>", untouched));
  EXPECT_TRUE(untouched.IsEmpty());
}

class ShellUtilities : public ScratchProgramDirTest {
 protected:
  ShellUtilities() : ScratchProgramDirTest("merchora_shellutil_") {}
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    SetShellCommandHost(&host);
  }
  void TearDown() override {
    SetShellCommandHost(nullptr);
    SetFileChooserHook(nullptr);
    ScratchProgramDirTest::TearDown();
  }
  IShellCommandHost host;
  CMerchoraApp app;
};

// The shown top-level window with this title, if one is up.
QWidget* ShownWindowTitled(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

const QString kTemplateProgressTitle = QStringLiteral("卸载Zarvik网店管理软件宝贝推荐的模板进度条");

struct ProgressPicture {
  int updates = 0;
  bool seen = false;
};

TEST_F(ShellUtilities, RemovingTemplatesWritesOnlyChangedDescriptions) {
  Watchdog dog;
  CLocalDB db;
  ASSERT_EQ(1, db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()));
  ASSERT_EQ(1, db.OpenUserDB((dir_ + "userm312.db").c_str()));
  app.SetLocalDB(&db);
  std::string marker = "pelvoranixte_" + std::string(32, 'b');
  std::string withBlock = "<p>a</p><div title=\"" + marker + "\">x</div>";
  for (auto [id, desc] : {std::pair<const char*, std::string>{"900001", withBlock}, {"900002", "<p>plain</p>"},
                          {"900003", withBlock}}) {
    CGoodsInfo g;
    g.num_iid.SetFromString(id);
    g.title = "t";
    g.desc = desc.c_str();
    g.item_state = 1;
    ASSERT_GT(db.InsertItemAndNotify(&g, 0), 0);
  }
  db.UserExecDML("update local_items set edit_state=3;");
  CArray<CGoodsNumIID> items;
  for (const char* id : {"900001", "900002", "900003"}) {
    CGoodsNumIID n;
    n.SetFromString(id);
    items.Add(n);
  }
  EXPECT_EQ(0, app.RemoveCommendTemplates(1, CArray<CGoodsNumIID>()));
  // The progress frame is pictured while the last changed description is written.
  ProgressPicture picture;
  sqlite3_update_hook(
      db.UserDB().Handle(),
      [](void* context, int, const char*, const char* table, sqlite3_int64) {
        auto* p = static_cast<ProgressPicture*>(context);
        if (std::string(table) != "local_items" || ++p->updates != 2) return;
        QWidget* frame = ShownWindowTitled(kTemplateProgressTitle);
        p->seen = frame != nullptr;
        if (const char* png = std::getenv("MERCHORA_PNG_DIR"); frame && png)
          frame->grab().save(QString::fromLocal8Bit(png) + QStringLiteral("/template_removal_progress.png"));
      },
      &picture);
  EXPECT_EQ(1, app.RemoveCommendTemplates(1, items));
  sqlite3_update_hook(db.UserDB().Handle(), nullptr, nullptr);
  EXPECT_TRUE(picture.seen);
  EXPECT_EQ(nullptr, ShownWindowTitled(kTemplateProgressTitle));
  auto value = [&](const char* sql) {
    CppSQLite3Table t = db.UserGetTable(sql);
    return t.NumRows() ? std::string(t.GetStringField(0, "")) : std::string();
  };
  EXPECT_EQ("8", value("select edit_state from local_items where num_iid='900001';"));
  EXPECT_EQ("3", value("select edit_state from local_items where num_iid='900002';"));
  EXPECT_EQ("8", value("select edit_state from local_items where num_iid='900003';"));
  CString desc = db.GetItemDesc(items[0], 1);
  EXPECT_EQ(std::string::npos, std::string(desc.GetString()).find(marker));
  EXPECT_NE(std::string::npos, std::string(desc.GetString()).find("<p>a</p>"));
  app.SetLocalDB(nullptr);
}

TEST_F(ShellUtilities, CsvPickerSplitsFolderAndNamesOfAnyLength) {
  Watchdog dog;
  std::string longFolder = "/tmp/" + std::string(150, 'f') + "/" + std::string(150, 'g');
  struct Case {
    std::vector<std::u16string> paths;
    std::string folder;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{u"/data/csv/a.csv"}, "/data/csv/", {"a.csv"}},
      {{u"/data/csv/a.csv", u"/data/csv/b.csv", u"/data/csv/c.csv"}, "/data/csv/", {"a.csv", "b.csv", "c.csv"}},
      {{std::u16string(longFolder.begin(), longFolder.end()) + u"/x.csv"}, longFolder + "/", {"x.csv"}},
  };
  for (const Case& c : cases) {
    SetFileChooserHook([&](const FileChooserRequest& request, FileChooserAnswer* answer) {
      EXPECT_TRUE(request.multiSelect);
      EXPECT_EQ(u"导入csv文件", request.title);
      answer->paths = c.paths;
      return true;
    });
    CString folder;
    CStringArray names;
    ASSERT_EQ(int(c.names.size()), app.PickCsvFile(folder, names));
    EXPECT_EQ(c.folder, folder.GetString());
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(c.names[i], names[INT_PTR(i)].GetString());
  }
  SetFileChooserHook([](const FileChooserRequest&, FileChooserAnswer*) { return false; });
  CString folder;
  CStringArray names;
  EXPECT_EQ(0, app.PickCsvFile(folder, names));
}

// The chooser itself, as the seller sees and answers it: two files picked in a folder.
TEST_F(ShellUtilities, CsvPickerShowsTheChooser) {
  Watchdog dog;
  SetFileChooserHook(nullptr);
  for (const char* name : {"a.csv", "b.csv"}) std::ofstream(dir_ + name) << "x";
  QString folder = QString::fromLocal8Bit(dir_.c_str());
  QString title;
  bool answered = false;
  QTimer person;
  QObject::connect(&person, &QTimer::timeout, [&] {
    QFileDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
    if (!dialog || answered) return;
    if (QDir(dialog->directory()).canonicalPath() != QDir(folder).canonicalPath()) {
      dialog->setDirectory(folder);
      return;
    }
    auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (!files || files->model()->rowCount(files->rootIndex()) < 2) return;
    title = dialog->windowTitle();
    if (const char* png = std::getenv("MERCHORA_PNG_DIR")) {
      dialog->resize(720, 420);
      dialog->grab().save(QString::fromLocal8Bit(png) + QStringLiteral("/csv_chooser.png"));
    }
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      name->setText(QStringLiteral("\"a.csv\" \"b.csv\""));
    answered = true;
    static_cast<QDialog*>(dialog)->accept();
  });
  person.start(20);
  CString chosenFolder;
  CStringArray names;
  ASSERT_EQ(2, app.PickCsvFile(chosenFolder, names));
  EXPECT_EQ(QStringLiteral("导入csv文件"), title);
  EXPECT_EQ(QDir(folder).canonicalPath(), QDir(QString::fromLocal8Bit(chosenFolder.GetString())).canonicalPath());
  EXPECT_EQ("a.csv", std::string(names[0].GetString()));
  EXPECT_EQ("b.csv", std::string(names[1].GetString()));
}

TEST_F(ShellUtilities, ShortcutsTwiceLeaveOneSetAndRemoveCleansUp) {
  Watchdog dog;
  std::string home = dir_ + "home";
  CreateDirectory(home.c_str(), nullptr);
  const char* oldHome = getenv("HOME");
  std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  std::string desktop = home + "/Desktop/Zarvik网店管理.desktop";
  std::string folder = home + "/.local/share/applications/Zarvik软件";
  auto exists = [](const std::string& p) { return GetFileAttributes(p.c_str()) != INVALID_FILE_ATTRIBUTES; };
  // Names are GBK inside the program: the folder is listed through its file functions.
  auto count = [&] {
    WIN32_FIND_DATA found;
    HANDLE h = FindFirstFile((folder + "/*").c_str(), &found);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE) return n;
    do {
      if (found.cFileName[0] != '.') ++n;
    } while (FindNextFile(h, &found));
    FindClose(h);
    return n;
  };
  EXPECT_GT(app.CreateShortcuts(), 0);
  EXPECT_GT(app.CreateShortcuts(), 0);
  EXPECT_TRUE(exists(desktop));
  EXPECT_EQ(3, count());
  CString entry = ReadTextFileAsAnsi((folder + "/软件网页.desktop").c_str());
  EXPECT_NE(std::string::npos, std::string(entry.GetString()).find("http://www.merchora.net/"));
  EXPECT_NE(0, app.RemoveShortcuts());
  EXPECT_FALSE(exists(desktop));
  EXPECT_FALSE(exists(folder));
  EXPECT_EQ(HRESULT(INVALID_FILE_ATTRIBUTES), app.RemoveShortcuts());  // nothing to remove
  setenv("HOME", savedHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
}

TEST_F(ShellUtilities, ScreenRectangles) {
  Watchdog dog;
  RECT r;
  GetCenteredScreenRect(&r, 800, 600);  // the test screen is 1920 x 1080
  EXPECT_EQ((std::vector<LONG>{560, 240, 1360, 840}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
  GetCenteredScreenRect(&r, 2500, 2000);
  EXPECT_EQ((std::vector<LONG>{0, 0, 1920, 1080}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
  POINT p;
  RECT anchor{1800, 1000, 1850, 1020};
  FitPopupToScreen(&p, &anchor, 200, 100);
  EXPECT_EQ(1600, p.x);
  EXPECT_EQ(900, p.y);
  RECT corner{10, 10, 20, 20};
  FitPopupToScreen(&p, &corner, 200, 100);
  EXPECT_EQ(20, p.x);
  EXPECT_EQ(20, p.y);
}

// A WM_QUIT met by a wait or a pump belongs to the thread's loop: it is there again after.
TEST_F(ShellUtilities, WaitsAndPumpsLeaveWmQuitForTheLoop) {
  Watchdog dog;
  HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  PostMessage(nullptr, WM_APP, 0, 0);  // queued ahead of the quit
  PostQuitMessage(7);
  EXPECT_EQ(1, WaitWithMessageLoop(never, kEventWaitMs));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(UINT(WM_QUIT), msg.message);
  EXPECT_EQ(7u, msg.wParam);

  PostQuitMessage(9);
  EXPECT_EQ(1, PumpWindowMessages(nullptr));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(UINT(WM_QUIT), msg.message);
  EXPECT_EQ(9u, msg.wParam);

  SetEvent(never);
  EXPECT_EQ(1, WaitWithMessageLoop(never, kEventWaitMs));
  ResetEvent(never);
  EXPECT_EQ(0, WaitWithMessageLoop(never, QuietMs(10)));
  CloseHandle(never);
}

}  // namespace


namespace {

TEST(AppErrorText, FormatsNumbersInHexAndWalksGbkByCharacter) {
  Watchdog dog;
  std::string text = FormatErrorText(2, 0x1F).GetString();
  EXPECT_EQ(0u, text.find("错误号:0x2\r\n错误描述:"));
  EXPECT_NE(std::string::npos, text.find("\r\n附加号:0x1F"));
  EXPECT_EQ(5, CountGbkChars("ab中文c"));
  EXPECT_EQ(2, CountGbkChars("a\xB0"));  // a lead byte at the end is one character
  EXPECT_EQ(nullptr, NextGbkChar(""));
}

}  // namespace

}  // namespace shell_utilities_test
