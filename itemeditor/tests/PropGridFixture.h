#pragma once
// The property page's controls over one clothing category (连衣裙) in a scratch system
// database, with the marketplace service talking to the fake gateway for child properties:
// a frame window holding the category grid, the sale grid and the SKU table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TextList.h"
#include "itemeditor/GoodsPropGrid.h"
#include "itemeditor/GoodsSaleList.h"
#include "itemeditor/GoodsSalePropGrid.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "service/tests/ServiceFixture.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakeSchemaMethods.h"
#include "tests/support/TestWaits.h"

namespace propgrid_test {

constexpr unsigned kCid = 50010850;
constexpr char kCidText[] = "50010850";

// Waits until the window's thread has handled all that was posted to the window: the input
// its face turned a click into, and what the face posted after it.
inline void WaitPostedHandled(HWND hwnd) {
  UiPumpUntil([hwnd] {
    MSG msg;
    return !::PeekMessage(&msg, hwnd, 0, 0, PM_NOREMOVE);
  }, kEventWaitMs);
}

class ShopHost : public IStoreHost {
 public:
  bool IsExiting() const override { return false; }
  HWND GetGoodsFrameWnd() const override { return nullptr; }
  CString MakePicturePath(int, const char*) const override { return CString(); }
  CString GetShopType() const override { return "C"; }
};

class Page : public CFrameWnd {
 public:
  void PostNcDestroy() override {}
};

struct Value {
  const char* vid;
  const char* name;
};

class PropGridTest : public ServiceTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }

  void SetUp() override {
    ServiceTest::SetUp();
    ASSERT_EQ(1, db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()));
    SetStoreLocalDB(&db);
    SetStoreHost(&storeHost);
    SetStoreService(&Service());
    SeedCategory();
  }
  void TearDown() override {
    if (page.GetSafeHwnd()) page.DestroyWindow();
    SetStoreService(nullptr);
    SetStoreHost(nullptr);
    SetStoreLocalDB(nullptr);
    db.CloseSystemDB();
    ServiceTest::TearDown();
  }

  // The window with the category grid on top, the sale grid and the SKU table below it.
  void MakePage(int width = 760, int height = 560) {
    ASSERT_TRUE(page.Create(nullptr, "商品属性", WS_OVERLAPPEDWINDOW, CRect(0, 0, width, height)));
    CRect client;
    page.GetClientRect(&client);
    int top = client.Height() / 2;
    ASSERT_TRUE(grid.Create(CRect(0, 0, client.right, top), &page, 101));
    ASSERT_TRUE(saleGrid.Create(CRect(0, top, 250, client.bottom), &page, 102));
    ASSERT_TRUE(skus.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_EDITLABELS | LVS_REPORT,
                            CRect(250, top, client.right, client.bottom), &page, 103));
    saleGrid.SetSkuList(&skus);
    page.ShowWindow(SW_SHOW);
  }

  void AddProp(const char* pid, const char* name, int isEnum, int multi, int input, int must,
               const char* childTemplate, int sort, int sale = 0, const char* parentPid = "0",
               const char* parentVid = "0") {
    CString sql;
    sql.Format("insert into itemprop(cid,pid,name,is_key_prop,is_sale_prop,is_color_prop,is_enum_prop,"
               "is_input_prop,child_template,must,multi,parent_pid,parent_vid,status,sort_order) values("
               "'%u','%s','%s',0,%d,%d,%d,%d,'%s',%d,%d,'%s','%s','normal',%d);",
               kCid, SqlEscape(pid).GetString(), Base64EncodeString(name).GetString(), sale,
               sale && strcmp(pid, "1627207") == 0, isEnum, input, childTemplate, must, multi, parentPid, parentVid,
               sort);
    ASSERT_EQ(1, db.SystemExecDML(sql)) << sql.GetString();
  }
  void AddValues(const char* pid, const std::vector<Value>& values) {
    int sort = 0;
    for (const Value& v : values) {
      CString sql;
      sql.Format("insert into propvalue(cid,pid,prop_name,vid,name,is_parent,status,sort_order) values("
                 "'%u','%s','','%s','%s',0,'normal',%d);",
                 kCid, SqlEscape(pid).GetString(), SqlEscape(v.vid).GetString(),
                 Base64EncodeString(v.name).GetString(), ++sort);
      ASSERT_EQ(1, db.SystemExecDML(sql));
    }
  }

  // 品牌 (required, input allowed, child properties under 耐克 stored), 货号 (required text),
  // 风格 (twelve values to tick), 材质 (optional, no input); sale properties 颜色分类 (input
  // allowed) and 尺码.
  void SeedCategory() {
    AddProp("20000", "品牌", 1, 0, 1, 1, "p-20000", 1);
    AddValues("20000", {{"3271", "耐克"}, {"3272", "阿迪达斯"}, {"3273", "李宁"}});
    AddProp("12345", "系列", 1, 0, 1, 0, "", 1, 0, "20000", "3271");
    AddValues("12345", {{"901", "科比"}, {"902", "乔丹"}});
    AddProp("13021751", "货号", 0, 0, 0, 1, "", 2);
    AddProp("20608", "风格", 1, 1, 0, 0, "", 3);
    AddValues("20608", {{"101", "通勤"},
                        {"102", "甜美"},
                        {"103", "街头"},
                        {"104", "简约"},
                        {"105", "复古"},
                        {"106", "民族风"},
                        {"107", "学院"},
                        {"108", "淑女"},
                        {"109", "性感"},
                        {"110", "休闲"},
                        {"111", "田园"},
                        {"112", "韩版"}});
    AddProp("20021", "材质", 1, 0, 0, 0, "", 4);
    AddValues("20021", {{"401", "棉"}, {"402", "涤纶"}, {"403", "真丝"}});
    AddProp("1627207", "颜色分类", 1, 1, 1, 1, "", 1, 1);
    AddValues("1627207", {{"28326", "红色"}, {"28338", "深蓝"}, {"28320", "白色"}, {"-1", "其他颜色"}});
    AddProp("20509", "尺码", 1, 1, 0, 1, "", 2, 1);
    AddValues("20509", {{"28314", "S"}, {"28315", "M"}, {"28316", "L"}, {"28317", "XL"}});
  }

  int PropsRequests() { return gateway.CountMethod("alibaba.item.publish.props.distribute.get"); }

  CXTPPropertyGridView& View(CXTPPropertyGrid& g) { return g.GetGridView(); }
  // A click as the seller gives it, at a point of the grid's list.
  void ClickAt(CXTPPropertyGrid& g, CPoint at) {
    UiTestClick(View(g).m_hWnd, at);
    WaitPostedHandled(View(g).m_hWnd);
  }
  static std::vector<CString> Texts(const CStringArray& a) {
    std::vector<CString> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out.push_back(a[i]);
    return out;
  }
  std::vector<CString> Row(int row) {
    std::vector<CString> out;
    for (int c = 0; c < skus.GetColumnCount(); ++c) out.push_back(skus.GetItemText(row, c));
    return out;
  }

  fakes::FakeSchemaMethods methods{gateway};
  ShopHost storeHost;
  CLocalDB db;
  Page page;
  CGoodsPropGrid grid;
  CGoodsSalePropGrid saleGrid;
  CGoodsSaleList skus;
};

}  // namespace propgrid_test
