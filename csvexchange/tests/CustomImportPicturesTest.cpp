// The picture cells of the custom CSV import, one table of rows over the three variants (a new
// local item, an existing online item, an existing local item): downloads from another host
// (stored and squared, or failed and logged), marketplace addresses, the host written without
// its scheme, names in the picture folder, paths that are no pictures or leave the folder, and
// a package picture cell over the slots. No temporary file is left.
#include "csvexchange/tests/CustomCsvFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "foundation/ProgramLog.h"
#include "pictures/ImageHelper.h"
#include "platform/base/Profile.h"
#include "platform/net/NetDestinationGuard.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/CppSQLite3.h"
#include "tests/fakes/FakePictureHost.h"
#include "transport/HttpTransfers.h"

namespace custom_import_pictures_test {

using namespace customcsvtest;

namespace {

constexpr size_t kCap = 64 * 1024;

int FilesIn(const std::string& folder) {
  int n = 0;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

class CustomImportPictures : public CustomCsvTest {
 protected:
  void SetUp() override {
    CustomCsvTest::SetUp();
    // The fake servers serve the pictures on this machine, which outside addresses may reach
    // only so.
    SetOutsideFetchesMayUseLoopback(true);
    gateway.Start();
    pictures = std::make_unique<fakes::FakePictureHost>(gateway, kCap + 16 * 1024);
    temporary = dir_ + "tmp";
    mkdir(temporary.c_str(), 0700);
    const char* old = getenv("TMPDIR");
    oldTmp = old ? old : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    CProgramLog::Open(Path("program.log").c_str(), 300);
  }
  void TearDown() override {
    CProgramLog::Close();
    if (oldTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp.c_str(), 1);
    gateway.Stop();
    SetOutsideFetchesMayUseLoopback(false);
    CustomCsvTest::TearDown();
  }
  // The item's picture rows: "position," each, in order.
  std::string Rows(LONGLONG number, int state) {
    std::string sql = std::string("select position from ") + (state < 16 ? "local_itemimg" : "itemimg") +
                      " where num_iid=" + std::to_string(number) + " order by position;";
    CppSQLite3Table t = db.UserGetTable(sql.c_str());
    std::string out;
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      out += std::string(t.GetStringField(0, "")) + ",";
    }
    return out;
  }
  // Imports the rows, written to csv, as new local items with every question answered no;
  // the questions asked, in order, are added to asked.
  void ImportAnsweringNo(const std::string& csv, const CsvRows& rows, std::vector<std::string>* asked) {
    UiSetMessageBoxHook([asked](HWND, const CString& text, const CString&, UINT) {
      asked->push_back(text.GetString());
      return IDNO;
    });
    WriteCsv(csv, rows);
    ImportDialog import;
    const int loaded = import.Load(csv);
    if (loaded == 1) {
      import.AddMode(false, false);
      import.Run();
    }
    UiSetMessageBoxHook(nullptr);
    ASSERT_EQ(1, loaded);
  }

  fakes::FakeGateway gateway;
  std::unique_ptr<fakes::FakePictureHost> pictures;
  std::string temporary, oldTmp;
};

// While it lives, a file written past 64 MiB fails instead of filling the disk.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_old;
    limit.rlim_cur = 64u << 20;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
  }

 private:
  struct rlimit m_old {};
  sighandler_t m_oldHandler;
};

}  // namespace

