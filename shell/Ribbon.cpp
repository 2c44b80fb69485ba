// The main frame's ribbon: no tabs, one row of large buttons and drop-downs, the system button
// with the exit item, and a label naming the seller. The main frame's routing hands every
// command but 33031 and 57664 to the shop frame.
#include "platform/ui/Menu.h"
#include "platform/ui/RibbonBar.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ProgramIcons.h"

namespace {

#define ID_APP_ABOUT 57664

const UINT kRibbonIcons[] = {32990, 32991, 32993, 33044, 32992, 33043, 33022, ID_APP_ABOUT, 33053, 33087, 33052, 33150};
const ToolBarTemplate kRibbonToolBar = {202, 16, 15, kRibbonIcons,
                                        static_cast<int>(sizeof(kRibbonIcons) / sizeof(kRibbonIcons[0]))};
REGISTER_TOOLBAR_TEMPLATE(kRibbonToolBar);

// A menu item; id 0 is a separator.
struct Item {
  UINT id;
  const char* text;
};

const Item kDownloadMenu[] = {{32991, "下载网店宝贝(高级)"}, {0, nullptr}, {33126, "仅下载宝贝列表"}, {0, nullptr},
                              {33125, "下载指定宝贝"}};
const Item kImportMenu[] = {{33016, "导入淘宝CSV文件(新增为新宝贝)"}, {33017, "导入淘宝CSV文件(覆盖原有宝贝)"}, {0, nullptr},
                            {33032, "导入自定义CSV文件"}};
const Item kViewMenu[] = {{33095, "多功能工具栏"}, {33096, "报表工具栏"}, {33097, "缩略图工具栏"}, {0, nullptr},
                          {32992, "任务栏"}};
const Item kAutoMenu[] = {{33083, "线上在售宝贝智能调整上架时间"}, {0, nullptr}, {33084, "自动评价"}};
const Item kToolsMenu[] = {
    {33119, "删除淘宝网上宝贝"}, {0, nullptr}, {33079, "查找线上重复宝贝"}, {0, nullptr}, {33073, "宝贝描述模板管理"},
    {0, nullptr}, {33099, "一键清空本地数据库中宝贝"}, {0, nullptr}, {33120, "本地图片文件加水印"},
    {33134, "本地图片文件夹加水印"}, {33138, "本地图片文件更新尺寸为1:1"}, {33139, "本地图片文件更新尺寸为3:4"},
    {33146, "定制功能（模板+产品图片生成）"},
    {0, nullptr}, {33140, "批量上传图片到空间"}, {33151, "批量导入图片生成新宝贝"}, {0, nullptr},
    {33121, "操作数据库"}, {0, nullptr}, {33135, "导出数据库中线上仓库所有宝贝"}, {33136, "导出数据库中线上在售所有宝贝"}};
const Item kMarketMenu[] = {
    {33104, "我的淘宝"}, {33102, "卖家中心"}, {33105, "正在出售的宝贝"}, {33106, "线上仓库中的宝贝"},
    {33107, "宝贝分类管理"}, {33108, "运费模板管理"}, {33109, "橱窗推荐"}, {33110, "评价管理"},
    {33111, "店铺装修"}, {33112, "图片空间"}, {33113, "查看我的店铺"}, {33114, "我订购的服务"},
    {33115, "我的收藏"}, {33116, "我要卖"}, {33117, "已卖出的宝贝"}, {33118, "已买到的宝贝"}};
const Item kHelpMenu[] = {{33088, "使用帮助"}, {33094, "检查版本"}, {33089, "软件网站"}, {0, nullptr}, {ID_APP_ABOUT, "关于"}};

template <size_t N>
void FillMenu(CMenu& menu, const Item (&items)[N]) {
  menu.CreatePopupMenu();
  for (const Item& item : items) {
    if (item.id)
      menu.AppendMenu(MF_STRING, item.id, item.text);
    else
      menu.AppendMenu(MF_SEPARATOR);
  }
}

// One control of the main row: icon and caption, 36 high, starting a group.
CXTPControl* AddControl(CXTPRibbonBar* ribbon, XTPControlType type, UINT id, const char* caption, int width,
                        bool right = false) {
  CXTPControl* control = ribbon->GetControls()->Add(type, static_cast<int>(id), caption);
  control->SetStyle(xtpButtonIconAndCaption);
  control->SetWidth(width);
  control->SetHeight(36);
  control->SetBeginGroup(TRUE);
  if (right) control->SetFlags(xtpFlagRightAlign);
  return control;
}

template <size_t N>
CXTPControl* AddDropDown(CXTPRibbonBar* ribbon, XTPControlType type, UINT id, const char* caption, int width,
                         const Item (&items)[N], bool right = false) {
  CXTPControl* control = AddControl(ribbon, type, id, caption, width, right);
  CMenu menu;
  FillMenu(menu, items);
  control->SetCommandBar(&menu);
  control->SetShowTooltipOfMenu(TRUE);
  return control;
}

}  // namespace

