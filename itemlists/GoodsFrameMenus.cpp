// The item-list frame's multi-function toolbar with its export menu and the operation menus,
// one per class of view, which button 33022 carries for the view shown.
#include "itemlists/GoodsFrame.h"

#include "itemlists/ItemListsHost.h"
#include "platform/ui/CommandBars.h"

namespace {

// One menu line: a command with its text; id 0 is a separator. Lines marked special exist only
// with [system] specialimgoperate set.
struct MenuLine {
  UINT id;
  const char* text;
  bool special = false;
};

const MenuLine kLocalMenu[] = {
    {32073, "批量设置上游商品信息"}, {32075, "查看宝贝上游信息"}, {32068, "发布相似宝贝(复制线上模版)"},
    {32017, "批量修改上架时间"}, {0, nullptr}, {32009, "设定宝贝本地分组"}, {0, nullptr},
    {32065, "一键勾选重复宝贝"}, {0, nullptr}, {32067, "显示类目名称"}, {0, nullptr},
    {32077, "检测并修复宝贝描述图片"},
};

const MenuLine kWarehouseMenu[] = {
    {32062, "上传修改宝贝明细"}, {32070, "更新宝贝（复制线上宝贝）"}, {32069, "修改线上宝贝主图尺寸1:1"},
    {32040, "随机更换主图", true}, {32064, "修改宝贝视频"}, {0, nullptr}, {32066, "修改宝贝发货时效"},
    {0, nullptr}, {32060, "修改销售属性数量"}, {32063, "修改销售属性价格"}, {0, nullptr},
    {32067, "显示类目名称"}, {0, nullptr}, {32015, "下载宝贝 (网络=》本地 同步宝贝详细信息)"},
    {32076, "仅下载宝贝主图"}, {0, nullptr}, {32013, "上架勾选宝贝"}, {32045, "一键上架仓库宝贝"},
    {0, nullptr}, {32017, "批量均匀上架计划"}, {0, nullptr}, {32016, "删除网上对应宝贝"}, {0, nullptr},
    {32074, "重生勾选宝贝(上新删旧)"}, {0, nullptr}, {32042, "翻新宝贝(导入数据包修改线上宝贝信息)"},
    {32080, "翻新宝贝2(A复制B后删B)"}, {0, nullptr}, {32078, "修改宝贝2345主图"}, {32081, "修改宝贝3:4主图"},
    {32061, "按标题匹配图片文件夹更换主图"},
    {32079, "修改宝贝颜色图"}, {0, nullptr}, {32058, "线上主图加水印"}, {0, nullptr}, {32071, "检查诊断宝贝"},
    {0, nullptr}, {32077, "检测并修复宝贝描述图片"},
};

const MenuLine kOnsaleMenu[] = {
    {32062, "上传修改宝贝明细"}, {32070, "更新宝贝(复制线上宝贝)"}, {32069, "修改线上宝贝主图1:1"},
    {32040, "随机更换主图", true}, {32064, "修改宝贝视频"}, {0, nullptr}, {32066, "修改宝贝发货时效"},
    {0, nullptr}, {32060, "修改销售属性数量"}, {32063, "修改销售属性价格"}, {0, nullptr},
    {32067, "显示类目名称"}, {0, nullptr}, {32027, "下载宝贝(网络=》本地 同步宝贝详细信息)"},
    {32076, "仅下载宝贝主图"}, {0, nullptr}, {32023, "下架勾选的宝贝"}, {32041, "一键下架所有在售宝贝"},
    {0, nullptr}, {32077, "检测并修复宝贝描述图片"}, {0, nullptr}, {32033, "添加宝贝到智能调整上架时间"},
    {0, nullptr}, {32016, "删除网上对应宝贝"}, {0, nullptr}, {32074, "重生勾选宝贝(上新删旧)"}, {0, nullptr},
    {32042, "翻新宝贝(导入数据包修改线上宝贝信息)"}, {32080, "翻新宝贝2(A复制B后删B)"}, {0, nullptr},
    {32078, "修改宝贝2345主图"}, {32081, "修改宝贝3:4主图"},
    {32061, "按标题匹配图片文件夹更换主图"},
    {32079, "修改宝贝颜色图"}, {0, nullptr},
    {32058, "线上主图水印"}, {0, nullptr}, {32071, "检查诊断宝贝"},
};

const MenuLine kMultiOnlineLines[] = {
    {32062, "上传修改宝贝明细"}, {32027, "下载宝贝 (网络=》本地 同步宝贝详细信息)"}, {32023, "下架宝贝"},
    {32016, "删除网上对应宝贝"},
};

const MenuLine kExportMenu[] = {
    {32100, "导出淘宝CSV文件"}, {0, nullptr}, {32102, "导出自定义CSV文件"}, {0, nullptr},
    {32103, "导出宝贝第一张主图文件"}, {0, nullptr}, {32104, "导出网上宝贝多张主图链接"}, {0, nullptr},
    {32105, "导出网上宝贝SKU图片链接"},
};

template <size_t N>
void AppendLines(CMenu& menu, const MenuLine (&lines)[N], bool special) {
  for (const MenuLine& line : lines) {
    if (!line.id) menu.AppendMenu(MF_SEPARATOR);
    else if (!line.special || special) menu.AppendMenu(MF_STRING, line.id, line.text);
  }
}

// The multi-function toolbar's controls in order: id, caption, tooltip, drop-down.
struct BarControl {
  UINT id;
  const char* caption;
  const char* tooltip;
  bool dropDown;
};
const BarControl kBarControls[] = {
    {33044, "导出CSV文件  ", nullptr, true},
    {33052, "删除宝贝  ", "删除勾选的宝贝,仅删除本地数据库信息,不删除淘宝网上对应宝贝信息", false},
    {33053, "批量修改  ", "批量修改勾选的宝贝", false},
    {33103, "  上传到淘宝 ", "根据上传规则，实时拼接上传内容", false},
    {33022, "多功能操作菜单    ", "对商品列表中勾选宝贝的操作", true},
};

}  // namespace

