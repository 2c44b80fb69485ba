// The property grid: rows in the order items were added, folding, removal (deleting) and
// finding; an edit item and a drop-down item driven by clicks and keys on their faces; a
// value the program draws itself with clicks in its own coordinates and no editor; the owner's
// notifications; and a grid living on a second user-interface thread.
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace property_grid_test {

namespace {

int g_deleted = 0;

// Records what the seller did to it.
class RecordingItem : public CXTPPropertyGridItem {
 public:
  using CXTPPropertyGridItem::CXTPPropertyGridItem;
  ~RecordingItem() override { ++g_deleted; }
  std::vector<CString> changes;
  void OnValueChanged(CString value) override {
    changes.push_back(value);
    CXTPPropertyGridItem::OnValueChanged(value);
  }
};

// A single choice whose pick replaces its children, as the program's choices with child
// properties do (the pick arrives while the drop-down list is open over this item).
class ChoiceItem : public RecordingItem {
 public:
  using RecordingItem::RecordingItem;
  void OnValueChanged(CString value) override {
    RecordingItem::OnValueChanged(value);
    GetChilds()->RemoveAll();
    if (value == "其他") AddChildItem(new RecordingItem("品牌名称"))->SetFlags(xtpGridItemHasEdit);
    Expand();
  }
};

// A group of check boxes drawn by the program in the value area, one per line; a release on a
// box toggles it. Selecting it opens no editor.
class CheckGroupItem : public CXTPPropertyGridItem {
 public:
  CheckGroupItem(LPCSTR caption, std::vector<CString> names) : CXTPPropertyGridItem(caption), names(std::move(names)) {
    checked.assign(this->names.size(), false);
  }
  std::vector<CString> names;
  std::vector<bool> checked;
  bool mark = false;
  CRect drawnIn;
  std::vector<CPoint> releases;
  CRect LineRect(size_t i) {
    CRect rc = CXTPPropertyGridItem::GetValueRect();
    int line = rc.Height() / static_cast<int>(names.size());
    return CRect(rc.left, rc.top + line * static_cast<int>(i), rc.right, rc.top + line * static_cast<int>(i + 1));
  }
  CRect BoxRect(size_t i) {
    CRect line = LineRect(i);
    int size = GetSystemMetrics(SM_CXMENUCHECK);
    return CRect(line.left + 2, line.top, line.left + 2 + size, line.top + std::min<int>(size, line.Height()));
  }
  BOOL OnDrawItemValue(CDC& dc, CRect rc) override {
    drawnIn = rc;
    for (size_t i = 0; i < names.size(); ++i) {
      CRect box = BoxRect(i);
      DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked[i] ? DFCS_CHECKED : 0));
      CRect text = LineRect(i);
      text.left = box.right + 2;
      dc.DrawText(names[i], &text, DT_SINGLELINE | DT_VCENTER);
    }
    // A mark a test can find in the picture: a red bar at the value's right end.
    if (mark) dc.FillSolidRect(rc.right - 6, rc.top, 4, rc.Height(), RGB(255, 0, 0));
    return TRUE;
  }
  void OnLButtonUp(UINT, CPoint point) override {
    releases.push_back(point);
    for (size_t i = 0; i < names.size(); ++i) {
      if (BoxRect(i).PtInRect(point)) {
        checked[i] = !checked[i];
        RedrawItem();
      }
    }
  }
  void OnSelect() override {}
  void OnDeselect() override {}
};

class Host : public CFrameWnd {
 public:
  CXTPPropertyGrid grid;
  std::vector<std::pair<WPARAM, CXTPPropertyGridItem*>> notices;
  LRESULT OnGridNotify(WPARAM code, LPARAM item) {
    notices.push_back({code, reinterpret_cast<CXTPPropertyGridItem*>(item)});
    return 0;
  }
  int Count(WPARAM code) const {
    int n = 0;
    for (auto& [c, item] : notices) n += c == code ? 1 : 0;
    return n;
  }
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Host, CFrameWnd)
  ON_MESSAGE(XTPWM_PROPERTYGRID_NOTIFY, OnGridNotify)