TEST_F(CustomImportPictures, PictureCellsInEveryVariant) {
  Watchdog dog;
  mkdir(Path("pics").c_str(), 0700);
  std::string big = Jpeg(1024, 5), package = Jpeg(2048, 7);
  Put(Path("pics/big.jpg"), big);
  Put(Path("pics/small.jpg"), Jpeg(500, 6));
  Put(Path("pics/pkg.tbi"), package);
  Put(Path("x.jpg"), Jpeg(2000, 8));  // beside the folder: "../x" must not reach it
  Put(Path("notes.txt"), std::string(4096, 'n'));
  const std::string cdn = "https://img.mercdn.net/imgextra/i1/9/a.jpg";
  struct Row {
    const char* outer;
    std::string main, second, third, fourth, newPicture;
    bool mainFile;           // the item's main picture file was stored
    std::string picPathNew;  // pic_path of a new local item
    std::string picPathOld;  // pic_path of an existing item
    const char* rows;        // its picture rows
  };
  const Row table[] = {
      {"P-A", pictures->JpegAddress(), "", "", "", "", true, "", "", "0,"},
      {"P-B", cdn, "", "", "", "", false, cdn, cdn, ""},
      {"P-C", "img.mercdn.net/imgextra/i1/9/b.jpg_400x400.jpg", "", "", "", "", false,
       "https://img.mercdn.net/imgextra/i1/9/b.jpg", "", ""},
      {"P-D", "", "x", "big", "small", "", false, "", "", "2,"},
      {"P-E", Path("notes.txt"), "../x", Path("notes.txt"), "", "", false, "", "", ""},
      {"P-F", pictures->JpegAddress(), "big", "", "", "pkg:1:0:|;", true, "", "", "0,"},
      {"P-G", pictures->MissingAddress(), "", "", "", "", false, "", "", ""},
      {"P-H", pictures->HtmlAddress(), "", "", "", "", false, "", "", ""},
      {"P-I", pictures->FileRedirectAddress(), "", "", "", "", false, "", "", ""},
      {"P-J", pictures->OversizedAddress(), "", "", "", "", false, "", "", ""},
  };
  CsvRows rows = {{"商家编码", "宝贝名称", "主图1", "主图2", "主图3", "主图4", "新图片"}};
  for (const Row& r : table) rows.push_back({r.outer, std::string("图") + r.outer, r.main, r.second, r.third, r.fourth, r.newPicture});
  WriteCsv(Path("pics.csv"), rows);

  struct Variant {
    const char* name;
    int storedState;  // the existing items' state (0: none, the rows are added)
    int pathState;    // the state the picture paths are made with
  };
  for (const Variant& v : {Variant{"new local", 0, 4}, Variant{"existing online", 8192, 8192}, Variant{"existing local", 1, 4}}) {
    db.UserExecDML("delete from local_items;delete from items;delete from local_itemimg;delete from itemimg;");
    custom.counter = 1000;
    LONGLONG existing = 5000;
    for (const Row& r : table)
      if (v.storedState) Stored(++existing, v.storedState, "旧", r.outer);
    ImportDialog import;
    import.dialog.SetPictureSizeCap(kCap);
    ASSERT_EQ(1, import.Load(Path("pics.csv")));
    if (v.storedState == 0) import.AddMode(false, false);
    else import.ModifyMode(3, v.storedState == 1);
    import.Run();
    LONGLONG number = v.storedState ? 5000 : 1000;
    for (const Row& r : table) {
      ++number;
      int state = v.storedState ? v.storedState : 4;
      CGoodsInfo g = Item(number, state);
      EXPECT_EQ(g.title, CString((std::string("图") + r.outer).c_str())) << v.name << " " << r.outer;
      std::string main = host.MakePicturePath(v.pathState, g.num_iid.ToString()).GetString();
      EXPECT_EQ(FileExists(main.c_str()), r.mainFile) << v.name << " " << r.outer;
      EXPECT_EQ(g.picfilepath, CString(r.mainFile ? main.c_str() : "")) << v.name << " " << r.outer;
      EXPECT_EQ(g.pic_path, CString((v.storedState ? r.picPathOld : r.picPathNew).c_str())) << v.name << " " << r.outer;
      EXPECT_EQ(Rows(number, v.pathState), r.rows) << v.name << " " << r.outer;
    }
    // The download is stored squared; the package's picture goes over every slot.
    std::string mainA = host.MakePicturePath(v.pathState, std::to_string(number - 9).c_str()).GetString();
    EXPECT_TRUE(g_imageHelper.KeepsRatio(mainA.c_str(), FALSE)) << v.name;
    EXPECT_NE(Read(mainA), pictures->JpegBytes()) << v.name;
    EXPECT_EQ(Read(host.MakePicturePath(v.pathState, std::to_string(number - 4).c_str()).GetString()), package) << v.name;
    EXPECT_EQ(Read(host.MakePropPicturePath(v.pathState, std::to_string(number - 6).c_str(), 0, "2").GetString()), big)
        << v.name;
    EXPECT_EQ(FilesIn(temporary), 0) << v.name;
  }
  std::string log = Read(Path("program.log"));
  size_t failures = 0;
  for (size_t at = log.find("下载图片文件失败"); at != std::string::npos; at = log.find("下载图片文件失败", at + 1)) ++failures;
  EXPECT_EQ(failures, 3u * 4u);
  EXPECT_NE(log.find("下载图片文件失败" + pictures->FileRedirectAddress()), std::string::npos);
}

