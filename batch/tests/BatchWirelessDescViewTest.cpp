// The mobile-description tab: every command over every kind of <wapDesc> text an item may
// hold, then the tab as a seller uses it, its argument dialogs answered by hooks, with
// pictures of the tab and of the three input dialogs for review.
#include "batch/tests/BatchFrameFixture.h"

#include <filesystem>
#include <fstream>

#include "batch/BatchUpdateGoodsWirelessDescView.h"
#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "pictures/ImageHelper.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/TaskDialog.h"
#include "platform/user/tests/UserTestSupport.h"
#include "schema/WapDescReader.h"
#include "store/GoodsInfo.h"

namespace batchtest {
namespace batch_wireless_desc_view_test {
namespace {

using Wireless = CBatchUpdateGoodsWirelessDescView;

// The caption is written with its padding blanks; View() hands it to TabWindow to find the tab.
const char* const kWirelessTab = "  无线描述  ";
// The links are macros so that they join the neighbouring literals: "<img>" PIC_A "</img>" is one
// string at compile time and can stand in the tables below.
#define PIC_A "https://img.example.com/a.jpg"
#define PIC_B "https://img.example.com/b.jpg"
// A link with an ampersand: written escaped once, read back as it is.
#define PIC_Q "https://img.example.com/q.jpg?w=1&h=2"
#define PIC_Q_WRITTEN "https://img.example.com/q.jpg?w=1&amp;h=2"

// The samples: plain, with its markup escaped, texts only, pictures only, empty, damaged.
const char* const kSamples[] = {
    "<wapDesc><txt>纯棉面料</txt><img>" PIC_A "</img></wapDesc>",
    "&lt;wapDesc&gt;&lt;txt&gt;说明&lt;/txt&gt;&lt;img&gt;" PIC_A "&lt;/img&gt;&lt;/wapDesc&gt;",
    "<wapDesc><txt>第一段</txt><txt>第二段</txt></wapDesc>",
    "<wapDesc><img>" PIC_A "</img><img>" PIC_B "</img></wapDesc>",
    "",
    "<wapDesc><img>" PIC_A "</img><txt>半截",
};
// Must equal the number of entries in kSamples: it bounds the loop and sizes Case::after, where
// after[s] is the outcome for kSamples[s]. A row with fewer entries would hold null pointers,
// which std::string cannot be built from.
constexpr int kSampleCount = 6;
// In the tables: the sample left as it was, unmarked.
const char* const kSame = "=";

// The callbacks are called directly, with no frame open; the view passed as the void* only carries
// the argument. The damaged sample is changed just by 1836 and 1840, which don't need its old
// content. The other commands leave it alone.
TEST(BatchWirelessDescCallbacks, EachCommandOverEachKindOfText) {
  Watchdog dog;
  struct Case {
    const char* name;
    // Returns 1 when it changed the item and 0 when it left it alone. For example 1834 on sample 1
    // returns 1 and writes the remaining picture with plain markup, although the sample was
    // escaped.
    int (*callback)(CGoodsInfo*, void*);
    const char* argument;
    const char* after[kSampleCount];  // "=": unchanged and unmarked; otherwise the new text
  } cases[] = {
      {"1836 clears", ClearWirelessDesc, "", {"", "", "", "", kSame, ""}},
      {"1834 drops the texts",
       RemoveWirelessDescTexts,
       "",
       {"<wapDesc><img>" PIC_A "</img></wapDesc>", "<wapDesc><img>" PIC_A "</img></wapDesc>", "", kSame, kSame, kSame}},
      {"1835 drops the pictures",
       RemoveWirelessDescPictures,
       "",
       {"<wapDesc><txt>纯棉面料</txt></wapDesc>", "<wapDesc><txt>说明</txt></wapDesc>", kSame, "", kSame, kSame}},
      {"1839 drops one picture, an empty wapDesc kept",
       RemoveWirelessDescPicture,
       PIC_A,
       {"<wapDesc><txt>纯棉面料</txt></wapDesc>", "<wapDesc><txt>说明</txt></wapDesc>", kSame,
        "<wapDesc><img>" PIC_B "</img></wapDesc>", kSame, kSame}},
      {"1838 appends a picture unless present; a damaged text is kept",
       AddWirelessDescPicture,
       PIC_Q,
       {"<wapDesc><txt>纯棉面料</txt><img>" PIC_A "</img><img>" PIC_Q_WRITTEN "</img></wapDesc>",
        "<wapDesc><txt>说明</txt><img>" PIC_A "</img><img>" PIC_Q_WRITTEN "</img></wapDesc>",
        "<wapDesc><txt>第一段</txt><txt>第二段</txt><img>" PIC_Q_WRITTEN "</img></wapDesc>",
        "<wapDesc><img>" PIC_A "</img><img>" PIC_B "</img><img>" PIC_Q_WRITTEN "</img></wapDesc>",
        "<wapDesc><img>" PIC_Q_WRITTEN "</img></wapDesc>", kSame}},
      {"1837 with a picture present changes nothing", AddWirelessDescPicture, PIC_A,
       {kSame, kSame, "<wapDesc><txt>第一段</txt><txt>第二段</txt><img>" PIC_A "</img></wapDesc>", kSame,
        "<wapDesc><img>" PIC_A "</img></wapDesc>", kSame}},
      {"1849 adds the main picture",
       AddWirelessDescMainPicture,
       "",
       {kSame, kSame, "<wapDesc><txt>第一段</txt><txt>第二段</txt><img>" PIC_A "</img></wapDesc>", kSame,
        "<wapDesc><img>" PIC_A "</img></wapDesc>", kSame}},
      {"1850 drops the main picture",
       RemoveWirelessDescMainPicture,
       "",
       {"<wapDesc><txt>纯棉面料</txt></wapDesc>", "<wapDesc><txt>说明</txt></wapDesc>", kSame,
        "<wapDesc><img>" PIC_B "</img></wapDesc>", kSame, kSame}},
      {"1840 replaces every text",
       ReplaceWirelessDesc,
       "<wapDesc><txt>新内容</txt></wapDesc>",
       {"<wapDesc><txt>新内容</txt></wapDesc>", "<wapDesc><txt>新内容</txt></wapDesc>",
        "<wapDesc><txt>新内容</txt></wapDesc>", "<wapDesc><txt>新内容</txt></wapDesc>",
        "<wapDesc><txt>新内容</txt></wapDesc>", "<wapDesc><txt>新内容</txt></wapDesc>"}},
  };
  Wireless view;
  for (const Case& c : cases) {
    // One view serves all cases, so the argument is set anew for each. The main-picture rows pass
    // an empty one, as their link comes from the item's pic_path.
    view.m_strArgument = c.argument;
    for (int s = 0; s < kSampleCount; ++s) {
      // A fresh item per sample, so that no result is carried into the next check.
      CGoodsInfo g;
      g.wireless_desc = kSamples[s];
      // The main picture is PIC_A, which samples 0, 1 and 3 already hold: 1849 therefore leaves
      // them alone and adds it to samples 2 and 4.
      g.pic_path = PIC_A;
      // Going through std::string compares the content; two const char* would be compared by
      // address.
      const bool same = std::string(c.after[s]) == kSame;
      EXPECT_EQ(c.callback(&g, &view), same ? 0 : 1) << c.name << " / sample " << s;
      // Unchanged means byte for byte: the escaped sample 1 must stay escaped when a command finds
      // nothing to do, as 1837 does with PIC_A present.
      EXPECT_EQ(std::string(g.wireless_desc.GetString()), same ? kSamples[s] : c.after[s]) << c.name << " / sample " << s;
    }
  }

  // Without a main picture 1850 changes nothing, and 1849 adds the empty picture it has.
  CGoodsInfo bare;
  bare.wireless_desc = kSamples[0];
  // The view still holds the replacement text of the last case, which must have no effect here:
  // the link comes from the item, whose pic_path is empty.
  EXPECT_EQ(RemoveWirelessDescMainPicture(&bare, &view), 0);
  bare.wireless_desc.Empty();
  EXPECT_EQ(AddWirelessDescMainPicture(&bare, &view), 1);
  EXPECT_EQ(bare.wireless_desc, CString("<wapDesc><img></img></wapDesc>"));
}

// A link with "&" written by one rebuild reads back whole, through any number of rebuilds.
TEST(BatchWirelessDescCallbacks, ALinkWithAnAmpersandSurvivesRebuilds) {
  Watchdog dog;
  Wireless view;
  // The item starts without a description, so the first add builds the whole wapDesc.
  CGoodsInfo g;
  view.m_strArgument = PIC_Q;
  ASSERT_EQ(AddWirelessDescPicture(&g, &view), 1);
  view.m_strArgument = PIC_B;
  // Adding a second picture rewrites the first link too. If reading did not undo the escaping,
  // "&amp;" would be written as "&amp;amp;" here.
  ASSERT_EQ(AddWirelessDescPicture(&g, &view), 1);
  view.m_strArgument = PIC_B;
  ASSERT_EQ(RemoveWirelessDescPicture(&g, &view), 1);
  std::vector<TopSchema::WapDescBlock> blocks = TopSchema::ReadWapDesc(g.wireless_desc);
  // Must stop the test on failure, since blocks[0] is read next.
  ASSERT_EQ(blocks.size(), 1u) << g.wireless_desc.GetString();
  EXPECT_EQ(blocks[0].text, PIC_Q);
  view.m_strArgument = PIC_Q;
  EXPECT_EQ(AddWirelessDescPicture(&g, &view), 0);  // found as the same picture
  // The argument has a bare "&" while the stored text has "&amp;", so the match has to be made on
  // the link as read back.
  EXPECT_EQ(RemoveWirelessDescPicture(&g, &view), 1);
  // Removing the last picture by its link leaves an empty wapDesc, whereas 1834 and 1835 give an
  // empty text when nothing remains.
  EXPECT_EQ(g.wireless_desc, CString("<wapDesc></wapDesc>"));
}

class WirelessDescViewTest : public BatchFrameTest {
 public:
  void TearDown() override {
    // The hook is static and captures this fixture, so it must be gone before the fixture is.
    CXTPTaskDialog::SetShowHook(nullptr);
    BatchFrameTest::TearDown();
  }
  Wireless* View() {
    auto* view = dynamic_cast<Wireless*>(TabWindow(kWirelessTab));
    EXPECT_NE(view, nullptr);
    // The tab is looked up by its window handle, so its position among the tabs doesn't matter.
    if (view) frame->GetTabCtrl().SetCurSel(frame->GetTabCtrl().FindItem(view->m_hWnd)->GetIndex());
    return view;
  }
  // SendMessage returns only when the command's handler has finished, its argument dialog
  // included. The answer must therefore be set up before the press, and the items can be checked
  // right after it.
  void Press(int button) {
    Wireless* view = View();
    // A failure here leaves only Press; the calling test runs on.
    ASSERT_NE(view, nullptr);
    ::SendMessage(view->m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(view->m_hWnd, button)));
  }
  // The seller's answer to the next argument dialogs: the text typed and the button pressed;
  // each dialog's title and text are kept, and its picture saved when a name is given.
  void Answer(const char* typed, int button, const char* png = nullptr) {
    // The hook outlives this call and answers later dialogs until it is replaced. The typed text
    // is copied for that reason; png stays a bare pointer and must outlive the hook, as a literal
    // does.
    CXTPTaskDialog::SetShowHook([this, typed = std::string(typed), button, png](CXTPTaskDialog& d) {
      asked.push_back(std::string(d.GetWindowTitle().GetString()) + "|" + d.GetContent().GetString());
      widths.push_back(d.GetWidth());
      // Typed before the picture is taken, so that the picture shows it; the click comes last
      // because it answers the dialog.
      d.SetInputBoxText(typed.c_str());
      if (png) {
        UiPumpFor(100);
        UiTestSavePng(d.m_hWnd, png);
      }
      d.ClickButton(button);
    });
  }
  // Collected over the whole test, one "title|text" entry per dialog, in the order shown.
  std::vector<std::string> asked;
  std::vector<int> widths;
};

TEST_F(WirelessDescViewTest, TheArgumentDialogsGuardWhatReachesTheItems) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  // Set straight in the frame's record, not through a command, so edit_state is still 1 when the
  // steps begin.
  frame->GetRecordAt(0)->wireless_desc = kSamples[0];
  frame->GetRecordAt(1)->wireless_desc = kSamples[5];
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_wireless_desc_tab");

