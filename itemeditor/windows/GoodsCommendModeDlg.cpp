#include "itemeditor/windows/GoodsCommendModeDlg.h"

#include "foundation/UrlCoding.h"
#include "itemeditor/ItemEditorHost.h"
#include "store/LocalDB.h"

namespace {

const DWORD kVisible = WS_VISIBLE | WS_TABSTOP;
const DWORD kCheck = BS_AUTOCHECKBOX | kVisible;
const DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | kVisible;
const DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | kVisible;
const DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | kVisible;

const DialogItemTemplate kGoodsCommendModeDlgItems[] = {
    {"Button", "保存", IDC_COMMEND_SAVE, 396, 335, 50, 14, BS_DEFPUSHBUTTON | kVisible, 0},
    {"Button", "取消", IDC_COMMEND_CANCEL, 451, 335, 50, 14, kVisible, 0},
    {"Static", "模版名称:", IDC_STATIC, 7, 9, 36, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_COMMEND_NAME, 46, 7, 149, 14, kEdit, 0},
    {"Static", "模版标题:", IDC_STATIC, 7, 28, 36, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_COMMEND_TITLE, 46, 26, 149, 14, kEdit, 0},
    {"Static", "图片尺寸:", IDC_STATIC, 7, 47, 36, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_COMMEND_PICSIZE, 45, 45, 149, 206, kCombo, 0},
    {"Button", "模板中显示宝贝标题", IDC_COMMEND_SHOWTITLE, 11, 64, 88, 10, kCheck, 0},
    {"Button", "模板显示宝贝价格", IDC_COMMEND_SHOWPRICE, 105, 64, 80, 10, kCheck, 0},
    {"ListBox", "", IDC_COMMEND_ITEMS, 7, 78, 194, 253, kList, 0},
    {"Button", "添加宝贝", IDC_COMMEND_ADD, 7, 335, 40, 14, kVisible, 0},
    {"Button", "删除宝贝", IDC_COMMEND_REMOVE, 50, 335, 40, 14, kVisible, 0},
    {"Button", "上移", IDC_COMMEND_UP, 96, 335, 26, 14, kVisible, 0},
    {"Button", "下移", IDC_COMMEND_DOWN, 124, 335, 26, 14, kVisible, 0},
    {"Button", "重新生成HTML", IDC_COMMEND_REGENERATE, 157, 335, 77, 14, kVisible, 0},
    {"Button", "推荐宝贝互链", IDC_COMMEND_APPLY, 251, 335, 62, 14, kVisible, 0},
    {"Static", "", IDC_COMMEND_EDITOR_PLACE, 205, 7, 296, 325, WS_VISIBLE, 0},
};
const DialogTemplate kGoodsCommendModeDlgTemplate = {
    IDD_GOODS_COMMEND_MODE,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | DS_SETFONT,
    0, 0, 0, 508, 356, "宝贝推荐模版", "MS Shell Dlg", 8, kGoodsCommendModeDlgItems,
    static_cast<int>(sizeof(kGoodsCommendModeDlgItems) / sizeof(kGoodsCommendModeDlgItems[0]))};
REGISTER_DIALOG_TEMPLATE(kGoodsCommendModeDlgTemplate);

struct PictureSize {
  int perRow;
  const char* suffix;
};
const PictureSize kSizes[] = {{9, "_sum.jpg"}, {4, "_160x160.jpg"}, {3, "_b.jpg"}, {2, "_310x310.jpg"}};

CString Escaped(const char* text) { return HtmlEntityEncode(CString(text ? text : "")); }

}  // namespace

CGoodsCommendModeDlg::CGoodsCommendModeDlg(CWnd* parent) : CGoodsCommendModeDlgBase(IDD_GOODS_COMMEND_MODE, parent) {}

CString CGoodsCommendModeDlg::BuildHtml(const CArray<CGoodsNumIID>& items, LPCSTR modeId, LPCSTR title, int picSize,
                                        int showTitles, int showPrices) {
  PictureSize size{4, ""};
  if (picSize >= 0 && picSize < 4) size = kSizes[picSize];
  CString html = "<div title=\"" + Escaped(modeId) + "\">";
  if (title && *title)
    html += "<div><p style=\"PADDING-LEFT: 8px; COLOR: #ff4a40; FONT-SIZE: 12px; FONT-WEIGHT: bold\" align=left>" +
            Escaped(title) + "</div>";
  html += "<TABLE align=center>";
  CLocalDB* db = EditorLocalDB();
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    if (i % size.perRow == 0) html += i == 0 ? "<tr>" : "</tr><tr>";
    CGoodsInfo goods;
    if (!db || !db->GetItemColumns(items[i], kCommendItemState, "detail_url,pic_path,price,title", &goods)) continue;
    CString url = Escaped(goods.detail_url), itemTitle = Escaped(goods.title);
    html += "<TD align=center><div><a href=\"" + url + "\" target=\"_blank\"><IMG src=\"" +
            Escaped(goods.pic_path + size.suffix) + "\"></a></div>";
    if (showTitles)
      html += "<div><a href=\"" + url + "\" title=\"" + itemTitle + "\" target=\"_blank\">" + itemTitle + "</a></div>";
    if (showPrices) html += "<div>￥<span style=\"color:#ff4a40;\">" + Escaped(goods.price) + "</span></div>";
    html += "</TD>";
  }
  if (items.GetSize() > 0) html += "</tr>";
  html += "</TABLE></div>";
  return html;
}

const char* CGoodsCommendModeDlg::LoadColumnList() const {
  return "name,title,picsize,isviewgoodstitle,isviewgoodsprice,modehtml,goodsnumiids";
}

CString CGoodsCommendModeDlg::BuildHtmlFromControls(const CArray<CGoodsNumIID>& items) {
  return BuildHtml(items, m_strModeId, ControlText(IDC_COMMEND_TITLE), ComboIndex(IDC_COMMEND_PICSIZE),
                   Checked(IDC_COMMEND_SHOWTITLE), Checked(IDC_COMMEND_SHOWPRICE));
}

CString CGoodsCommendModeDlg::NewTemplateHtml() { return BuildHtml(m_items, m_strModeId, "宝贝推荐模板", 0, 0, 0); }
