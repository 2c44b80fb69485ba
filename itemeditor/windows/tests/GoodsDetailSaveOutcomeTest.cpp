// What a save of the item detail window comes to where the store does not hold what the
// window opened on: the description keeps the seller's own local pictures wherever they lie
// (what may leave the machine is judged when it would, not by the save), and a save of an
// item removed underneath stores nothing, says so and offers to keep the edit as a new local
// item.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "itemeditor/windows/HtmlEditFrame.h"
#include "itemeditor/windows/tests/DetailFixture.h"
#include "tests/fakes/FakePublishMethods.h"

namespace detailtest {
namespace goods_detail_save_outcome_test {
namespace {

constexpr int kOnline = 8192;

class SaveOutcomeTest : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT type) {
      boxes.push_back(text.GetString());
      return (type & MB_YESNO) ? answer : IDOK;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    DetailTest::TearDown();
  }
  CGoodsInfo OpenStored(const CGoodsInfo& g) {
    Store(g);
    CGoodsInfo opened = Stored(g.num_iid.GetValue(), g.item_state);
    CloseWindow();
    OpenWindow(1, &opened);
    return opened;
  }
  std::vector<std::string> boxes;
  int answer = IDNO;
};

// A description naming pictures on the seller's disk outside the account's picture folders,
// each spelling as a description may hold it (an address, a bare path, a folder with Chinese
// in its name, a folder reached through a link); edited in either view and saved, it is
// stored with every picture, and the window opened again shows them.
TEST_F(SaveOutcomeTest, TheSellersOwnPicturesStayInHisDescription) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_ + "home/photos/春装");
  fs::create_symlink(dir_ + "home/photos", dir_ + "home/linked");
  for (const char* name : {"home/photos/dress.jpg", "home/photos/春装/red.jpg"})
    std::ofstream(dir_ + name, std::ios::binary) << fakes::FakeJpeg(40, 30, 1);
  const std::string paths[] = {dir_ + "home/photos/dress.jpg", dir_ + "home/photos/春装/red.jpg",
                               dir_ + "home/linked/dress.jpg", dir_ + "home/photos/missing.jpg"};
  const std::string images = "<img src=\"file://" + paths[0] + "\"><img src=\"" + paths[1] + "\"><img src=\"file://" +
                             paths[2] + "\"><img src=\"file://" + paths[3] + "\">";
  LONGLONG number = 680000000950LL;
  for (bool design : {false, true}) {
    SCOPED_TRACE(design ? "design view" : "source view");
    CGoodsInfo g = Dress(++number, kOnline);
    g.desc = ("<p>碎花连衣裙</p>" + images).c_str();
    OpenStored(g);
    SelectTab(kTabDescription);
    if (design) {
      window->GetDescriptionPage()->SendMessage(WM_COMMAND, CHtmlEditFrame::kEditorButton);
      ASSERT_EQ(window->GetDescriptionPage()->GetMode(), CHtmlEditFrame::kModeDesign);
    }
    ASSERT_TRUE(window->GetDescriptionPage()->InsertHtml("<p>卖家补充</p>"));
    Command(Bar::kSave);
    EXPECT_EQ(Status(), CString("修改宝贝信息成功"));
    EXPECT_TRUE(boxes.empty());
    const CString stored = Stored(number, kOnline).desc;
    EXPECT_NE(stored.Find("卖家补充"), -1) << stored.GetString();
    if (!design) EXPECT_EQ(stored, CString(("<p>卖家补充</p><p>碎花连衣裙</p>" + images).c_str()));
    for (const std::string& path : paths) EXPECT_NE(stored.Find(path.c_str()), -1) << path << "\n" << stored.GetString();

    CGoodsInfo again = Stored(number, kOnline);
    CloseWindow();
    OpenWindow(1, &again);
    SelectTab(kTabDescription);
    EXPECT_EQ(window->GetDescHtml(), stored);
  }
}

// The item's row is deleted while the window is open; the seller edits and saves. Nothing is
// stored; he is told, and with 是 his edit becomes a new local item (the status says where),
// which the window shows from then on; with 否 nothing is stored at all. The same holds for
// 保存并更新到淘宝, which then sends nothing.
TEST_F(SaveOutcomeTest, ASaveOfARemovedItemOffersANewLocalItem) {
  struct Case {
    const char* name;
    UINT command;
    int answer;
  } cases[] = {
      {"保存, 是", Bar::kSave, IDYES},
      {"保存, 否", Bar::kSave, IDNO},
      {"保存并更新到淘宝, 是", Bar::kUpdateOnline, IDYES},
  };
  LONGLONG number = 680000000960LL;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenStored(Dress(++number, kOnline));
    CString sql;
    sql.Format("delete from items where num_iid='%lld';", static_cast<long long>(number));
    ASSERT_GT(db.UserExecDML(sql), 0);
    const int localBefore = Count("select count(*) from local_items;");
    boxes.clear();
    editor.updates.clear();
    answer = c.answer;
    SetText(V::kTitle, "卖家改的标题");
    Command(c.command);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("没有保存"), std::string::npos) << boxes[0];
    EXPECT_TRUE(editor.updates.empty());
    CString stored;
    stored.Format("select count(*) from items where num_iid='%lld';", static_cast<long long>(number));
    EXPECT_EQ(Count(stored), 0);
    const int localNow = Count("select count(*) from local_items;");
    if (c.answer == IDNO) {
      EXPECT_EQ(localNow, localBefore);
      EXPECT_NE(Status().Find("没有保存"), -1) << Status().GetString();
      continue;
    }
    ASSERT_EQ(localNow, localBefore + 1);
    EXPECT_EQ(Status(), CString("另存为新宝贝成功,请到本地库存查看"));
    const CGoodsNumIID kept = window->GetKeyInfo().num_iid;
    EXPECT_EQ(window->GetKeyInfo().item_state, 1);
    EXPECT_EQ(Stored(kept.GetValue(), 1).title, CString("卖家改的标题"));
    // The next save updates the new local item.
    SetText(V::kTitle, "卖家再改的标题");
    boxes.clear();
    Command(Bar::kSave);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Stored(kept.GetValue(), 1).title, CString("卖家再改的标题"));
  }
}

}  // namespace
}  // namespace goods_detail_save_outcome_test
}  // namespace detailtest
