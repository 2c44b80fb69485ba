// The tree control as the navigation panes use it: label editing switched on for one edit
// (a new group named, a group renamed, an edit cancelled with Escape), the shared image list
// beside the nodes, and check boxes switched off and on again.
#include <gtest/gtest.h>

#include <QtWidgets/QTreeWidget>

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace tree_label_edit_test {

namespace {

struct Ended {
  HTREEITEM item;
  bool hasText;
  CString text;
};
std::vector<HTREEITEM> g_begun;
std::vector<Ended> g_ended;
WNDPROC g_previous = nullptr;

// The pane: accepts a non-empty name and switches label editing off after every edit.
LRESULT PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
    if (info->hdr.code == TVN_BEGINLABELEDIT) {
      g_begun.push_back(info->item.hItem);
      return 0;
    }
    if (info->hdr.code == TVN_ENDLABELEDIT) {
      const char* text = info->item.pszText;
      g_ended.push_back({info->item.hItem, text != nullptr, text ? CString(text) : CString()});
      HWND tree = info->hdr.hwndFrom;
      SetWindowLongPtr(tree, GWL_STYLE, GetWindowLongPtr(tree, GWL_STYLE) & ~TVS_EDITLABELS);
      return text && *text ? TRUE : FALSE;
    }
  }
  return CallWindowProc(g_previous, hwnd, message, wParam, lParam);
}

class TreeLabelEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    g_begun.clear();
    g_ended.clear();
    pane = CreateWindowEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "库存宝贝报表显示",
                          WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 260, 300, nullptr, nullptr, nullptr, nullptr);
    g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaneProc)));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                            CRect(4, 4, 250, 260), CWnd::FromHandle(pane), 32787));
    all = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, "库存的所有宝贝", 0, 0, 0, 0, 32859,
                          TVI_ROOT, TVI_LAST);
    ungrouped = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, "未分组的宝贝", 1, 1, 0, 0, 0, all,
                                TVI_LAST);
    tree.Expand(all, TVE_EXPAND);
  }
  void TearDown() override { DestroyWindow(pane); }

  static void Drain() {
    UiFlushFaceCalls();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // Types into the running editor and ends the edit with a key.
  void TypeAndPress(const char* text, WPARAM key) {
    CEdit* editor = tree.GetEditControl();
    ASSERT_NE(editor, nullptr);
    HWND hwnd = editor->m_hWnd;
    editor->SetWindowText(text);
    ::PostMessage(hwnd, WM_KEYDOWN, key, 0);
    ASSERT_TRUE(UiPumpUntil([&] { return !::IsWindow(hwnd); }, kEventWaitMs));
  }

  HWND pane = nullptr;
  CTreeCtrl tree;
  HTREEITEM all = nullptr, ungrouped = nullptr;
};

TEST_F(TreeLabelEditTest, ANewGroupIsNamedCancelledOrRenamedWithLabelEditingSwitchedOnForEachEdit) {
  Watchdog dog;
  HTREEITEM group = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, "新建分组", 1, 1, 0, 0, 100,
                                    all, TVI_LAST);
  // The style is off: no edit.
  EXPECT_EQ(tree.EditLabel(group), nullptr);
  EXPECT_TRUE(g_begun.empty());

  struct Case {
    const char* typed;
    WPARAM key;
    bool hasText;
    const char* label;  // afterwards
  };
  const Case cases[] = {{"夏装", VK_ESCAPE, false, "新建分组"},
                        {"", VK_RETURN, true, "新建分组"},
                        {"夏装 'A'", VK_RETURN, true, "夏装 'A'"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    g_ended.clear();
    tree.ModifyStyle(0, TVS_EDITLABELS);
    CEdit* editor = tree.EditLabel(group);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(::GetParent(editor->m_hWnd), tree.m_hWnd);
    EXPECT_EQ(tree.GetSelectedItem(), group);
    EXPECT_EQ(g_begun.back(), group);
    CString shown;
    editor->GetWindowText(shown);
    EXPECT_EQ(shown, tree.GetItemText(group));
    TypeAndPress(c.typed, c.key);
    ASSERT_EQ(g_ended.size(), 1u);
    EXPECT_EQ(g_ended[0].item, group);
    EXPECT_EQ(g_ended[0].hasText, c.hasText);  // Escape gives no text
    if (c.hasText) EXPECT_EQ(g_ended[0].text, c.typed);
    EXPECT_STREQ(tree.GetItemText(group), c.label);
    EXPECT_EQ(tree.GetStyle() & TVS_EDITLABELS, 0u);
    EXPECT_EQ(tree.GetEditControl(), nullptr);
  }
  Drain();
  auto* face = static_cast<QTreeWidget*>(UiFind(tree.m_hWnd)->face.data());
  EXPECT_EQ(face->topLevelItem(0)->child(1)->text(0), QStringLiteral("夏装 'A'"));
}

