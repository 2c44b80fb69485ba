// Recommendation templates put into the ticked items' descriptions by dialog 241: every
// preview starts from the descriptions as read, the preview window lists the titles sorted and
// shows the chosen description; saving without a change does nothing, a save writes every
// record and keeps the edit state of those left unchanged; upload sends every loaded item once
// per save, and says so when there is none. Pictures of the dialog and its preview.
#include "batch/tests/BatchFrameFixture.h"

#include "batch/BatchUpdateGoodsCommendModeView.h"
#include "batch/GoodsDescPreViewFrame.h"
#include "batch/UpdateGoodsDescDlg.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/UserSqlParams.h"

namespace batchtest {
namespace update_goods_desc_dlg_test {
namespace {

constexpr int kOnline = 8192;

struct DescUpload {
  int listKind;
  std::vector<LONGLONG> keys;
  int flag;
};

class DescBatchHost : public BatchTestHost {
 public:
  int StartUploadDescTask(int listKind, const CArray<CGoodsNumIID>& keys, int flag) override {
    DescUpload upload{listKind, {}, flag};
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) upload.keys.push_back(keys[i].GetValue());
    uploads.push_back(upload);
    return 1;
  }
  std::vector<DescUpload> uploads;
};

class UpdateGoodsDescTest : public BatchFrameTest {
 protected:
  void SetUp() override {
    BatchFrameTest::SetUp();
    descHost.main = &main;
    SetBatchHost(&descHost);
    ASSERT_EQ(1, db.UserExecDML("insert into goodscommendmode(id,modeid,name,modehtml) values"
                                "(1,'m1','热卖推荐','<div title=\"m1\">热卖</div>');"));
    ASSERT_EQ(1, db.UserExecDML("insert into goodscommendmode(id,modeid,name,modehtml) values"
                                "(2,'m2','搭配推荐','<div title=\"m2\">搭配</div>');"));
  }
  void TearDown() override {
    if (::IsWindow(dialog.m_hWnd)) dialog.DestroyWindow();
    SetBatchHost(&host);
    BatchFrameTest::TearDown();
  }
  // A listed item with its title and description; its edit state as the shop fixture gives it.
  void StoreListed(int i, const char* title, const char* desc) {
    CGoodsInfo g = liststest::ShopItem(i, kOnline);
    g.title = title;
    g.desc = desc;
    ASSERT_GE(db.UserExecDML(db.InsertItem(&g)), 0);
  }
  void Open(const std::vector<int>& items) {
    CArray<CGoodsNumIID> keys;
    for (int i : items) keys.Add(i < 0 ? 990000000000LL : Key(i));
    ASSERT_EQ(int(items.size()), dialog.LoadSelectedItems(keys));
    ASSERT_TRUE(dialog.Create(IDD_UPDATE_GOODS_DESC, &main));
    dialog.ShowWindow(SW_SHOW);
    ASSERT_NE(nullptr, dialog.GetView());
  }
  // Ticks the templates of those names in the view's list.
  void Tick(std::initializer_list<const char*> names) {
    CListCtrl& list = dialog.GetView()->GetTemplateList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      bool on = false;
      for (const char* n : names) on = on || list.GetItemText(i, 0) == n;
      list.SetCheck(i, on);
    }
  }
  void Operation(int radio) {
    for (int id : {CBatchUpdateGoodsCommendModeView::kAdd, CBatchUpdateGoodsCommendModeView::kUpdate,
                   CBatchUpdateGoodsCommendModeView::kRemove})
      dialog.GetView()->CheckDlgButton(id, id == radio ? BST_CHECKED : BST_UNCHECKED);
  }
  void Click(int id) {
    ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
  }
  std::string Desc(int slot) { return dialog.GetRecords()[slot]->desc.GetString(); }
  BOOL UploadEnabled() { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_DESC_UPLOAD)); }
  CGoodsInfo Stored(int i) {
    CGoodsInfo g;
    EXPECT_EQ(1, db.GetItem(Key(i), kOnline, &g));
    return g;
  }

  DescBatchHost descHost;
  CUpdateGoodsDescDlg dialog;
};

