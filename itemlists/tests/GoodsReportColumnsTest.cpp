// What a goods report makes of an item record (texts of codes, state names, colours), its
// column layout files, its context menu and its item notices.
#include <QtGui/QFontMetrics>

#include <fstream>
#include <iterator>

#include "itemlists/ItemCopyBuffer.h"
#include "itemlists/tests/ReportFixture.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiText.h"
#include "platform/user/tests/UserTestSupport.h"

namespace goods_report_columns_test {

namespace {

using liststest::ReportFixture;
using liststest::ShopItem;
using liststest::WaitPostedHandled;

// Binary mode keeps the bytes as written, so the tests can compare exact text and line ends. A
// file that can't be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GoodsReportColumnsTest : public ReportFixture {
 protected:
  // Takes an item column, not a report index: the report's own index is the item column plus 2
  // where there is a check column.
  CString Caption(CBatchGoodsReportRecord* row, int column) { return row->GetCell(column)->GetCaption(nullptr); }
  CGoodsReportCtrl r;
};

// Sorting and searching read the kept values of cells not made yet as those cells would show
// and order them (texts by their bytes, numbers and money by value), and make no cell.
TEST_F(GoodsReportColumnsTest, KeptValuesSortAndSearchAsTheirCellsWould) {
  Watchdog dog;
  MakeReport(r);
  CGoodsInfo first = ShopItem(1), second = ShopItem(2);
  first.title = "雪纺连衣裙";
  second.title = "碎花连衣裙";
  // The two prices order differently as text and as money: "12.5" sorts before "9.99" by its
  // bytes, but 12.5 is the larger value. The counts 7 and 30 do the same, so a comparison by text
  // would show up here.
  first.price = "12.5";
  second.price = "9.99";
  first.num = 7;
  second.num = 30;
  for (int column : {0, 6, 13, 29}) {
    CXTPReportColumn* c = r.GetColumns()->Find(column + 2);
    ASSERT_NE(c, nullptr) << column;
    // Each item fills two records. The kept pair is never asked for a cell, while GetCell makes
    // the cells of the other pair, which then serve as the reference.
    CBatchGoodsReportRecord keptA(1), keptB(1), madeA(1), madeB(1);
    r.FillItemRecord(&keptA, &first);
    r.FillItemRecord(&madeA, &first);
    r.FillItemRecord(&keptB, &second);
    r.FillItemRecord(&madeB, &second);
    CXTPReportRecordItem* cellA = madeA.GetCell(column);
    CXTPReportRecordItem* cellB = madeB.GetCell(column);
    EXPECT_EQ(keptA.GetItemCaption(c), cellA->GetCaption(c)) << column;
    // Only the direction of an order counts. The two compare functions may return different
    // magnitudes, so both sides are reduced to -1, 0 or 1.
    auto sign = [](int order) { return order < 0 ? -1 : order > 0 ? 1 : 0; };
    int expected = sign(cellA->Compare(c, cellB));
    // Starts as FALSE, so TRUE after the first call proves that CompareItem set it.
    BOOL compared = FALSE;
    EXPECT_EQ(sign(keptA.CompareItem(c, &keptB, &compared)), expected) << column;
    EXPECT_TRUE(compared);
    EXPECT_EQ(sign(keptA.CompareItem(c, &madeB, &compared)), expected) << column;  // one made, one kept
    // With the sides swapped the sign must flip, which covers a made cell on the left and a kept
    // value on the right.
    EXPECT_EQ(sign(madeB.CompareItem(c, &keptA, &compared)), -expected) << column;
    // Checked last, after a caption and three comparisons have gone through the kept records,
    // since any of them could have made a cell.
    EXPECT_FALSE(keptA.HasCell(column));
    EXPECT_FALSE(keptB.HasCell(column));
  }
}

TEST_F(GoodsReportColumnsTest, CodesBecomeTexts) {
  Watchdog dog;
  MakeReport(r);
  using Setter = void (*)(CGoodsInfo&, const char*);
  // One field is set per case and one column read back. A code without a text of its own is shown
  // as it stands ("presale", "maybe"). An empty code stays empty, except in column 42, where it
  // reads "未知". The wireless description counts as present only above ten characters: "0123456789"
  // gives "无", one more character gives "有".
  struct Case {
    int column;
    Setter set;
    const char* value;
    const char* shown;
  } cases[] = {
      {3, [](CGoodsInfo& g, const char* v) { g.type = v; }, "fixed", "一口价"},
      {3, [](CGoodsInfo& g, const char* v) { g.type = v; }, "bulk", "团购"},
      {3, [](CGoodsInfo& g, const char* v) { g.type = v; }, "", ""},
      {3, [](CGoodsInfo& g, const char* v) { g.type = v; }, "presale", "presale"},
      {10, [](CGoodsInfo& g, const char* v) { g.stuff_status = v; }, "second", "二手"},
      {10, [](CGoodsInfo& g, const char* v) { g.stuff_status = v; }, "unused", "闲置"},
      {10, [](CGoodsInfo& g, const char* v) { g.stuff_status = v; }, "", ""},
      {14, [](CGoodsInfo& g, const char* v) { g.has_discount = v; }, "true", "是"},
      {14, [](CGoodsInfo& g, const char* v) { g.has_discount = v; }, "maybe", "maybe"},
      {15, [](CGoodsInfo& g, const char* v) { g.freight_payer = v; }, "buyer", "买家承担"},
      {15, [](CGoodsInfo& g, const char* v) { g.freight_payer = v; }, "seller", "卖家承担"},
      {15, [](CGoodsInfo& g, const char* v) { g.freight_payer = v; }, "", ""},
      {16, [](CGoodsInfo& g, const char* v) { g.has_invoice = v; }, "false", "无"},
      {17, [](CGoodsInfo& g, const char* v) { g.has_warranty = v; }, "true", "有"},
      {17, [](CGoodsInfo& g, const char* v) { g.has_warranty = v; }, "", ""},
      {18, [](CGoodsInfo& g, const char* v) { g.has_showcase = v; }, "false", "否"},
      {21, [](CGoodsInfo& g, const char* v) { g.auto_repost = v; }, "true", "是"},
      {22, [](CGoodsInfo& g, const char* v) { g.approve_status = v; }, "instock", "仓库"},
      {22, [](CGoodsInfo& g, const char* v) { g.approve_status = v; }, "deleted", "deleted"},
      {42, [](CGoodsInfo& g, const char* v) { g.global_stock_type = v; }, "1", "现货"},
      {42, [](CGoodsInfo& g, const char* v) { g.global_stock_type = v; }, "2", "代购"},
      {42, [](CGoodsInfo& g, const char* v) { g.global_stock_type = v; }, "", "未知"},
      {37, [](CGoodsInfo& g, const char* v) { g.wireless_desc = v; }, "0123456789", "无"},
      {37, [](CGoodsInfo& g, const char* v) { g.wireless_desc = v; }, "0123456789A", "有"},
      {13, [](CGoodsInfo& g, const char* v) { g.price = v; }, "12.5", "12.50"},
      {20, [](CGoodsInfo& g, const char* v) { g.increment = v; }, "3", "3"},
  };
  for (const Case& c : cases) {
    // A fresh item for each case, so that a field set by an earlier case can't colour the next
    // result.
    CGoodsInfo g = ShopItem(1);
    c.set(g, c.value);
    CBatchGoodsReportRecord row(1);
    r.FillItemRecord(&row, &g);
    EXPECT_STREQ(Caption(&row, c.column), c.shown) << c.column << " " << c.value;
  }
  CGoodsInfo g = ShopItem(7);
  // These fields are numbers, not text codes, and their columns word them differently: 1 reads "是"
  // in column 36, 0 reads "无" in column 41.
  g.sell_promise = 1;
  g.newprepay = 0;
  g.sold_quantity = 42;
  g.brand = "优衣库";
  CBatchGoodsReportRecord row(1);
  r.FillItemRecord(&row, &g);
  EXPECT_STREQ(Caption(&row, 1), "520000000007");
  EXPECT_STREQ(Caption(&row, 36), "是");
  EXPECT_STREQ(Caption(&row, 41), "无");
  EXPECT_STREQ(Caption(&row, 34), "42");
  EXPECT_STREQ(Caption(&row, 39), "优衣库");
  EXPECT_STREQ(Caption(&row, 27), "0");
  EXPECT_EQ(row.GetDetailUrl(), g.detail_url);
  EXPECT_EQ(row.GetPicPath(), g.pic_path);
}

// Default widths show what the columns hold in the report's font, uncut (a time, a price, the
// longest state name), and the row-number column grows to numbers of five digits and more.
TEST_F(GoodsReportColumnsTest, DefaultWidthsFitTheirContentAndRowNumbersTheirDigits) {
  Watchdog dog;
  MakeReport(r, 0x4000);
  QFontMetrics metrics(GdiQFont(nullptr));
  // The item view's text margins on both sides.
  auto fits = [&](int column, const char* text) {
    int width = r.GetColumns()->Find(2 + column)->GetWidth();
    // The 8 pixels stand for both margins together. Measuring in the report's own font keeps the
    // check independent of the fonts installed.
    int needed = metrics.horizontalAdvance(UiQString(text)) + 8;
    EXPECT_GE(width, needed) << "column " << column << " text " << text;
  };
  fits(13, "12345.00");
  fits(9, "2026-12-31 23:59:59");
  fits(30, "被降权或被屏蔽");
  fits(31, "2026-12-31 23:59:59");
  for (int i = 0; i < 10000; ++i) {
    CGoodsInfo g = ShopItem(i % 5);
    // Only five different items are reused, so each row gets a key of its own, 1000000 to 1009999.
    // The last row number is then 10000, the first with five digits.
    g.num_iid = 1000000LL + i;
    r.AddItemRow(&g);
  }
  r.Populate();
  EXPECT_GE(r.GetColumns()->Find(0)->GetWidth(), metrics.horizontalAdvance(QStringLiteral("10000")) + 8);
}

TEST(ReportFieldsTest, StateNamesAndColours) {
  Watchdog dog;
  // Several states share a name: 16 and the combined 4080 (0xFF0, which includes bit 16) are both
  // the online warehouse. 3 joins the bits 1 and 2 and matches no name, so it falls to "未知".
  struct {
    int state;
    const char* name;
  } items[] = {{1, "本地库存"}, {8, "已上传过的"}, {4080, "线上仓库"}, {16, "线上仓库"}, {4096, "线上在售"},
               {0x4000, "线上在售"}, {0x8000, "网上已被删除"}, {0x20000, "淘宝"}, {3, "未知"}};
  for (const auto& c : items) EXPECT_STREQ(ItemStateName(c.state), c.name) << c.state;
  // A COLORREF holds blue in its high byte and red in its low one: 0xFF0000 is blue, 0x0000FF is
  // red. Where colours is false the function reports no colour, and the 0 in the last field is not
  // compared.
  struct {
    int state;
    const char* name;
    bool colours;
    COLORREF color;
  } edits[] = {{0, "网上已被删除", true, 0x808080}, {1, "淘宝同步", false, 0},     {2, "淘宝(更新)", true, 0xFF8000},
               {3, "淘宝(新增)", true, 0x0000FF},   {8, "本地修改", true, 0xFF0000}, {9, "本地新增", true, 0x8080FF},
               {10, "本地商品", false, 0},          {13, "上传成功", false, 0},     {14, "上传失败", true, 0x5F5F5F},
               {15, "被降权或被屏蔽", true, 0x808080}, {7, "未知", true, 0x0000FF}};
  for (const auto& c : edits) {
    EXPECT_STREQ(EditStateName(c.state), c.name) << c.state;
    // A start value that none of the cases expects, so a call that returns true without writing a
    // colour fails the comparison below.
    COLORREF color = 0x123456;
    EXPECT_EQ(EditStateColor(c.state, &color), c.colours) << c.state;
    if (c.colours) {
      EXPECT_EQ(color, c.color) << c.state;
    }
  }
  const tag_ReportField* price = CGoodsReportCtrl::FindColumnDef("price");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->column, 13);
  // Column numbers and field numbers are separate: column 44 carries field 50. It is also the last
  // column, so 45 gives null instead of a definition.
  EXPECT_EQ(CGoodsReportCtrl::GetColumnDef(44)->field, 50);
  EXPECT_EQ(CGoodsReportCtrl::GetColumnDef(45), nullptr);
  EXPECT_EQ(CGoodsReportCtrl::FindColumnDef("nothing"), nullptr);
}