END_MESSAGE_MAP()

// The grid the program's property pages set up: variable heights, no help pane, the caption
// column a third of the width, items in the order they came.
void SetUpGrid(CXTPPropertyGrid& grid, CWnd* parent, const CRect& rc) {
  ASSERT_TRUE(grid.Create(rc, parent, 300));
  grid.SetVariableItemsHeight(TRUE);
  grid.ShowHelp(FALSE);
  grid.SetViewDivider(1.0 / 3);
  grid.SetPropertySort(xtpGridSortNoSort);
}

QWidget* FaceOf(HWND hwnd) {
  UiFlushFaceCalls();
  UiRef w = UiFind(hwnd);
  return w ? w->face.data() : nullptr;
}

void Key(QWidget* face, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(face, &press);
  QApplication::sendEvent(face, &release);
}

class PropertyGridTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    g_deleted = 0;
    ASSERT_TRUE(host.Create(nullptr, "宝贝属性", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    CRect client;
    host.GetClientRect(&client);
    SetUpGrid(host.grid, &host, client);
    host.ShowWindow(SW_SHOW);
    root = host.grid.AddCategory("宝贝属性");
    root->SetDescription("前面加*号的属性，为必填属性");
  }
  void TearDown() override { host.DestroyWindow(); }
  CXTPPropertyGridView& View() { return host.grid.GetGridView(); }
  void Click(CXTPPropertyGridItem* item, bool inValue) {
    CRect rc = inValue ? item->GetValueRect() : item->GetItemRect();
    CPoint at = inValue ? rc.CenterPoint() : CPoint(rc.left + 30, rc.CenterPoint().y);
    UiTestClick(View().m_hWnd, at);
    UiPumpFor(50);
  }
  std::vector<CString> Captions() {
    std::vector<CString> out;
    for (int i = 0; i < View().GetCount(); ++i) out.push_back(View().GetItem(i)->GetCaption());
    return out;
  }

  Host host;
  CXTPPropertyGridItem* root = nullptr;
};

TEST_F(PropertyGridTest, RowsKeepTheirOrderFoldAndGoWithTheirParents) {
  Watchdog dog;
  CXTPPropertyGridItem* brand = root->AddChildItem(new RecordingItem("品牌"));
  root->AddChildItem(new RecordingItem("货号"));
  root->AddChildItem(new RecordingItem("风格"))->SetHeight(60);
  brand->AddChildItem(new RecordingItem("系列"));
  brand->AddChildItem(new RecordingItem("型号"));
  root->Expand();
  // Children stay folded until their parent opens; order is the order of adding.
  EXPECT_EQ((std::vector<CString>{"宝贝属性", "品牌", "货号", "风格"}), Captions());
  brand->Expand();
  EXPECT_EQ((std::vector<CString>{"宝贝属性", "品牌", "系列", "型号", "货号", "风格"}), Captions());

  // Heights of their own only with variable heights; rows follow each other.
  CXTPPropertyGridItem* style = host.grid.FindItem("风格");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(60, style->GetItemRect().Height());
  EXPECT_EQ(host.grid.FindItem("货号")->GetItemRect().bottom, style->GetItemRect().top);
  host.grid.SetVariableItemsHeight(FALSE);
  EXPECT_EQ(View().GetItemHeight(), style->GetItemRect().Height());
  host.grid.SetVariableItemsHeight(TRUE);

  // The caption column is a third of the width.
  CRect client;
  View().GetClientRect(&client);
  EXPECT_NEAR(client.Width() / 3, style->GetValueRect().left, 2);

  // A sorting grid orders items by caption (GBK byte order), the added order stays.
  host.grid.SetPropertySort(xtpGridSortCategorized);
  EXPECT_EQ((std::vector<CString>{"宝贝属性", "风格", "货号", "品牌", "系列", "型号"}), Captions());
  host.grid.SetPropertySort(xtpGridSortNoSort);
  EXPECT_EQ(host.grid.FindItem("系列"), brand->GetChilds()->GetAt(0));

  // Removing deletes the item with its children, and the selection goes with it.
  host.grid.FindItem("型号")->Select();
  EXPECT_TRUE(host.grid.FindItem("型号")->IsSelected());
  root->GetChilds()->RemoveAt(0);
  EXPECT_EQ(3, g_deleted);
  EXPECT_EQ(nullptr, host.grid.GetSelectedItem());
  EXPECT_EQ(nullptr, host.grid.FindItem("系列"));
  EXPECT_EQ((std::vector<CString>{"宝贝属性", "货号", "风格"}), Captions());
  root->GetChilds()->RemoveAll();
  EXPECT_EQ(5, g_deleted);
  EXPECT_EQ(1, View().GetCount());
}