TEST_F(UpdateGoodsDescTest, EveryPreviewStartsFromTheDescriptionsAsRead) {
  Watchdog dog;
  StoreListed(0, "C 连衣裙", "<p>正文</p>");
  StoreListed(1, "A 衬衫", "<p>衬衫</p>");
  StoreListed(2, "B 半身裙", "<p>半身裙</p>");
  Open({0, -1, 1, 2});  // an unknown item leaves its slot empty
  EXPECT_EQ(nullptr, dialog.GetRecords()[1]);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.GetView()->m_hWnd, CBatchUpdateGoodsCommendModeView::kExecute)));
  EXPECT_FALSE(UploadEnabled());

  Tick({"热卖推荐"});
  Click(IDC_UPDATE_DESC_PREVIEW);
  CGoodsDescPreViewFrame* first = dialog.GetLastPreview();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("<div title=\"m1\">热卖</div><p>正文</p>", Desc(0));
  CListBox* list = first->GetList();
  ASSERT_EQ(3, list->GetCount());
  std::vector<std::string> titles;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString title;
    list->GetText(i, title);
    titles.push_back(title.GetString());
  }
  EXPECT_EQ((std::vector<std::string>{"A 衬衫", "B 半身裙", "C 连衣裙"}), titles);

  // The list tells its parent, the splitter, which hands the notice to the frame.
  list->SetCurSel(2);
  ::SendMessage(::GetParent(list->m_hWnd), WM_COMMAND, MAKEWPARAM(list->GetDlgCtrlID(), LBN_SELCHANGE),
                LPARAM(list->m_hWnd));
  CMyHtmlView* view = first->GetBrowse()->GetView();
  ASSERT_TRUE(UiPumpUntil([&] { return view->GetDocumentPlainText() == "热卖\n\n正文"; }, kEventWaitMs))
      << view->GetDocumentPlainText().GetString();
  UiTestSaveWindowWithHtmlViewPng(first->m_hWnd, *view, "batch_update_goods_desc_preview");
  UiTestSavePng(dialog.m_hWnd, "batch_update_goods_desc_dialog");

  // The second run replaces the first one's result; one more window.
  Tick({"搭配推荐"});
  Click(IDC_UPDATE_DESC_PREVIEW);
  EXPECT_EQ("<div title=\"m2\">搭配</div><p>正文</p>", Desc(0));
  EXPECT_NE(first, dialog.GetLastPreview());
  EXPECT_TRUE(::IsWindow(first->m_hWnd));

  // A refusal of the view opens nothing.
  Tick({});
  HWND last = dialog.GetLastPreview()->m_hWnd;
  Click(IDC_UPDATE_DESC_PREVIEW);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("请勾选要操作的宝贝推荐模板", boxes[0].text);
  EXPECT_EQ(last, dialog.GetLastPreview()->m_hWnd);
  EXPECT_EQ(-1, dialog.ApplyTemplate());

  // The previews show the dialog's records: they close with it.
  HWND firstWindow = first->m_hWnd;
  dialog.DestroyWindow();
  EXPECT_FALSE(::IsWindow(firstWindow));
  EXPECT_FALSE(::IsWindow(last));
}

// Item 0 already holds m1 and has pending edits (state 8), item 1 is plain (state 9), item 2
// holds m1 (state 10).
TEST_F(UpdateGoodsDescTest, SavingWritesEveryRecordAndKeepsTheStateOfTheUnchangedOnes) {
  Watchdog dog;
  StoreListed(0, "甲", "<div title=\"m1\">旧</div><p>甲</p>");
  StoreListed(1, "乙", "<p>乙</p>");
  StoreListed(2, "丙", "<p>丙</p><div title=\"m1\">旧</div>");
  Open({0, 1, 2});
  const CString editedAt = Stored(1).edit_dt;

  // Removing a template no description holds changes nothing: no write, no upload.
  Tick({"搭配推荐"});
  Operation(CBatchUpdateGoodsCommendModeView::kRemove);
  Click(IDC_UPDATE_DESC_SAVE);
  EXPECT_EQ(editedAt, Stored(1).edit_dt);
  EXPECT_FALSE(UploadEnabled());

  Tick({"热卖推荐"});
  Operation(CBatchUpdateGoodsCommendModeView::kAdd);
  Click(IDC_UPDATE_DESC_SAVE);
  EXPECT_EQ(CString("<div title=\"m1\">热卖</div><p>乙</p>"), Stored(1).desc);
  EXPECT_EQ(8, Stored(1).edit_state);
  EXPECT_EQ(8, Stored(0).edit_state);   // pending edits stay pending
  EXPECT_EQ(10, Stored(2).edit_state);  // not set back to 1
  EXPECT_EQ(CString("<p>丙</p><div title=\"m1\">旧</div>"), Stored(2).desc);
  EXPECT_TRUE(UploadEnabled());

  Click(IDC_UPDATE_DESC_UPLOAD);
  ASSERT_EQ(1u, descHost.uploads.size());
  EXPECT_EQ(kOnline, descHost.uploads[0].listKind);
  EXPECT_EQ(0, descHost.uploads[0].flag);  // the recommendation-template upload
  EXPECT_EQ((std::vector<LONGLONG>{Key(0), Key(1), Key(2)}), descHost.uploads[0].keys);
  EXPECT_FALSE(UploadEnabled());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(UpdateGoodsDescTest, NothingToLoadOrToUpload) {
  Watchdog dog;
  CArray<CGoodsNumIID> none;
  EXPECT_EQ(0, dialog.LoadSelectedItems(none));
  Open({-1});
  Click(IDC_UPDATE_DESC_UPLOAD);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("没有数据可上传", boxes[0].text);
  EXPECT_TRUE(descHost.uploads.empty());
}

}  // namespace
}  // namespace update_goods_desc_dlg_test
}  // namespace batchtest
