#include "itemeditor/windows/GoodsCommendModeAdvancedDlg.h"

#include <cstring>

#include "foundation/TextList.h"
#include "itemeditor/ItemEditorHost.h"
#include "platform/base/CodePage.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

namespace {

constexpr DialogItemTemplate kAdvancedOwnItems[] = {
    {"Static", "模版标题:", IDC_STATIC, 7, 25, 36, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_COMMEND_TITLE, 46, 23, 149, 14, kCommendEdit, 0},
    {"Static", "窗体宽度:", IDC_STATIC, 7, 40, 36, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_COMMEND_FORMWIDTH, 45, 38, 56, 98, kCommendCombo, 0},
    {"Static", "图片尺寸:", IDC_STATIC, 7, 54, 36, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_COMMEND_PICSIZE, 45, 52, 56, 206, kCommendCombo, 0},
    {"Static", "", IDC_COMMEND_PERROW, 105, 55, 89, 8, WS_VISIBLE, 0},
    {"Button", "图片间隔参数", IDC_STATIC, 108, 66, 90, 55, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Static", "上", IDC_STATIC, 130, 78, 8, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_COMMEND_TOP, 139, 76, 37, 110, kCommendCombo, 0},
    {"Static", "左", IDC_STATIC, 113, 92, 8, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_COMMEND_LEFT, 122, 90, 30, 98, kCommendCombo, 0},
    {"Static", "右", IDC_STATIC, 154, 92, 8, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_COMMEND_RIGHT, 163, 90, 32, 97, kCommendCombo, 0},
    {"Static", "下", IDC_STATIC, 130, 109, 8, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_COMMEND_BOTTOM, 139, 107, 37, 80, kCommendCombo, 0},
    {"Button", "模板中显示宝贝标题", IDC_COMMEND_SHOWTITLE, 12, 68, 88, 10, kCommendCheck, 0},
    {"Button", "模板显示宝贝价格", IDC_COMMEND_SHOWPRICE, 12, 79, 80, 10, kCommendCheck, 0},
    {"Button", "不显示宝贝淘宝主图", IDC_COMMEND_HIDEMAIN, 12, 90, 88, 10, kCommendCheck, 0},
    {"Button", "同一宝贝多图连续排列", IDC_COMMEND_CONSECUTIVE, 12, 101, 96, 10, kCommendCheck, 0},
    {"Button", "启用插入图片过滤功能", IDC_COMMEND_FILTER, 12, 112, 96, 10, kCommendCheck, 0},
    {"Button", "插入外网图片名称过滤", IDC_STATIC, 12, 123, 186, 65, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Button", "插入不包含关键词的(默认为插入含有关键词)", IDC_COMMEND_KEEP_UNMATCHED, 18, 135, 173, 10, kCommendCheck, 0},
    {"Edit", "", IDC_COMMEND_KEYWORDS, 18, 147, 172, 28, ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | kCommendTabStop, 0},
    {"Static", "*半角逗号隔开多个关键词", IDC_STATIC, 19, 177, 93, 8, WS_VISIBLE, 0},
    {"ListBox", "", IDC_COMMEND_ITEMS, 7, 194, 194, 137, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | kCommendTabStop, 0},
};
constexpr auto kGoodsCommendModeAdvancedDlgItems =
    CommendTemplateItems(kAdvancedOwnItems, {"Static", "", IDC_COMMEND_EDITOR_PLACE, 206, 7, 295, 324, WS_VISIBLE, 0});
const DialogTemplate kGoodsCommendModeAdvancedDlgTemplate = {
    IDD_GOODS_COMMEND_MODE_ADVANCED,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | DS_SETFONT,
    0, 0, 0, 508, 356, "高级宝贝推荐模版", "MS Shell Dlg", 8, kGoodsCommendModeAdvancedDlgItems.data(),
    static_cast<int>(kGoodsCommendModeAdvancedDlgItems.size())};
REGISTER_DIALOG_TEMPLATE(kGoodsCommendModeAdvancedDlgTemplate);

// The spacing combos and their first selections (top 4, left 2, right 0, bottom 0).
struct Spacing {
  UINT id;
  int initial;
};
const Spacing kSpacings[] = {{IDC_COMMEND_TOP, 4}, {IDC_COMMEND_LEFT, 2}, {IDC_COMMEND_RIGHT, 0},
                             {IDC_COMMEND_BOTTOM, 0}};

int PictureWidth(int picSize) {
  switch (picSize) {
    case 0: return 80;
    case 2: return 220;
    case 3: return 310;
    default: return 160;
  }
}

// A substring test on whole GBK characters: a keyword never matches from a trail byte.
bool ContainsKeyword(const char* name, const char* keyword) {
  size_t n = strlen(keyword);
  if (n == 0) return true;
  for (const char* p = name; *p;) {
    if (strncmp(p, keyword, n) == 0) return true;
    p += (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ? 2 : 1;
  }
  return false;
}

bool MatchesAny(const char* name, const CStringArray& keywords) {
  for (INT_PTR i = 0; i < keywords.GetSize(); ++i)
    if (ContainsKeyword(name, keywords[i])) return true;
  return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CGoodsCommendModeAdvancedDlg, CGoodsCommendModeDlgBase)
  ON_CBN_SELCHANGE(IDC_COMMEND_PICSIZE, OnLayoutChange)
  ON_CBN_SELCHANGE(IDC_COMMEND_FORMWIDTH, OnLayoutChange)
  ON_CBN_SELCHANGE(IDC_COMMEND_LEFT, OnLayoutChange)
  ON_CBN_SELCHANGE(IDC_COMMEND_RIGHT, OnLayoutChange)
END_MESSAGE_MAP()

CGoodsCommendModeAdvancedDlg::CGoodsCommendModeAdvancedDlg(CWnd* parent)
    : CGoodsCommendModeDlgBase(IDD_GOODS_COMMEND_MODE_ADVANCED, parent) {}

std::vector<CommendItem> CGoodsCommendModeAdvancedDlg::GatherItems(const CArray<CGoodsNumIID>& items, int filterOn,
                                                                  LPCSTR keywords, int keepMatching,
                                                                  int hideMainPicture) {
  std::vector<CommendItem> result;
  CLocalDB* db = EditorLocalDB();
  if (!db) return result;
  CStringArray words;
  bool filter = filterOn && keywords && *keywords;
  if (filter) SplitString(',', keywords, words);
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    CGoodsInfo goods;
    if (!db->GetItemColumns(items[i], kCommendItemState, "detail_url,pic_path,price,title", &goods)) continue;
    CommendItem item{goods.price, goods.title, goods.detail_url, {}};
    if (!hideMainPicture && !goods.pic_path.IsEmpty()) item.pictures.push_back(goods.pic_path);
    CString sql;
    sql.Format("select name,pic_url,type from goodspic where num_iid='%lld' order by position asc;",
               static_cast<long long>(items[i].GetValue()));
    CppSQLite3Table rows = db->UserGetTable(sql);
    for (int r = 0; r < rows.NumRows(); ++r) {
      rows.SetRow(r);
      bool keep = !filter || (MatchesAny(rows.GetStringField(0), words) == (keepMatching != 0));
      if (keep) item.pictures.push_back(rows.GetStringField(1));
    }
    result.push_back(std::move(item));
  }
  return result;
}

CString CGoodsCommendModeAdvancedDlg::BuildHtml(const CArray<CGoodsNumIID>& items, LPCSTR modeId, LPCSTR title,
                                                int picSize, int showTitles, int showPrices, int consecutive,
                                                int filterOn, LPCSTR keywords, int keepMatching, int hideMainPicture,
                                                int wideForm, int left, int top, int right, int bottom) {
  const int width = PictureWidth(picSize);
  CString html, piece;
  piece.Format("<div style=\"margin:0 auto;width:%dpx;\" title=\"Zarvik网店管理宝贝推荐模板\">", wideForm ? 950 : 750);
  html = "<div title=\"" + CommendHtmlText(modeId) + "\">" + piece;
  if (title && *title) html += "<h3>" + CommendHtmlText(title) + "</h3>";
  html += "<ul style=\"display:inline;text-align:center;list-style-type: none;padding: 0;margin: 0;\">";
  CString entryStyle;
  entryStyle.Format("float:left;width:%dpx;padding: %dpx %dpx %dpx %dpx;", width, top, left, bottom, right);
  auto entry = [&](const CommendItem& item, const CString& picture) {
    CString url = CommendHtmlText(item.detail_url), pictureWidth;
    pictureWidth.Format("%d", width);
    html += "<li style=\"" + entryStyle + "\"><a style=\"float:left;\" href=\"" + url +
            "\" target=\"_blank\"><img style=\"width:" + pictureWidth + "px;\" src=\"" + CommendHtmlText(picture) +
            "\" /></a>";
    if (showTitles) html += "<a style=\"float:left;\" href=\"" + url + "\" target=\"_blank\">" + CommendHtmlText(item.title) + "</a>";
    if (showPrices) html += "<font color=\"#ff3300\">" + CommendHtmlText(item.price) + "元</font>";
    html += "</li>";
  };
  std::vector<CommendItem> gathered = GatherItems(items, filterOn, keywords, keepMatching, hideMainPicture);
  if (consecutive) {
    for (const CommendItem& item : gathered)
      for (const CString& picture : item.pictures) entry(item, picture);
  } else {
    // One picture of every item per pass, until a pass finds none left.
    for (size_t pass = 0;; ++pass) {
      bool any = false;
      for (const CommendItem& item : gathered) {
        if (pass >= item.pictures.size()) continue;
        entry(item, item.pictures[pass]);
        any = true;
      }
      if (!any) break;
    }
  }
  IItemEditorHost* host = GetItemEditorHost();
  html += "<li style=\"clear:both;text-align:right;padding-top:5px;\"><a style=\"font-size:12px;\" target=\"_blank\" "
          "href=\"" + CommendHtmlText(host ? host->GetHelpAddress() : CString()) + "\">本应用由Zarvik网店管理高级版创建</a></li>";
  html += "</ul><div style=\"clear:both;\"></div>";
  html += "</div></div>";
  return html;
}

void CGoodsCommendModeAdvancedDlg::InitLayoutControls() {
  m_wndFormWidth.SubclassDlgItem(IDC_COMMEND_FORMWIDTH, this);
  m_wndFormWidth.AddString("750px");
  m_wndFormWidth.AddString("950px");
  m_wndFormWidth.SetCurSel(0);
  for (int i = 0; i < 4; ++i) {
    CComboBox& combo = m_wndSpacing[i];
    combo.SubclassDlgItem(kSpacings[i].id, this);
    for (int px = 0; px <= 9; ++px) {
      CString text;
      text.Format("%dpx", px);
      combo.AddString(text);
    }
    combo.SetCurSel(kSpacings[i].initial);
  }
}

const char* CGoodsCommendModeAdvancedDlg::LoadColumnList() const {
  return "name,title,picsize,isviewgoodstitle,isviewgoodsprice,modehtml,goodsnumiids,isfilterkey,filterkeys,"
         "isviewpicofkey,iscontinueviewmulpic,formwidth,picleftwidth,picrightwidth,pictopwidth,picbottomwidth,"
         "isnotviewtbpic";
}

void CGoodsCommendModeAdvancedDlg::LoadLayoutColumns(CppSQLite3Table& row) {
  CheckDlgButton(IDC_COMMEND_FILTER, row.GetIntField(7) == 1 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(IDC_COMMEND_KEYWORDS, row.GetStringField(8));
  CheckDlgButton(IDC_COMMEND_KEEP_UNMATCHED, row.GetIntField(9) == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_COMMEND_CONSECUTIVE, row.GetIntField(10) == 1 ? BST_CHECKED : BST_UNCHECKED);
  SelectCombo(IDC_COMMEND_FORMWIDTH, row.GetIntField(11));
  SelectCombo(IDC_COMMEND_LEFT, row.GetIntField(12));
  SelectCombo(IDC_COMMEND_RIGHT, row.GetIntField(13));
  SelectCombo(IDC_COMMEND_TOP, row.GetIntField(14));
  SelectCombo(IDC_COMMEND_BOTTOM, row.GetIntField(15));
  CheckDlgButton(IDC_COMMEND_HIDEMAIN, row.GetIntField(16) == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CGoodsCommendModeAdvancedDlg::SaveLayoutColumns(Columns& columns) {
  columns.push_back({"isfilterkey", SqlNumber(Checked(IDC_COMMEND_FILTER))});
  columns.push_back({"filterkeys", SqlQuote(ControlText(IDC_COMMEND_KEYWORDS))});
  columns.push_back({"isviewpicofkey", SqlNumber(Checked(IDC_COMMEND_KEEP_UNMATCHED) ? 0 : 1)});
  columns.push_back({"iscontinueviewmulpic", SqlNumber(Checked(IDC_COMMEND_CONSECUTIVE))});
  columns.push_back({"formwidth", SqlNumber(ComboIndex(IDC_COMMEND_FORMWIDTH))});
  columns.push_back({"picleftwidth", SqlNumber(ComboIndex(IDC_COMMEND_LEFT))});
  columns.push_back({"picrightwidth", SqlNumber(ComboIndex(IDC_COMMEND_RIGHT))});
  columns.push_back({"pictopwidth", SqlNumber(ComboIndex(IDC_COMMEND_TOP))});
  columns.push_back({"picbottomwidth", SqlNumber(ComboIndex(IDC_COMMEND_BOTTOM))});
  columns.push_back({"isnotviewtbpic", SqlNumber(Checked(IDC_COMMEND_HIDEMAIN))});
}

CString CGoodsCommendModeAdvancedDlg::BuildHtmlFromControls(const CArray<CGoodsNumIID>& items) {
  return BuildHtml(items, m_strModeId, ControlText(IDC_COMMEND_TITLE), ComboIndex(IDC_COMMEND_PICSIZE),
                   Checked(IDC_COMMEND_SHOWTITLE), Checked(IDC_COMMEND_SHOWPRICE), Checked(IDC_COMMEND_CONSECUTIVE),
                   Checked(IDC_COMMEND_FILTER), ControlText(IDC_COMMEND_KEYWORDS),
                   Checked(IDC_COMMEND_KEEP_UNMATCHED) ? 0 : 1, Checked(IDC_COMMEND_HIDEMAIN),
                   ComboIndex(IDC_COMMEND_FORMWIDTH) == 1, ComboIndex(IDC_COMMEND_LEFT), ComboIndex(IDC_COMMEND_TOP),
                   ComboIndex(IDC_COMMEND_RIGHT), ComboIndex(IDC_COMMEND_BOTTOM));
}

CString CGoodsCommendModeAdvancedDlg::NewTemplateHtml() {
  return BuildHtml(m_items, m_strModeId, "宝贝推荐模板", 0, 0, 0, 0, 0, "", 1, 0, 0, 2, 4, 0, 0);
}

void CGoodsCommendModeAdvancedDlg::OnLayoutChange() {
  const int width = ComboIndex(IDC_COMMEND_FORMWIDTH) == 1 ? 950 : 750;
  const int picture = PictureWidth(ComboIndex(IDC_COMMEND_PICSIZE));
  CString text;
  text.Format("一排%d个图片", width / picture);
  SetDlgItemText(IDC_COMMEND_PERROW, text);
}