TEST_F(PropertyGridTest, EditBoxTakesTypedTextOnEnterAndGivesItUpOnEscape) {
  Watchdog dog;
  auto* number = static_cast<RecordingItem*>(root->AddChildItem(new RecordingItem("货号", "A100")));
  number->SetFlags(xtpGridItemHasEdit);
  auto* fixed = static_cast<RecordingItem*>(root->AddChildItem(new RecordingItem("类目", "女装")));
  fixed->SetFlags(xtpGridItemHasEdit);
  fixed->SetReadOnly(TRUE);
  root->Expand();
  host.UpdateWindow();

  Click(number, true);
  ASSERT_TRUE(number->IsSelected());
  CEdit* edit = View().GetInplaceEdit();
  ASSERT_NE(edit, nullptr);
  CRect placed;
  edit->GetWindowRect(&placed);
  View().ScreenToClient(&placed);
  EXPECT_TRUE(number->GetValueRect().PtInRect(placed.CenterPoint()));
  CString text;
  edit->GetWindowText(text);
  EXPECT_EQ(CString("A100"), text);
  EXPECT_EQ(host.Count(XTP_PGN_SELECTION_CHANGED), 1);

  // Typed and confirmed: the item hears of it once, then the owner.
  QWidget* face = FaceOf(edit->m_hWnd);
  ASSERT_NE(face, nullptr);
  Key(face, Qt::Key_End);
  Key(face, Qt::Key_1, "1");
  Key(face, Qt::Key_Return, "\r");
  ASSERT_TRUE(UiPumpUntil([&] { return !number->changes.empty(); }, kEventWaitMs));
  UiPumpFor(QuietMs(50));
  EXPECT_EQ((std::vector<CString>{"A1001"}), number->changes);
  EXPECT_EQ(CString("A1001"), number->GetValue());
  ASSERT_EQ(host.Count(XTP_PGN_ITEMVALUE_CHANGED), 1);

  // Escape gives the typing up; leaving the row does not bring it back.
  Click(number, true);
  face = FaceOf(View().GetInplaceEdit()->m_hWnd);
  Key(face, Qt::Key_2, "2");
  Key(face, Qt::Key_Escape);
  UiPumpFor(QuietMs(100));
  Click(fixed, false);
  EXPECT_EQ((std::vector<CString>{"A1001"}), number->changes);
  EXPECT_EQ(CString("A1001"), number->GetValue());

  // A read-only row opens no editor.
  EXPECT_TRUE(fixed->IsSelected());
  EXPECT_EQ(nullptr, View().GetInplaceEdit());

  // Text typed and left by a click elsewhere is taken too.
  Click(number, true);
  face = FaceOf(View().GetInplaceEdit()->m_hWnd);
  Key(face, Qt::Key_3, "3");
  UiPumpFor(50);
  Click(fixed, false);
  ASSERT_TRUE(UiPumpUntil([&] { return number->changes.size() == 2; }, kEventWaitMs));
  EXPECT_EQ(CString("A10013"), number->changes.back());
}

