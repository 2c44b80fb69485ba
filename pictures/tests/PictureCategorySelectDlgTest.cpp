// The picture-space category picker against the fake marketplace: the tree it builds from
// the categories, which items can be confirmed, the close box, and its picture.
#include "service/tests/AccountFixture.h"

#include <functional>

#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/tests/FakePicturesHost.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakePictureSpaceMethods.h"

namespace picture_category_select_dlg_test {

namespace {

// A picker whose script runs once the tree is filled; the script posts the seller's actions.
class ScriptedPicker : public CPictureCategorySelectDlg {
 public:
  std::function<void(ScriptedPicker&)> script;
  std::vector<std::string> texts;  // the tree, depth first, children indented
  CTreeCtrl& Tree() { return m_tree; }
  // The item whose text is given, depth first.
  HTREEITEM Find(const char* text, HTREEITEM from = TVI_ROOT) {
    for (HTREEITEM i = from == TVI_ROOT ? m_tree.GetRootItem() : m_tree.GetChildItem(from); i;
         i = m_tree.GetNextSiblingItem(i)) {
      if (m_tree.GetItemText(i) == text) return i;
      if (HTREEITEM f = Find(text, i)) return f;
    }
    return nullptr;
  }
  void Post(UINT msg, WPARAM w = 0, LPARAM l = 0) { ::PostMessage(m_hWnd, msg, w, l); }
  void Select(const char* text) { ::PostMessage(m_tree.m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Find(text))); }

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CPictureCategorySelectDlg::OnInitDialog();
    List(TVI_ROOT, "");
    if (script) script(*this);
    return r;
  }

 private:
  void List(HTREEITEM from, const std::string& indent) {
    for (HTREEITEM i = from == TVI_ROOT ? m_tree.GetRootItem() : m_tree.GetChildItem(from); i;
         i = m_tree.GetNextSiblingItem(i)) {
      texts.push_back(indent + m_tree.GetItemText(i).GetString());
      List(i, indent + " ");
    }
  }
};

class PictureCategorySelectDlgTest : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    service = std::make_unique<CTBService>(SettingsForGateway(gateway.Port()));
    host.service = service.get();
    SetPicturesHost(&host);
    space.SetCategories({{"101", U8(u8"主图"), "0"},
                         {"102", U8(u8"详情\"图'"), "0"},
                         {"103", U8(u8"夏季"), "101"},
                         {"104", U8(u8"冬季"), "101"}});
  }
  void TearDown() override {
    SetPicturesHost(nullptr);
    AccountTest::TearDown();
  }
  picture_test_host::FakePicturesHost host;
  fakes::FakePictureSpaceMethods space{gateway};
};

TEST_F(PictureCategorySelectDlgTest, OnlyLeavesCanBeChosen) {
  Watchdog dog;
  ScriptedPicker dlg;
  int boxes = 0;
  UiSetMessageBoxHook([&](HWND, const CString&, const CString&, UINT) { return ++boxes, IDOK; });
  dlg.script = [](ScriptedPicker& d) {
    d.Post(WM_COMMAND, IDOK);  // nothing selected: nothing happens
    d.Select("主图");
    d.Post(WM_COMMAND, IDOK);  // a parent: nothing happens
    d.Select("冬季");
    d.Post(WM_COMMAND, IDOK);
  };
  EXPECT_EQ(IDOK, dlg.DoModal());
  UiSetMessageBoxHook(nullptr);
  EXPECT_EQ((std::vector<std::string>{"默认分组", "主图", " 夏季", " 冬季", "详情\"图'"}), dlg.texts);
  EXPECT_EQ(CString("104"), dlg.m_strCategoryId);
  EXPECT_EQ(CString("冬季"), dlg.m_strCategoryName);
  EXPECT_EQ(0, boxes);
  EXPECT_EQ(4, UserCount("select count(*) from picturecategory"));
}

TEST_F(PictureCategorySelectDlgTest, DoubleClickOnAQuotedNameAndTheCloseBox) {
  Watchdog dog;
  ScriptedPicker dlg;
  dlg.script = [](ScriptedPicker& d) {
    d.Tree().SelectItem(d.Find("详情\"图'"));
    NMHDR header{d.Tree().m_hWnd, IDC_PICCAT_TREE, static_cast<UINT>(NM_DBLCLK)};
    d.SendMessage(WM_NOTIFY, IDC_PICCAT_TREE, reinterpret_cast<LPARAM>(&header));
  };
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(CString("102"), dlg.m_strCategoryId);
  EXPECT_EQ(CString("详情\"图'"), dlg.m_strCategoryName);

  // No categories (or a failed fetch): only the default group, which can be chosen.
  space.SetCategories({});
  ScriptedPicker empty;
  empty.script = [](ScriptedPicker& d) {
    d.Select("默认分组");
    d.Post(WM_COMMAND, IDOK);
  };
  EXPECT_EQ(IDOK, empty.DoModal());
  EXPECT_EQ((std::vector<std::string>{"默认分组"}), empty.texts);
  EXPECT_EQ(CString("0"), empty.m_strCategoryId);

  ScriptedPicker closed;
  closed.script = [](ScriptedPicker& d) { d.Post(WM_CLOSE); };
  EXPECT_EQ(IDCANCEL, closed.DoModal());
  EXPECT_EQ(CString(), closed.m_strCategoryId);
}

TEST_F(PictureCategorySelectDlgTest, Picture) {
  Watchdog dog;
  ScriptedPicker dlg;
  dlg.script = [](ScriptedPicker& d) {
    d.Tree().Expand(d.Find("主图"), TVE_EXPAND);
    d.Tree().SelectItem(d.Find("夏季"));
    UiTestSavePng(d.m_hWnd, "picture_category_select");
    d.MoveWindow(0, 0, 500, 600);
    UiTestSavePng(d.m_hWnd, "picture_category_select_resized");
    d.Post(WM_CLOSE);
  };
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

}  // namespace

}  // namespace picture_category_select_dlg_test