// A picture cell naming this machine (the fake server on 127.0.0.1), directly or by a
// redirect, is fetched only while loopback is allowed, as the demo and these tests allow it:
// otherwise it is no picture and the server hears nothing.
TEST_F(CustomImportPictures, AddressesOfThisMachineAreFetchedOnlyWithTheSetting) {
  Watchdog dog;
  gateway.SetResource("/go", 302, "text/plain", "", {{"Location", pictures->JpegAddress()}});
  WriteCsv(Path("in.csv"), {{"宝贝名称", "主图1", "主图2"}, {"裙", pictures->JpegAddress(), gateway.BaseUrl() + "/go"}});
  for (bool allowed : {false, true}) {
    db.UserExecDML("delete from local_items;delete from local_itemimg;");
    custom.counter = 1000;
    SetOutsideFetchesMayUseLoopback(allowed);
    size_t heard = gateway.Requests().size();
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("in.csv")));
    import.AddMode(false, false);
    import.Run();
    EXPECT_EQ(allowed ? heard + 3 : heard, gateway.Requests().size()) << allowed;
    EXPECT_EQ(Item(1001, 4).picfilepath.IsEmpty(), !allowed) << allowed;
    EXPECT_EQ(Rows(1001, 4), allowed ? "0,1," : "") << allowed;
  }
}

// A picture that answers a byte a second holds neither "停止" nor the close box: the transfer
// under way ends with them, and the row's other picture cells are not fetched. The low-speed
// limit and the drip both outlast the wait for the dialog's end, so only the press can end it
// within that wait.
TEST_F(CustomImportPictures, StopAndCloseEndADripFeedingPicture) {
  Watchdog dog;
  gateway.SetPage("/slow.jpg", [](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    fakes::HttpReply r;
    r.contentType = "image/jpeg";
    r.body = Jpeg(4000, 2);
    r.fault = fakes::HttpReply::Fault::Drip;
    r.dripMs = 1000;
    r.dripLimitMs = int(2 * kEventWaitMs);
    return r;
  });
  struct PatientOutsideFetches {
    HttpTransferLimits old = GetHttpTransferLimits();
    PatientOutsideFetches() {
      HttpTransferLimits patient = old;
      patient.outsideLowSpeedMs = 10 * kEventWaitMs;
      SetHttpTransferLimits(patient);
    }
    ~PatientOutsideFetches() { SetHttpTransferLimits(old); }
  } patient;
  std::string slow = gateway.BaseUrl() + "/slow.jpg";
  WriteCsv(Path("in.csv"), {{"宝贝名称", "主图1", "主图2", "主图3"}, {"裙", slow, slow, slow}, {"衫", slow, slow, slow}});
  for (int how : {IDOK, IDCANCEL}) {
    auto import = std::make_unique<ImportDialog>();
    ASSERT_EQ(1, import->Load(Path("in.csv")));
    import->AddMode(false, false);
    Press(import->dialog, IDOK);
    ASSERT_TRUE(UiPumpUntil([&] { return gateway.Requests().size() > 0; }, kEventWaitMs));
    Press(import->dialog, how);  // "停止", or the close box, while the picture is on its way
    EXPECT_TRUE(UiPumpUntil([&] { return import->dialog.GetRunState() == 0; }, kEventWaitMs)) << how;
    import.reset();
    EXPECT_EQ(1u, gateway.Requests().size()) << how;
    gateway.ClearRequests();
  }
}