TEST_F(PropertyGridTest, DropDownPickReachesTheItemWhichMayReplaceItsChildren) {
  Watchdog dog;
  auto* brand = static_cast<ChoiceItem*>(root->AddChildItem(new ChoiceItem("品牌")));
  brand->SetFlags(xtpGridItemHasComboButton);
  CXTPPropertyGridItemConstraints* list = brand->GetConstraints();
  for (LPCSTR name : {"耐克", "阿迪达斯", "其他", ""}) list->AddConstraint(name);
  list->Sort();
  EXPECT_EQ(CString(""), list->GetAt(0));
  EXPECT_EQ(2, list->FindConstraint("耐克"));
  root->AddChildItem(new RecordingItem("货号"));
  root->Expand();
  host.UpdateWindow();

  Click(brand, true);
  CComboBox* combo = View().GetInplaceList();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(4, combo->GetCount());
  EXPECT_EQ(0, combo->GetCurSel());  // the empty value is the empty entry
  auto* face = qobject_cast<QComboBox*>(FaceOf(combo->m_hWnd));
  ASSERT_NE(face, nullptr);
  // Each pick reaches the item once, in the sorted (GBK) order of the list.
  auto pick = [&](int key, size_t changes) {
    Key(face, key);
    return UiPumpUntil([&] { return brand->changes.size() == changes; }, kEventWaitMs);
  };
  ASSERT_TRUE(pick(Qt::Key_Down, 1));
  ASSERT_TRUE(pick(Qt::Key_Down, 2));
  ASSERT_TRUE(pick(Qt::Key_Down, 3));
  EXPECT_EQ((std::vector<CString>{"阿迪达斯", "耐克", "其他"}), brand->changes);
  EXPECT_EQ(CString("其他"), brand->GetValue());
  // The pick made a child row under the item while its list stayed open over it.
  EXPECT_EQ((std::vector<CString>{"宝贝属性", "品牌", "品牌名称", "货号"}), Captions());
  EXPECT_EQ(View().GetInplaceList(), combo);
  ASSERT_TRUE(pick(Qt::Key_Up, 4));
  EXPECT_EQ((std::vector<CString>{"宝贝属性", "品牌", "货号"}), Captions());
  EXPECT_EQ(CString("耐克"), brand->GetValue());
  EXPECT_EQ(4, host.Count(XTP_PGN_ITEMVALUE_CHANGED));
}

TEST_F(PropertyGridTest, ProgramDrawnValueGetsItsReleasesAndKeepsItsEditorClosed) {
  Watchdog dog;
  auto* styles = new CheckGroupItem("风格", {"休闲", "运动", "商务"});
  styles->mark = true;
  root->AddChildItem(styles);
  root->Expand();
  styles->SetHeight(3 * View().GetItemHeight());
  host.UpdateWindow();
  View().UpdateWindow();
  // Drawn on the grid's thread into the picture the face shows, in the value area.
  CRect value = styles->GetValueRect();
  EXPECT_EQ(value.left, styles->drawnIn.left);
  EXPECT_EQ(value.top, styles->drawnIn.top);
  {
    UiRef w = UiFind(View().m_hWnd);
    ASSERT_TRUE(w);
    QColor mark = w->picture.pixelColor(value.right - 4, value.CenterPoint().y);
    EXPECT_EQ(QColor(255, 0, 0), mark);
  }

  // A click on the second box toggles it; the item gets the point in the list's coordinates.
  CRect box = styles->BoxRect(1);
  UiTestClick(View().m_hWnd, box.CenterPoint());
  ASSERT_TRUE(UiPumpUntil([&] { return !styles->releases.empty(); }, kEventWaitMs));
  EXPECT_EQ(box.CenterPoint(), styles->releases[0]);
  EXPECT_EQ((std::vector<bool>{false, true, false}), styles->checked);
  EXPECT_TRUE(styles->IsSelected());
  EXPECT_EQ(nullptr, View().GetInplaceEdit());
  EXPECT_EQ(nullptr, View().GetInplaceList());
  // A release beside the boxes changes nothing.
  UiTestClick(View().m_hWnd, CPoint(value.right - 20, styles->LineRect(0).CenterPoint().y));
  ASSERT_TRUE(UiPumpUntil([&] { return styles->releases.size() == 2; }, kEventWaitMs));
  EXPECT_EQ((std::vector<bool>{false, true, false}), styles->checked);
}

