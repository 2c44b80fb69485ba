// Recommendation templates in descriptions: what the view's options read (the locator above
// all), where a template goes, how copies are found, replaced and removed, that descriptions
// are only parsed (a script or an outside picture stays inert), reordering the list, and the
// execute button with and without a batch frame. Pictures of the view for review.
#include "batch/tests/BatchFrameFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "batch/BatchUpdateGoodsCommendModeView.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/GoodsInfo.h"

namespace batchtest {
namespace batch_commend_mode_view_test {
namespace {

using Commend = CBatchUpdateGoodsCommendModeView;

// Five templates; rows are listed newest first.
const struct {
  const char* modeId;
  const char* name;
  const char* html;
} kTemplates[] = {
    {"m1", "夏季热卖推荐", "<div title=\"m1\">热卖</div>"},
    {"m2", "搭配推荐", "<div title=\"m2\">搭配</div>"},
    {"m3", "店长推荐", "<div title=\"m3\">店长</div>"},
    {"m4", "新品上架", "<div title=\"m4\">新品</div>"},
    {"m5", "关联销售", "<div title=\"m5\">关联</div>"},
};

const char kDesc[] = "<p>开头</p><div title=\"anchor\"><span>内</span></div><p>结尾</p>";

class CommendModeViewTest : public BatchFrameTest {
 public:
  void SetUp() override {
    BatchFrameTest::SetUp();
    int id = 0;
    for (const auto& t : kTemplates) {
      CString sql;
      sql.Format("insert into goodscommendmode(id,modeid,name,modehtml) values(%d,'%s','%s','%s');", ++id, t.modeId,
                 t.name, t.html);
      ASSERT_EQ(1, db.UserExecDML(sql));
    }
  }
  // The view in a window of its own, as the recommendation-template dialog holds it.
  Commend* MakeView() {
    auto* made = static_cast<Commend*>(RUNTIME_CLASS(CBatchUpdateGoodsCommendModeView)->CreateObject());
    EXPECT_TRUE(made->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 420), &main, 1000, nullptr));
    made->SendMessage(WM_INITIALUPDATE);
    main.ShowWindow(SW_SHOW);
    view = made;
    return made;
  }
  // Checks the list rows with those names.
  void CheckTemplates(std::initializer_list<const char*> names) {
    CListCtrl& list = view->GetTemplateList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      bool on = false;
      for (const char* n : names) on = on || list.GetItemText(i, 0) == n;
      list.SetCheck(i, on);
    }
  }
  void Choose(int id, std::initializer_list<int> group) {
    for (int other : group) view->CheckDlgButton(other, other == id ? BST_CHECKED : BST_UNCHECKED);
  }
  std::vector<std::string> ListRows() {
    std::vector<std::string> rows;
    CListCtrl& list = view->GetTemplateList();
    for (int i = 0; i < list.GetItemCount(); ++i)
      rows.push_back(std::string(list.GetItemText(i, 0).GetString()) + (list.GetCheck(i) ? "+" : "") + "#" +
                     std::to_string(list.GetItemData(i)));
    return rows;
  }
  void Press(int button) {
    ::SendMessage(view->m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(view->m_hWnd, button)));
  }
  Commend* view = nullptr;
};

// The options the view collects: the operation, the position and the element the locator
// names, and each refusal with its box.
TEST_F(CommendModeViewTest, TheLocatorNamesOneElementInLatinLettersOnly) {
  Watchdog dog;
  MakeView();
  CheckTemplates({"搭配推荐"});
  Choose(Commend::kAtElement, {Commend::kFront, Commend::kEnd, Commend::kAtElement});
  struct Case {
    const char* locator;
    const char* box;  // "" when accepted
    const char *tag, *attribute, *value;
  } cases[] = {
      {"<div title=\"pelvoranixte_aaaaaaaaa\">", "", "div", "title", "pelvoranixte_aaaaaaaaa"},
      {"<p>", "", "p", "", ""},
      {"   <span class='note'>", "", "span", "class", "note"},
      {"前面的字<em id=x1>", "", "em", "id", "x1"},
      {"<div title=\"中文\">", "指定的定位对象不合法，请重新输入", "", "", ""},
      {"div title=a", "指定的定位对象不合法，请重新输入", "", "", ""},
      {"", "请输入指定定位对象", "", "", ""},
  };
  for (const Case& c : cases) {
    boxes.clear();
    view->SetDlgItemText(Commend::kLocator, c.locator);
    const bool accepted = !*c.box;
    EXPECT_EQ(view->OnApply(), accepted ? TRUE : FALSE) << c.locator;
    EXPECT_EQ(BoxTexts(), c.box) << c.locator;
    EXPECT_EQ(view->m_strTagName, CString(c.tag)) << c.locator;
    EXPECT_EQ(view->m_strAttrName, CString(c.attribute)) << c.locator;
    EXPECT_EQ(view->m_strAttrValue, CString(c.value)) << c.locator;
    if (accepted) EXPECT_EQ(view->m_nPosition, Commend::kElementStart) << c.locator;  // the combo's first choice
  }
  // The checked templates in list order, with their HTML; none checked is refused.
  EXPECT_EQ(view->m_modeIds.GetSize(), 1);
  EXPECT_EQ(view->m_modeHtmls[0], CString(kTemplates[1].html));
  CheckTemplates({});
  view->SetDlgItemText(Commend::kLocator, "<p>");
  boxes.clear();
  EXPECT_FALSE(view->OnApply());
  EXPECT_EQ(BoxTexts(), "请勾选要操作的宝贝推荐模板");
  // No operation chosen: refused without a word.
  Choose(0, {Commend::kAdd, Commend::kUpdate, Commend::kRemove});
  boxes.clear();
  EXPECT_FALSE(view->OnApply());
  EXPECT_EQ(BoxTexts(), "");
}