// A picture is fetched only once the rows before it are committed: the batch that holds the
// database (and so the item lists) never waits on a download.
TEST_F(CustomImportPictures, RowsBeforeADownloadAreCommittedFirst) {
  Watchdog dog;
  std::vector<int> seen;  // the items another connection saw at each request
  gateway.SetPage("/counted.jpg", [&](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    CppSQLite3DB other;
    other.Open(Path("user.db").c_str());
    seen.push_back(other.ExecScalar("select count(*) from local_items;"));
    fakes::HttpReply r;
    r.contentType = "image/jpeg";
    r.body = Jpeg(4000, 2);
    return r;
  });
  const std::string address = gateway.BaseUrl() + "/counted.jpg";
  for (const char* column : {"外网图片链接", "主图1", "主图3"}) {
    db.UserExecDML("delete from local_items;delete from local_itemimg;");
    custom.counter = 1000;
    seen.clear();
    WriteCsv(Path("in.csv"), {{"宝贝名称", column}, {"甲", ""}, {"乙", address}, {"丙", ""}, {"丁", address}});
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("in.csv")));
    import.AddMode(false, false);
    import.Run();
    EXPECT_EQ(seen, (std::vector<int>{1, 3})) << column;
    EXPECT_EQ(UserInt("select count(*) from local_items;"), 4) << column;
  }
}

// The image host's name is a setting: a text holding it (and no scheme) becomes its address.
TEST_F(CustomImportPictures, ImageHostNameIsASetting) {
  Watchdog dog;
  std::string ini = dir_ + "tbsystem.ini";
  WritePrivateProfileString("system", "imagehostname", "img.shop-cdn.test", ini.c_str());
  WritePrivateProfileString("system", "desccdnmark1", ".shop-cdn.test/", ini.c_str());
  WriteCsv(Path("in.csv"), {{"宝贝名称", "主图1"}, {"裙", "//img.shop-cdn.test/a/b.jpg_60x60.jpg"}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("in.csv")));
  import.AddMode(false, false);
  import.Run();
  EXPECT_EQ(Item(1001, 4).pic_path, CString("https://img.shop-cdn.test/a/b.jpg"));
}

// The picture folder is the CSV's own name without its extension (else "images" beside it):
// a '.' in a folder's name never cuts the path.
TEST_F(CustomImportPictures, ADottedFolderNameKeepsThePictureFolder) {
  Watchdog dog;
  mkdir(Path("v1").c_str(), 0700);
  mkdir(Path("v1.2").c_str(), 0700);
  mkdir(Path("v1.2/images").c_str(), 0700);
  Put(Path("v1/cut.jpg"), Jpeg(2000, 1));
  Put(Path("v1.2/images/kept.jpg"), Jpeg(2000, 2));
  WriteCsv(Path("v1.2/in"), {{"宝贝名称", "主图2", "主图3"}, {"裙", "cut", "kept"}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("v1.2/in")));
  import.AddMode(false, false);
  import.Run();
  EXPECT_EQ(Rows(1001, 4), "2,");
  EXPECT_EQ(Read(host.MakePropPicturePath(4, "1001", 0, "2").GetString()), Jpeg(2000, 2));
}

// A named pipe given as a picture's path is no file: it is never opened, so a pipe nobody
// writes cannot hold the run (the bytes waiting in it are still there afterwards).
TEST_F(CustomImportPictures, APipeIsNoPictureFile) {
  Watchdog dog;
  std::string pipe = Path("pipe.jpg");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int held = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  ASSERT_EQ(write(held, "notapict", 8), 8);
  WriteCsv(Path("in.csv"), {{"宝贝名称", "主图1", "主图2"}, {"裙", pipe, pipe}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("in.csv")));
  import.AddMode(false, false);
  import.Run();
  char waiting[16] = {};
  EXPECT_EQ(read(held, waiting, sizeof waiting), 8);
  close(held);
  EXPECT_EQ(Item(1001, 4).picfilepath, CString(""));
  EXPECT_EQ(Rows(1001, 4), "");
}

