#include "itemlists/DownloadStatesDlg.h"

#include "itemlists/ItemCategoryDlg.h"
#include "itemlists/ItemListsHost.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/MessageBox.h"
#include "store/windows/CatsTreeCtrl.h"

#include <cstdlib>

namespace {

const DWORD kVisible = WS_VISIBLE | WS_TABSTOP;

// The states of the tree: text, parent's row (-1: a root), value.
struct StateNode {
  const char* text;
  int parent;
  int value;
};
const StateNode kStates[] = {
    {"线上仓库", -1, 4080}, {"我下架的", 0, 128},   {"定时上架的", 0, 256}, {"从未上架的", 0, 512},
    {"全部卖完的", -1, 1024}, {"违规下架的", -1, 2048}, {"线上在售", -1, 8192},
};

CString FormatTime(const SYSTEMTIME& date, const SYSTEMTIME& time) {
  CString text;
  text.Format("%04d-%02d-%02d %02d:%02d:%02d", date.wYear, date.wMonth, date.wDay, time.wHour, time.wMinute,
              time.wSecond);
  return text;
}

}  // namespace

const DialogItemTemplate CDownloadStatesDlg::kFilterItems[14] = {
    {"Button", "高级选项设置", IDC_DOWNLOAD_FILTER_GROUP, 7, 156, 346, 84, BS_GROUPBOX, 0},
    {"Static", "宝贝标题关键字:", -1, 15, 172, 68, 10, WS_VISIBLE, 0},
    {"Edit", "", IDC_DOWNLOAD_KEYWORD, 85, 170, 230, 12, kVisible | WS_BORDER | ES_AUTOHSCROLL, 0},
    {"Button", "选择宝贝的时间范围:从", IDC_DOWNLOAD_USE_DATES, 15, 187, 95, 10, kVisible | BS_AUTOCHECKBOX, 0},
    {"SysDateTimePick32", "", IDC_DOWNLOAD_FROM_DATE, 112, 186, 58, 12, kVisible | DTS_SHORTDATEFORMAT, 0},
    {"SysDateTimePick32", "", IDC_DOWNLOAD_FROM_TIME, 172, 186, 50, 12, kVisible | DTS_TIMEFORMAT, 0},
    {"Static", "到", -1, 226, 188, 10, 10, WS_VISIBLE, 0},
    {"SysDateTimePick32", "", IDC_DOWNLOAD_TO_DATE, 238, 186, 58, 12, kVisible | DTS_SHORTDATEFORMAT, 0},
    {"SysDateTimePick32", "", IDC_DOWNLOAD_TO_TIME, 298, 186, 50, 12, kVisible | DTS_TIMEFORMAT, 0},
    {"Static", "店内分类:", -1, 15, 205, 68, 10, WS_VISIBLE, 0},
    {"Edit", "", IDC_DOWNLOAD_SELLER_CATS, 85, 203, 230, 12, kVisible | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0},
    {"Button", ">>>", IDC_DOWNLOAD_PICK_SELLER_CATS, 318, 203, 30, 12, kVisible, 0},
    {"Static", "宝贝类目:", -1, 15, 221, 68, 10, WS_VISIBLE, 0},
    {"Edit", "", IDC_DOWNLOAD_CATEGORY, 85, 219, 230, 12, kVisible | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0},
};

std::vector<DialogItemTemplate> CDownloadStatesDlg::WithFilterItems(const DialogItemTemplate* own, int count) {
  std::vector<DialogItemTemplate> items(own, own + count);
  items.insert(items.end(), std::begin(kFilterItems), std::end(kFilterItems));
  items.push_back({"Button", ">>>", IDC_DOWNLOAD_PICK_CATEGORY, 318, 219, 30, 12, kVisible, 0});
  return items;
}

BEGIN_MESSAGE_MAP(CDownloadStatesDlg, CDialog)
  ON_BN_CLICKED(IDC_DOWNLOAD_FILTER_TOGGLE, OnToggleFilters)
  ON_BN_CLICKED(IDC_DOWNLOAD_PICK_SELLER_CATS, OnPickSellerCats)
  ON_BN_CLICKED(IDC_DOWNLOAD_PICK_CATEGORY, OnPickCategory)
  ON_MESSAGE(WM_TREE_CHECKBOX_CLICKED, OnTreeCheck)
