// The SKU table's cells edited as the seller does it (a first click selects a cell, a second
// opens the editor over it, keys type and confirm), the checks of prices and quantities, and
// the table read back: SKU keys, quantities written at once, rows found by key.
#include "itemeditor/tests/PropGridFixture.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "platform/ui/Face.h"
#include "platform/ui/MessageBox.h"
#include "platform/user/tests/UserTestSupport.h"

namespace propgrid_test {
namespace goods_sale_list_test {
namespace {

class GoodsSaleListTest : public PropGridTest {
 protected:
  void SetUp() override {
    PropGridTest::SetUp();
    MakePage();
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      boxes.push_back(text + "|" + caption);
      return IDOK;
    });
    saleGrid.LoadSaleProps(kCid, "");
    for (const char* token : {"1627207:28326", "1627207:28338", "20509:28314"}) saleGrid.SelectSaleValue(token);
    page.UpdateWindow();
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    PropGridTest::TearDown();
  }
  CPoint CellPoint(int row, int column) {
    CRect cell;
    skus.GetSubItemRect(row, column, column == 0 ? LVIR_LABEL : LVIR_BOUNDS, cell);
    return cell.CenterPoint();
  }
  void Click(int row, int column) {
    UiTestClick(skus.m_hWnd, CellPoint(row, column));
    WaitPostedHandled(skus.m_hWnd);
  }
  // Types into the open editor and confirms with Enter, as keys on its face.
  void TypeAndEnter(const char16_t* text) {
    CEdit* edit = skus.GetEditControl();
    ASSERT_NE(nullptr, edit);
    HWND hwnd = edit->m_hWnd;
    UiFlushFaceCalls();
    QWidget* face = UiFind(hwnd)->face.data();
    ASSERT_NE(nullptr, face);
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(face, &all);
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(face, &erase);
    for (const char16_t* c = text; *c; ++c) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(*c)));
      QApplication::sendEvent(face, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(face, &enter);
    ASSERT_TRUE(UiPumpUntil([&] { return !::IsWindow(hwnd); }, kEventWaitMs));
  }

  std::vector<CString> boxes;
};