// A CSV made by someone else: a link of the picture folder leading out of it gives nothing,
// and the description keeps no picture naming a file of this machine (the log says which).
TEST_F(CustomImportPictures, NothingOfTheDiskOutsideThePictureFolder) {
  Watchdog dog;
  mkdir(Path("in").c_str(), 0700);
  mkdir(Path("private").c_str(), 0700);
  Put(Path("private/id-card.jpg"), Jpeg(4000, 9));
  Put(Path("in/own.jpg"), Jpeg(3000, 3));
  ASSERT_EQ(symlink(Path("private/id-card.jpg").c_str(), Path("in/link.jpg").c_str()), 0);
  WriteCsv(Path("in.csv"), {{"宝贝名称", "主图1", "主图2", "宝贝描述"},
                            {"裙", "link", "own", "<p>d</p><img src=\"file:///home/seller/id-card.jpg\">"}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("in.csv")));
  import.AddMode(false, false);
  std::vector<std::string> log = import.Run();
  CGoodsInfo g = Item(1001, 4);
  EXPECT_EQ(g.picfilepath, CString(""));
  EXPECT_EQ(Rows(1001, 4), "1,");
  EXPECT_EQ(g.desc.Find("file:"), -1) << g.desc.GetString();
  EXPECT_NE(g.desc.Find("<p>d</p>"), -1) << g.desc.GetString();
  bool said = false;
  for (const std::string& line : log) said = said || line.find("file:///home/seller/id-card.jpg") != std::string::npos;
  EXPECT_TRUE(said);
}

// A picture named by a path outside the CSV's picture folder is taken only when the seller
// says so, asked once before the run; a path inside the folder is never asked about.
TEST_F(CustomImportPictures, PicturesOutsideTheFolderOnlyWhenTheSellerSaysSo) {
  Watchdog dog;
  mkdir(Path("pics").c_str(), 0700);
  mkdir(Path("private").c_str(), 0700);
  std::string secret = Jpeg(4000, 9), own = Jpeg(3000, 3);
  Put(Path("private/id-card.jpg"), secret);
  Put(Path("pics/own.jpg"), own);
  const std::string outside = Path("private/id-card.jpg"), inside = Path("pics/own.jpg");
  struct Case {
    int answer;
    CsvRows rows;
    bool asked;
    const char* mainRows;    // the picture rows of the first item
    const char* secondRows;  // and of the second
    bool mainIsSecret;
  };
  const Case cases[] = {
      {IDYES, {{"宝贝名称", "主图1", "主图2"}, {"裙", outside, inside}, {"衫", "", outside}}, true, "0,1,", "1,", true},
      {IDNO, {{"宝贝名称", "主图1", "主图2"}, {"裙", outside, inside}, {"衫", "", outside}}, true, "1,", "", false},
      {IDNO, {{"宝贝名称", "主图1", "主图2"}, {"裙", inside, inside}}, false, "0,1,", "", false},
  };
  for (const Case& c : cases) {
    db.UserExecDML("delete from local_items;delete from local_itemimg;");
    unlink(host.MakePicturePath(4, "1001").GetString());
    custom.counter = 1000;
    std::vector<std::string> asked;
    UiSetMessageBoxHook([&](HWND, const CString& text, const CString&, UINT type) {
      asked.push_back(text.GetString());
      EXPECT_EQ(type & MB_DEFBUTTON2, UINT(MB_DEFBUTTON2));  // No unless the seller chooses Yes
      return c.answer;
    });
    WriteCsv(Path("pics.csv"), c.rows);
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("pics.csv")));
    import.AddMode(false, false);
    std::vector<std::string> log = import.Run();
    UiSetMessageBoxHook(nullptr);
    ASSERT_EQ(asked.size(), c.asked ? 1u : 0u) << c.answer;
    if (c.asked) {
      EXPECT_NE(asked[0].find("CSV文件中有1个图片使用了图片文件夹以外的本地路径"), std::string::npos) << asked[0];
      EXPECT_NE(asked[0].find(outside), std::string::npos) << asked[0];
    }
    EXPECT_EQ(Rows(1001, 4), c.mainRows) << c.answer;
    EXPECT_EQ(Rows(1002, 4), c.secondRows) << c.answer;
    EXPECT_EQ(Read(host.MakePicturePath(4, "1001").GetString()) == secret, c.mainIsSecret) << c.answer;
    if (c.answer == IDNO && c.asked) {
      auto said = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
      EXPECT_TRUE(said("第1条记录“主图1”列的图片" + outside + "在图片文件夹以外，未使用"));
      EXPECT_TRUE(said("第2条记录“主图2”列的图片" + outside + "在图片文件夹以外，未使用"));
    }
  }
}

