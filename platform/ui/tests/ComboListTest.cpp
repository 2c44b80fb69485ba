// Combo boxes and list boxes as the program's dialogs use them: the notifications around the
// dropped list in Windows' order (the program fills the list on CBN_DROPDOWN and empties it
// on CBN_CLOSEUP, so the order matters), typed text, the dropped width, and sorted entries
// in code page 936's order.
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace combo_list_test {

namespace {

class Host : public CFrameWnd {
 public:
  std::vector<UINT> codes;  // combo notifications in order
  CComboBox* phrases = nullptr;
  int chosen = 0;  // item data of the entry chosen at CBN_SELENDOK
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (!lParam || LOWORD(wParam) != 9477) return CFrameWnd::OnCommand(wParam, lParam);
    UINT code = HIWORD(wParam);
    if (code == CBN_SETFOCUS_ || code == CBN_KILLFOCUS_) return TRUE;
    codes.push_back(code);
    if (!phrases) return TRUE;
    // The phrase list: filled when it drops, read at the selection's end, reset at close-up.
    if (code == CBN_DROPDOWN) {
      phrases->ResetContent();
      phrases->SetItemData(phrases->AddString("取消操作"), static_cast<DWORD_PTR>(-1));
      phrases->SetItemData(phrases->AddString("包邮"), 11);
      phrases->SetItemData(phrases->AddString("七天无理由退换"), 12);
    } else if (code == CBN_SELENDOK) {
      int i = phrases->GetCurSel();
      chosen = i < 0 ? 0 : static_cast<int>(phrases->GetItemData(i));
    } else if (code == CBN_CLOSEUP) {
      phrases->ResetContent();
      phrases->SetItemData(phrases->AddString("插入常用语"), static_cast<DWORD_PTR>(-1));
      phrases->SetCurSel(0);
    }
    return TRUE;
  }
  void PostNcDestroy() override {}
  static constexpr UINT CBN_SETFOCUS_ = 3, CBN_KILLFOCUS_ = 4;
};

QComboBox* FaceOf(const CComboBox& combo) {
  UiFlushFaceCalls();
  return qobject_cast<QComboBox*>(UiFind(combo.m_hWnd)->face.data());
}

void Key(QWidget* target, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

class ComboListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ASSERT_TRUE(host.Create(nullptr, "组合框", WS_OVERLAPPEDWINDOW, CRect(0, 0, 480, 360)));
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override { host.DestroyWindow(); }
  // The seller opens the list (a click on the arrow or F4 asks Qt for the popup).
  void Open(CComboBox& combo) {
    FaceOf(combo)->showPopup();
    ASSERT_TRUE(UiPumpUntil([&] { return FaceOf(combo)->view()->isVisible(); }, kEventWaitMs));
  }
  // A drop-down box (an edit part over the list) holding two entries.
  void CreateDropDown(CComboBox& combo, const char* first, const char* second) {
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 210, 200), &host, 9477));
    combo.AddString(first);
    combo.AddString(second);
  }
  Host host;
};

const UINT kDrop = CBN_DROPDOWN, kOk = CBN_SELENDOK, kCancel = CBN_SELENDCANCEL, kClose = CBN_CLOSEUP,
           kChange = CBN_SELCHANGE;

TEST_F(ComboListTest, DroppedListNotificationsComeInWindowsOrder) {
  Watchdog dog;
  struct Case {
    const char* what;
    bool open;
    int key;   // in the open list (Return picks, Escape cancels) or the closed box
    int pick;  // the entry current in the open list before the key; -1 none
    std::vector<UINT> codes;
    int after;
  };
  const Case cases[] = {
      {"pick another in the list", true, Qt::Key_Return, 2, {kDrop, kOk, kClose, kChange}, 2},
      {"pick the same in the list", true, Qt::Key_Return, 2, {kDrop, kOk, kClose}, 2},
      {"close the list without a pick", true, Qt::Key_Escape, 0, {kDrop, kCancel, kClose}, 2},
      {"arrow key in the closed box", false, Qt::Key_Down, -1, {kOk, kChange}, 3},
  };
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 210, 200), &host, 9477));
  for (const char* s : {"平邮", "快递", "EMS", "自提"}) combo.AddString(s);
  combo.SetCurSel(0);
  for (const Case& c : cases) {
    host.codes.clear();
    if (c.open) {
      Open(combo);
      QAbstractItemView* view = FaceOf(combo)->view();
      view->setCurrentIndex(view->model()->index(c.pick, 0));
      Key(view, c.key);
    } else {
      Key(FaceOf(combo), c.key);
    }
    ASSERT_TRUE(UiPumpUntil([&] { return host.codes.size() >= c.codes.size(); }, kEventWaitMs)) << c.what;
    UiPumpFor(QuietMs(30));
    EXPECT_EQ(host.codes, c.codes) << c.what;
    EXPECT_EQ(combo.GetCurSel(), c.after) << c.what;
    EXPECT_FALSE(combo.GetDroppedState()) << c.what;
  }
}

