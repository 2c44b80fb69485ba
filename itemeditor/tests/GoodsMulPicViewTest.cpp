// The item's picture page: main pictures five to a row then the property pictures from a new
// row, "修改" replacing a picture through the file chooser and its picture row, and scrolling
// by whole rows with the keys, the wheel and the scroll bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "itemeditor/GoodsColorPicView.h"
#include "itemeditor/GoodsMulPicView.h"
#include "itemeditor/ItemEditorHost.h"
#include "pictures/PicView.h"
#include "platform/imaging/Bitmap.h"
#include "platform/imaging/Graphics.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/support/TestWaits.h"

namespace goods_mul_pic_view_test {

using namespace Gdiplus;

namespace {

namespace fs = std::filesystem;

// The application's picture files, in the test's folder: number_0.jpg, number_img_id.jpg and
// number_prop_id.jpg; nothing for a number that is not all digits.
class PictureHost : public IItemEditorHost {
 public:
  CCatsTreeCtrl* GetCategoryTree() override { return nullptr; }
  int IsOnline() override { return 1; }
  CFont* GetNormalFont() override { return nullptr; }
  POINT FitPopupToScreen(const RECT& a, int, int) override { return POINT{a.left, a.bottom}; }
  int CheckCategory(const char*) override { return 1; }
  int CheckCategoryShort(const char*) override { return 1; }
  CString LookupNodeName(DWORD) override { return CString(); }
  int FetchCategorySchemaIfNeeded(const char*, const char*) override { return 0; }
  CString MakePropPicturePath(int, const char* numIid, int kind, const char* id) override {
    CString number = numIid;
    // SpanIncluding returns the leading run of digits, so only an all-digit number equals it:
    // "7001" passes, while "70a1" gives "70" and so an empty path.
    if (number.IsEmpty() || number.SpanIncluding("0123456789") != number) return CString();
    CString name;
    // For item 7001, kind 1 with id 1 gives 7001_prop_1.jpg. For kind 0, id 0 gives 7001_0.jpg and
    // id 1 gives 7001_img_1.jpg.
    if (kind == 1) name.Format("%s_prop_%s.jpg", numIid, id);
    else if (strcmp(id, "0") == 0) name.Format("%s_0.jpg", numIid);
    else name.Format("%s_img_%s.jpg", numIid, id);
    return CString(dir.c_str()) + name;
  }
  // Must end with a slash, as SetUp leaves it, because MakePropPicturePath appends the file name
  // directly.
  std::string dir;
};

// Gives each test a scratch folder with its own user database, and a picture view inside a visible
// frame. A test seeds rows and files, shows the item, then acts on the cells through messages and
// reads the result from the view, the database and the folder.
class PicturePageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("picture_page_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    host.dir = dir.string() + "/";
    ASSERT_EQ(1, db.OpenUserDB((dir / "userm312.db").c_str()));
    SetStoreLocalDB(&db);
    SetItemEditorHost(&host);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "  宝贝多图  ", WS_OVERLAPPEDWINDOW, CRect(0, 0, 940, 360)));
    view = new CGoodsMulPicView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 920, 300), frame,
                             AFX_IDW_PANE_FIRST + 1));
    frame->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The hook set by Choose captures this fixture, so it must be gone before the fixture is.
    SetFileChooserHook(nullptr);
    // The windows go first, while the host and the database are still registered. The folder is
    // removed last, after the database file in it is closed.
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
    SetItemEditorHost(nullptr);
    SetStoreLocalDB(nullptr);
    db.CloseUserDB();
    fs::remove_all(dir);
  }
  // A small JPEG of one colour.
  std::string Jpeg(const std::string& name, Color fill) {
    Bitmap b(160, 140);
    Graphics g(&b);
    g.Clear(fill);
    CLSID jpeg;
    GetEncoderClsid(u"image/jpeg", &jpeg);
    std::string path = (dir / name).string();
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a string cannot do.
    EXPECT_EQ(Ok, b.Save(ToWideString(CString(path.c_str())).GetString(), &jpeg));
    return path;
  }
  // Six main pictures (the odd positions without a stored path: their default files) and
  // three colour pictures of the item in the table pair of its state.
  void Seed(const char* number, int online) {
    const Color colours[] = {Color(200, 40, 40), Color(40, 160, 60), Color(40, 60, 200),
                             Color(220, 180, 30), Color(140, 40, 160), Color(30, 170, 170)};
    for (int position = 0; position < 6; ++position) {
      CString id;
      id.Format("%d", position);
      // Position 1 of item 520001 gets its file at the host's default path, 520001_img_1.jpg, and
      // an empty path in its row. Position 2 gets main2.jpg, with that path stored in Base64.
      std::string file = position % 2 ? std::string(host.MakePropPicturePath(0, number, 0, id).GetString())
                                      : (dir / ("main" + std::to_string(position) + ".jpg")).string();
      // Jpeg puts the name into the test's folder itself, so only the file name is passed. This
      // works for the default paths too because host.dir is the same folder.
      Jpeg(fs::path(file).filename().string(), colours[position]);
      CString sql;
      sql.Format("insert into %s(id,num_iid,url,position,filepath,state) values('%d','%s','',%d,'%s',0);",
                 online ? "itemimg" : "local_itemimg", position, number, position,
                 position % 2 ? "" : Base64EncodeString(file.c_str()).GetString());
      // A failed assertion here leaves only Seed. The calling test runs on with fewer rows.
      ASSERT_EQ(1, db.UserExecDML(sql));
    }
    const char* props[] = {"1627207:28320", "1627207:28326", "1627207:28338"};
    for (int i = 0; i < 3; ++i) {
      // Colours are taken from the end of the list, so the three property pictures repeat those of
      // main pictures 5, 4 and 3.
      std::string file = Jpeg("prop" + std::to_string(i) + ".jpg", colours[5 - i]);
      CString sql;
      sql.Format("insert into %s(id,num_iid,url,properties,position,filepath,state) "
                 "values('%d','%s','','%s',%d,'%s',0);",
                 online ? "itempropimg" : "local_itempropimg", 10 + i, number, props[i], i,
                 Base64EncodeString(file.c_str()).GetString());
      ASSERT_EQ(1, db.UserExecDML(sql));
    }
  }
  CRect CellRect(int i) {
    CRect r;
    // GetWindowRect answers in screen coordinates. Converted to the view's client area, the result
    // moves with scrolling: at scroll position 330, cell 0 has its top at -330.
    view->GetCell(i)->GetWindowRect(&r);
    view->ScreenToClient(&r);
    return r;
  }
  // The seller picks the file in the chooser.
  void Choose(const std::string& path) {
    // The path is captured by value because the hook runs after Choose has returned. It is widened
    // byte by byte into UTF-16, so it has to be plain ASCII.
    SetFileChooserHook([path, this](const FileChooserRequest& request, FileChooserAnswer* answer) {
      chooserTitle = request.title;
      answer->paths = {std::u16string(path.begin(), path.end())};
      return true;
    });
  }
  void PressChange(int cell) {
    // Sends the cell the command its button would send. SendMessage returns only after the handler
    // has finished, so the caller can check the outcome at once.
    view->GetCell(cell)->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICTURE_CHANGE, BN_CLICKED), 0);
  }
  CString Field(const char* sql) { return db.UserGetTable(sql).GetStringField(0, ""); }

  fs::path dir;
  PictureHost host;
  CLocalDB db;
  CFrameWnd* frame = nullptr;
  CGoodsMulPicView* view = nullptr;
  std::u16string chooserTitle;
};

