// The category-property grid over a 连衣裙 category: the drop-down lists it makes, the
// item's props, props_name and input texts turned into choices and back, the check boxes of
// the category-only mode, clicks as the seller gives them, child properties loaded from the
// store or fetched from the fake marketplace once, and the pictures for review.
#include "itemeditor/tests/PropGridFixture.h"

#include <cstring>

#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakeUtf8.h"

namespace propgrid_test {
namespace goods_prop_grid_test {
namespace {

using fakes::GatewayFault;

class GoodsPropGridTest : public PropGridTest {
 protected:
  void SetUp() override {
    PropGridTest::SetUp();
    MakePage();
  }
  CGoodsPropItemBase* Item(const char* pid) { return grid.FindItemByPid(pid); }
  CGoodsPropGridItemComboBox* Choice(const char* pid) { return dynamic_cast<CGoodsPropGridItemComboBox*>(Item(pid)); }
  CGoodsPropGridItemCheckGroup* Group(const char* pid) {
    return dynamic_cast<CGoodsPropGridItemCheckGroup*>(Item(pid));
  }
  std::vector<CString> Captions(CXTPPropertyGridItem* parent) {
    std::vector<CString> out;
    for (int i = 0; i < parent->GetChilds()->GetCount(); ++i) out.push_back(parent->GetChilds()->GetAt(i)->GetCaption());
    return out;
  }
  std::vector<CString> List(const char* pid) {
    std::vector<CString> out;
    CXTPPropertyGridItemConstraints* list = Item(pid)->GetConstraints();
    for (int i = 0; i < list->GetCount(); ++i) out.push_back(list->GetAt(i));
    return out;
  }
  struct Inputs {
    int result;
    CString pids, strs;
  };
  Inputs InputProps(bool checked = false) {
    Inputs in{0, "untouched", "untouched"};
    in.result = checked ? grid.GetCheckedInputProps(in.pids, in.strs) : grid.GetInputProps(in.pids, in.strs);
    return in;
  }
};

TEST_F(GoodsPropGridTest, RowsComeFromTheCatalogueWithMarksAndListsInTextOrder) {
  Watchdog dog;
  EXPECT_EQ(4, grid.LoadCategoryProps(kCid, 0));
  EXPECT_EQ((std::vector<CString>{"*品牌", "*货号", "风格", "材质"}), Captions(grid.GetRoot()));
  EXPECT_EQ(GOODSPROP_SINGLE, Item("20000")->GetItemKind());
  EXPECT_EQ(GOODSPROP_TEXT, Item("13021751")->GetItemKind());
  EXPECT_EQ(1, Item("13021751")->m_isInputProp);  // free text always takes input
  EXPECT_EQ(GOODSPROP_MULTI, Item("20608")->GetItemKind());
  // Twelve values: the row is ten lines high.
  EXPECT_EQ(10 * View(grid).GetItemHeight(), Item("20608")->GetHeight());

  // The drop-down lists: the empty entry only when optional, "其他" only with input, in GBK
  // text order rather than the catalogue's.
  grid.SetPropValues("20000:3271", "");
  struct Case {
    const char* pid;
    std::vector<CString> list;
  } cases[] = {
      {"20000", {"阿迪达斯", "李宁", "耐克", "其他"}},  // required, input
      {"20021", {"", "涤纶", "棉", "真丝"}},            // optional, no input
      {"12345", {"", "科比", "其他", "乔丹"}},          // optional child, input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    ASSERT_NE(nullptr, Item(c.pid));
    EXPECT_EQ(c.list, List(c.pid));
  }

  // A category without stored properties leaves the root empty.
  EXPECT_EQ(0, grid.LoadCategoryProps(123, 0));
  EXPECT_EQ(0, grid.GetRoot()->GetChilds()->GetCount());
  EXPECT_EQ(-1, grid.LoadProps(nullptr, kCid, "0", "0", 0));
}

TEST_F(GoodsPropGridTest, PropsBecomeChoicesAndComeBack) {
  Watchdog dog;
  struct Case {
    const char* what;
    const char* props;
    const char* propsName;
    const char* back;
  } cases[] = {
      {"single and single", "20000:3271;20021:402", "", "20000:3271;20021:402;"},
      {"props_name wins over props", "20021:401", "20021:403:材质:真丝", "20021:403;"},
      {"a custom property keeps its '$'", "$颜色分类:深蓝", "", "$颜色分类:深蓝;"},
      {"multiple choice in catalogue order", "20608:105;20608:101;20608:112", "", "20608:101;20608:105;20608:112;"},
      {"the last of two vids wins", "20021:401;20021:403", "", "20021:403;"},
      // Kept for the next save: the catalogue may have changed since the item was stored.
      {"values and properties the catalogue lacks are kept, garbage skipped", "99999:1;20021:999;garbage", "",
       "20021:999;99999:1;"},
      {"a child follows its parent", "20000:3271;12345:902", "", "20000:3271;12345:902;;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.LoadCategoryProps(kCid, 0);
    grid.SetPropValues(c.props, c.propsName);
    EXPECT_STREQ(c.back, grid.GetProps());
    // None of them has a free text: the input outputs stay as they were.
    Inputs in = InputProps();
    EXPECT_EQ(static_cast<int>(0x80000000), in.result);
    EXPECT_EQ(CString("untouched"), in.pids);
  }
  // The custom property is a row of its own at the end, captioned without its '$'.
  grid.LoadCategoryProps(kCid, 0);
  grid.SetPropValues("$颜色分类:深蓝", "");
  CGoodsPropItemBase* custom = Item("$颜色分类");
  ASSERT_NE(nullptr, custom);
  EXPECT_EQ(CString("颜色分类"), custom->GetCaption());
  EXPECT_EQ(CString("深蓝"), custom->GetValue());
  EXPECT_EQ(1, custom->m_custom);
  EXPECT_EQ(custom, grid.GetRoot()->GetChilds()->GetAt(4));
}

TEST_F(GoodsPropGridTest, InputChainsGoInAndComeBackUnchanged) {
  Watchdog dog;
  struct Case {
    const char* what;
    const char* props;
    const char* pids;
    const char* strs;
    const char* backPids;
    const char* backStrs;
    const char* backProps;
  } cases[] = {
      {"a brand of its own with a series", "", "20000", "耐克;系列;科比", "20000", "耐克;系列;科比", ""},
      {"free text after the brand, in grid order", "", "13021751,20000", "A-1001,耐克;系列;科比", "20000,13021751",
       "耐克;系列;科比,A-1001", ""},
      {"a series of its own under a catalogue brand", "20000:3271", "20000", "耐克;系列;黑曼巴", "20000",
       "耐克;系列;黑曼巴", "20000:3271;"},
      {"empty entries are passed over", "", "13021751,,20021", "B-7,x,", "13021751", "B-7", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.LoadCategoryProps(kCid, 0);
    grid.SetPropValues(c.props, "");
    grid.SetInputValues(c.pids, c.strs);
    Inputs in = InputProps();
    EXPECT_EQ(0, in.result);
    EXPECT_STREQ(c.backPids, in.pids);
    EXPECT_STREQ(c.backStrs, in.strs);
    EXPECT_STREQ(c.backProps, grid.GetProps());
  }
  // The brand chain as rows: "其他" with the brand name and the series below it.
  grid.LoadCategoryProps(kCid, 0);
  grid.SetInputValues("20000", "耐克;系列;科比");
  CGoodsPropGridItemComboBox* brand = Choice("20000");
  EXPECT_EQ(CString("其他"), brand->GetValue());
  EXPECT_EQ((std::vector<CString>{"品牌", "系列"}), Captions(brand));
  EXPECT_EQ(CString("科比"), brand->GetChilds()->GetAt(1)->GetValue());
  EXPECT_TRUE(brand->IsOtherChoice());
}

TEST_F(GoodsPropGridTest, CategoryOnlyModeGivesTheTickedPropertiesOnly) {
  Watchdog dog;
  grid.LoadCategoryProps(kCid, 1);
  EXPECT_EQ((std::vector<CString>{"[  ]  品牌", "[  ]  货号", "[  ]  风格", "[  ]  材质"}), Captions(grid.GetRoot()));
  grid.SetPropValues("20021:402;20608:101", "");
  grid.SetInputValues("13021751", "A1");
  EXPECT_STREQ("", grid.GetCheckedProps());
  Item("20000")->SetCheckState(2);  // ticked without a value
  Item("20021")->SetCheckState(2);
  Item("13021751")->SetCheckState(2);
  EXPECT_EQ(CString("[√]  品牌"), Item("20000")->GetCaption());
  // A ticked free text travels in the input texts: in props it is pid:0 like a ticked empty one.
  EXPECT_STREQ("20000:0;13021751:0;20021:402", grid.GetCheckedProps());
  Inputs in = InputProps(true);
  EXPECT_EQ(0, in.result);
  EXPECT_STREQ("13021751", in.pids);
  EXPECT_STREQ("A1", in.strs);
  Item("13021751")->SetCheckState(1);
  EXPECT_EQ(static_cast<int>(0x80000000), InputProps(true).result);
  // Required marks give way to the check box and come back without it.
  Item("20000")->SetCheckState(0);
  EXPECT_EQ(CString("*品牌"), Item("20000")->GetCaption());
}

TEST_F(GoodsPropGridTest, SellerClicksTickValuesAndCheckBoxes) {
  Watchdog dog;
  // Tall enough for every row: a click never scrolls the list under the pointer.
  CRect client;
  page.GetClientRect(&client);
  grid.MoveWindow(0, 0, client.right, client.bottom);
  grid.LoadCategoryProps(kCid, 1);
  page.UpdateWindow();
  CGoodsPropGridItemCheckGroup* styles = Group("20608");
  // Twelve values: ten in the first column, two in the second.
  EXPECT_EQ(styles->ValueCell(0).left, styles->ValueCell(9).left);
  EXPECT_LT(styles->ValueCell(0).left, styles->ValueCell(10).left);
  EXPECT_EQ(styles->ValueCell(0).top, styles->ValueCell(10).top);
  ClickAt(grid, styles->ValueBox(1).CenterPoint());
  ClickAt(grid, styles->ValueBox(11).CenterPoint());
  EXPECT_STREQ("20608:102;20608:112;", grid.GetProps());
  EXPECT_EQ((std::vector<CString>{"102", "112"}), Texts(styles->GetValueArray()));
  // A click beside the boxes in the value area ticks the property's own check box.
  EXPECT_EQ(1, styles->GetCheckState());
  CRect value = styles->GetValueRect();
  ClickAt(grid, CPoint(value.right - 4, styles->ValueCell(3).CenterPoint().y));
  EXPECT_EQ(2, styles->GetCheckState());
  ClickAt(grid, styles->ValueBox(1).CenterPoint());
  EXPECT_STREQ("20608:112;", grid.GetProps());

  // The 30-pixel check area at the row's left toggles; a click right of it does not.
  CGoodsPropItemBase* number = Item("13021751");
  CRect row = number->GetItemRect();
  ClickAt(grid, CPoint(row.left + 20, row.CenterPoint().y));
  EXPECT_EQ(2, number->GetCheckState());
  ClickAt(grid, CPoint(row.left + 20, row.CenterPoint().y));
  EXPECT_EQ(1, number->GetCheckState());
  ClickAt(grid, CPoint(row.left + 40, row.CenterPoint().y));
  EXPECT_EQ(1, number->GetCheckState());
  EXPECT_EQ(CString("[  ]  货号"), number->GetCaption());
}

TEST_F(GoodsPropGridTest, ChildPropertiesComeFromTheStoreOrTheMarketplaceOnce) {
  Watchdog dog;
  methods.SetProps(kCidText, "20000",
                   fakes::U8(u8"<itemRule><field id=\"catProp\" type=\"complex\"><fields>"
                             u8"<field id=\"p-20000-12400\" name=\"型号\" type=\"singleCheck\"><options>"
                             u8"<option displayName=\"三叶草\" value=\"951\"/></options></field></fields></field>"
                             u8"</itemRule>"));
  grid.LoadCategoryProps(kCid, 0);
  CGoodsPropGridItemComboBox* brand = Choice("20000");

  // Stored below the value: nothing is asked.
  grid.SetPropValues("20000:3271", "");
  EXPECT_EQ(0, PropsRequests());
  EXPECT_EQ((std::vector<CString>{"系列"}), Captions(brand));

  // Nothing stored: asked once, with the chosen value in the request, then read from the store.
  brand->ChooseVid("3272");
  EXPECT_EQ(1, PropsRequests());
  fakes::GatewayRequest asked;
  for (const auto& r : gateway.Requests())
    if (r.Param("method") == "alibaba.item.publish.props.distribute.get") asked = r;
  EXPECT_EQ("20000", asked.Param("prop_id"));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam><field id=\"catProp\" type=\"complex\">"
            "<complex-value><field id=\"p-20000\" type=\"singleCheck\"><value>3272</value></field>"
            "</complex-value></field></itemParam>",
            asked.Param("schema"));
  ASSERT_EQ((std::vector<CString>{"型号"}), Captions(brand));
  brand->ChooseVid("3271");
  brand->ChooseVid("3272");
  EXPECT_EQ(1, PropsRequests());
  EXPECT_EQ((std::vector<CString>{"型号"}), Captions(brand));

  // An error reply leaves the value without children.
  gateway.PushFault(GatewayFault::Error("41", "Invalid arguments:schema"));
  brand->ChooseVid("3273");
  EXPECT_EQ(2, PropsRequests());
  EXPECT_EQ(0, brand->GetChilds()->GetCount());

  // The seller's pick of the empty entry or "其他" goes the same ways.
  grid.LoadCategoryProps(kCid, 0);
  brand = Choice("20000");
  brand->OnValueChanged("其他");
  EXPECT_EQ((std::vector<CString>{"品牌", "p-20000"}), Captions(brand));
  brand->OnValueChanged("耐克");
  EXPECT_EQ((std::vector<CString>{"系列"}), Captions(brand));
  EXPECT_EQ(0, brand->m_chosen);
}

// Catalogue ids come from marketplace replies: a quote in one is data, not SQL.
TEST_F(GoodsPropGridTest, CatalogueIdsWithQuotesReadTheirOwnRows) {
  Watchdog dog;
  AddProp("77'1", "适用年龄", 1, 0, 0, 0, "", 5);
  AddValues("77'1", {{"5'01", "18-24周岁"}, {"502", "25-29周岁"}});
  EXPECT_EQ(5, grid.LoadCategoryProps(kCid, 0));
  CGoodsPropItemBase* age = Item("77'1");
  ASSERT_NE(nullptr, age);
  EXPECT_EQ((std::vector<CString>{"5'01", "502"}), Texts(age->m_vids));
  grid.SetPropValues("77'1:5'01", "");
  EXPECT_STREQ("77'1:5'01;", grid.GetProps());
}

TEST_F(GoodsPropGridTest, RequiredChecksHeightsAndGridTexts) {
  Watchdog dog;
  grid.LoadCategoryProps(kCid, 0);
  EXPECT_STREQ("品牌 必须输入", grid.CheckRequired());
  EXPECT_EQ(0, grid.CheckRequiredAll());
  grid.SetPropValues("20000:3271;20021:403", "");
  EXPECT_STREQ("货号 必须输入", grid.CheckRequired());
  grid.SetInputValues("13021751", "A-1");
  EXPECT_STREQ("", grid.CheckRequired());
  EXPECT_EQ(1, grid.CheckRequiredAll());
  EXPECT_EQ(CString("耐克"), grid.GetBrandText());
  EXPECT_EQ(CString("真丝"), grid.GetMaterialText());
  EXPECT_EQ(CString("3272"), Item("20000")->GetVidAt(1));
  EXPECT_EQ(CString(""), Item("20000")->GetVidAt(3));
  int line = View(grid).GetItemHeight();
  EXPECT_EQ(3 * line + 10 * line, grid.GetRowsHeight());
}

TEST_F(GoodsPropGridTest, Pictures) {
  Watchdog dog;
  page.SetWindowPos(nullptr, 0, 0, 560, 560, SWP_NOMOVE | SWP_NOZORDER);
  saleGrid.ShowWindow(SW_HIDE);
  skus.ShowWindow(SW_HIDE);
  CRect client;
  page.GetClientRect(&client);
  grid.MoveWindow(0, 0, client.right, client.bottom);
  grid.LoadCategoryProps(kCid, 0);
  grid.SetPropValues("20000:3271;12345:901;20608:102;20608:108", "");
  grid.SetInputValues("13021751", "LYQ-2026-088");
  UiPumpFor(200);
  UiTestSavePng(page.m_hWnd, "goods_prop_grid");

  grid.LoadCategoryProps(kCid, 1);
  grid.SetPropValues("20000:3272;20021:403;20608:105", "");
  Item("20000")->SetCheckState(2);
  Item("20608")->SetCheckState(2);
  UiPumpFor(200);
  UiTestSavePng(page.m_hWnd, "goods_prop_grid_category_only");
}

}  // namespace
}  // namespace goods_prop_grid_test
}  // namespace propgrid_test
