// The sale-property grid with its SKU table: values from the item's custom values and
// props_name, custom sale properties from SKU keys, rows made and dropped as values are
// checked and unchecked, aliases renaming the rows' cells, the seller's clicks on a value's
// box and the alias typed into its editor, and the picture for review.
#include "itemeditor/tests/PropGridFixture.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "platform/ui/Face.h"
#include "platform/user/tests/UserTestSupport.h"

namespace propgrid_test {
namespace goods_sale_prop_grid_test {
namespace {

class GoodsSalePropGridTest : public PropGridTest {
 protected:
  void SetUp() override {
    PropGridTest::SetUp();
    MakePage();
  }
  CGoodsSalePropGridItem* Prop(const char* pid) { return saleGrid.FindProperty(pid); }
  CSalePropGridItemCheckBox* Value(const char* pid, const char* vid) {
    CGoodsSalePropGridItem* p = Prop(pid);
    return p ? p->FindValue(vid) : nullptr;
  }
  std::vector<CString> Captions(CXTPPropertyGridItem* parent) {
    std::vector<CString> out;
    for (int i = 0; i < parent->GetChilds()->GetCount(); ++i) out.push_back(parent->GetChilds()->GetAt(i)->GetCaption());
    return out;
  }
  // The seller unticks a value (its box toggled and the grid told).
  void Toggle(const char* pid, const char* vid) {
    CSalePropGridItemCheckBox* v = Value(pid, vid);
    ASSERT_NE(nullptr, v);
    v->m_checked = !v->m_checked;
    Prop(pid)->OnValueChecked(v);
  }
  std::vector<CString> Column(int column) {
    std::vector<CString> out;
    for (int r = 0; r < skus.GetItemCount(); ++r) out.push_back(skus.GetItemText(r, column));
    return out;
  }
};

TEST_F(GoodsSalePropGridTest, ValuesComeFromCustomValuesTheCatalogueAndTheItemsNames) {
  Watchdog dog;
  EXPECT_EQ(1, saleGrid.LoadSaleProps(kCid, "1627207:-1001:深蓝;20509:-7:均码:extra;1627207:-1002:湖蓝"));
  // Custom values of the property first (entries of three parts), the catalogue's without its
  // "-1" after them.
  EXPECT_EQ((std::vector<CString>{"深蓝", "湖蓝", "红色", "深蓝", "白色"}), Captions(Prop("1627207")));
  EXPECT_EQ((std::vector<CString>{"S", "M", "L", "XL"}), Captions(Prop("20509")));
  EXPECT_EQ(CString("*颜色分类"), Prop("1627207")->GetCaption());
  // The SKU table: one column per sale property, then price, quantity and outer id.
  EXPECT_EQ(5, skus.GetColumnCount());
  EXPECT_EQ(2, skus.GetSaleColumnCount());
  EXPECT_EQ(CString("1627207"), skus.GetColumnRecord(0)->m_pid);

  saleGrid.SelectSaleValue("1627207:-1001");
  EXPECT_STREQ("1627207:-1001", saleGrid.GetSaleProps());

  // Values the catalogue lacks: named from props_name, else from the last part of a custom
  // value entry of three parts or more, else "自定义"; a property without input keeps the
  // value by its vid. Each is marked as outside the catalogue.
  struct Case {
    const char* names;
    const char* pid;
    const char* vid;
    const char* caption;
  } cases[] = {
      {"1627207:-1003:颜色分类:湖蓝;20509:28314:尺码:S", "1627207", "-1003", "湖蓝"},
      // An empty props_name empties the names: this item's value takes none of the last item's.
      {"", "1627207", "-1003", "自定义"},
      {"", "1627207", "-1002", "浅"},
      {"", "20509", "-9", "-9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.names[0] ? 2 : 0, saleGrid.SetValueNames(c.names));
    saleGrid.LoadSaleProps(kCid, "1627207:-1002:天蓝:浅");
    saleGrid.SelectSaleValue(CString(c.pid) + ":" + c.vid);
    CSalePropGridItemCheckBox* v = Value(c.pid, c.vid);
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(CString(c.caption), v->GetCaption());
    EXPECT_TRUE(v->m_checked);
    EXPECT_EQ(1, v->m_kept);
    EXPECT_EQ(1, skus.FindColumn(c.pid)->m_vids.GetSize());
  }
  EXPECT_EQ(0, saleGrid.GetValueNameMap().GetCount());
}

TEST_F(GoodsSalePropGridTest, CheckedValuesMakeAndDropTheirRows) {
  Watchdog dog;
  saleGrid.LoadSaleProps(kCid, "");
  saleGrid.SelectSaleValue("1627207:28326");
  saleGrid.SelectSaleValue("1627207:28338");
  EXPECT_EQ(0, skus.GetItemCount());  // no size yet
  int expected[] = {2, 4, 6};
  const char* sizes[] = {"28314", "28315", "28316"};
  for (int i = 0; i < 3; ++i) {
    saleGrid.SelectSaleValue(CString("20509:") + sizes[i]);
    EXPECT_EQ(expected[i], skus.GetItemCount());
  }
  EXPECT_EQ((std::vector<CString>{"红色", "深蓝", "红色", "深蓝", "红色", "深蓝"}), Column(0));
  EXPECT_EQ((std::vector<CString>{"S", "S", "M", "M", "L", "L"}), Column(1));
  EXPECT_EQ(std::vector<CString>(6, "0.00"), Column(2));
  EXPECT_EQ(std::vector<CString>(6, "0"), Column(3));
  EXPECT_STREQ("1627207:28326;1627207:28338;20509:28314;20509:28315;20509:28316", saleGrid.GetSaleProps());

  // Unticking a size drops its rows whatever their prices.
  skus.SetRowPrice(2, "129.00");
  skus.SetRowPrice(3, "139.00");
  Toggle("20509", "28315");
  EXPECT_EQ((std::vector<CString>{"S", "S", "L", "L"}), Column(1));
  EXPECT_STREQ("1627207:28326;1627207:28338;20509:28314;20509:28316", saleGrid.GetSaleProps());

  // An alias from the item names the value without touching the cells; one typed on a checked
  // value renames them, and cleared the caption comes back.
  saleGrid.ApplyAliasEntry("1627207:28338:藏青");
  EXPECT_STREQ("1627207:28338:藏青", saleGrid.GetPropertyAlias());
  EXPECT_EQ(CString("深蓝"), skus.GetItemText(1, 0));
  Value("1627207", "28338")->OnValueChanged("海军蓝");
  EXPECT_EQ((std::vector<CString>{"红色", "海军蓝", "红色", "海军蓝"}), Column(0));
  Value("1627207", "28338")->OnValueChanged("");
  EXPECT_EQ((std::vector<CString>{"红色", "深蓝", "红色", "深蓝"}), Column(0));
  // On an unchecked value the alias changes no row but is kept.
  Value("1627207", "28320")->OnValueChanged("米白");
  EXPECT_EQ(4, skus.GetItemCount());
  EXPECT_STREQ("1627207:28320:米白", saleGrid.GetPropertyAlias());
  // A newly checked value's cells show its alias.
  Toggle("1627207", "28320");
  std::vector<CString> colours = Column(0);
  EXPECT_EQ((std::vector<CString>{"米白", "米白"}), std::vector<CString>(colours.begin() + 4, colours.end()));

  CStringArray keys, prices, quantities, outer;
  EXPECT_EQ(6, skus.GetSkus(keys, prices, quantities, outer));
  EXPECT_EQ(CString("1627207:28326;20509:28314"), keys[0]);
  EXPECT_EQ(CString("1627207:28320;20509:28316"), keys[5]);
}

TEST_F(GoodsSalePropGridTest, CustomSalePropertiesStayOutOfPropsAndAliases) {
  Watchdog dog;
  saleGrid.LoadSaleProps(kCid, "");
  skus.AddColumnIfMissing("$颜色", "颜色");
  skus.AddColumnIfMissing("$颜色", "颜色");
  EXPECT_EQ(3, skus.GetSaleColumnCount());
  saleGrid.SelectSaleValue("$颜色:红");
  saleGrid.SelectSaleValue("1627207:28326");
  saleGrid.SelectSaleValue("20509:28317");
  CGoodsSalePropGridItem* custom = Prop("$颜色");
  ASSERT_NE(nullptr, custom);
  EXPECT_EQ(CString("颜色"), custom->GetCaption());
  EXPECT_EQ(2, custom->m_customMark);
  EXPECT_TRUE(Value("$颜色", "红")->m_checked);
  EXPECT_EQ(CString("红"), Value("$颜色", "红")->GetValue());
  EXPECT_STREQ("1627207:28326;20509:28317", saleGrid.GetSaleProps());
  EXPECT_STREQ("", saleGrid.GetPropertyAlias());
  ASSERT_EQ(1, skus.GetItemCount());
  EXPECT_EQ((std::vector<CString>{"红色", "XL", "红", "0.00", "0", ""}), Row(0));
  EXPECT_EQ(0, skus.FindRowByKey("1627207:28326;20509:28317;$颜色:红"));
}

TEST_F(GoodsSalePropGridTest, TheSellerTicksAValueAndTypesItsAlias) {
  Watchdog dog;
  saleGrid.LoadSaleProps(kCid, "");
  saleGrid.SelectSaleValue("20509:28314");
  page.UpdateWindow();
  CSalePropGridItemCheckBox* navy = Value("1627207", "28338");
  ASSERT_NE(nullptr, navy);
  ClickAt(saleGrid, navy->CheckBoxRect().CenterPoint());
  ASSERT_TRUE(navy->m_checked);
  ASSERT_EQ(1, skus.GetItemCount());
  EXPECT_EQ((std::vector<CString>{"深蓝", "S", "0.00", "0", ""}), Row(0));

  // The editor sits right of the box, over the value; the alias typed there renames the cells.
  ClickAt(saleGrid, navy->GetValueRect().CenterPoint());
  CEdit* edit = View(saleGrid).GetInplaceEdit();
  ASSERT_NE(nullptr, edit);
  CRect placed;
  edit->GetWindowRect(&placed);
  View(saleGrid).ScreenToClient(&placed);
  EXPECT_GE(placed.left, navy->CheckBoxRect().right);
  UiFlushFaceCalls();
  QWidget* face = UiFind(edit->m_hWnd)->face.data();
  ASSERT_NE(nullptr, face);
  for (const QString& key : {QString::fromUtf16(u"藏"), QString::fromUtf16(u"青")}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
    QApplication::sendEvent(face, &press);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(face, &enter);
  ASSERT_TRUE(UiPumpUntil([&] { return navy->GetValue() == "藏青"; }, kEventWaitMs));
  EXPECT_EQ(CString("藏青"), skus.GetItemText(0, 0));
  EXPECT_STREQ("1627207:28338:藏青", saleGrid.GetPropertyAlias());

  // Unticked by a second click on the box: the row goes.
  ClickAt(saleGrid, navy->CheckBoxRect().CenterPoint());
  EXPECT_FALSE(navy->m_checked);
  EXPECT_EQ(0, skus.GetItemCount());
}

TEST_F(GoodsSalePropGridTest, UnnamedValuesTakeNamesFromAnInputPair) {
  Watchdog dog;
  saleGrid.LoadSaleProps(kCid, "");
  saleGrid.SelectSaleValue("1627207:-1005");
  saleGrid.SelectSaleValue("1627207:-1006");
  saleGrid.SetCustomValueNames("1627207,20509", "湖蓝;a;杏色;b,S");
  EXPECT_EQ(CString("湖蓝"), Value("1627207", "-1005")->GetCaption());
  EXPECT_EQ(CString("杏色"), Value("1627207", "-1006")->GetCaption());
  CString pids = "x", strs = "x";
  saleGrid.GetCustomValueNames(pids, strs);
  EXPECT_STREQ("1627207", pids);
  EXPECT_STREQ("湖蓝;-1005;杏色;-1006", strs);
  // Rows: two category rows and nine values, each a line high.
  EXPECT_EQ(11 * View(saleGrid).GetItemHeight(), saleGrid.GetRowsHeight());
}

TEST_F(GoodsSalePropGridTest, Picture) {
  Watchdog dog;
  saleGrid.LoadSaleProps(kCid, "");
  for (const char* token : {"1627207:28326", "1627207:28338", "20509:28314", "20509:28315", "20509:28316"})
    saleGrid.SelectSaleValue(token);
  Value("1627207", "28338")->OnValueChanged("藏青");
  const char* prices[] = {"199.00", "199.00", "209.00", "209.00", "219.00", "219.00"};
  for (int r = 0; r < 6; ++r) {
    skus.SetRowPrice(r, prices[r]);
    skus.SetRowQuantity(r, r % 2 ? "35" : "20");
  }
  skus.SetRowOuterId(0, "LYQ-R-S");
  // One price cell in edit, as after the seller's second click on it.
  CRect cell;
  skus.GetSubItemRect(2, skus.GetPriceColumn(), LVIR_BOUNDS, cell);
  ClickAt(saleGrid, CPoint(2, 2));
  UiTestClick(skus.m_hWnd, cell.CenterPoint());
  WaitPostedHandled(skus.m_hWnd);
  UiTestClick(skus.m_hWnd, cell.CenterPoint());
  ASSERT_TRUE(UiPumpUntil([&] { return skus.GetEditControl() != nullptr; }, kEventWaitMs));
  skus.GetEditControl()->SetWindowText("209.50");
  UiPumpFor(200);
  UiTestSavePng(page.m_hWnd, "goods_sale_grid_and_skus");
  skus.CancelEditLabel();
}

}  // namespace
}  // namespace goods_sale_prop_grid_test
}  // namespace propgrid_test