TEST_F(PicturePageTest, MainPicturesFiveToARowThenTheColourPictures) {
  Watchdog dog;
  Seed("520001", 1);
  // 16 goes with the rows Seed wrote for online = 1 (itemimg and itempropimg). The local tests
  // pass 1 for the local_ tables.
  view->ShowItemPictures("520001", 16);
  ASSERT_EQ(9, view->GetCellCount());
  // Cells are 180 by 210, so five take 900 of the 920 pixels. The sixth main picture starts the
  // row at 210, and the property pictures begin at 420 although that row still has four free
  // places.
  const CPoint places[] = {{0, 0},   {180, 0}, {360, 0}, {540, 0}, {720, 0},
                           {0, 210}, {0, 420}, {180, 420}, {360, 420}};
  const char* captions[] = {"主图0", "主图1", "主图2", "主图3", "主图4", "主图5",
                            "1627207:28320", "1627207:28326", "1627207:28338"};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    CGoodsColorPicView* cell = view->GetCell(i);
    EXPECT_EQ(places[i], CellRect(i).TopLeft());
    EXPECT_EQ(CSize(180, 210), CellRect(i).Size());
    EXPECT_STREQ(captions[i], cell->GetCaption());
    // The first main picture is the one cell without a change button.
    EXPECT_EQ(i != 0, cell->GetChangeButton().GetSafeHwnd() != nullptr);
    EXPECT_TRUE(cell->IsLoaded());
    EXPECT_NE(nullptr, cell->m_pPicture);
  }
  // The row of position 1 has an empty path, so the cell must have fallen back to the host's
  // default file.
  EXPECT_STREQ(host.MakePropPicturePath(0, "520001", 0, "1"), view->GetCell(1)->GetFilePath());
  view->UpdateWindow();
  UiPumpFor(100);
  UiTestSavePng(frame->m_hWnd, "goods_picture_page");
  view->PostMessage(WM_KEYDOWN, 0x23, 0);  // End: the colour pictures' row comes into view
  UiPumpFor(100);
  UiTestSavePng(frame->m_hWnd, "goods_picture_page_colours");
}