TEST_F(TreeLabelEditTest, DeletingTheEditedNodeEndsTheEditWithoutText) {
  Watchdog dog;
  tree.ModifyStyle(0, TVS_EDITLABELS);
  ASSERT_NE(tree.EditLabel(ungrouped), nullptr);
  HWND editor = tree.GetEditControl()->m_hWnd;
  EXPECT_TRUE(tree.DeleteItem(all));
  ASSERT_EQ(g_ended.size(), 1u);
  EXPECT_FALSE(g_ended[0].hasText);
  EXPECT_FALSE(::IsWindow(editor));
}

TEST_F(TreeLabelEditTest, TheImageListShowsBesideTheNodesAndLabelsStayHitWhereTheyAre) {
  Watchdog dog;
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
  HBITMAP strip = CreateSolidBitmap(32, 16, RGB(0, 128, 0));
  ImageList_AddMasked(images, strip, RGB(255, 0, 255));
  DeleteObject(strip);
  EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
  EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), images.GetSafeHandle());
  Drain();
  auto* face = static_cast<QTreeWidget*>(UiFind(tree.m_hWnd)->face.data());
  EXPECT_FALSE(face->topLevelItem(0)->icon(0).isNull());
  EXPECT_FALSE(face->topLevelItem(0)->child(0)->icon(0).isNull());
  // The owner's text rectangle is where the face shows the text, after the picture.
  CRect text;
  ASSERT_TRUE(tree.GetItemRect(ungrouped, &text, TRUE));
  QRect shown = face->visualItemRect(face->topLevelItem(0)->child(0));
  EXPECT_GT(text.left, shown.left() + 16);
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(text.CenterPoint(), &flags), ungrouped);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));
  EXPECT_EQ(tree.SetImageList(nullptr, TVSIL_NORMAL), images.GetSafeHandle());
}

TEST_F(TreeLabelEditTest, CheckBoxesSwitchedOffAndOnComeBackUnticked) {
  Watchdog dog;
  tree.ModifyStyle(0, TVS_CHECKBOXES);
  tree.SetCheck(ungrouped, TRUE);
  EXPECT_TRUE(tree.GetCheck(ungrouped));
  tree.ModifyStyle(TVS_CHECKBOXES, 0);
  EXPECT_EQ(tree.GetItemState(ungrouped, TVIS_STATEIMAGEMASK), 0u);
  Drain();
  auto* face = static_cast<QTreeWidget*>(UiFind(tree.m_hWnd)->face.data());
  EXPECT_FALSE(face->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
  tree.ModifyStyle(0, TVS_CHECKBOXES);
  EXPECT_EQ(tree.GetItemState(all, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  EXPECT_FALSE(tree.GetCheck(ungrouped));
  tree.SetCheck(all, TRUE);
  Drain();
  EXPECT_EQ(face->topLevelItem(0)->data(0, Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(face->topLevelItem(0)->child(0)->data(0, Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

}  // namespace

}  // namespace tree_label_edit_test