TEST_F(GoodsReportColumnsTest, ColourStaysForStatesThatLeaveIt) {
  Watchdog dog;
  MakeReport(r);
  CGoodsInfo g = ShopItem(1);
  g.edit_state = 8;
  r.AddItemRow(&g);
  // The pointer is used again after UpdateItemRow, which changes this record in place and doesn't
  // replace it.
  CBatchGoodsReportRecord* row = r.FindRecord(g.num_iid);
  EXPECT_EQ(row->GetCell(0)->GetTextColor(), 0xFF0000u);
  // A later success keeps the red until the row is built anew (kept as designed).
  g.edit_state = 13;
  // State 13 has no colour of its own (EditStateColor returns false for it), so the update has
  // nothing to set and the old colour remains, while the state text in column 30 does change.
  r.UpdateItemRow(&g, 0);
  EXPECT_EQ(row->GetCell(0)->GetTextColor(), 0xFF0000u);
  EXPECT_STREQ(row->GetCell(30)->GetCaption(nullptr), "上传成功");
}

// --- layout files ------------------------------------------------------------------------------

class LayoutFileTest : public ReportFixture {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders.
    // Leftovers under the same id are removed before the folder is made.
    dir = std::filesystem::temp_directory_path() / ("lists_layout_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "SystemTemplates");
    // The report looks for SystemTemplates beside the program file, so moving the module's name
    // moves the layout files too. The named program itself need not exist.
    SetModuleFileNameOverride((dir / "merchora").string().c_str());
  }
  // The base goes first, while the folder and the module name are still in place, because a report
  // saves its layout when its window is destroyed. Resetting the name earlier would point such a
  // save at the real program folder.
  void TearDown() override {
    ReportFixture::TearDown();
    SetModuleFileNameOverride(nullptr);
    std::filesystem::remove_all(dir);
  }
  void WriteLayout(const char* name, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a report reads it. An existing file is replaced.
    std::ofstream(dir / "SystemTemplates" / name, std::ios::binary) << text;
  }
  // Item indexes of the visible columns in display order.
  static std::vector<int> Visible(CGoodsReportCtrl& r) {
    std::vector<int> indexes;
    // These are report indexes, as in the layout files: item column 13 appears here as 15.
    for (CXTPReportColumn* c : r.VisibleColumns()) indexes.push_back(c->GetItemIndex());
    return indexes;
  }
  std::filesystem::path dir;
};

