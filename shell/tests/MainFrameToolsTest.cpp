// The windows the main window opens without the marketplace: the service frames, the picture
// tools, the settings and the picture space; the ribbon's controls and menus, and the about box.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "autoservices/AutoServiceFrame.h"
#include "batch/SystemSetDlg.h"
#include "pictures/ImageMarkWaterDlg.h"
#include "pictures/ImageSize234Dlg.h"
#include "pictures/ImgFolderBuilder.h"
#include "pictures/MarkWaterImgDirDlg.h"
#include "pictures/windows/TaobaoPictureManageFrame.h"
#include "platform/base/FileApi.h"
#include "platform/ui/RibbonBar.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/TBService.h"
#include "shell/AboutDlg.h"
#include "shell/AppPicturesHost.h"
#include "shell/tests/MainFrameFixture.h"

namespace main_frame_tools_test {

using namespace mainframetest;

namespace {

class MainFrameToolsTest : public MainFrameTest {};

// The two service frames open one cascade step apart, not exactly one over the other.
TEST_F(MainFrameToolsTest, ServiceFramesOpenACascadeStepApart) {
  Watchdog dog;
  Open();
  frame->SendMessage(WM_COMMAND, 33083);
  frame->SendMessage(WM_COMMAND, 33084);
  ASSERT_TRUE(shop->GetListTimeFrame()->IsWindowVisible());
  ASSERT_TRUE(shop->GetRateFrame()->IsWindowVisible());
  CRect listTime, rate;
  shop->GetListTimeFrame()->GetWindowRect(&listTime);
  shop->GetRateFrame()->GetWindowRect(&rate);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(rate.left, listTime.left + step);
  EXPECT_EQ(rate.top, listTime.top + step);
  EXPECT_EQ(rate.Width(), listTime.Width());
  UiTestSavePng(shop->GetListTimeFrame()->GetSafeHwnd(), "service_frame_list_time");
  UiTestSavePng(shop->GetRateFrame()->GetSafeHwnd(), "service_frame_rating");
}

// The tools menu's local picture tools and the folder builder open without a parent: the main
// window owns them, and each closes by its close box.
TEST_F(MainFrameToolsTest, PictureToolCommandsOpenTheToolsOwnedByTheMainWindow) {
  Watchdog dog;
  Open();
  RegisterAppPicturesHost(&app);
  struct Tool {
    UINT command;
    const char* caption;
    const std::type_info& type;
  } tools[] = {
      {33138, "本地图片变更为1：1", typeid(CImageSize211Dlg)},
      {33139, "本地图片变更为3：4", typeid(CImageSize234Dlg)},
      {33120, "本地图片水印处理", typeid(CImageMarkWaterDlg)},
      {33134, "本地文件夹图片水印处理", typeid(CMarkWaterImgDirDlg)},
      {33146, "定制功能（模板+产品图片生成）", typeid(CImgFolderBuilder)},
  };
  for (const Tool& t : tools) {
    SCOPED_TRACE(t.command);
    int opened = 0;
    UiSetModalDialogHook([&](CDialog* d) {
      ++opened;
      EXPECT_TRUE(typeid(*d) == t.type);
      EXPECT_EQ(::GetWindow(d->m_hWnd, GW_OWNER), frame->m_hWnd);
      CString caption;
      d->GetWindowText(caption);
      EXPECT_EQ(caption, t.caption);
      d->SendMessage(WM_CLOSE);
    });
    frame->SendMessage(WM_COMMAND, t.command);
    EXPECT_EQ(opened, 1);
  }
  UiSetModalDialogHook(nullptr);
  RegisterAppPicturesHost(nullptr);
}

// "配置" opens the server-channel dialog over the application's service: a new channel holds
// at once, also when the dialog is cancelled.
TEST_F(MainFrameToolsTest, TheSettingsCommandChangesTheServiceChannel) {
  Watchdog dog;
  Open();
  CTBHttpSettings settings;
  settings.threads = 1;
  CTBService service(settings);
  app.SetService(&service);
  int opened = 0;
  UiSetModalDialogHook([&](CDialog* d) {
    ++opened;
    EXPECT_TRUE(typeid(*d) == typeid(CSystemSetDlg));
    HWND channel = ::GetDlgItem(d->m_hWnd, CSystemSetDlg::kChannel);
    EXPECT_EQ(::SendMessage(channel, CB_GETCURSEL, 0, 0), 0);
    ::SendMessage(channel, CB_SETCURSEL, 1, 0);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CSystemSetDlg::kChannel, CBN_SELCHANGE), LPARAM(channel));
    d->PostMessage(WM_COMMAND, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, 33076);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(service.ServerChoice(), 1);
  app.SetService(nullptr);
  service.StopService();
}

// The tools that make items from pictures (33151) and upload pictures (33140) open on the
// shop frame, owned by the main window; the hidden picture-space window shows on 33124 and
// the command is checked while it is visible.
TEST_F(MainFrameToolsTest, PictureSpaceCommandsOpenTheirWindows) {
  Watchdog dog;
  app.m_nOnlineLogin = 1;
  Open();
  RegisterAppPicturesHost(&app);
  const std::pair<UINT, const char*> tools[] = {{33151, "图片批量生成淘宝信息保存到本地库存"},
                                                {33140, "本地图片批量上传到淘宝图片空间"}};
  for (const auto& [command, caption] : tools) {
    SCOPED_TRACE(command);
    std::vector<CString> captions;
    UiSetModalDialogHook([&](CDialog* d) {
      EXPECT_EQ(::GetAncestor(d->m_hWnd, GA_ROOTOWNER), frame->m_hWnd);
      CString text;
      d->GetWindowText(text);
      captions.push_back(text);
      d->SendMessage(WM_CLOSE);
    });
    frame->SendMessage(WM_COMMAND, command);
    EXPECT_EQ(captions, std::vector<CString>{caption});
  }
  UiSetModalDialogHook(nullptr);
  RegisterAppPicturesHost(nullptr);

  CTaobaoPictureManageFrame* pictures = frame->GetPictureFrame();
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(Update(33124).checked, 0);
  frame->SendMessage(WM_COMMAND, 33124);
  EXPECT_TRUE(pictures->IsWindowVisible());
  EXPECT_EQ(Update(33124).checked, 1);
  pictures->SendMessage(WM_CLOSE);  // hides it
  EXPECT_TRUE(::IsWindow(pictures->m_hWnd));
  EXPECT_EQ(Update(33124).checked, 0);
}

// The ribbon's controls and menus; each drop-down is pictured.
class RibbonTest : public MainFrameTest {
 protected:
  CXTPRibbonBar* Ribbon() { return frame->GetRibbon(); }
  std::vector<UINT> MenuIds(CXTPControl* c) {
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(c->GetMenu()); ++i) ids.push_back(::GetMenuItemID(c->GetMenu(), i));
    return ids;
  }
};

TEST_F(RibbonTest, RowMenusAndTheSellerLabel) {
  Watchdog dog;
  app.m_nOnlineLogin = 1;  // the download and service drop-downs open only then
  Open();
  CXTPRibbonBar* ribbon = Ribbon();
  ASSERT_NE(ribbon, nullptr);
  EXPECT_EQ(ribbon->GetTitle(), "zarvikware Ribbon");
  EXPECT_EQ(ribbon->GetQuickAccessControls()->GetAt(0)->GetCaption(), "演示卖家");
  EXPECT_FALSE(ribbon->IsQuickAccessCustomizeVisible());
  EXPECT_TRUE(ribbon->IsFrameThemeEnabled());
  std::vector<CString> captions;
  CXTPControls* row = ribbon->GetControls();
  for (int i = 0; i < row->GetCount(); ++i) captions.push_back(row->GetAt(i)->GetCaption());
  EXPECT_EQ(captions, (std::vector<CString>{"新建宝贝", "下载宝贝", "导入CSV文件", "视图", "自动管理", "工具", "人脸核验",
                                            "重置系统", "配置", "淘宝入口", "帮助"}));
  CXTPControl* download = row->GetAt(1);
  EXPECT_EQ(download->GetType(), xtpControlSplitButtonPopup);
  EXPECT_EQ(download->GetID(), 32991);
  EXPECT_EQ(MenuIds(download)[0], 32991u);  // the button and its first item run one command
  EXPECT_EQ(download->GetDescription(), "下载淘宝网店宝贝到本地");
  for (int i = 0; i < row->GetCount(); ++i) {
    CXTPControl* c = row->GetAt(i);
    EXPECT_EQ(c->GetHeight(), 36);
    EXPECT_TRUE(c->GetBeginGroup());
    EXPECT_EQ(c->GetWidth(), i < 6 ? 120 : 80) << i;
    EXPECT_EQ((c->GetFlags() & xtpFlagRightAlign) != 0, i >= 6) << i;
    std::vector<UINT> ids = c->GetMenu() ? MenuIds(c) : std::vector<UINT>();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 33103u), 0);  // the home page has no item
  }
  EXPECT_EQ(MenuIds(row->GetAt(9)).size(), 16u);
  EXPECT_EQ(MenuIds(row->GetAt(10)).back(), 57664u);
  EXPECT_EQ(::GetMenuItemID(ribbon->GetSystemButton()->GetMenu(), 0), static_cast<UINT>(ID_APP_EXIT_LOGIN));
  // Each drop-down, opened by a click on it (the split button's on its arrow).
  const char* names[] = {nullptr, "ribbon_download", "ribbon_import", "ribbon_view", "ribbon_auto", "ribbon_tools",
                         nullptr, nullptr, nullptr, "ribbon_market", "ribbon_help"};
  AfxIdleUpdateWindow(frame);
  for (int i = 0; i < row->GetCount(); ++i) {
    if (!names[i]) continue;
    const char* name = names[i];
    int opened = 0;
    UiSetPopupMenuHook([name, &opened](HMENU, HWND) -> UINT {
      UiTestSaveOpenMenuPng(name);
      ++opened;
      return 0;
    });
    CRect place = row->GetAt(i)->GetRect();
    UiTestClick(ribbon->m_hWnd, i == 1 ? CPoint(place.right - 4, place.CenterPoint().y) : place.CenterPoint());
    EXPECT_TRUE(UiPumpUntil([&] { return opened == 1; }, kEventWaitMs)) << name;
  }
}

