#include "platform/ui/FontDialog.h"

#include <QtGui/QFontDatabase>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiText.h"

namespace {

const UINT kFontDialog = 1543;
const UINT kColorDialog = 1544;

const DialogItemTemplate kFontItems[] = {
    {"Static", "字体(&F):", -1, 7, 7, 98, 9, WS_VISIBLE | SS_LEFT, 0},
    {"ComboBox", "", CFontDialog::kFace, 7, 17, 98, 120, WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0},
    {"Static", "字形(&Y):", -1, 112, 7, 62, 9, WS_VISIBLE | SS_LEFT, 0},
    {"ComboBox", "", CFontDialog::kStyle, 112, 17, 62, 80, WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP, 0},
    {"Static", "大小(&S):", -1, 181, 7, 36, 9, WS_VISIBLE | SS_LEFT, 0},
    {"ComboBox", "", CFontDialog::kSize, 181, 17, 36, 120, WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0},
    {"Button", "效果", -1, 7, 38, 98, 52, WS_VISIBLE | BS_GROUPBOX, 0},
    {"Button", "删除线(&K)", CFontDialog::kStrikeOut, 13, 49, 80, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"Button", "下划线(&U)", CFontDialog::kUnderline, 13, 61, 80, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"Static", "颜色(&C):", -1, 13, 74, 30, 9, WS_VISIBLE | SS_LEFT, 0},
    {"ComboBox", "", CFontDialog::kColor, 43, 72, 56, 120, WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
    {"Button", "确定", IDOK, 112, 76, 50, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "取消", IDCANCEL, 167, 76, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
};
const DialogTemplate kFont = {kFontDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME, 0, 0, 0,
                              224, 96, "字体", "宋体", 9, kFontItems,
                              static_cast<int>(sizeof(kFontItems) / sizeof(kFontItems[0]))};
REGISTER_DIALOG_TEMPLATE(kFont);

const DialogItemTemplate kColorItems[] = {
    {"Static", "基本颜色(&B):", -1, 7, 9, 50, 9, WS_VISIBLE | SS_LEFT, 0},
    {"ComboBox", "", CColorDialog::kBasic, 60, 7, 80, 150, WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
    {"Static", "红(&R):", -1, 7, 28, 26, 9, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", CColorDialog::kRed, 34, 26, 24, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0},
    {"Static", "绿(&G):", -1, 62, 28, 26, 9, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", CColorDialog::kGreen, 89, 26, 24, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0},
    {"Static", "蓝(&U):", -1, 117, 28, 26, 9, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", CColorDialog::kBlue, 144, 26, 24, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0},
    {"Button", "确定", IDOK, 64, 48, 50, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "取消", IDCANCEL, 118, 48, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0},
};
const DialogTemplate kColor = {kColorDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME, 0, 0, 0,
                               176, 68, "颜色", "宋体", 9, kColorItems,
                               static_cast<int>(sizeof(kColorItems) / sizeof(kColorItems[0]))};
REGISTER_DIALOG_TEMPLATE(kColor);

const char* const kStyles[] = {"常规", "倾斜", "粗体", "粗偏斜体"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

int PointsFromHeight(LONG height) {
  int pixels = height < 0 ? -height : height;
  return (pixels * 72 + 48) / 96;
}

// A combo box of the dialog, spoken to by its messages.
struct Combo {
  Combo(CDialog* dialog, int id) : d(dialog), id(id) {}
  int AddString(LPCSTR s) const { return static_cast<int>(d->SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  void SetItemData(int i, DWORD_PTR v) const { d->SendDlgItemMessage(id, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(v)); }
  DWORD_PTR GetItemData(int i) const { return static_cast<DWORD_PTR>(d->SendDlgItemMessage(id, CB_GETITEMDATA, static_cast<WPARAM>(i))); }
  int GetCurSel() const { return static_cast<int>(d->SendDlgItemMessage(id, CB_GETCURSEL)); }
  void SetCurSel(int i) const { d->SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(i)); }
  CDialog* d;
  int id;
};

// Fills a combo with the basic colours (item data the colour) and selects the one given.
void FillColors(const Combo& combo, COLORREF selected) {
  for (const UiNamedColor& c : UiBasicColors()) {
    int i = combo.AddString(c.name);
    combo.SetItemData(i, c.color);
    if (c.color == selected) combo.SetCurSel(i);
  }
}

}  // namespace

const std::vector<UiNamedColor>& UiBasicColors() {
  static const std::vector<UiNamedColor> colors = {
      {"黑色", RGB(0, 0, 0)},         {"褐红色", RGB(128, 0, 0)},   {"绿色", RGB(0, 128, 0)},
      {"橄榄色", RGB(128, 128, 0)},   {"深蓝色", RGB(0, 0, 128)},   {"紫色", RGB(128, 0, 128)},
      {"深青色", RGB(0, 128, 128)},   {"灰色", RGB(128, 128, 128)}, {"银色", RGB(192, 192, 192)},
      {"红色", RGB(255, 0, 0)},       {"黄绿色", RGB(0, 255, 0)},   {"黄色", RGB(255, 255, 0)},
      {"蓝色", RGB(0, 0, 255)},       {"紫红色", RGB(255, 0, 255)}, {"水绿色", RGB(0, 255, 255)},
      {"白色", RGB(255, 255, 255)}};
  return colors;
}

int EnumFontFamilies(HDC, LPCSTR lpszFamily, FONTENUMPROC proc, LPARAM lParam) {
  if (!proc) return 0;
  QStringList families;
  UiGuiWait([&] { families = QFontDatabase::families(); });
  std::set<std::string> seen;
  int answer = 1;
  for (const QString& family : families) {
    CString name = UiGbk(family);
    if (name.IsEmpty() || name.GetLength() >= LF_FACESIZE || !seen.insert(name.GetString()).second) continue;
    if (lpszFamily && name.CompareNoCase(lpszFamily) != 0) continue;
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", name.GetString());
    TEXTMETRIC tm{};
    answer = proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
    if (!answer) break;
  }
  return answer;
}

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd)
    : CDialog(kFontDialog, pParentWnd) {
  if (lplfInitial) m_lf = *lplfInitial;
  else m_lf.lfHeight = -12;
  m_cf.Flags = dwFlags | (lplfInitial ? CF_INITTOLOGFONTSTRUCT : 0);
  m_cf.lpLogFont = &m_lf;
  m_cf.iPointSize = PointsFromHeight(m_lf.lfHeight) * 10;
}

INT_PTR CFontDialog::DoModal() {
  if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf) m_lf = *m_cf.lpLogFont;
  INT_PTR result = CDialog::DoModal();
  if (result == IDOK && m_cf.lpLogFont && m_cf.lpLogFont != &m_lf) *m_cf.lpLogFont = m_lf;
  return result;
}

BOOL CFontDialog::OnInitDialog() {
  Combo face(this, kFace);
  EnumFontFamilies(nullptr, nullptr, [](const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM combo) {
    reinterpret_cast<const Combo*>(combo)->AddString(lf->lfFaceName);
    return 1;
  }, reinterpret_cast<LPARAM>(&face));
  SetDlgItemText(kFace, m_lf.lfFaceName);
  Combo style(this, kStyle);
  for (const char* s : kStyles) style.AddString(s);
  style.SetCurSel((m_lf.lfWeight >= FW_BOLD ? 2 : 0) + (m_lf.lfItalic ? 1 : 0));
  Combo size(this, kSize);
  for (int points : kSizes) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", points);
    size.AddString(text);
  }
  SetDlgItemInt(kSize, static_cast<UINT>(m_cf.iPointSize / 10));
  CheckDlgButton(kStrikeOut, m_lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kUnderline, m_lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  FillColors(Combo(this, kColor), m_cf.rgbColors);
  // The effects belong to CF_EFFECTS only.
  for (int id : {static_cast<int>(kStrikeOut), static_cast<int>(kUnderline), static_cast<int>(kColor)}) {
    if (!(m_cf.Flags & CF_EFFECTS)) GetDlgItem(id)->EnableWindow(FALSE);
  }
  return TRUE;
}

void CFontDialog::OnOK() {
  CString face;
  GetDlgItemText(kFace, face);
  if (!face.IsEmpty()) std::snprintf(m_lf.lfFaceName, LF_FACESIZE, "%s", face.GetString());
  int style = Combo(this, kStyle).GetCurSel();
  if (style >= 0) {
    m_lf.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
    m_lf.lfItalic = (style % 2) ? 1 : 0;
  }
  CString sizeText;
  GetDlgItemText(kSize, sizeText);
  int points = std::atoi(sizeText);
  if (points > 0) {
    m_cf.iPointSize = points * 10;
    m_lf.lfHeight = -((points * 96 + 36) / 72);
  }
  if (m_cf.Flags & CF_EFFECTS) {
    m_lf.lfStrikeOut = IsDlgButtonChecked(kStrikeOut) == BST_CHECKED;
    m_lf.lfUnderline = IsDlgButtonChecked(kUnderline) == BST_CHECKED;
    Combo color(this, kColor);
    if (color.GetCurSel() >= 0) m_cf.rgbColors = static_cast<COLORREF>(color.GetItemData(color.GetCurSel()));
  }
  CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CColorDialog, CDialog)
  ON_CBN_SELCHANGE(CColorDialog::kBasic, OnBasicChange)
END_MESSAGE_MAP()

CColorDialog::CColorDialog(COLORREF clrInit, DWORD, CWnd* pParentWnd) : CDialog(kColorDialog, pParentWnd), m_color(clrInit) {}

BOOL CColorDialog::OnInitDialog() {
  FillColors(Combo(this, kBasic), m_color);
  SetDlgItemInt(kRed, GetRValue(m_color));
  SetDlgItemInt(kGreen, GetGValue(m_color));
  SetDlgItemInt(kBlue, GetBValue(m_color));
  return TRUE;
}

void CColorDialog::OnBasicChange() {
  Combo basic(this, kBasic);
  if (basic.GetCurSel() < 0) return;
  auto c = static_cast<COLORREF>(basic.GetItemData(basic.GetCurSel()));
  SetDlgItemInt(kRed, GetRValue(c));
  SetDlgItemInt(kGreen, GetGValue(c));
  SetDlgItemInt(kBlue, GetBValue(c));
}

void CColorDialog::OnOK() {
  auto part = [this](int id) { return static_cast<BYTE>(std::min<UINT>(GetDlgItemInt(id, nullptr, FALSE), 255)); };
  m_color = RGB(part(kRed), part(kGreen), part(kBlue));
  CDialog::OnOK();
}
