#include "itemeditor/windows/GoodsCommendModeDlg.h"

#include "itemeditor/ItemEditorHost.h"
#include "store/LocalDB.h"

namespace {

constexpr DialogItemTemplate kSimpleOwnItems[] = {
    {"Static", "模版标题:", IDC_STATIC, 7, 28, 36, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_COMMEND_TITLE, 46, 26, 149, 14, kCommendEdit, 0},
    {"Static", "图片尺寸:", IDC_STATIC, 7, 47, 36, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_COMMEND_PICSIZE, 45, 45, 149, 206, kCommendCombo, 0},
    {"Button", "模板中显示宝贝标题", IDC_COMMEND_SHOWTITLE, 11, 64, 88, 10, kCommendCheck, 0},
    {"Button", "模板显示宝贝价格", IDC_COMMEND_SHOWPRICE, 105, 64, 80, 10, kCommendCheck, 0},
    {"ListBox", "", IDC_COMMEND_ITEMS, 7, 78, 194, 253, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | kCommendTabStop, 0},
};
constexpr auto kGoodsCommendModeDlgItems =
    CommendTemplateItems(kSimpleOwnItems, {"Static", "", IDC_COMMEND_EDITOR_PLACE, 205, 7, 296, 325, WS_VISIBLE, 0});
const DialogTemplate kGoodsCommendModeDlgTemplate = {
    IDD_GOODS_COMMEND_MODE,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | DS_SETFONT,
    0, 0, 0, 508, 356, "宝贝推荐模版", "MS Shell Dlg", 8, kGoodsCommendModeDlgItems.data(),
    static_cast<int>(kGoodsCommendModeDlgItems.size())};
REGISTER_DIALOG_TEMPLATE(kGoodsCommendModeDlgTemplate);

struct PictureSize {
  int perRow;
  const char* suffix;
};
const PictureSize kSizes[] = {{9, "_sum.jpg"}, {4, "_160x160.jpg"}, {3, "_b.jpg"}, {2, "_310x310.jpg"}};

}  // namespace

CGoodsCommendModeDlg::CGoodsCommendModeDlg(CWnd* parent) : CGoodsCommendModeDlgBase(IDD_GOODS_COMMEND_MODE, parent) {}

CString CGoodsCommendModeDlg::BuildHtml(const CArray<CGoodsNumIID>& items, LPCSTR modeId, LPCSTR title, int picSize,
                                        int showTitles, int showPrices) {
  PictureSize size{4, ""};
  if (picSize >= 0 && picSize < 4) size = kSizes[picSize];
  CString html = "<div title=\"" + CommendHtmlText(modeId) + "\">";
  if (title && *title)
    html += "<div><p style=\"PADDING-LEFT: 8px; COLOR: #ff4a40; FONT-SIZE: 12px; FONT-WEIGHT: bold\" align=left>" +
            CommendHtmlText(title) + "</div>";
  html += "<TABLE align=center>";
  CLocalDB* db = EditorLocalDB();
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    if (i % size.perRow == 0) html += i == 0 ? "<tr>" : "</tr><tr>";
    CGoodsInfo goods;
    if (!db || !db->GetItemColumns(items[i], kCommendItemState, "detail_url,pic_path,price,title", &goods)) continue;
    CString url = CommendHtmlText(goods.detail_url), itemTitle = CommendHtmlText(goods.title);
    html += "<TD align=center><div><a href=\"" + url + "\" target=\"_blank\"><IMG src=\"" +
            CommendHtmlText(goods.pic_path + size.suffix) + "\"></a></div>";
    if (showTitles)
      html += "<div><a href=\"" + url + "\" title=\"" + itemTitle + "\" target=\"_blank\">" + itemTitle + "</a></div>";
    if (showPrices) html += "<div>￥<span style=\"color:#ff4a40;\">" + CommendHtmlText(goods.price) + "</span></div>";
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