TEST_F(RibbonTest, KeyFileCredentialsNameTheKeyAndDropTheSettings) {
  Watchdog dog;
  app.m_bKeyFileCredentials = true;
  app.m_appKey = "21000001";
  Open();
  EXPECT_EQ(Ribbon()->GetQuickAccessControls()->GetAt(0)->GetCaption(), "演示卖家[定制21000001]");
  EXPECT_EQ(Ribbon()->GetControls()->FindControl(33076), nullptr);
  EXPECT_EQ(Ribbon()->GetControls()->GetCount(), 10);
}

TEST(AboutBox, IdentityTexts) {
  Watchdog dog;
  UiTestInitialize();
  EXPECT_EQ(CAboutDlg::ReleaseDate("2025091311301235"), "2025-09-13 11:30:12 35");
  CMerchoraApp app;
  EXPECT_EQ(app.GetVersionText(), "3.8.1.0");
  char self[1024] = {};
  ::GetModuleFileName(nullptr, self, sizeof(self));
  EXPECT_EQ(GetFileVersionString(self), "3,8,1,0");
  EXPECT_EQ(GetFileVersionString("/etc/hostname"), "");  // no version block
  EXPECT_EQ(CAboutDlg::IdentityText("", "abc", "2025091311301235", ""),
            "Zarvik网店管理软件\r\n版本: \r\n文件md5:abc\r\n发布日期:2025-09-13 11:30:12 35\r\n应用内部号:");

  // The MD5 is read once: a later change of the file is not seen.
  std::filesystem::path copy = std::filesystem::temp_directory_path() / ("merchora_md5_" + std::to_string(getpid()));
  std::ofstream(copy) << "first";
  SetModuleFileNameOverride(copy.string().c_str());
  CMerchoraApp other;
  CString md5 = other.GetProgramFileMd5();
  EXPECT_EQ(md5, "8b04d5e3775d298e78455efc5ca404d5");
  std::ofstream(copy) << "second";
  EXPECT_EQ(other.GetProgramFileMd5(), md5);
  SetModuleFileNameOverride(nullptr);
  std::filesystem::remove(copy);

  app.m_homeAddress = "https://zarvik.example/";
  app.m_helpAddress = "https://zarvik.example/help";
  app.m_appKey = "21000001";
  CAboutDlg dlg(app);
  ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX));
  CString identity, home;
  dlg.GetDlgItem(IDC_ABOUT_IDENTITY)->GetWindowText(identity);
  dlg.m_homeLink.GetWindowText(home);
  std::string text = identity.GetString();
  EXPECT_EQ(text.rfind("Zarvik网店管理软件\r\n版本:3.8.1.0 \r\n文件md5:", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - std::string("应用内部号:21000001").size()), "应用内部号:21000001");
  EXPECT_EQ(home, "软件网址 https://zarvik.example/");
  EXPECT_EQ(dlg.m_helpLink.GetURL(), "https://zarvik.example/help");
  EXPECT_EQ(dlg.m_helpLink.GetTipText(), "Zarvik网店管理软件帮派");
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(50);
  UiTestSavePng(dlg.m_hWnd, "about_box");
  dlg.DestroyWindow();
}

}  // namespace

}  // namespace main_frame_tools_test