  // The steps share one frame and run in order, each starting from the texts the one before left.
  // The last step replaces what the ampersand step wrote.
  struct Step {
    const char* name;
    int button;
    const char* typed;
    int pressed;
    const char* png;
    const char* box;     // "" when none
    const char* first;   // the first item's text afterwards
    // 1 while no command has changed the item, 8 once one has.
    int firstState;
    const char* second;  // the second's (damaged at first)
  } steps[] = {
      {"cancelled", Wireless::kAddWebPicture, PIC_B, Wireless::kCancel, "batch_wireless_desc_add_link_dialog", "",
       kSamples[0], 1, kSamples[5]},
      {"nothing typed", Wireless::kRemovePicture, "", Wireless::kOk, "batch_wireless_desc_remove_link_dialog",
       "请输入有效信息", kSamples[0], 1, kSamples[5]},
      {"plain text is no wapDesc", Wireless::kReplace, "只要文字", Wireless::kOk, "batch_wireless_desc_replace_dialog",
       "输入内容格式不对，请按照范例中格式填写正确的无线描述内容", kSamples[0], 1, kSamples[5]},
      {"a link with an ampersand", Wireless::kAddWebPicture, PIC_Q, Wireless::kOk, nullptr, "",
       "<wapDesc><txt>纯棉面料</txt><img>" PIC_A "</img><img>" PIC_Q_WRITTEN "</img></wapDesc>", 8, kSamples[5]},
      {"a whole text", Wireless::kReplace, "<wapDesc><img>" PIC_B "</img></wapDesc>", Wireless::kOk, nullptr, "",
       "<wapDesc><img>" PIC_B "</img></wapDesc>", 8, "<wapDesc><img>" PIC_B "</img></wapDesc>"},
  };
  for (const Step& s : steps) {
    // Emptied so that BoxTexts() gives the messages of this step alone.
    boxes.clear();
    Answer(s.typed, s.pressed, s.png);
    Press(s.button);
    EXPECT_EQ(BoxTexts(), s.box) << s.name;
    EXPECT_EQ(std::string(frame->GetRecordAt(0)->wireless_desc.GetString()), s.first) << s.name;
    EXPECT_EQ(frame->GetRecordAt(0)->edit_state, s.firstState) << s.name;
    EXPECT_EQ(std::string(frame->GetRecordAt(1)->wireless_desc.GetString()), s.second) << s.name;
  }
  // Five entries for five steps: a refused input shows its message and ends the command without
  // asking again.
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "在描述中添加网络图片|请输入需要添加的图片链接",
                       "删除描述中的图片链接|请输入需要删除的图片链接，网络图片全路径，支持本地文件绝对路径",
                       "修改描述为新内容|请输入新的无线描述内容\r\n（格式为：<wapDesc><txt>文本内容,尽量不要使用文本</txt>"
                       "<img>这里填写图片链接或者本地图片文件绝对路径</img></wapDesc>)",
                       "在描述中添加网络图片|请输入需要添加的图片链接",
                       "修改描述为新内容|请输入新的无线描述内容\r\n（格式为：<wapDesc><txt>文本内容,尽量不要使用文本</txt>"
                       "<img>这里填写图片链接或者本地图片文件绝对路径</img></wapDesc>)"}));
  EXPECT_EQ(widths, std::vector<int>(5, 400));
}