TEST_F(ComboListTest, TheProgramFillsTheListWhenItDropsAndEmptiesItAfter) {
  Watchdog dog;
  CComboBox phrases;
  ASSERT_TRUE(phrases.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 210, 200), &host, 9477));
  phrases.SetItemData(phrases.AddString("插入常用语"), static_cast<DWORD_PTR>(-1));
  phrases.SetCurSel(0);
  host.phrases = &phrases;
  Open(phrases);
  EXPECT_TRUE(phrases.GetDroppedState());
  EXPECT_EQ(FaceOf(phrases)->count(), 3);  // the list opened with what the parent put in it
  QAbstractItemView* view = FaceOf(phrases)->view();
  view->setCurrentIndex(view->model()->index(2, 0));
  Key(view, Qt::Key_Return);
  ASSERT_TRUE(UiPumpUntil([&] { return host.codes.size() >= 4; }, kEventWaitMs));
  EXPECT_EQ(host.chosen, 12);
  EXPECT_EQ(phrases.GetCount(), 1);
  CString text;
  phrases.GetWindowText(text);
  EXPECT_EQ(text, CString("插入常用语"));
  // The program opens and closes the list itself.
  host.codes.clear();
  phrases.ShowDropDown(TRUE);
  EXPECT_EQ(host.codes, std::vector<UINT>{kDrop});
  ASSERT_TRUE(UiPumpUntil([&] { return FaceOf(phrases)->view()->isVisible(); }, kEventWaitMs));
  phrases.ShowDropDown(FALSE);
  ASSERT_TRUE(UiPumpUntil([&] { return host.codes.size() == 3; }, kEventWaitMs));
  EXPECT_EQ(host.codes, (std::vector<UINT>{kDrop, kCancel, kClose}));
}

TEST_F(ComboListTest, TypedTextIsAnEditChangeAndTheDroppedWidthNeverNarrowerThanTheBox) {
  Watchdog dog;
  CComboBox combo;
  ASSERT_NO_FATAL_FAILURE(CreateDropDown(combo, "红色", "蓝色"));
  QLineEdit* edit = FaceOf(combo)->lineEdit();
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  Key(edit, Qt::Key_A, QStringLiteral("a"));
  Key(edit, Qt::Key_B, QStringLiteral("b"));
  ASSERT_TRUE(UiPumpUntil([&] { return host.codes.size() == 2; }, kEventWaitMs));
  EXPECT_EQ(host.codes, (std::vector<UINT>{CBN_EDITCHANGE, CBN_EDITCHANGE}));
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(text, CString("ab"));
  // A pick puts the entry's text in the edit part: no edit change.
  host.codes.clear();
  Key(FaceOf(combo), Qt::Key_Down);
  ASSERT_TRUE(UiPumpUntil([&] { return host.codes.size() >= 2; }, kEventWaitMs));
  UiPumpFor(QuietMs(30));
  EXPECT_EQ(host.codes, (std::vector<UINT>{kOk, kChange}));
  combo.GetWindowText(text);
  EXPECT_EQ(text, CString("红色"));

  EXPECT_EQ(combo.SetDroppedWidth(50), 200);
  EXPECT_EQ(combo.GetDroppedWidth(), 200);
  EXPECT_EQ(combo.SetDroppedWidth(360), 360);
  EXPECT_EQ(combo.GetDroppedWidth(), 360);
  EXPECT_EQ(FaceOf(combo)->view()->minimumWidth(), 360);
}