// Serves both as the start of handmade files and as the exact text a saved file must begin with,
// so a change to the written head shows up in SaveThenLoad.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><reportfields>";

TEST_F(LayoutFileTest, ListedColumnsComeFirstInFileOrder) {
  Watchdog dog;
  WriteLayout("rf_localgoods.xml", std::string(kHead) +
                                       "<item><index>5</index><colwidth>120</colwidth></item>"
                                       "<item><index>0</index><colwidth>0</colwidth></item>"
                                       "<item><index>99</index><colwidth>40</colwidth></item></reportfields>");
  CGoodsReportCtrl r;
  MakeReport(r, 1);
  // Index 99 names no column and is passed over. Column 1 is not in the file but stays visible
  // after the listed ones, while the unlisted item columns are hidden.
  EXPECT_EQ(Visible(r), (std::vector<int>{5, 0, 1}));
  EXPECT_EQ(r.GetColumns()->Find(5)->GetWidth(), 120);
  EXPECT_EQ(r.GetColumns()->Find(0)->GetWidth(), 26);  // colwidth 0 keeps the built-in width
}

TEST_F(LayoutFileTest, UnusableFilesGiveTheDefaultColumns) {
  Watchdog dog;
  // In turn: a root element in the wrong case, a list without items, a file cut off before its
  // end, and an empty file. The first and third hold an entry for column 5 that must not be
  // applied even in part.
  const std::string files[] = {
      "<?xml version=\"1.0\"?><ReportFields><item><index>5</index><colwidth>9</colwidth></item></ReportFields>",
      std::string(kHead) + "</reportfields>",
      std::string(kHead) + "<item><index>5</index>",
      "",
  };
  std::vector<int> defaults = {0, 1};
  for (int column : {0, 6, 13, 29, 30, 31}) defaults.push_back(column + 2);
  for (const std::string& text : files) {
    WriteLayout("rf_localgoods.xml", text);
    CGoodsReportCtrl r;
    MakeReport(r, 1);
    EXPECT_EQ(Visible(r), defaults) << text;
    // Lets the next round create its host anew. The layout saved as the window goes is overwritten
    // by WriteLayout at the top of the loop.
    host.DestroyWindow();
  }
}