END_MESSAGE_MAP()

CDownloadStatesDlg::CDownloadStatesDlg(UINT idd, CWnd* parent) : CDialog(idd, parent) {}

BOOL CDownloadStatesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  SYSTEMTIME now;
  GetLocalTime(&now);
  m_fromDate = m_toDate = m_fromTime = m_toTime = now;
  const int pickers[] = {IDC_DOWNLOAD_FROM_DATE, IDC_DOWNLOAD_FROM_TIME, IDC_DOWNLOAD_TO_DATE, IDC_DOWNLOAD_TO_TIME};
  for (int id : pickers)
    if (CWnd* picker = GetDlgItem(id)) picker->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&now));
  m_tree.SubclassDlgItem(IDC_DOWNLOAD_STATE_TREE, this);
  // The check boxes show only once the style was switched off and on again.
  m_tree.ModifyStyle(TVS_CHECKBOXES, 0);
  m_tree.ModifyStyle(0, TVS_CHECKBOXES);
  HTREEITEM items[sizeof(kStates) / sizeof(kStates[0])] = {};
  for (size_t i = 0; i < sizeof(kStates) / sizeof(kStates[0]); ++i) {
    const StateNode& s = kStates[i];
    items[i] = m_tree.InsertItem(s.text, s.parent < 0 ? TVI_ROOT : items[s.parent]);
    m_tree.SetItemData(items[i], DWORD_PTR(s.value));
    m_tree.SetCheck(items[i], TRUE);
  }
  m_tree.Expand(items[0], TVE_EXPAND);
  CRect client, window;
  GetClientRect(&client);
  GetWindowRect(&window);
  m_nClientWidth = client.Width();
  m_nWindowWidth = window.Width();
  SetDlgItemText(IDC_DOWNLOAD_FILTER_TOGGLE, "更多筛选条件");
  FitHeightTo(IDC_DOWNLOAD_FILTER_TOGGLE);
  if (CWnd* group = GetDlgItem(IDC_DOWNLOAD_FILTER_GROUP)) group->ShowWindow(SW_HIDE);
  return TRUE;
}

// The dialog ends 40 pixels below the control's bottom edge; the width stays.
void CDownloadStatesDlg::FitHeightTo(int controlId) {
  CWnd* control = GetDlgItem(controlId);
  if (!control) return;
  CRect rect;
  control->GetWindowRect(&rect);
  ScreenToClient(&rect);
  SetWindowPos(nullptr, 0, 0, m_nWindowWidth, rect.bottom + 40, SWP_NOMOVE | SWP_NOZORDER);
}

void CDownloadStatesDlg::OnToggleFilters() {
  CString caption;
  GetDlgItemText(IDC_DOWNLOAD_FILTER_TOGGLE, caption);
  CWnd* group = GetDlgItem(IDC_DOWNLOAD_FILTER_GROUP);
  if (caption == "更多筛选条件") {
    FitHeightTo(IDC_DOWNLOAD_FILTER_GROUP);
    if (group) group->ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_DOWNLOAD_FILTER_TOGGLE, "精简筛选条件");
  } else {
    FitHeightTo(IDC_DOWNLOAD_FILTER_TOGGLE);
    if (group) group->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_DOWNLOAD_FILTER_TOGGLE, "更多筛选条件");
  }
}

// A checked banner checks the warehouse; the warehouse gives its check to every banner.
LRESULT CDownloadStatesDlg::OnTreeCheck(WPARAM, LPARAM lParam) {
  auto item = reinterpret_cast<HTREEITEM>(lParam);
  if (!item) return 0;
  m_tree.SelectItem(item);
  const int value = int(m_tree.GetItemData(item));
  const BOOL checked = m_tree.GetCheck(item);
  if (value >= 32 && value <= 512) {
    if (checked) m_tree.SetCheck(m_tree.GetParentItem(item), TRUE);
  } else if (value == 4080) {
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
      m_tree.SetCheck(child, checked);
  }
  return 0;
}

