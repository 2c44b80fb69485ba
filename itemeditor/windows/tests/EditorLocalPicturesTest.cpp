// Hostile descriptions through every road a local picture could take to the picture space:
// the import's scrub, the description editor's design view (a browser engine, which decodes
// what the scrub's reader left alone), the editor's save, and both description movers in all
// their modes, against the fake picture space. A private file beside the account is never
// read into an upload, however it is spelled; the picture the seller inserted with the
// editor's picture command is kept as a copy in the account's picture folder and goes up.
#include "pictures/tests/LocalPicturesFixture.h"

#include "foundation/LocalDescPictures.h"
#include "itemeditor/SellerPictures.h"
#include "itemeditor/windows/MyHtmlEditView.h"
#include "itemeditor/windows/tests/EditorFixture.h"
#include "pictures/DescImageManager.h"
#include "pictures/fuzz/LocalPicturesTaken.h"
#include "platform/ui/FrameWnd.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace editor_local_pictures_test {

namespace {

using namespace local_pictures_taken;

class EditorLocalPicturesTest : public LocalPicturesTest {
 protected:
  void SetUp() override {
    LocalPicturesTest::SetUp();
    SetItemEditorHost(&editorHost);
    photo = Put("home/seller/photo.jpg", 2);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "宝贝描述", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400)));
    view = new CMyHtmlEditView;  // deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 360), frame, 0xE902));
    view->SetSilent(TRUE);
    view->SetDesignMode(TRUE);
  }
  void TearDown() override {
    frame->DestroyWindow();
    SetItemEditorHost(nullptr);
    LocalPicturesTest::TearDown();
  }
  // The body as a save reads it back from the design view.
  CString Shown(const CString& body) {
    view->SetHtml(CString("<p id=\"d\">d</p>") + body);
    CString html;
    EXPECT_TRUE(UiPumpUntil([&] { return view->GetHtml(html) > 0 && html.Find("d</p>") >= 0; }, kEventWaitMs));
    return html;
  }
  // The seller puts the file in with the editor's picture command; the saved body.
  CString Inserted(const std::string& file) {
    Shown("");
    EXPECT_TRUE(view->SelectForTest("d"));
    view->ExecCommand(IDM_IMAGE, OLECMDEXECOPT_DONTPROMPTUSER, HtmlCommandArg(file.c_str()));
    CString html;
    view->GetHtml(html);
    return html;
  }
  // Every mover on the PC description and on the mobile description made from it.
  void MoveEveryWay(const CString& desc) {
    TBGoodsDescImageManage::CDescImageManager& m = g_descImageManager;
    CString out;
    m.RunMovePcDesc(nullptr, "0", desc, out, "8801");
    m.RunMovePcDescFitted(nullptr, "0", desc, out, "8801");
    CString wap = m.RunHtmlToWapDesc(desc, "");
    m.RunMoveWapDesc(nullptr, "0", wap, out, "8801");
    m.RunMoveWapDescFitted(nullptr, "0", wap, out, "8801");
  }
  // The files a mover would take from the description, as paths.
  static std::vector<std::string> LocalFiles(const CString& html) {
    std::vector<std::string> out;
    for (const std::string& address : LocalPicturesTaken(html)) {
      CString file;
      IsLocalPictureAddress(address.c_str(), &file);
      out.push_back(file.GetString());
    }
    return out;
  }

  FakeEditorHost editorHost;
  CFrameWnd* frame = nullptr;
  CMyHtmlEditView* view = nullptr;
  std::string photo;
};

// Spelled as a browser reads it, or so that libxml2's HTML 4 reader and a browser read it apart.
std::vector<std::string> HostileSpellings(const std::string& path) {
  std::string sol = path, bsol = path;
  for (size_t at = 0; (at = sol.find('/', at)) != std::string::npos; at += 5) sol.replace(at, 1, "&sol;");
  for (size_t at = 0; (at = bsol.find('/', at)) != std::string::npos; at += 6) bsol.replace(at, 1, "&bsol;");
  return {
      "<img src=\"" + path + "\">",  // plainly, as a description stored without a scrub
      "<img src=\"" + sol + "\">",
      "<img src=\"" + bsol + "\">",
      "<img src=\"file&colon;//" + path + "\">",
      "<img src=\"&percnt;2F" + path.substr(1) + "\">",
      "<img src=\"&Tab;" + path + "\">",
      "<img src=\"&NewLine;" + path + "\">",
      "<table background=\"" + sol + "\"><tr><td>t</td></tr></table>",
      "<!--><img src=\"" + path + "\"><!-- -->",
      "<!---><img src=\"" + path + "\"><!-- -->",
      "<image src=\"" + path + "\">",
      "<img/src=\"" + path + "\">",
      "<img\fsrc=\"" + path + "\">",
      "<img src\f=\f\"" + path + "\">",
  };
}

}  // namespace

// The table: each hostile description imported (scrubbed as the imports scrub), shown in the
// editor beside the picture the seller inserted, read back as the save stores it (the text as
// the view gives it: the save judges no picture), and moved by every mover; the stored text
// also goes to the movers straight, as a description stored before any scrub would. The
// private file is read by nothing; the seller's picture is kept and goes up.
TEST_F(EditorLocalPicturesTest, NoRoadReadsAFileTheSellerDidNotChoose) {
  Watchdog dog;
  CString inserted = Inserted(photo);
  std::vector<std::string> kept = LocalFiles(inserted);
  ASSERT_EQ(1u, kept.size()) << inserted.GetString();
  EXPECT_EQ(0u, kept[0].find(std::string(ChosenPictureFolder(account.dataDir).GetString())));
  EXPECT_EQ(fakes::FakeJpeg(40, 30, 2), ReadFileToString(kept[0].c_str()));
  CString insertedImg = inserted.Mid(inserted.Find("<img"));
  for (const std::string& hostile : HostileSpellings(secret)) {
    SCOPED_TRACE(hostile);
    CString desc = CString("<p>d</p>") + hostile.c_str();
    CString imported = desc;
    DropLocalDescPictures(imported, nullptr);
    CString saved = Shown(imported + insertedImg);
    EXPECT_NE(-1, saved.Find(kept[0].c_str())) << saved.GetString();
    MoveEveryWay(saved);
    MoveEveryWay(desc + insertedImg);
  }
  EXPECT_FALSE(SentAny("private-id"));
  EXPECT_TRUE(SentAny(std::filesystem::path(kept[0]).filename().string()));
  EXPECT_TRUE(boxes.empty());
}

// A file that is no picture is not inserted, and the seller is told.
TEST_F(EditorLocalPicturesTest, AFileThatIsNoPictureIsNotInserted) {
  Watchdog dog;
  std::string notes = dir_ + "home/seller/notes.jpg";
  std::ofstream(notes) << "no picture";
  Shown("");
  ASSERT_TRUE(view->SelectForTest("d"));
  EXPECT_EQ(E_FAIL, view->ExecCommand(IDM_IMAGE, OLECMDEXECOPT_DONTPROMPTUSER, HtmlCommandArg(notes.c_str())));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(0u, boxes[0].find(notes + "不是图片文件"));
  CString html;
  view->GetHtml(html);
  EXPECT_EQ(-1, html.Find("<img"));
}

}  // namespace editor_local_pictures_test