TEST_F(LayoutFileTest, SaveThenLoad) {
  Watchdog dog;
  std::vector<int> shown;
  int priceWidth = 0;
  {
    CGoodsReportCtrl r;
    MakeReport(r, 4080);
    // Read before the changes, because the width depends on the font and the file must hold the
    // same number.
    priceWidth = r.GetColumns()->Find(2 + 13)->GetWidth();
    // Three kinds of change are made: a column shown, a width set, and the price moved to the
    // front. Each has to survive the file.
    r.GetColumns()->Find(2 + 33)->SetVisible(TRUE);
    r.GetColumns()->Find(2 + 0)->SetWidth(222);
    r.GetColumns()->ChangeColumnOrder(0, r.GetColumns()->IndexOf(r.GetColumns()->Find(2 + 13)));
    shown = Visible(r);
    // Destroying the host window is what writes the file; there is no explicit save call.
    host.DestroyWindow();
  }
  std::string text = ReadAll(dir / "SystemTemplates" / "rf_instockall.xml");
  EXPECT_EQ(text.rfind(kHead, 0), 0u);
  // The price, item column 13, is written as 15 and comes first, followed by report column 0,
  // which it pushed back.
  std::string first = "<item><index>15</index><colwidth>" + std::to_string(priceWidth) + "</colwidth></item><item><index>0</index>";
  EXPECT_NE(text.find(first), std::string::npos);
  EXPECT_NE(text.find("<item><index>2</index><colwidth>222</colwidth></item>"), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // The closing tag is 15 characters long, so nothing may follow it, not even a line end.
  EXPECT_EQ(text.substr(text.size() - 15), "</reportfields>");
  CGoodsReportCtrl again;
  MakeReport(again, 4080);
  EXPECT_EQ(Visible(again), shown);
  EXPECT_EQ(again.GetColumns()->Find(2)->GetWidth(), 222);
  // Reset skips the file.
  again.LoadColumnLayout(1);
  // Two leading columns and the seven default item columns of this view, although the saved file
  // is still there.
  EXPECT_EQ(Visible(again).size(), 2u + 7u);
}

TEST_F(LayoutFileTest, NoFolderNothingWritten) {
  Watchdog dog;
  std::filesystem::remove_all(dir / "SystemTemplates");
  {
    CGoodsReportCtrl r;
    MakeReport(r, 1);
    // The save that would happen here must neither fail nor create the missing folder.
    host.DestroyWindow();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "SystemTemplates"));
}