TEST_F(PropertyGridTest, KeysMoveTheSelectionAndFoldRows) {
  Watchdog dog;
  CXTPPropertyGridItem* brand = root->AddChildItem(new RecordingItem("品牌"));
  brand->AddChildItem(new RecordingItem("系列"));
  root->AddChildItem(new RecordingItem("货号"));
  root->Expand();
  host.UpdateWindow();
  Click(brand, false);
  ASSERT_TRUE(brand->IsSelected());
  QWidget* face = FaceOf(View().m_hWnd);
  struct Step {
    int key;
    LPCSTR selected;
    int rows;
  };
  const Step steps[] = {
      {Qt::Key_Right, "品牌", 4}, {Qt::Key_Down, "系列", 4}, {Qt::Key_Left, "品牌", 4},
      {Qt::Key_Left, "品牌", 3},  {Qt::Key_Down, "货号", 3}, {Qt::Key_Home, "宝贝属性", 3},
      {Qt::Key_Left, "宝贝属性", 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.selected);
    Key(face, s.key);
    UiPumpFor(30);
    ASSERT_NE(host.grid.GetSelectedItem(), nullptr);
    EXPECT_EQ(CString(s.selected), host.grid.GetSelectedItem()->GetCaption());
    EXPECT_EQ(s.rows, View().GetCount());
  }
  EXPECT_GE(host.Count(XTP_PGN_ITEMEXPANDCHANGED), 3);
}

// A procedure put in front of the list's (as a program subclasses a window) sees the clicks and
// hands them on; the items still get them.
WNDPROC g_listProc = nullptr;
int g_seenReleases = 0;
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONUP) ++g_seenReleases;
  return CallWindowProc(g_listProc, hwnd, message, wParam, lParam);
}