void CGoodsFrame::CreateMultiToolBar() {
  CXTPCommandBars* bars = GetCommandBars();
  m_pMultiToolBar = bars ? bars->Add("多功能操作工具栏", xtpBarTop) : nullptr;
  BuildOperationMenus();
  if (!m_pMultiToolBar) return;
  // The toolkit's own icons of the commands (no picture strip of ours).
  const UINT ids[] = {33044, 33052, 33053, 33103, 33022};
  bars->GetImageManager()->SetIcons(0, ids, int(sizeof(ids) / sizeof(ids[0])), CSize(16, 16));
  for (const BarControl& c : kBarControls) {
    CXTPControl* control =
        m_pMultiToolBar->GetControls()->Add(c.dropDown ? xtpControlPopup : xtpControlButton, int(c.id), c.caption);
    if (!control) continue;
    control->SetCaption(c.caption);
    control->SetStyle(xtpButtonIconAndCaption);
    if (c.tooltip) control->SetTooltip(c.tooltip);
  }
  if (CXTPControl* exportButton = m_pMultiToolBar->GetControls()->FindControl(33044))
    exportButton->SetCommandBar(&m_exportMenu);
  m_pMultiToolBar->OnRecalcLayout();
}

// The settings and the online flag count as they are now: the menus stay as built.
void CGoodsFrame::BuildOperationMenus() {
  IItemListsHost* host = GetItemListsHost();
  const bool special = host && host->SpecialImageOperate() != 0;
  const bool online = host && host->IsOnline() != 0;
  for (CMenu& menu : m_operationMenus) {
    menu.DestroyMenu();
    menu.CreatePopupMenu();
  }
  m_exportMenu.DestroyMenu();
  m_exportMenu.CreatePopupMenu();
  AppendLines(m_operationMenus[kMenuLocal], kLocalMenu, special);
  AppendLines(m_operationMenus[kMenuWarehouse], kWarehouseMenu, special);
  if (online) {
    AppendLines(m_operationMenus[kMenuOnsale], kOnsaleMenu, special);
    AppendLines(m_operationMenus[kMenuMulti], kMultiOnlineLines, special);
  }
  m_operationMenus[kMenuMulti].AppendMenu(MF_STRING, 32008, "批量修改");
  AppendLines(m_exportMenu, kExportMenu, special);
}

int CGoodsFrame::OperationMenuClassOf(int view) {
  switch (view) {
    case 1: case 2: case 4: case 8: return kMenuLocal;
    case 16: case 32: case 64: case 128: case 256: case 512: case 1024: case 2048: case 4080: return kMenuWarehouse;
    case 4096: case 8192: case 0x4000: return kMenuOnsale;
    case 0x10000: return kMenuMulti;
    default: return -1;
  }
}

void CGoodsFrame::SetOperationMenu(int view) {
  m_nOperationMenuView = view;
  CXTPControl* button = m_pMultiToolBar ? m_pMultiToolBar->GetControls()->FindControl(33022) : nullptr;
  if (!button) return;
  static const char* const kCaptions[kMenuClasses] = {"库存宝贝操作菜单  ", "线上仓库宝贝操作菜单  ",
                                                      "出售中宝贝操作菜单  ", "多功能操作菜单  "};
  const int menuClass = OperationMenuClassOf(view);
  if (menuClass < 0) {
    button->SetCommandBar(static_cast<HMENU>(nullptr));
    button->SetCaption("多功能操作菜单  ");
  } else {
    button->SetCommandBar(&m_operationMenus[menuClass]);
    button->SetCaption(kCaptions[menuClass]);
  }
  m_pMultiToolBar->OnRecalcLayout();
}

void CGoodsFrame::OnUpdateOperation(CCmdUI* pCmdUI) { pCmdUI->Enable(GetCurrentView() != 0); }