// Windows' drop-down box keeps what the seller types as typed: it completes nothing from the
// list, and Enter adds no entry (the list is the program's alone).
TEST_F(ComboListTest, TypedTextIsNeitherCompletedNorAddedToTheList) {
  Watchdog dog;
  CComboBox combo;
  ASSERT_NO_FATAL_FAILURE(CreateDropDown(combo, "red", "blue"));
  QLineEdit* edit = FaceOf(combo)->lineEdit();
  ASSERT_NE(edit, nullptr);
  QApplication::setActiveWindow(edit->window());
  edit->setFocus();
  Key(edit, Qt::Key_R, QStringLiteral("r"));
  Key(edit, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_TRUE(UiPumpUntil([&] { return !host.codes.empty(); }, kEventWaitMs));
  UiPumpFor(QuietMs(30));
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(text, CString("r"));
  EXPECT_EQ(edit->text(), QStringLiteral("r"));
  EXPECT_EQ(combo.GetCount(), 2);
  EXPECT_EQ(FaceOf(combo)->count(), 2);
}

// A form showing record after record chooses entries and sets texts the box often shows
// already: the face changes only when what it shows does, also after the seller typed.
TEST_F(ComboListTest, ChoosingWhatTheBoxShowsLeavesTheFaceAndTypedTextIsReplaced) {
  Watchdog dog;
  CComboBox combo;
  ASSERT_NO_FATAL_FAILURE(CreateDropDown(combo, "红色", "蓝色"));
  combo.SetCurSel(1);
  EXPECT_EQ(FaceOf(combo)->currentText(), QStringLiteral("蓝色"));
  LONG calls = UiFaceCallCount();
  combo.SetCurSel(1);
  EXPECT_EQ(UiFaceCallCount(), calls);
  EXPECT_EQ(combo.SelectString(-1, "蓝色"), 1);
  EXPECT_EQ(UiFaceCallCount(), calls);
  // The seller types behind the entry's text: the same entry chosen again shows its text.
  QLineEdit* edit = FaceOf(combo)->lineEdit();
  edit->setFocus();
  edit->end(false);
  Key(edit, Qt::Key_X, QStringLiteral("x"));
  ASSERT_TRUE(UiPumpUntil([&] { return !host.codes.empty(); }, kEventWaitMs));
  combo.SetCurSel(1);
  EXPECT_EQ(FaceOf(combo)->lineEdit()->text(), QStringLiteral("蓝色"));
  combo.SetWindowText("自定义颜色");
  EXPECT_EQ(FaceOf(combo)->lineEdit()->text(), QStringLiteral("自定义颜色"));
  EXPECT_EQ(FaceOf(combo)->currentIndex(), 1);
}

// Windows sorts with the code page: ASCII letters without case, a double-byte character by
// its two bytes (a trail byte that looks like a letter is not a letter).
TEST_F(ComboListTest, SortedEntriesFollowCodePage936) {
  Watchdog dog;
  const std::vector<std::string> added = {"banana", "中国", "Apple", "丄", "_x", "乤", "apple2", "阿里", "ZED"};
  const std::vector<std::string> sorted = {"_x", "Apple", "apple2", "banana", "ZED", "丄", "乤", "阿里", "中国"};
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 210, 200), &host, 20));
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_SORT, CRect(220, 10, 420, 200), &host, 32794));
  CListBox plain;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(220, 210, 420, 300), &host, 21));
  for (const std::string& s : added) {
    int at = combo.AddString(s.c_str());
    combo.SetItemData(at, static_cast<DWORD_PTR>(s.size()));
    list.AddString(s.c_str());
    plain.AddString(s.c_str());
  }
  std::vector<std::string> inCombo, inList, inPlain;
  CString text;
  for (int i = 0; i < combo.GetCount(); ++i) {
    combo.GetLBText(i, text);
    inCombo.push_back(text.GetString());
    EXPECT_EQ(combo.GetItemData(i), text.GetLength()) << text.GetString();  // data moved with its entry
    list.GetText(i, text);
    inList.push_back(text.GetString());
    plain.GetText(i, text);
    inPlain.push_back(text.GetString());
  }
  EXPECT_EQ(inCombo, sorted);
  EXPECT_EQ(inList, sorted);
  EXPECT_EQ(inPlain, added);
  UiFlushFaceCalls();
  EXPECT_EQ(FaceOf(combo)->itemText(1), QStringLiteral("Apple"));
  // An insertion goes where it is told, sorted or not.
  EXPECT_EQ(list.InsertString(0, "zz"), 0);
  struct Find {
    const char* text;
    int exact, prefix;
  };
  for (const Find& f : {Find{"APPLE2", 3, 3}, Find{"appl", -1, 2}, Find{"丄", 6, 6}, Find{"乤", 7, 7}, Find{"中", -1, 9}}) {
    EXPECT_EQ(list.FindStringExact(-1, f.text), f.exact) << f.text;
    EXPECT_EQ(list.FindString(-1, f.text), f.prefix) << f.text;
  }
  EXPECT_EQ(combo.SelectString(-1, "ban"), 3);
  combo.GetWindowText(text);
  EXPECT_EQ(text, CString("banana"));
}

}  // namespace

}  // namespace combo_list_test