// The add-local-picture button takes the seller's pick as his choice: the descriptions name its
// copy in the account's picture folders, which an upload takes without a question. A cancelled
// chooser does nothing; a file that is no picture is told and changes nothing.
TEST_F(WirelessDescViewTest, ALocalPictureComesFromTheChooserAsTheSellersChoice) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  const std::string picked = dir_ + "图片/主图.jpg", notPicture = dir_ + "图片/说明.txt";
  // The paths are kept in the ANSI code page, as the picture functions take them, and converted to
  // UTF-8 for the standard library.
  std::filesystem::create_directories(std::filesystem::path(AnsiToUtf8String(picked.c_str()).GetString()).parent_path());
  Gdiplus::Bitmap picture(200, 200);
  ASSERT_TRUE(SaveBitmapAsJpegFile(&picture, picked.c_str()));
  std::ofstream(AnsiToUtf8String(notPicture.c_str()).GetString()) << "x";
  // Made beforehand to learn the path of the copy. The later pick of the same file must end at
  // this same path, or the last comparison of the texts fails.
  const CString kept = KeepChosenPicture(store.accountDir, picked.c_str());
  ASSERT_EQ(kept.Find(ChosenPictureFolder(store.accountDir)), 0) << kept.GetString();
  // The first item already names the copy, so the pick must pass it over and change just the
  // second.
  frame->GetRecordAt(0)->wireless_desc = "<wapDesc><img>" + kept + "</img></wapDesc>";
  std::vector<std::u16string> titles;
  std::string choice;
  // Captures locals by reference, so it is removed again before they go. An empty choice returns
  // false, which stands for a cancelled chooser.
  SetFileChooserHook([&](const FileChooserRequest& r, FileChooserAnswer* a) {
    titles.push_back(r.title);
    if (choice.empty()) return false;
    a->paths = {std::u16string(ToWideString(CString(choice.c_str())).GetString())};
    return true;
  });
  Press(Wireless::kAddLocalPicture);
  choice = notPicture;
  Press(Wireless::kAddLocalPicture);
  // Two presses but one message: the cancelled chooser before it said nothing.
  EXPECT_EQ(BoxTexts(), notPicture + "不是图片文件，或不能复制到软件的图片文件夹");
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);
  choice = picked;
  Press(Wireless::kAddLocalPicture);
  SetFileChooserHook(nullptr);
  EXPECT_EQ(titles, (std::vector<std::u16string>(3, u"选择图片文件")));
  EXPECT_EQ(frame->GetRecordAt(0)->edit_state, 1);  // had it already
  EXPECT_EQ(frame->GetRecordAt(1)->edit_state, 8);
  // The description names the kept copy, not the path that was picked.
  EXPECT_EQ(frame->GetRecordAt(1)->wireless_desc, "<wapDesc><img>" + kept + "</img></wapDesc>");
  COutsidePictures upload(store.accountDir);
  upload.Note(kept);
  EXPECT_TRUE(upload.IsEmpty()) << "the upload would ask about the seller's own pick";
}

}  // namespace
}  // namespace batch_wireless_desc_view_test
}  // namespace batchtest
