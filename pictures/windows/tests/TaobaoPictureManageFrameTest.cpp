// The picture-space window, made as the main frame makes it: hidden, its toolbar's captions,
// the report of the picture view beside the HTML view, a row's double click opening the
// picture pane, the report toolbar's group-box button, and the close box only hiding it.
#include <gtest/gtest.h>

#include "foundation/GoodsNumIID.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "pictures/windows/TaobaoPictureManageFrame.h"
#include "pictures/windows/TaobaoPictureReportFrame.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/user/tests/UserTestSupport.h"

namespace taobao_picture_manage_frame_test {

namespace {

class TaobaoPictureManageFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void TearDown() override {
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  CTaobaoPictureManageFrame* Open() {
    frame = static_cast<CTaobaoPictureManageFrame*>(CTaobaoPictureManageFrame::CreateObject());
    EXPECT_TRUE(frame->Create(nullptr, "宝贝图片空间管理", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr));
    hwnd = frame->GetSafeHwnd();
    return frame;
  }
  CTaobaoPictureManageFrame* frame = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(TaobaoPictureManageFrameTest, HiddenUntilShownAndTheCloseBoxOnlyHides) {
  Watchdog dog;
  Open();
  ASSERT_TRUE(hwnd);
  EXPECT_FALSE(frame->IsWindowVisible());
  CXTPCommandBar* bar = frame->GetCommandBars()->GetAt(0);  // "Standard", from toolbar 199
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> captions;
  for (int i = 0; i < bar->GetControls()->GetCount(); ++i) captions.push_back(bar->GetControls()->GetAt(i)->GetCaption().GetString());
  EXPECT_EQ(captions, (std::vector<std::string>{"搜索", "下载单个商品", "下载多个商品", "导出到CSV(淘宝)", "导入到本地库",
                                                 "导出到CSV(拍拍)", "导出自定义CSV"}));
  // The splitter's two panes: the HTML view and the report frame over the picture view.
  EXPECT_EQ(frame->GetSplitter().GetPane(0, 0), frame->GetBrowse());
  EXPECT_EQ(frame->GetSplitter().GetPane(0, 1), frame->GetReportFrame());
  CGoodsReportCtrl* report = frame->GetReportFrame()->GetReportCtrl();
  ASSERT_NE(report, nullptr);

  // The group-box button goes to the report.
  frame->GetReportFrame()->SendMessage(WM_COMMAND, ID_GOODSBAR_GROUPBOX);
  EXPECT_TRUE(report->IsGroupByVisible());
  frame->GetReportFrame()->SendMessage(WM_COMMAND, ID_GOODSBAR_GROUPBOX);
  EXPECT_FALSE(report->IsGroupByVisible());

  frame->ShowWindow(SW_SHOW);
  EXPECT_TRUE(frame->IsWindowVisible());
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_FALSE(frame->IsWindowVisible());
}

TEST_F(TaobaoPictureManageFrameTest, ARowsDoubleClickOpensThePicturePane) {
  Watchdog dog;
  Open();
  CXTPDockingPaneManager& panes = frame->GetPaneManager();
  ASSERT_NE(frame->GetPicturePane(), nullptr);
  EXPECT_EQ(frame->GetPicturePane()->GetTitle(), "    图片    ");
  EXPECT_TRUE(panes.IsPaneClosed(ID_PICTURE_PANE));
  frame->SendMessage(WM_GOODS_FOCUSITEM, 0, 0x20000);
  EXPECT_TRUE(panes.IsPaneClosed(ID_PICTURE_PANE));
  CGoodsNumIID key(123);
  frame->SendMessage(WM_GOODS_OPENDETAIL, reinterpret_cast<WPARAM>(&key), 0x20000);
  EXPECT_FALSE(panes.IsPaneClosed(ID_PICTURE_PANE));
  // The HTML view moved into the pane.
  EXPECT_EQ(frame->GetPicturePane()->GetChild(), frame->GetBrowse());
  frame->ShowWindow(SW_SHOW);
  UiPumpFor(100);
  UiTestSavePng(hwnd, "taobao_picture_manage_frame");
}

}  // namespace

}  // namespace taobao_picture_manage_frame_test