TEST_F(GoodsSaleListTest, FirstClickSelectsSecondEditsAndTextsAreCheckedByColumn) {
  Watchdog dog;
  ASSERT_EQ(2, skus.GetItemCount());
  int price = skus.GetPriceColumn(), quantity = skus.GetQuantityColumn(), outer = skus.GetOuterIdColumn();
  // A sale value's cell is not selectable.
  Click(0, 0);
  EXPECT_EQ(-1, skus.GetSelectedColumn());

  Click(1, price);
  EXPECT_EQ(1, skus.GetSelectedRow());
  EXPECT_EQ(price, skus.GetSelectedColumn());
  EXPECT_EQ(nullptr, skus.GetEditControl());
  Click(1, price);
  ASSERT_NE(nullptr, skus.GetEditControl());
  // The editor keeps to the cell grown by 4 pixels.
  CRect cell, placed;
  skus.GetSubItemRect(1, price, LVIR_BOUNDS, cell);
  cell.InflateRect(4, 4);
  ::GetWindowRect(skus.GetEditControl()->m_hWnd, &placed);
  skus.ScreenToClient(&placed);
  EXPECT_EQ(cell, placed);
  CString shown;
  skus.GetEditControl()->GetWindowText(shown);
  EXPECT_EQ(CString("0.00"), shown);
  TypeAndEnter(u"12.5");
  EXPECT_EQ(CString("12.5"), skus.GetItemText(1, price));

  struct Case {
    int column;
    const char16_t* typed;
    const char* cell;
    bool refused;
  } cases[] = {
      {price, u"12,5", "12.5", true},  {price, u"1.2.3", "1.2.3", false}, {price, u"", "", false},
      {quantity, u"1.5", "0", true},   {quantity, u"10", "10", false},    {quantity, u"", "", false},
      {outer, u"货号 A-1,b", "货号 A-1,b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    boxes.clear();
    Click(1, c.column);
    if (skus.GetEditControl() == nullptr) Click(1, c.column);
    TypeAndEnter(c.typed);
    EXPECT_STREQ(c.cell, skus.GetItemText(1, c.column));
    EXPECT_EQ(c.refused ? std::vector<CString>{"输入有无效字符,请重新输入|警告"} : std::vector<CString>{}, boxes);
  }
  // The empty quantity is read back as "0"; the empty price as it is.
  CStringArray keys, prices, quantities, outerIds;
  EXPECT_EQ(2, skus.GetSkus(keys, prices, quantities, outerIds));
  EXPECT_EQ((std::vector<CString>{"1627207:28326;20509:28314", "1627207:28338;20509:28314"}), Texts(keys));
  EXPECT_EQ((std::vector<CString>{"0.00", ""}), Texts(prices));
  EXPECT_EQ((std::vector<CString>{"0", "0"}), Texts(quantities));
  EXPECT_EQ((std::vector<CString>{"", "货号 A-1,b"}), Texts(outerIds));
}

// A double-click opens the editor over the cell at once (its first press selects the cell);
// on a sale value's cell it does nothing.
TEST_F(GoodsSaleListTest, DoubleClickEditsTheCell) {
  Watchdog dog;
  int quantity = skus.GetQuantityColumn();
  UiTestClick(skus.m_hWnd, CellPoint(1, quantity), TRUE);
  WaitPostedHandled(skus.m_hWnd);
  ASSERT_NE(nullptr, skus.GetEditControl());
  TypeAndEnter(u"8");
  EXPECT_STREQ("8", skus.GetItemText(1, quantity));
  UiTestClick(skus.m_hWnd, CellPoint(0, 0), TRUE);
  WaitPostedHandled(skus.m_hWnd);
  EXPECT_EQ(nullptr, skus.GetEditControl());
}

TEST_F(GoodsSaleListTest, QuantitiesPricesAndKeys) {
  Watchdog dog;
  EXPECT_EQ(6, skus.SetAllQuantities(7, 1));
  EXPECT_EQ(CString("3"), skus.GetItemText(0, 3));
  EXPECT_EQ(CString("3"), skus.GetItemText(1, 3));
  EXPECT_EQ(14, skus.SetAllQuantities(7, 0));
  EXPECT_EQ(14, skus.GetTotalQuantity());
  EXPECT_EQ(2, skus.SetAllPrices("99.00"));
  skus.SetRowPrice(1, "129.5");
  double low = 0, high = 0;
  EXPECT_EQ(2, skus.GetPriceRange(low, high));
  EXPECT_DOUBLE_EQ(99.0, low);
  EXPECT_DOUBLE_EQ(129.5, high);

  struct Case {
    const char* key;
    int row;
  } cases[] = {
      {"1627207:28338;20509:28314", 1},
      {";20509:28314;;1627207:28326", 0},
      {"1627207:28326", 0},
      {"1627207:28320;20509:28314", -1},
      // A pid without a column matches no row (it must not compare with the first column).
      {"99999:28326", -1},
      {"1627207:28338;99999:28314", -1},
      {"", -1},
      {":28326", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.row, skus.FindRowByKey(c.key));
  }

  // New rows take the default price in force; an empty default is "0.00".
  skus.SetDefaultPrice("88.00");
  saleGrid.SelectSaleValue("20509:28315");
  EXPECT_EQ(CString("88.00"), skus.GetItemText(3, skus.GetPriceColumn()));
  skus.SetDefaultPrice("");
  EXPECT_EQ(CString("0.00"), skus.GetDefaultPrice());

  // A value of a pid without column, and column lists of unequal length, change nothing.
  skus.AddValue("99999", "1", "x");
  skus.RemoveValue("99999", "1");
  EXPECT_EQ(4, skus.GetItemCount());
  CStringArray one, two;
  one.Add("1");
  skus.SetColumns(one, two);
  EXPECT_EQ(5, skus.GetColumnCount());

  // Without rows the arrays are left as they were.
  skus.ClearAll();
  EXPECT_EQ(0, skus.GetColumnCount());
  EXPECT_EQ(0, skus.GetColumnRecordCount());
  CStringArray keys, prices, quantities, outer;
  keys.Add("kept");
  EXPECT_EQ(0, skus.GetSkus(keys, prices, quantities, outer));
  EXPECT_EQ((std::vector<CString>{"kept"}), Texts(keys));
  EXPECT_EQ(0, skus.SetAllQuantities(10, 1));

  // Columns for the pids an item's first key uses, in catalogue order.
  CStringArray used;
  used.Add("20509");
  skus.SetSaleColumns(used);
  EXPECT_EQ(1, skus.GetSaleColumnCount());
  EXPECT_EQ(CString("20509"), skus.GetColumnRecord(0)->m_pid);
  EXPECT_EQ(4, skus.GetColumnCount());
}

}  // namespace
}  // namespace goods_sale_list_test
}  // namespace propgrid_test