TEST_F(LayoutFileTest, TheBatchEditorAndTheMultiFunctionListNoLongerShareAFile) {
  Watchdog dog;
  {
    CGoodsReportCtrl batch;
    MakeReport(batch, 0, 0);
    // Without a check column only one column precedes the item columns, so the price, item column
    // 13, sits at 14 and not at 15. A file shared with a report that has the check column would
    // shift every item column by one.
    EXPECT_EQ(Visible(batch), (std::vector<int>{0, 1, 7, 14, 31, 32}));
    host.DestroyWindow();
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "SystemTemplates" / "rf_default_nocheck.xml"));
  EXPECT_FALSE(std::filesystem::exists(dir / "SystemTemplates" / "rf_default.xml"));
  CGoodsReportCtrl multi;
  MakeReport(multi, 0x10000, 1);
  // Its own defaults, not the batch editor's indexes read one column off.
  std::vector<int> expected = {0, 1};
  for (int column : {0, 6, 13, 2, 29, 30, 31, 19}) expected.push_back(column + 2);
  // Default columns appear by index, not in the order listed above, so 2 and 19 move to their
  // places: 2, 4, 8, 15, 21, 31, 32, 33 after the two leading ones.
  std::sort(expected.begin() + 2, expected.end());
  EXPECT_EQ(Visible(multi), expected);
}

// --- context menu and notices ------------------------------------------------------------------

struct MenuSeen {
  // A separator is recorded as 0, so the expected lists also pin down the grouping.
  std::vector<UINT> ids;
  UINT pasteState = 0, chooserState = 0;
};

MenuSeen OpenMenu(CGoodsReportCtrl& r) {
  MenuSeen seen;
  // The hook stands in for the user: it reads the menu and returns the command picked from it.
  // Every call of OpenMenu therefore also checks all rows.
  UiSetPopupMenuHook([&](HMENU menu, HWND) -> UINT {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) seen.ids.push_back(GetMenuItemID(menu, i));
    seen.pasteState = GetMenuState(menu, ID_REPORT_PASTE, MF_BYCOMMAND);
    seen.chooserState = GetMenuState(menu, ID_REPORT_FIELDCHOOSER, MF_BYCOMMAND);
    return ID_REPORT_CHECKALL;
  });
  r.ShowContextMenu(10, 10, 1);
  WaitPostedHandled(r.m_hWnd);  // the chosen command, posted as Windows posts it
  // The hook refers to the local variable seen, so it has to be removed before the function
  // returns.
  UiSetPopupMenuHook(nullptr);
  return seen;
}