void CDownloadStatesDlg::OnPickSellerCats() {
  IItemListsHost* host = GetItemListsHost();
  CWnd* button = GetDlgItem(IDC_DOWNLOAD_PICK_SELLER_CATS);
  if (!host || !button) return;
  CRect anchor;
  button->GetWindowRect(&anchor);
  CString cids = m_strSellerCids;
  if (host->PickSellerCats(this, anchor, cids) != IDOK) return;
  m_strSellerCids = cids;
  ShowSellerCatNames();
}

void CDownloadStatesDlg::ShowSellerCatNames() {
  IItemListsHost* host = GetItemListsHost();
  CString names;
  CString rest = m_strSellerCids + ",";
  for (int comma; (comma = rest.Find(',')) >= 0; rest = rest.Mid(comma + 1)) {
    CString cid = rest.Left(comma);
    cid.Trim();
    if (cid.IsEmpty()) continue;
    if (!names.IsEmpty()) names += ",";
    if (host) names += host->LookupSellerCatName(cid);
  }
  SetDlgItemText(IDC_DOWNLOAD_SELLER_CATS, names);
}

// A category without a known name shows its id, so the edit never names another category.
void CDownloadStatesDlg::OnPickCategory() {
  IItemListsHost* host = GetItemListsHost();
  CWnd* button = GetDlgItem(IDC_DOWNLOAD_PICK_CATEGORY);
  CCatsTreeCtrl* tree = host ? host->GetCategoryTree() : nullptr;
  if (!button || !tree) return;
  CItemCategoryDlg picker(tree, 1, this);
  if (!m_strCid.IsEmpty()) picker.SetSelectedCid(atoi(m_strCid));
  CRect anchor;
  button->GetWindowRect(&anchor);
  POINT at = host->FitPopupToScreen(anchor, picker.GetWidth(), picker.GetHeight());
  picker.SetPosition(at.x, at.y);
  const CCatTreeItemData* chosen = picker.DoModal() == IDOK ? tree->GetSelectedCategory() : nullptr;
  if (!chosen) {
    m_strCid.Empty();
    SetDlgItemText(IDC_DOWNLOAD_CATEGORY, "");
    return;
  }
  m_strCid.Format("%u", unsigned(chosen->cid));
  CString name = host->LookupCategoryName(DWORD(chosen->cid));
  SetDlgItemText(IDC_DOWNLOAD_CATEGORY, name.IsEmpty() ? m_strCid : name);
}

int CDownloadStatesDlg::ReadStateBits() {
  m_nStateBits = 0;
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) {
    if (!m_tree.GetCheck(root)) continue;
    const int value = int(m_tree.GetItemData(root));
    if (value != 4080) {
      m_nStateBits |= value;
      continue;
    }
    for (HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child))
      if (m_tree.GetCheck(child)) m_nStateBits |= int(m_tree.GetItemData(child));
  }
  return m_nStateBits;
}

void CDownloadStatesDlg::ReadFilters() {
  GetDlgItemText(IDC_DOWNLOAD_KEYWORD, m_strKeyword);
  m_nUseDates = IsDlgButtonChecked(IDC_DOWNLOAD_USE_DATES) == BST_CHECKED ? 1 : 0;
  if (!m_nUseDates) return;
  struct {
    int id;
    SYSTEMTIME* value;
  } pickers[] = {{IDC_DOWNLOAD_FROM_DATE, &m_fromDate},
                 {IDC_DOWNLOAD_FROM_TIME, &m_fromTime},
                 {IDC_DOWNLOAD_TO_DATE, &m_toDate},
                 {IDC_DOWNLOAD_TO_TIME, &m_toTime}};
  for (auto& p : pickers)
    if (CWnd* picker = GetDlgItem(p.id)) picker->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(p.value));
  m_strStartTime = FormatTime(m_fromDate, m_fromTime);
  m_strEndTime = FormatTime(m_toDate, m_toTime);
}