// Where the templates go, relative to the body or the element, and what happens when the
// element is missing; the description comes back as the parser writes the body.
TEST_F(CommendModeViewTest, TheFourPositionsAndTheThreeFallbacks) {
  Watchdog dog;
  Commend options;
  options.m_nOperation = Commend::kOperationAdd;
  options.m_modeIds.Add("m1");
  options.m_modeHtmls.Add(kTemplates[0].html);
  struct Case {
    const char* name;
    int position;
    const char *tag, *attribute, *value;
    int fallback;
    const char* desc;
    bool unchanged = false;
  } cases[] = {
      {"front", Commend::kAtFront, "", "", "", 0,
       "<div title=\"m1\">热卖</div><p>开头</p><div title=\"anchor\"><span>内</span></div><p>结尾</p>"},
      {"end", Commend::kAtEnd, "", "", "", 0,
       "<p>开头</p><div title=\"anchor\"><span>内</span></div><p>结尾</p><div title=\"m1\">热卖</div>"},
      {"before the element", Commend::kBeforeElement, "div", "title", "anchor", 2,
       "<p>开头</p><div title=\"m1\">热卖</div><div title=\"anchor\"><span>内</span></div><p>结尾</p>"},
      {"after the element", Commend::kAfterElement, "div", "title", "anchor", 2,
       "<p>开头</p><div title=\"anchor\"><span>内</span></div><div title=\"m1\">热卖</div><p>结尾</p>"},
      {"at the element's start", Commend::kElementStart, "div", "title", "anchor", 2,
       "<p>开头</p><div title=\"anchor\"><div title=\"m1\">热卖</div><span>内</span></div><p>结尾</p>"},
      {"at the element's end, the first p", Commend::kElementEnd, "p", "", "", 2,
       "<p>开头<div title=\"m1\">热卖</div></p><div title=\"anchor\"><span>内</span></div><p>结尾</p>"},
      {"missing, to the front", Commend::kBeforeElement, "div", "title", "nowhere", Commend::kFallbackFront,
       "<div title=\"m1\">热卖</div><p>开头</p><div title=\"anchor\"><span>内</span></div><p>结尾</p>"},
      {"missing, to the end", Commend::kBeforeElement, "table", "", "", Commend::kFallbackEnd,
       "<p>开头</p><div title=\"anchor\"><span>内</span></div><p>结尾</p><div title=\"m1\">热卖</div>"},
      // Nothing added: the description stays as written and the record unchanged.
      {"missing, not added", Commend::kBeforeElement, "div", "title", "nowhere", Commend::kFallbackNone,
       "<P>开头</P><DIV title=anchor><span>内</span></DIV><p>结尾", true},
  };
  for (const Case& c : cases) {
    options.m_nPosition = c.position;
    options.m_strTagName = c.tag;
    options.m_strAttrName = c.attribute;
    options.m_strAttrValue = c.value;
    options.m_nNotFound = c.fallback;
    CGoodsInfo g;
    // Written back as the parser writes it: tags in lower case, values quoted, elements closed.
    g.desc = "<P>开头</P><DIV title=anchor><span>内</span></DIV><p>结尾";
    EXPECT_EQ(!c.unchanged, ApplyCommendModeEdit(&g, &options) == TRUE) << c.name;
    EXPECT_EQ(std::string(g.desc.GetString()), c.desc) << c.name;
  }
}