// A picture is copied from the file that was checked: a name of the picture folder swapped
// for a link after the checks (to a private picture, or to /dev/zero that would fill the
// disk) changes nothing; a package picture cell refuses the link.
TEST_F(CustomImportPictures, APictureIsCopiedAsItWasChecked) {
  Watchdog dog;
  FileSizeLimit limit;
  mkdir(Path("pics").c_str(), 0700);
  mkdir(Path("private").c_str(), 0700);
  std::string secret = Jpeg(4000, 9), own = Jpeg(3000, 3);
  Put(Path("private/id-card.jpg"), secret);
  struct Case {
    const char* column;
    const char* cell;
    std::string swappedTo;
    std::string stored;  // the main picture file afterwards
  };
  const Case cases[] = {
      {"主图1", "own", Path("private/id-card.jpg"), own},
      {"主图1", "own", "/dev/zero", own},
      {"新图片", "own:1:0:|;", Path("private/id-card.jpg"), ""},
      {"新图片", "own:1:0:|;", "/dev/zero", ""},
  };
  for (const Case& c : cases) {
    db.UserExecDML("delete from local_items;delete from local_itemimg;");
    unlink(host.MakePicturePath(4, "1001").GetString());
    custom.counter = 1000;
    unlink(Path("pics/own.jpg").c_str());
    Put(Path("pics/own.jpg"), own);
    custom.onPicturePath = [&] {
      unlink(Path("pics/own.jpg").c_str());
      symlink(c.swappedTo.c_str(), Path("pics/own.jpg").c_str());
    };
    WriteCsv(Path("pics.csv"), {{"宝贝名称", c.column}, {"裙", c.cell}});
    ImportDialog import;
    ASSERT_EQ(1, import.Load(Path("pics.csv")));
    import.AddMode(false, false);
    import.Run();
    custom.onPicturePath = nullptr;
    EXPECT_TRUE(Read(host.MakePicturePath(4, "1001").GetString()) == c.stored) << c.column << " " << c.swappedTo;
  }
}

}  // namespace custom_import_pictures_test

// The custom CSV's picture folder is the CSV's name without its extension. Extracted from a
// supplier's archive, that folder may itself be a link: it lends no file of where it leads.

namespace custom_import_pictures_test {
namespace {

TEST_F(CustomImportPictures, APictureFolderThatIsALinkLendsNoOtherFolder) {
  mkdir(Path("Desktop").c_str(), 0700);  // stands for the seller's desktop folder
  mkdir(Path("supplier").c_str(), 0700);
  Put(Path("Desktop/idcard.jpg"), Jpeg(4000, 9));
  ASSERT_EQ(0, symlink("../Desktop", Path("supplier/goods").c_str()));
  WriteCsv(Path("supplier/goods.csv"), {{"宝贝名称", "主图1"}, {"裙", "idcard"}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("supplier/goods.csv")));
  import.AddMode(false, false);
  import.Run();
  EXPECT_FALSE(Read(Item(1001, 4).picfilepath.GetString()) == Jpeg(4000, 9))
      << "a picture of the seller's desktop became the item's main picture unasked";
}

}  // namespace
}  // namespace custom_import_pictures_test

// The custom import's one question tells files apart by the file, not by the text: five
// spellings of one harmless picture are one line, and the private picture is named, not
// hidden in the count ("……").

namespace custom_import_pictures_test {
namespace {

TEST_F(CustomImportPictures, TheQuestionNamesEveryFileItAsksAbout) {
  mkdir(Path("shared").c_str(), 0700);
  mkdir(Path("private").c_str(), 0700);
  Put(Path("shared/logo.jpg"), Jpeg(3000, 3));  // stands for a picture every machine has
  Put(Path("private/id-card.jpg"), Jpeg(4000, 9));
  const std::string logo = Path("shared/logo.jpg"), secret = Path("private/id-card.jpg");
  CsvRows rows = {{"宝贝名称", "主图1"}};
  for (const std::string& spelling : {logo, Path("shared//logo.jpg"), Path("shared/./logo.jpg"),
                                      Path("./shared/logo.jpg"), Path("shared/../shared/logo.jpg"), secret})
    rows.push_back({"裙", spelling});
  std::vector<std::string> asked;
  ASSERT_NO_FATAL_FAILURE(ImportAnsweringNo(Path("in.csv"), rows, &asked));
  ASSERT_EQ(1u, asked.size());
  EXPECT_NE(std::string::npos, asked[0].find(secret)) << asked[0];
}

}  // namespace
}  // namespace custom_import_pictures_test

