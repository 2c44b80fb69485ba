// Tabs as the program's pages use them: a picked tab the parent refuses stays unpicked;
// fixed, minimum and tab-stop widths; the toolkit tab control's item windows, its
// overridable selection and close button.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace tab_control_test {

namespace {

class Host : public CFrameWnd {
 public:
  std::vector<UINT> notes;  // TCN_ codes in the order they came
  BOOL keepTab = FALSE;     // the answer to TCN_SELCHANGING
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code == static_cast<UINT>(TCN_SELCHANGING) || hdr->code == static_cast<UINT>(TCN_SELCHANGE)) {
      notes.push_back(hdr->code);
      *pResult = hdr->code == static_cast<UINT>(TCN_SELCHANGING) ? keepTab : 0;
      return TRUE;
    }
    return CFrameWnd::OnNotify(wParam, lParam, pResult);
  }
  void PostNcDestroy() override {}
};

QTabBar* BarOf(HWND tab) {
  UiFlushFaceCalls();
  return UiFind(tab)->face->findChild<QTabBar*>();
}

void ClickWidget(QWidget* target, QPoint at) {
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
}

// A click on tab i as the seller gives it; the owner's answer is awaited through its notices.
void ClickTab(HWND tab, int i) {
  QTabBar* bar = BarOf(tab);
  ClickWidget(bar, bar->tabRect(i).center());
}

class TabControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ASSERT_TRUE(host.Create(nullptr, "标签", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 400)));
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override { host.DestroyWindow(); }
  Host host;
};

TEST_F(TabControlTest, APickedTabTheParentKeepsOutStaysUnpicked) {
  Watchdog dog;
  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &host, 15));
  tab.InsertItem(0, "平邮价格");
  tab.InsertItem(1, "快递价格");
  tab.InsertItem(2, "EMS价格");
  struct Case {
    BOOL keep;
    int pick;
    int after;
    std::vector<UINT> notes;
  };
  const UINT changing = static_cast<UINT>(TCN_SELCHANGING), change = static_cast<UINT>(TCN_SELCHANGE);
  for (const Case& c : {Case{TRUE, 1, 0, {changing}}, Case{FALSE, 2, 2, {changing, change}}, Case{FALSE, 2, 2, {}}}) {
    host.notes.clear();
    host.keepTab = c.keep;
    ClickTab(tab.m_hWnd, c.pick);
    if (!c.notes.empty()) ASSERT_TRUE(UiPumpUntil([&] { return host.notes.size() == c.notes.size(); }, kEventWaitMs));
    UiPumpFor(QuietMs(20));
    EXPECT_EQ(host.notes, c.notes) << "pick " << c.pick << " keep " << c.keep;
    EXPECT_EQ(tab.GetCurSel(), c.after);
    EXPECT_EQ(BarOf(tab.m_hWnd)->currentIndex(), c.after);  // the face shows the owner's tab
  }
}

TEST_F(TabControlTest, FixedMinimumAndTabStopWidths) {
  Watchdog dog;
  struct Case {
    DWORD style;
    int itemWidth;  // 0: not set
    int minWidth;   // 0: not set
    std::vector<const char*> captions;
    std::vector<int> widths;  // -1: as wide as the caption, checked below
  };
  const Case cases[] = {
      {TCS_FIXEDWIDTH, 0, 0, {"描述模板", "常用语"}, {96, 96}},
      {TCS_FIXEDWIDTH, 130, 0, {"描述模板", "常用语"}, {130, 130}},
      {0, 0, 120, {"\t平邮价格\t", "\t快递价格\t", "\tEMS价格\t\t", "甲"}, {-1, -1, -1, 120}},
  };
  for (const Case& c : cases) {
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, 620, 200), &host, 16));
    if (c.itemWidth) tab.SetItemSize(CSize(c.itemWidth, 20));
    if (c.minWidth) EXPECT_EQ(tab.SetMinTabWidth(c.minWidth), 54);
    for (size_t i = 0; i < c.captions.size(); ++i) tab.InsertItem(static_cast<int>(i), c.captions[i]);
    QTabBar* bar = BarOf(tab.m_hWnd);
    for (size_t i = 0; i < c.widths.size(); ++i) {
      if (c.widths[i] >= 0) EXPECT_EQ(bar->tabRect(static_cast<int>(i)).width(), c.widths[i]) << c.captions[i];
    }
    if (!c.minWidth) {
      tab.DestroyWindow();
      continue;
    }
    // Tab characters move on to stops eight average characters (of the Latin letters, as
    // Windows averages a font) apart: each caption as shown ends on a stop (within a blank),
    // the second kind one stop further for its extra tab.
    QFontMetrics fm = bar->fontMetrics();
    int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    int stop = (letters / 26 + 1) / 2 * 8, blank = fm.horizontalAdvance(QChar(' '));
    for (int i : {0, 2}) {
      int advance = fm.horizontalAdvance(bar->tabText(i));
      EXPECT_LT(advance % stop, blank) << i;
      EXPECT_GE(advance / stop, i == 0 ? 2 : 3) << i;
      EXPECT_GT(bar->tabRect(i).width(), 120);
    }
    EXPECT_FALSE(bar->tabText(0).contains(QChar('\t')));
    TCITEM item{};
    char text[32] = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    ASSERT_TRUE(tab.GetItem(2, &item));
    EXPECT_STREQ(text, "\tEMS价格\t\t");  // the caption itself keeps its tabs
    UiTestSavePng(host.m_hWnd, "tab_widths");
    tab.DestroyWindow();
  }
}