int CMainFrame::CreateRibbon(CXTPCommandBars* pCommandBars) {
  // The frame's menu is removed: the ribbon offers every command.
  if (m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
  m_hMenuDefault = nullptr;
  auto* ribbon = static_cast<CXTPRibbonBar*>(pCommandBars->Add("zarvikware Ribbon", xtpBarTop, RUNTIME_CLASS(CXTPRibbonBar)));
  if (!ribbon) return 0;
  m_pRibbon = ribbon;
  pCommandBars->GetImageManager()->SetIcons(202);
  SetProgramCommandIcons(pCommandBars->GetImageManager());

  CMenu system;
  system.CreatePopupMenu();
  system.AppendMenu(MF_STRING, ID_APP_EXIT_LOGIN, "退出登录");
  ribbon->AddSystemButton()->SetCommandBar(&system);

  CString account = m_app.SellerNick();
  if (m_app.m_bKeyFileCredentials) account += "[定制" + m_app.m_appKey + "]";
  ribbon->GetQuickAccessControls()->Add(xtpControlLabel, 0, account);
  ribbon->ShowQuickAccessCustomizeButton(FALSE);

  AddControl(ribbon, xtpControlButton, 32990, "新建宝贝", 120);
  AddDropDown(ribbon, xtpControlSplitButtonPopup, 32991, "下载宝贝", 120, kDownloadMenu)
      ->SetDescription("下载淘宝网店宝贝到本地");
  AddDropDown(ribbon, xtpControlPopup, 32993, "导入CSV文件", 120, kImportMenu);
  AddDropDown(ribbon, xtpControlPopup, 33087, "视图", 120, kViewMenu);
  AddDropDown(ribbon, xtpControlPopup, 33043, "自动管理", 120, kAutoMenu);
  AddDropDown(ribbon, xtpControlPopup, 33087, "工具", 120, kToolsMenu);
  CXTPControl* face = AddControl(ribbon, xtpControlButton, 33153, "人脸核验", 80, true);
  face->SetTooltip("为了保证商家经营的安全性，平台将检测商家账号安全风险");
  face->SetDescription("为了保证商家经营的安全性，平台将检测商家账号安全风险");
  CXTPControl* reset = AddControl(ribbon, xtpControlButton, 33077, "重置系统", 80, true);
  reset->SetTooltip("清除系统记录的错误提示，重新开始发布宝贝");
  reset->SetDescription("清除系统记录的错误提示，重新开始发布宝贝");
  if (!m_app.m_bKeyFileCredentials) {
    CXTPControl* settings = AddControl(ribbon, xtpControlButton, 33076, "配置", 80, true);
    settings->SetTooltip("系统配置项，选择连接服务器");
    settings->SetDescription("系统配置项，选择连接服务器");
  }
  AddDropDown(ribbon, xtpControlPopup, 33087, "淘宝入口", 80, kMarketMenu, true);
  AddDropDown(ribbon, xtpControlPopup, 33087, "帮助", 80, kHelpMenu, true);

  ribbon->EnableFrameTheme();
  ribbon->OnRecalcLayout();
  return 1;
}