TEST_F(GoodsReportColumnsTest, ContextMenus) {
  Watchdog dog;
  MakeReport(r, 4080, 1, 0);
  CGoodsInfo g = ShopItem(1);
  r.AddItemRow(&g);
  r.Populate();
  MenuSeen online = OpenMenu(r);
  EXPECT_EQ(online.ids, (std::vector<UINT>{32792, 32797, 32793, 32794, 32799, 32800, 0, 32798, 0, 32789, 32790, 32795, 0,
                                           32780, 32781, 32796, 0, 32783, 0, 32788, 0, 32776, 32777, 32778}));
  // GetMenuState gives -1 for an item the menu doesn't have: an online view offers no paste at
  // all, not a greyed one.
  EXPECT_EQ(online.pasteState, static_cast<UINT>(-1));
  // The chosen command reached the report: every row checked.
  EXPECT_EQ(r.FindRecord(g.num_iid)->IsChecked(), 1);
  r.SendMessage(WM_COMMAND, ID_REPORT_FIELDCHOOSER);
  EXPECT_EQ(OpenMenu(r).chooserState & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
}

TEST_F(GoodsReportColumnsTest, LocalMenuOffersPasteWhenTheBufferHoldsItems) {
  Watchdog dog;
  MakeReport(r, 1, 1, 1);
  MenuSeen empty = OpenMenu(r);
  EXPECT_EQ(empty.ids.front(), 32789u);
  EXPECT_NE(std::find(empty.ids.begin(), empty.ids.end(), 32786u), empty.ids.end());
  EXPECT_TRUE(empty.pasteState & MF_GRAYED);
  EXPECT_EQ(r.CanPaste(), 0);
  // The copy buffer and its mode are shared by all reports of the process. The test sets both by
  // hand and clears them at the end, so that later tests start with an empty buffer.
  g_copiedItems.Add(CGoodsNumIID(5));
  g_copyMode = 1;
  EXPECT_FALSE(OpenMenu(r).pasteState & MF_GRAYED);
  EXPECT_EQ(r.CanPaste(), 1);
  g_copiedItems.RemoveAll();
  g_copyMode = 0;
}

TEST_F(GoodsReportColumnsTest, MenuWithoutCheckColumn) {
  Watchdog dog;
  MakeReport(r, 0, 0, 0);
  // The commands that act on checked rows are gone, and the separators around them too.
  EXPECT_EQ(OpenMenu(r).ids, (std::vector<UINT>{32788, 0, 32776, 32777, 32778}));
}

TEST_F(GoodsReportColumnsTest, ItemNotices) {
  Watchdog dog;
  MakeReport(r, 4080);
  for (int i = 0; i < 3; ++i) {
    CGoodsInfo g = ShopItem(i, 32);
    r.AddItemRow(&g);
  }
  r.Populate();
  // The click goes to a point on the screen, so the rows must be shown before it can hit one.
  ASSERT_TRUE(WaitFaceShowsRows());
  UiTestClick(r.m_hWnd, POINT{200, 8});
  ASSERT_TRUE(UiPumpUntil([&] { return !host.notices.empty(); }, kEventWaitMs));
  EXPECT_EQ(host.notices.back().first, static_cast<UINT>(WM_GOODS_FOCUSITEM));
  EXPECT_EQ(host.notices.back().second, ShopItem(0).num_iid.GetValue());
  // The notice carries the state of the view, 4080, not the item's own 32.
  EXPECT_EQ(host.noticeViews.back(), 4080);
  UiTestClick(r.m_hWnd, POINT{200, 8}, TRUE);
  EXPECT_TRUE(UiPumpUntil([&] { return host.notices.back().first == WM_GOODS_OPENDETAIL; }, kEventWaitMs));
  size_t seen = host.notices.size();
  r.SetMouseActionsEnabled(0);
  UiTestClick(r.m_hWnd, POINT{200, 8}, TRUE);
  // Waits for a notice that must not come, so running out of time is the good outcome and the
  // result is ignored. The loop below then looks at every notice since the switch, as an
  // open-detail notice need not be the last one; focus notices are still allowed.
  UiPumpUntil([&] { return host.notices.size() > seen && host.notices.back().first == WM_GOODS_OPENDETAIL; },
              QuietMs(50));
  for (size_t i = seen; i < host.notices.size(); ++i) EXPECT_NE(host.notices[i].first, static_cast<UINT>(WM_GOODS_OPENDETAIL));
}

}  // namespace

}  // namespace goods_report_columns_test