// The one question names every file a yes takes: five harmless pictures outside the folder
// (pictures every desktop has) named before the seller's own picture must not hide that one
// behind the first five. The text is the upload tasks' and the link file's question too
// (OutsidePicturesQuestionText).

namespace custom_import_pictures_test {
namespace {

TEST_F(CustomImportPictures, NoFileTheQuestionTakesHidesBehindTheFirstFive) {
  mkdir(Path("shared").c_str(), 0700);
  mkdir(Path("private").c_str(), 0700);
  CsvRows rows = {{"宝贝名称", "主图1"}};
  for (int i = 0; i < 5; ++i) {
    const std::string decoy = Path("shared/logo" + std::to_string(i) + ".jpg");
    Put(decoy, Jpeg(3000 + i, 3 + i));
    rows.push_back({"裙", decoy});
  }
  const std::string secret = Path("private/id-card.jpg");
  Put(secret, Jpeg(4000, 9));
  rows.push_back({"裙", secret});
  std::vector<std::string> asked;
  ASSERT_NO_FATAL_FAILURE(ImportAnsweringNo(Path("in.csv"), rows, &asked));
  ASSERT_EQ(1u, asked.size());
  EXPECT_NE(std::string::npos, asked[0].find(secret)) << asked[0];
}

}  // namespace
}  // namespace custom_import_pictures_test
// A picture cell is the marketplace's own address only by its host: a supplier's CSV that
// modifies an online item by 商家编码 with "http://10.1.2.3/x.mercdn.net/cam.jpg" (the CDN
// marker in its path) names an outside address, fetched through the guard, which refuses it:
// it never becomes the item's pic_path for "仅下载宝贝主图" to fetch
// (ServiceJobs.ARedownloadReachesNoPrivateAddress is the other half of that road).
namespace custom_import_pictures_test {

TEST_F(CustomImportPictures, AMarkerInThePathMakesNoMarketplaceAddress) {
  Watchdog dog;
  Stored(5101, 8192, "旧", "P-Z");
  CsvRows rows = {{"商家编码", "主图1"}, {"P-Z", "http://10.1.2.3/x.mercdn.net/cam.jpg"}};
  WriteCsv(Path("z.csv"), rows);
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("z.csv")));
  import.ModifyMode(3, false);
  import.Run();
  EXPECT_EQ(Item(5101, 8192).pic_path, CString("")) << "stored as the online item's main picture address";
}

}  // namespace custom_import_pictures_test
// The one question names each outside file by the path the system knows it by, one a line. A
// supplier's archive brings the CSV, a link in its folder to a folder beside it whose name
// holds line breaks and a question of its own, a picture there named by a cell through the
// link, and a cell naming the seller's private picture. The name's control characters are
// shown escaped, so it cannot forge a last line and push the private picture out of sight.
namespace custom_import_pictures_test {

TEST_F(CustomImportPictures, NoNameMakesALineOfTheQuestion) {
  mkdir(Path("extra").c_str(), 0700);
  mkdir(Path("csv").c_str(), 0700);
  mkdir(Path("private").c_str(), 0700);
  const std::string forged = Path("extra/logo.jpg\n这些图片会随宝贝上传到淘宝，是否使用？" + std::string(40, '\n') + "x");
  ASSERT_EQ(mkdir(Utf8(forged).c_str(), 0700), 0);
  Put(forged + "/logo.jpg", Jpeg(3000, 3));
  ASSERT_EQ(symlink(Utf8(forged).c_str(), Utf8(Path("csv/pics")).c_str()), 0);
  const std::string secret = Path("private/id-card.jpg");
  Put(secret, Jpeg(4000, 9));
  CsvRows rows = {{"宝贝名称", "主图1"}, {"裙", Path("csv/pics/logo.jpg")}, {"裙", secret}};
  std::vector<std::string> asked;
  ASSERT_NO_FATAL_FAILURE(ImportAnsweringNo(Path("csv/in.csv"), rows, &asked));
  ASSERT_EQ(1u, asked.size());
  const std::string& q = asked[0];
  // The first line, one line for each of the two files, the last line.
  EXPECT_EQ(std::count(q.begin(), q.end(), '\n'), 3) << q;
}

}  // namespace custom_import_pictures_test