TEST_F(PicturePageTest, ChangeWritesTheLocalRowAndFile) {
  Watchdog dog;
  Seed("7001", 0);
  view->ShowItemPictures("7001", 1);
  std::string chosen = Jpeg("chosen.jpg", Color(250, 250, 250));
  Choose(chosen);
  PressChange(1);
  // Position 1 is odd, so Seed has already written a file at this path. The change has to replace
  // it, and the size is compared with that of the chosen file.
  CString target = host.MakePropPicturePath(1, "7001", 0, "1");
  EXPECT_STREQ("7001_img_1.jpg", target.Right(14));
  EXPECT_EQ(fs::file_size(chosen), fs::file_size(target.GetString()));
  EXPECT_STREQ(target, Base64DecodeString(Field("select filepath from local_itemimg where num_iid='7001' and position=1;")));
  EXPECT_STREQ(target, view->GetCell(1)->GetFilePath());
  EXPECT_EQ(u"选择图片文件", chooserTitle);

  // A colour picture: its property row and the _prop_ file of its position.
  PressChange(7);
  // Cell 7 follows the six main pictures as property picture 1, so its file carries id 1 and its
  // row is the second property, 1627207:28326.
  CString propTarget = host.MakePropPicturePath(1, "7001", 1, "1");
  EXPECT_TRUE(fs::exists(propTarget.GetString()));
  EXPECT_STREQ(propTarget, Base64DecodeString(Field(
                               "select filepath from local_itempropimg where num_iid='7001' and properties='1627207:28326';")));
}

TEST_F(PicturePageTest, AFailedCopyChangesNothing) {
  Watchdog dog;
  Seed("7002", 0);
  view->ShowItemPictures("7002", 1);
  // Position 2 is even, so its row holds a stored path and the comparison afterwards is not
  // between two empty texts.
  CString before = Field("select filepath from local_itemimg where num_iid='7002' and position=2;");
  CString cellPath = view->GetCell(2)->GetFilePath();
  Choose((dir / "no-such-file.jpg").string());
  PressChange(2);
  EXPECT_STREQ(before, Field("select filepath from local_itemimg where num_iid='7002' and position=2;"));
  EXPECT_STREQ(cellPath, view->GetCell(2)->GetFilePath());
}

TEST_F(PicturePageTest, KeysWheelAndBarMoveByWholeRows) {
  Watchdog dog;
  Seed("520002", 1);
  view->ShowItemPictures("520002", 16);
  // Kept to show at the end that scrolling moves the cells without loading their pictures again.
  IPicture* first = view->GetCell(0)->m_pPicture;
  // Three rows (630 pixels) in a 300-pixel page.
  auto key = [&](WPARAM vk) {
    view->PostMessage(WM_KEYDOWN, vk, 0);
    // The key is posted, so the queue has to be pumped before the position is read. Peeking with
    // PM_NOREMOVE leaves a waiting key for the pump to deliver, and the wait ends when none is
    // left.
    UiPumpUntil([&] {
      MSG msg;
      return !::PeekMessage(&msg, view->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE);
    }, kEventWaitMs);
    return view->GetScrollPosition();
  };
  // The furthest position is 630 - 300 = 330. The first step down goes one row to 210, and the
  // second would reach 420 and is held at 330.
  EXPECT_EQ(210, key(VK_DOWN));
  EXPECT_EQ(330, key(VK_DOWN));  // the last step goes to the end
  EXPECT_EQ(330, key(VK_DOWN));
  EXPECT_EQ(-330, CellRect(0).top);
  // Steps up count from where the view stands, not from a row's edge: 330 - 210 = 120, and the
  // next step is held at 0.
  EXPECT_EQ(120, key(VK_UP));
  EXPECT_EQ(0, key(VK_UP));
  EXPECT_EQ(330, key(0x23));  // End
  EXPECT_EQ(0, key(0x24));    // Home
  // One wheel notch is 120, negative towards the user. The cast to WORD keeps its sign bits within
  // the high word of the parameter.
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(210, view->GetScrollPosition());
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(0, view->GetScrollPosition());
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(210, view->GetScrollPosition());
  // Dragging the thumb goes to the exact position in the high word, here 100, with no rounding to
  // a row of 210.
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
  EXPECT_EQ(100, view->GetScrollPosition());
  EXPECT_EQ(100, view->GetScrollPos(SB_VERT));
  EXPECT_EQ(-100, CellRect(0).top);
  // Each cell read its file once: the first picture object is still the one shown.
  EXPECT_EQ(first, view->GetCell(0)->m_pPicture);
}

}  // namespace

}  // namespace goods_mul_pic_view_test