// Adding skips templates already present; updating and removing touch only the first copy.
TEST_F(CommendModeViewTest, CopiesAreFoundByTheirTitle) {
  Watchdog dog;
  Commend options;
  for (int i : {0, 1}) {
    options.m_modeIds.Add(kTemplates[i].modeId);
    options.m_modeHtmls.Add(kTemplates[i].html);
  }
  options.m_nPosition = Commend::kAtEnd;
  struct Case {
    const char* name;
    int operation;
    const char* desc;
    BOOL changed;
    const char* after;  // "" when untouched
  } cases[] = {
      {"add skips the present one", Commend::kOperationAdd, "<div title=\"m1\">旧</div>", TRUE,
       "<div title=\"m1\">旧</div><div title=\"m2\">搭配</div>"},
      {"add with all present", Commend::kOperationAdd, "<div title=\"m2\">x</div><div title=\"m1\">y</div>", FALSE, ""},
      {"update replaces the first of two copies", Commend::kOperationUpdate,
       "<div title=\"m1\">旧一</div><p>中</p><div title=\"m1\">旧二</div>", TRUE,
       "<div title=\"m1\">热卖</div><p>中</p><div title=\"m1\">旧二</div>"},
      {"update without a copy", Commend::kOperationUpdate, "<p>无</p>", FALSE, ""},
      {"remove takes the copy with its content", Commend::kOperationRemove,
       "<p>a</p><div title=\"m2\"><b>搭配</b></div><p>b</p>", TRUE, "<p>a</p><p>b</p>"},
      {"remove without a copy", Commend::kOperationRemove, "<p>无</p>", FALSE, ""},
      {"an unknown operation", 7, "<p>无</p>", FALSE, ""},
  };
  for (const Case& c : cases) {
    options.m_nOperation = c.operation;
    CGoodsInfo g;
    g.desc = c.desc;
    EXPECT_EQ(ApplyCommendModeToGoods(&g, &options), c.changed) << c.name;
    EXPECT_EQ(std::string(g.desc.GetString()), *c.after ? c.after : c.desc) << c.name;
  }
}

// Descriptions may come from other sellers: parsing one runs none of its scripts and fetches
// none of its pictures, and both stay in the description as they were.
TEST_F(CommendModeViewTest, AScriptAndAnOutsidePictureStayInert) {
  Watchdog dog;
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, ::listen(listener, 4));
  socklen_t length = sizeof address;
  ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));
  CString picture;
  picture.Format("<img src=\"http://127.0.0.1:%d/spy.jpg\">", ntohs(address.sin_port));
  const CString script =
      "<script>document.body.innerHTML='';new Image().src='http://127.0.0.1:1/x';</script>";

  Commend options;
  options.m_modeIds.Add("m1");
  options.m_modeHtmls.Add(kTemplates[0].html);
  options.m_nOperation = Commend::kOperationAdd;
  options.m_nPosition = Commend::kAtEnd;
  CGoodsInfo g;
  g.desc = "<p>别家的描述</p>" + picture + script;
  EXPECT_TRUE(ApplyCommendModeToGoods(&g, &options));
  UiPumpFor(QuietMs(300));
  pollfd waiting{listener, POLLIN, 0};
  EXPECT_EQ(0, ::poll(&waiting, 1, int(QuietMs(200)))) << "the description's picture was fetched";
  ::close(listener);
  EXPECT_NE(g.desc.Find("<p>别家的描述</p>"), -1) << g.desc.GetString();  // the script did not empty the body
  EXPECT_NE(g.desc.Find("spy.jpg"), -1);
  EXPECT_NE(g.desc.Find("document.body.innerHTML"), -1);
  EXPECT_NE(g.desc.Find("<div title=\"m1\">热卖</div>"), -1);
}

// The list shows the templates newest first; moving a row keeps its check and its id, and the
// execute button runs over the frame's records only once the view has a frame.
TEST_F(CommendModeViewTest, ReorderingAndExecuting) {
  Watchdog dog;
  StoreShopItems(3);
  ASSERT_NE(Open({Key(0), Key(1), Key(2)}), nullptr);
  for (int i = 0; i < 3; ++i) frame->GetRecordAt(i)->desc = kDesc;
  frame->GetRecordAt(2)->desc = "<div title=\"m4\">新品</div><div title=\"m2\">搭配</div>";
  MakeView();
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"关联销售#5", "新品上架#4", "店长推荐#3", "搭配推荐#2",
                                                  "夏季热卖推荐#1"}));
  CheckTemplates({"新品上架", "搭配推荐"});
  CListCtrl& list = view->GetTemplateList();
  list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  Press(Commend::kMoveUp);
  Press(Commend::kMoveUp);
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"关联销售#5", "搭配推荐+#2", "新品上架+#4", "店长推荐#3",
                                                  "夏季热卖推荐#1"}));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  list.SetItemState(1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  Press(Commend::kMoveDown);  // the last row stays
  EXPECT_EQ(ListRows()[4], "夏季热卖推荐#1");
  UiPumpFor(100);
  UiTestSavePng(main.m_hWnd, "batch_commend_mode_view");

  // Without a frame, execute collects and does nothing more.
  Press(Commend::kExecute);
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);
  EXPECT_EQ(view->m_nOperation, Commend::kOperationAdd);
  view->SetBatchFrame(frame);
  Press(Commend::kExecute);
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kEditsPending);
  // In list order: 搭配 before 新品.
  EXPECT_EQ(frame->GetRecordAt(0)->desc,
            CString("<div title=\"m2\">搭配</div><div title=\"m4\">新品</div>") + kDesc);
  EXPECT_EQ(frame->GetRecordAt(0)->edit_state, 8);
  EXPECT_EQ(frame->GetRecordAt(2)->edit_state, 1);  // held both
  view->DestroyWindow();
}

}  // namespace
}  // namespace batch_commend_mode_view_test
}  // namespace batchtest