TEST_F(PropertyGridTest, ClicksPassAReplacedProcedure) {
  Watchdog dog;
  auto* styles = new CheckGroupItem("风格", {"休闲", "运动"});
  root->AddChildItem(styles);
  root->Expand();
  styles->SetHeight(2 * View().GetItemHeight());
  g_seenReleases = 0;
  g_listProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(View().m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
  UiTestClick(View().m_hWnd, styles->BoxRect(0).CenterPoint());
  ASSERT_TRUE(UiPumpUntil([&] { return !styles->releases.empty(); }, kEventWaitMs));
  EXPECT_EQ(1, g_seenReleases);
  EXPECT_EQ((std::vector<bool>{true, false}), styles->checked);
  SetWindowLongPtr(View().m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
}

// More rows than fit: the selected row is scrolled into view and the open editor moves with
// its row.
TEST_F(PropertyGridTest, LongListsScrollToTheSelectionAndTheEditorFollows) {
  Watchdog dog;
  for (int i = 0; i < 40; ++i) {
    CString caption;
    caption.Format("属性%02d", i);
    root->AddChildItem(new RecordingItem(caption, "值"))->SetFlags(xtpGridItemHasEdit);
  }
  root->Expand();
  CXTPPropertyGridItem* last = host.grid.FindItem("属性39");
  CRect client;
  View().GetClientRect(&client);
  EXPECT_GT(last->GetItemRect().top, client.bottom);
  last->Select();
  EXPECT_LE(last->GetItemRect().bottom, client.bottom);
  EXPECT_GE(last->GetItemRect().top, 0);
  CRect editor;
  View().GetInplaceEdit()->GetWindowRect(&editor);
  View().ScreenToClient(&editor);
  EXPECT_TRUE(last->GetValueRect().PtInRect(editor.CenterPoint()));
  // Scrolled back to the top the row is out of sight, and so is its editor.
  View().SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_GT(last->GetItemRect().top, client.bottom);
  EXPECT_EQ(nullptr, View().GetInplaceEdit());
  View().SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_NE(nullptr, View().GetInplaceEdit());
}

// The grid of a second user-interface thread: clicks reach its items on that thread.
TEST_F(PropertyGridTest, WorksOnASecondUserInterfaceThread) {
  Watchdog dog;
  auto worker = std::make_unique<Host>();
  std::atomic<HWND> view{nullptr};
  std::atomic<DWORD> releasedOn{0};
  DWORD workerThread = 0;
  class ThreadItem : public CheckGroupItem {
   public:
    ThreadItem(std::atomic<DWORD>* seen) : CheckGroupItem("风格", {"休闲"}), m_seen(seen) {}
    void OnLButtonUp(UINT flags, CPoint point) override {
      CheckGroupItem::OnLButtonUp(flags, point);
      *m_seen = GetCurrentThreadId();
    }
    std::atomic<DWORD>* m_seen;
  };
  std::atomic<int> box{0};
  {
    UiTestThread thread(
        [&] {
          workerThread = GetCurrentThreadId();
          Host& w = *worker;
          w.Create(nullptr, "线程属性", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(700, 0, 1100, 300));
          CRect client;
          w.GetClientRect(&client);
          SetUpGrid(w.grid, &w, client);
          CXTPPropertyGridItem* category = w.grid.AddCategory("宝贝属性");
          auto* styles = static_cast<CheckGroupItem*>(category->AddChildItem(new ThreadItem(&releasedOn)));
          category->Expand();
          box = MAKELONG(styles->BoxRect(0).CenterPoint().x, styles->BoxRect(0).CenterPoint().y);
          view = w.grid.GetGridView().m_hWnd;
        },
        [&] { worker->DestroyWindow(); });
    ASSERT_TRUE(UiPumpUntil([&] { return view.load() != nullptr; }, kEventWaitMs));
    UiPumpFor(50);
    UiTestClick(view, CPoint(LOWORD(box.load()), HIWORD(box.load())));
    ASSERT_TRUE(UiPumpUntil([&] { return releasedOn.load() != 0; }, kEventWaitMs));
    EXPECT_EQ(workerThread, releasedOn.load());
    // The worker measures its text through the GUI thread while it paints: let its repaint
    // finish before this thread waits for the worker to end.
    UiRef w = UiFind(view);
    ASSERT_TRUE(w);
    EXPECT_TRUE(UiPumpUntil([&] {
      std::lock_guard<std::mutex> lock(w->m);
      return !w->invalid && !w->paintPosted;
    }, kEventWaitMs));
    // A paint under way ends before the worker answers (this thread serves it meanwhile).
    DWORD_PTR answer = 0;
    SendMessageTimeout(view, WM_NULL, 0, 0, SMTO_NORMAL, kEventWaitMs, &answer);
  }
}

// The demo for review: a Chinese dialog holding a property grid.
TEST_F(PropertyGridTest, DemoDialogPicture) {
  Watchdog dog;
  static const DialogTemplate kDemo{0, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 240, 150,
                                    "编辑宝贝属性", "MS Shell Dlg", 9, nullptr, 0};
  CDialog dialog;
  ASSERT_TRUE(dialog.CreateIndirect(&kDemo, nullptr));
  CRect client;
  dialog.GetClientRect(&client);
  client.DeflateRect(6, 6);
  CXTPPropertyGrid grid;
  SetUpGrid(grid, &dialog, client);
  grid.ShowHelp(TRUE);
  CXTPPropertyGridItem* category = grid.AddCategory("宝贝属性");
  category->SetDescription("前面加*号的属性，为必填属性");
  CXTPPropertyGridItem* brand = category->AddChildItem(new CXTPPropertyGridItem("*品牌", "耐克"));
  brand->SetFlags(xtpGridItemHasComboButton);
  brand->SetDescription("宝贝的品牌，可从列表中选择");
  for (LPCSTR name : {"", "耐克", "阿迪达斯", "李宁", "其他"}) brand->GetConstraints()->AddConstraint(name);
  auto* styles = new CheckGroupItem("风格", {"休闲", "运动", "商务"});
  category->AddChildItem(styles);
  styles->checked = {true, false, true};
  styles->SetHeight(3 * grid.GetGridView().GetItemHeight());
  CXTPPropertyGridItem* number = category->AddChildItem(new CXTPPropertyGridItem("货号", "NK-2026-001"));
  number->SetFlags(xtpGridItemHasEdit);
  category->Expand();
  brand->Select();
  dialog.ShowWindow(SW_SHOW);
  UiPumpFor(100);
  UiTestSavePng(dialog.m_hWnd, "property_grid_demo");
  dialog.DestroyWindow();
}

}  // namespace

}  // namespace property_grid_test
