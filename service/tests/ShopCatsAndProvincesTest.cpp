// The shop categories by name, the province table of the location pickers and the rotating
// status-bar notices.
#include "service/tests/AccountFixture.h"

#include <sys/stat.h>

#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "platform/shell/ShellExecute.h"
#include "service/ProvinceCityList.h"

namespace shop_cats_and_provinces_test {

namespace {

std::vector<std::string> Cities(const char* province) {
  std::vector<std::string> out;
  const char* const* list = ProvinceCityList(province);
  for (; list && *list; ++list) out.push_back(*list);
  return out;
}

}  // namespace

TEST_F(AccountTest, ShopCategoryNamesAndIds) {
  CTBService& s = Service();
  s.LoadShopCats();
  EXPECT_EQ(s.ShopCatIds().GetSize() + s.ShopCatNames().GetSize(), 0);
  for (const char* row : {"('101','0','新品')", "('102','101','')", "('103','0','新品')"}) {
    CString sql = CString("insert into shopcat(cid,parent_cid,name) values ") + row + ";";
    db.UserExecDML(sql);
  }
  db.UserExecDML(("update shopcat set name='" + std::string(Base64EncodeString("新品").GetString()) + "';").c_str());
  db.UserExecDML("update shopcat set name='' where cid='102';");
  s.LoadShopCats();
  EXPECT_EQ(s.ShopCatIds().GetSize(), 3);
  EXPECT_EQ(s.LookupName("101"), "新品");
  EXPECT_EQ(s.LookupName("102"), "");
  EXPECT_EQ(s.LookupName("10"), "");    // exact ids only
  EXPECT_EQ(s.LookupName(nullptr), "");
  EXPECT_EQ(s.LookupId("103"), "新品");
  EXPECT_EQ(s.LookupCidByName("新品"), "101");  // the first of that name
  EXPECT_EQ(s.LookupCidByName("旧品"), "");
  db.UserExecDML("delete from shopcat;");
  s.LoadShopCats();
  EXPECT_EQ(s.LookupName("101"), "");
}

TEST(ProvinceCityList, ProvincesByExactName) {
  std::vector<std::string> anhui = Cities("安徽");
  ASSERT_EQ(anhui.size(), 20u);
  EXPECT_EQ(anhui.front(), "合肥");
  EXPECT_EQ(anhui.back(), "宣城");
  std::vector<std::string> abroad = Cities("海外");
  ASSERT_EQ(abroad.size(), 19u);
  EXPECT_EQ(abroad.back(), "其它国家");
  EXPECT_EQ(Cities("内蒙古").size(), 12u);
  EXPECT_EQ(Cities("台湾").back(), "其它");
  for (const char* unknown : {"安徽省", "火星", "", "AnHui"}) EXPECT_EQ(ProvinceCityList(unknown), nullptr) << unknown;
  EXPECT_EQ(ProvinceCityList(nullptr), nullptr);
}

// A notice's first character is its flag: "1" also opens the link of the same index.
TEST_F(AccountTest, NoticesRotateIntoTheFirstStatusPane) {
  CTBService& s = Service();
  EXPECT_EQ(s.ShowNext(), 0);
  EXPECT_EQ(s.NoticeInterval(), 1200);
  s.SetTexts("0新版本已发布;1店铺活动");
  s.SetLinks("https://merchora.example/a;https://merchora.example/b");
  // An opener that hands what it was given through a pipe (it runs on its own, so the test
  // waits for its line, not for a moment).
  Watchdog dog;
  std::string opener = dir_ + "opener.sh", opened = dir_ + "opened.fifo";
  ASSERT_EQ(mkfifo(opened.c_str(), 0600), 0);
  std::string script = "#!/bin/sh\necho \"$1\" > '" + opened + "'\n";
  WriteFileData(script.data(), DWORD(script.size()), opener.c_str(), FALSE);
  chmod(opener.c_str(), 0700);
  SetShellOpenProgram(opener.c_str());
  EXPECT_EQ(s.ShowNext(), 1);
  EXPECT_EQ(s.ShowNext(), 1);
  EXPECT_EQ(s.ShowNext(), 0);
  s.SetNoticeLoop(1);
  EXPECT_EQ(s.ShowNext(), 1);
  SetShellOpenProgram(nullptr);
  EXPECT_EQ(account.panes, (std::vector<std::string>{"33067 新版本已发布", "33067 店铺活动", "33067 新版本已发布"}));
  EXPECT_EQ(ReadWhole(opened), "https://merchora.example/b\n");  // blocks until the opener wrote
}

}  // namespace shop_cats_and_provinces_test
