// The two recommendation layouts over items of a scratch user database, as golden strings
// and as the order of their pictures, and the step that puts a template into its items'
// descriptions.
#include <gtest/gtest.h>

#include <regex>

#include "itemeditor/windows/GoodsCommendModeAdvancedDlg.h"
#include "itemeditor/windows/GoodsCommendModeDlg.h"
#include "itemeditor/windows/tests/CommendFixture.h"
#include "store/LocalDB.h"

namespace commendtest {
namespace goods_commend_mode_layout_test {
namespace {

class GoodsCommendModeLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { SetItemEditorHost(&host); }
  void TearDown() override { SetItemEditorHost(nullptr); }
  CLocalDB& Db() { return *host.GetLocalDB(); }
  // The cells of each table row of the simple layout.
  static std::vector<int> CellsPerRow(const std::string& html) {
    std::vector<int> rows;
    for (size_t at = html.find("<tr>"); at != std::string::npos; at = html.find("<tr>", at + 1)) {
      size_t end = html.find("</tr>", at);
      int cells = 0;
      for (size_t td = html.find("<TD", at); td != std::string::npos && td < end; td = html.find("<TD", td + 1)) ++cells;
      rows.push_back(cells);
    }
    return rows;
  }
  static int Count(const std::string& html, const std::string& piece) {
    int n = 0;
    for (size_t at = html.find(piece); at != std::string::npos; at = html.find(piece, at + 1)) ++n;
    return n;
  }
  // The picture addresses of the advanced layout's entries, in order.
  static std::vector<std::string> Pictures(const std::string& html) {
    std::vector<std::string> out;
    std::regex src("<img style=\"width:[0-9]+px;\" src=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), src); it != std::sregex_iterator(); ++it)
      out.push_back((*it)[1]);
    return out;
  }
  static std::string Advanced(const CArray<CGoodsNumIID>& items, int consecutive, int filter, const char* keywords,
                              int keep, int hideMain) {
    return CGoodsCommendModeAdvancedDlg::BuildHtml(items, kModeId, "", 0, 0, 0, consecutive, filter, keywords, keep,
                                                   hideMain, 0, 2, 4, 0, 0)
        .GetString();
  }
  CString Desc(int item, int* editState = nullptr) {
    CGoodsInfo goods;
    Db().GetItemColumns(CGoodsNumIID(Key(item)), 8192, "desc,edit_state", &goods);
    if (editState) *editState = goods.edit_state;
    return goods.desc;
  }

  CommendEditorHost host;
};

TEST_F(GoodsCommendModeLayoutTest, SimpleLayoutEscapesEveryValueOnce) {
  CGoodsInfo quoted = Item(1);
  quoted.title = "T恤 & \"衬衫\" <新>";
  quoted.detail_url = "https://item.example.com/item.htm?id=1&spm=a";
  InsertItem(Db(), quoted);
  InsertItem(Db(), Item(2));
  std::string html =
      CGoodsCommendModeDlg::BuildHtml(Keys({1, 2}), kModeId, "热卖<推荐>", 2, 1, 1).GetString();
  const std::string cell2 =
      "<TD align=center><div><a href=\"https://item.example.com/item.htm?id=600000000002\" target=\"_blank\">"
      "<IMG src=\"https://img.example.com/2.jpg_b.jpg\"></a></div><div><a "
      "href=\"https://item.example.com/item.htm?id=600000000002\" title=\"宝贝2\" target=\"_blank\">宝贝2</a></div>"
      "<div>￥<span style=\"color:#ff4a40;\">52.00</span></div></TD>";
  EXPECT_EQ(html,
            std::string("<div title=\"") + kModeId +
                "\"><div><p style=\"PADDING-LEFT: 8px; COLOR: #ff4a40; FONT-SIZE: 12px; FONT-WEIGHT: bold\" "
                "align=left>热卖&lt;推荐&gt;</div><TABLE align=center><tr><TD align=center><div><a "
                "href=\"https://item.example.com/item.htm?id=1&amp;spm=a\" target=\"_blank\"><IMG "
                "src=\"https://img.example.com/1.jpg_b.jpg\"></a></div><div><a "
                "href=\"https://item.example.com/item.htm?id=1&amp;spm=a\" title=\"T恤 &amp; &quot;衬衫&quot; "
                "&lt;新&gt;\" target=\"_blank\">T恤 &amp; &quot;衬衫&quot; &lt;新&gt;</a></div><div>￥<span "
                "style=\"color:#ff4a40;\">51.00</span></div></TD>" +
                cell2 + "</tr></TABLE></div>");
}

TEST_F(GoodsCommendModeLayoutTest, SimpleLayoutRowsSizesAndMissingItems) {
  for (int i = 1; i <= 10; ++i)
    if (i != 2) InsertItem(Db(), Item(i));
  CGoodsInfo noPicture = Item(11);
  noPicture.pic_path = "";
  InsertItem(Db(), noPicture);
  CArray<CGoodsNumIID> ten = Keys({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Item 2 is missing: no cell, but it still counts for the row breaks.
  std::string html = CGoodsCommendModeDlg::BuildHtml(ten, kModeId, "", 1, 0, 0).GetString();
  EXPECT_EQ(CellsPerRow(html), (std::vector<int>{3, 4, 2}));
  EXPECT_EQ(Count(html, "</tr>"), 3);
  EXPECT_EQ(Count(html, "</tr><tr>"), 2);
  EXPECT_EQ(html.find("<p "), std::string::npos);  // no heading for an empty title
  EXPECT_EQ(html.find("title=\"宝贝"), std::string::npos);
  EXPECT_EQ(html.find("￥"), std::string::npos);

  struct Case {
    int size;
    std::vector<int> rows;
    const char* suffix;
  };
  const Case cases[] = {{0, {9, 1}, "_sum.jpg"},   {1, {4, 4, 2}, "_160x160.jpg"}, {2, {3, 3, 3, 1}, "_b.jpg"},
                        {3, {2, 2, 2, 2, 2}, "_310x310.jpg"}, {7, {4, 4, 2}, ""}};
  CArray<CGoodsNumIID> present = Keys({1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    html = CGoodsCommendModeDlg::BuildHtml(present, kModeId, "", c.size, 0, 0).GetString();
    EXPECT_EQ(CellsPerRow(html), c.rows);
    EXPECT_NE(html.find(std::string("src=\"https://img.example.com/1.jpg") + c.suffix + "\""), std::string::npos);
    // An empty main-picture address leaves the suffix alone.
    EXPECT_NE(html.find(std::string("<IMG src=\"") + c.suffix + "\">"), std::string::npos);
  }
  // An empty list: no row at all.
  EXPECT_EQ(CGoodsCommendModeDlg::BuildHtml(CArray<CGoodsNumIID>(), kModeId, "宝贝推荐模板", 0, 0, 0),
            CString("<div title=\"") + kModeId +
                "\"><div><p style=\"PADDING-LEFT: 8px; COLOR: #ff4a40; FONT-SIZE: 12px; FONT-WEIGHT: bold\" "
                "align=left>宝贝推荐模板</div><TABLE align=center></TABLE></div>");
}

TEST_F(GoodsCommendModeLayoutTest, AdvancedLayoutEntryGolden) {
  CGoodsInfo item = Item(1);
  item.title = "T恤 & 衬衫";
  InsertItem(Db(), item);
  CString html = CGoodsCommendModeAdvancedDlg::BuildHtml(Keys({1}), kModeId, "", 2, 1, 1, 0, 0, "", 1, 0, 1, 2, 4,
                                                          1, 3);
  EXPECT_EQ(html, CString("<div title=\"") + kModeId +
                      "\"><div style=\"margin:0 auto;width:950px;\" title=\"Zarvik网店管理宝贝推荐模板\"><ul "
                      "style=\"display:inline;text-align:center;list-style-type: none;padding: 0;margin: 0;\"><li "
                      "style=\"float:left;width:220px;padding: 4px 2px 3px 1px;\"><a style=\"float:left;\" "
                      "href=\"https://item.example.com/item.htm?id=600000000001\" target=\"_blank\"><img "
                      "style=\"width:220px;\" src=\"https://img.example.com/1.jpg\" /></a><a style=\"float:left;\" "
                      "href=\"https://item.example.com/item.htm?id=600000000001\" target=\"_blank\">T恤 &amp; "
                      "衬衫</a><font color=\"#ff3300\">51.00元</font></li><li "
                      "style=\"clear:both;text-align:right;padding-top:5px;\"><a style=\"font-size:12px;\" "
                      "target=\"_blank\" href=\"https://help.example.com/?a=1&amp;b=2\">本应用由Zarvik网店管理高级版创建"
                      "</a></li></ul><div style=\"clear:both;\"></div></div></div>");
  // A title gives the heading; the narrow form is 750 pixels.
  html = CGoodsCommendModeAdvancedDlg::BuildHtml(Keys({1}), kModeId, "新品", 0, 0, 0, 0, 0, "", 1, 0, 0, 0, 0, 0, 0);
  EXPECT_NE(html.Find("width:750px;\" title=\"Zarvik网店管理宝贝推荐模板\"><h3>新品</h3><ul"), -1);
}

TEST_F(GoodsCommendModeLayoutTest, AdvancedPicturesConsecutiveOrAlternating) {
  for (int i : {1, 2, 3}) {
    CGoodsInfo item = Item(i);
    item.pic_path = i == 1 ? "a1" : i == 2 ? "b1" : "c1";
    InsertItem(Db(), item);
  }
  // Stored out of order: the position decides.
  InsertPicture(Db(), 1, "细节", "a3", 2);
  InsertPicture(Db(), 1, "细节", "a2", 1);
  InsertPicture(Db(), 3, "模特", "c2", 1);
  CArray<CGoodsNumIID> abc = Keys({1, 2, 4, 3});  // 4 is not in the items table
  EXPECT_EQ(Pictures(Advanced(abc, 1, 0, "", 1, 0)), (std::vector<std::string>{"a1", "a2", "a3", "b1", "c1", "c2"}));
  EXPECT_EQ(Pictures(Advanced(abc, 0, 0, "", 1, 0)), (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2", "a3"}));
  // Hidden main pictures: B has nothing left and gives no entry.
  EXPECT_EQ(Pictures(Advanced(abc, 0, 0, "", 1, 1)), (std::vector<std::string>{"a2", "c2", "a3"}));
  std::vector<CommendItem> gathered = CGoodsCommendModeAdvancedDlg::GatherItems(abc, 0, "", 1, 1);
  ASSERT_EQ(gathered.size(), 3u);
  EXPECT_TRUE(gathered[1].pictures.empty());
  EXPECT_EQ(gathered[1].title, CString("宝贝2"));
  EXPECT_EQ(gathered[1].price, CString("52.00"));
}

TEST_F(GoodsCommendModeLayoutTest, AdvancedKeywordFilter) {
  CGoodsInfo item = Item(1);
  item.pic_path = "main";
  InsertItem(Db(), item);
  InsertPicture(Db(), 1, "上身细节图", "detail", 1);
  InsertPicture(Db(), 1, "模特", "model", 2);
  InsertPicture(Db(), 1, "中文", "text", 3);
  struct Case {
    int filter;
    const char* keywords;
    int keep;
    std::vector<std::string> pictures;
  };
  const Case cases[] = {
      {0, "细节", 1, {"main", "detail", "model", "text"}},  // filter off
      {1, "", 1, {"main", "detail", "model", "text"}},      // no keywords
      {1, "细节", 1, {"main", "detail"}},
      {1, "细节", 0, {"main", "model", "text"}},
      {1, "细节,模特", 1, {"main", "detail", "model"}},
      {1, "a,,b", 1, {"main", "detail", "model", "text"}},  // the empty keyword matches every name
      {1, "a,,b", 0, {"main"}},
      // The bytes of a character that straddle two characters of the name do not match.
      {1, "\xD0\xCE", 1, {"main"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keywords);
    EXPECT_EQ(Pictures(Advanced(Keys({1}), 1, c.filter, c.keywords, c.keep, 0)), c.pictures);
  }
}

TEST_F(GoodsCommendModeLayoutTest, ApplyingPutsTheBlockInOnceAndNeverReplacesIt) {
  InsertItem(Db(), Item(1));
  InsertItem(Db(), Item(2));
  CArray<CGoodsNumIID> items = Keys({1, 5, 2});  // 5 is not in the items table
  CString block = CGoodsCommendModeDlg::BuildHtml(Keys({1, 2}), kModeId, "推荐", 1, 1, 1);
  CGoodsCommendModeDlgBase::ApplyHtmlToDescriptions(items, "", kModeId);
  int state = 0;
  EXPECT_EQ(Desc(1, &state), CString("<p>原描述</p>"));
  EXPECT_EQ(state, 1);

  CGoodsCommendModeDlgBase::ApplyHtmlToDescriptions(items, block, kModeId);
  CString first = Desc(1, &state);
  EXPECT_EQ(state, 8);
  EXPECT_EQ(first.Find(CString("<div title=\"") + kModeId + "\">"), 0);
  EXPECT_NE(first.Find("<p>原描述</p>"), -1);
  CString second = Desc(2);
  // Again, and with the template's HTML regenerated: the descriptions stay as they are.
  CGoodsCommendModeDlgBase::ApplyHtmlToDescriptions(items, block, kModeId);
  CGoodsCommendModeDlgBase::ApplyHtmlToDescriptions(items, "<div title=\"" + CString(kModeId) + "\">新</div>", kModeId);
  EXPECT_EQ(Desc(1), first);
  EXPECT_EQ(Desc(2), second);
  EXPECT_EQ(first.Find("新</div>"), -1);
}

TEST_F(GoodsCommendModeLayoutTest, NewModeIdIsTheMarkerAndThirtyTwoHexDigits) {
  CString a = CGoodsCommendModeDlg::NewModeId(), b = CGoodsCommendModeAdvancedDlg::NewModeId();
  EXPECT_TRUE(std::regex_match(a.GetString(), std::regex("pelvoranixte_[0-9A-F]{32}")));
  EXPECT_EQ(a.GetLength(), 45);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace goods_commend_mode_layout_test
}  // namespace commendtest