// A page control as the report frame makes it: its overrides see every selection and the
// close button.
class Pages : public CXTPTabControl {
 public:
  std::vector<int> selections;  // indexes the override was asked to select
  std::vector<UINT> buttons;
  bool refuse = false;
  void SetSelectedItem(CXTPTabManagerItem* pItem) override {
    selections.push_back(pItem ? pItem->GetIndex() : -1);
    if (!refuse) CXTPTabControl::SetSelectedItem(pItem);
  }
  void OnNavigateButtonClick(UINT nID) override {
    buttons.push_back(nID);
    CXTPTabControl::OnNavigateButtonClick(nID);
  }
};

TEST_F(TabControlTest, ToolkitTabsShowTheirItemsWindowsAndGoThroughTheOverrides) {
  Watchdog dog;
  Pages pages;
  ASSERT_TRUE(pages.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 600, 360), &host, 21044));
  CWnd page[3];
  const char* captions[] = {"基本信息", "宝贝描述", "商品属性"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(page[i].Create("Static", captions[i], WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &pages, 100 + i));
    pages.InsertItem(i, captions[i], page[i].m_hWnd);
  }
  ASSERT_EQ(pages.GetItemCount(), 3);
  EXPECT_EQ(pages.GetCurSel(), 0);
  EXPECT_TRUE(page[0].IsWindowVisible());
  EXPECT_FALSE(page[1].IsWindowVisible());
  CRect pageRect, placed;
  pages.GetPageRect(&pageRect);
  page[0].GetWindowRect(&placed);
  pages.ScreenToClient(&placed);
  EXPECT_EQ(placed, pageRect);
  EXPECT_EQ(pages.FindItem(page[2].m_hWnd), pages.GetItem(2));
  EXPECT_EQ(pages.FindItem(host.m_hWnd), nullptr);

  // The program's selection goes through the override and tells the parent.
  pages.SetCurSel(2);
  EXPECT_EQ(pages.selections, std::vector<int>{2});
  EXPECT_EQ(host.notes, (std::vector<UINT>{static_cast<UINT>(TCN_SELCHANGING), static_cast<UINT>(TCN_SELCHANGE)}));
  EXPECT_TRUE(page[2].IsWindowVisible());
  EXPECT_FALSE(page[0].IsWindowVisible());
  // Selecting without notice: neither the override nor the parent hear of it.
  host.notes.clear();
  pages.SetSelectedItemSilently(pages.GetItem(1));
  EXPECT_EQ(pages.selections.size(), 1u);
  EXPECT_TRUE(host.notes.empty());
  EXPECT_EQ(pages.GetCurSel(), 1);
  EXPECT_TRUE(page[1].IsWindowVisible());
  pages.GetItem(1)->SetCaption("宝贝描述(已改)");
  EXPECT_EQ(BarOf(pages.m_hWnd)->tabText(1), QStringLiteral("宝贝描述(已改)"));

  // The seller's click reaches the override; refused there, nothing changes.
  pages.refuse = true;
  ClickTab(pages.m_hWnd, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return pages.selections.size() == 2; }, kEventWaitMs));
  EXPECT_EQ(pages.selections.back(), 0);
  EXPECT_EQ(pages.GetCurSel(), 1);
  pages.refuse = false;
  ClickTab(pages.m_hWnd, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return pages.GetCurSel() == 0; }, kEventWaitMs));
  EXPECT_TRUE(page[0].IsWindowVisible());

  // A scroll arrow (the tabs do not fit a narrow control) reaches the override and changes
  // no selection.
  pages.MoveWindow(0, 0, 150, 360);
  UiFlushFaceCalls();
  QToolButton* right = nullptr;
  for (QToolButton* b : BarOf(pages.m_hWnd)->findChildren<QToolButton*>()) {
    if (b->arrowType() == Qt::RightArrow) right = b;
  }
  ASSERT_NE(right, nullptr);
  ASSERT_TRUE(right->isEnabled());
  right->click();
  ASSERT_TRUE(UiPumpUntil([&] { return !pages.buttons.empty(); }, kEventWaitMs));
  EXPECT_EQ(pages.buttons, std::vector<UINT>{xtpTabNavigateButtonRight});
  EXPECT_EQ(pages.GetItemCount(), 3);
  EXPECT_EQ(pages.GetCurSel(), 0);
  pages.buttons.clear();
  pages.MoveWindow(0, 0, 600, 360);

  // The close button: the override hears 2, the selected tab goes (its window stays,
  // hidden) and its neighbour is selected as a click would.
  pages.ShowNavigateButtons(TRUE, TRUE);
  UiTestSavePng(host.m_hWnd, "toolkit_tabs");
  UiFlushFaceCalls();
  QToolButton* close = nullptr;
  for (QToolButton* b : UiFind(pages.m_hWnd)->face->findChildren<QToolButton*>()) {
    if (b->isVisible() && b->parentWidget() == UiFind(pages.m_hWnd)->face) close = b;
  }
  ASSERT_NE(close, nullptr);
  close->click();
  ASSERT_TRUE(UiPumpUntil([&] { return pages.GetItemCount() == 2; }, kEventWaitMs));
  EXPECT_EQ(pages.buttons, std::vector<UINT>{xtpTabNavigateButtonClose});
  EXPECT_EQ(pages.GetCurSel(), 0);
  EXPECT_EQ(pages.GetSelectedItem()->GetHandle(), page[1].m_hWnd);
  EXPECT_TRUE(::IsWindow(page[0].m_hWnd));
  EXPECT_FALSE(page[0].IsWindowVisible());
  EXPECT_TRUE(page[1].IsWindowVisible());
  EXPECT_EQ(BarOf(pages.m_hWnd)->count(), 2);
  EXPECT_EQ(BarOf(pages.m_hWnd)->currentIndex(), 0);
}

}  // namespace

}  // namespace tab_control_test
