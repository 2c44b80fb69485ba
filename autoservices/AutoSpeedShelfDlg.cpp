/*
 * Edits the fast relist's settings row and its set of items. OnInitDialog loads the settings into
 * the controls and starts a short timer whose tick fills the list. A new item choice rewrites the
 * set in the database at once and starts the timer again, so "取消" does not bring the old set back.
 * OnOK writes only the settings.
 */
#include "autoservices/AutoSpeedShelfDlg.h"

#include "autoservices/AutoServiceTables.h"
#include "foundation/TextList.h"
#include "platform/ui/DialogTemplate.h"

namespace {

const DWORD kSpeedShelfEdit = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
const DWORD kSpeedShelfDropDown = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;

// WS_GROUP on the first radio button opens their group and on the channel box ends it, so checking
// one button clears the other.
const DialogItemTemplate kSpeedShelfItems[] = {
    {"Button", "单个宝贝先执行上架，再执行下架后，下一个宝贝继续同样操作", IDC_SPEED_SHELF_SINGLE, 10, 8, 320, 10,
     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "先所有宝贝执行上架(下架)，再所有宝贝执行下架(上架)", IDC_SPEED_SHELF_ALTERNATING, 10, 22, 320, 10,
     BS_AUTORADIOBUTTON | WS_VISIBLE, 0},
    {"Static", "通道选择：", -1, 10, 40, 44, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_SPEED_SHELF_CHANNEL, 56, 38, 80, 60, kSpeedShelfDropDown | WS_GROUP, 0},
    {"Static", "每个宝贝执行任务后，延时", -1, 10, 58, 100, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_SPEED_SHELF_SINGLE_WAIT, 112, 56, 40, 12, kSpeedShelfEdit, 0},
    {"Static", "秒", -1, 156, 58, 12, 8, WS_VISIBLE, 0},
    {"Static", "所有宝贝执行完任务后，延时", -1, 10, 76, 106, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_SPEED_SHELF_CYCLE_WAIT, 118, 74, 40, 12, kSpeedShelfEdit, 0},
    {"Static", "秒后，执行下一轮上下架任务", -1, 162, 76, 120, 8, WS_VISIBLE, 0},
    {"Static", "选择执行任务的宝贝：", -1, 10, 94, 84, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_SPEED_SHELF_ITEMS, 96, 92, 100, 60, kSpeedShelfDropDown, 0},
    {WC_LISTVIEW, "", IDC_SPEED_SHELF_LIST, 7, 110, 326, 112, LVS_REPORT | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "保存配置", IDOK, 228, 228, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 283, 228, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kSpeedShelfTemplate = {
    IDD_SPEED_SHELF_SETTINGS, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 340, 249,
    "急速上下架", "MS Shell Dlg", 9, kSpeedShelfItems,
    static_cast<int>(sizeof kSpeedShelfItems / sizeof kSpeedShelfItems[0])};
REGISTER_DIALOG_TEMPLATE(kSpeedShelfTemplate);

// In milliseconds; OnInitDialog returns before the list is read.
constexpr UINT kSpeedShelfFillDelay = 200;

// The items of a choice are copied from the items table by their item_state band.
void CopySpeedShelfItems(int low, int high) {
  // Both bounds belong to the band. The title is copied as stored, in the Base64 form that
  // FillGoodsList decodes.
  CString sql;
  sql.Format("insert into autoshelfgoods (num_iid,title,item_state,num) select num_iid,title,item_state,num from items "
             "where item_state>=%d and item_state<=%d;",
             low, high);
  AutoServiceExec(sql);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAutoSpeedShelfDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_SPEED_SHELF_ITEMS, OnGoodsChoice)
  ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CAutoSpeedShelfDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // These values hold when the table has no row. In a row, a NULL field counts as 0, so the
  // channel type is then 0 and not 2.
  int shelfType = 0, apiType = 2, singleWait = 0, cycleWait = 0, itemState = 0;
  CppSQLite3Table config = AutoServiceTable("select * from autoshelfconfig;");
  if (config.NumRows() > 0) {
    config.SetRow(0);
    shelfType = config.GetIntFieldByName("shelftype", 0);
    apiType = config.GetIntFieldByName("apitype", 0);
    singleWait = config.GetIntFieldByName("sleeptimeofsingle", 0);
    cycleWait = config.GetIntFieldByName("sleeptime", 0);
    itemState = config.GetIntFieldByName("itemstate", 0);
  }
  CheckDlgButton(shelfType == 0 ? IDC_SPEED_SHELF_SINGLE : IDC_SPEED_SHELF_ALTERNATING, BST_CHECKED);
  m_wndChannel.SubclassDlgItem(IDC_SPEED_SHELF_CHANNEL, this);
  m_wndChannel.AddString("标准通道");
  m_wndChannel.AddString("第二通道");
  // The index is the stored type less one: 2 selects index 1, "第二通道", while 0 and 1 both select
  // the first. OnOK adds the one back.
  m_wndChannel.SetCurSel(apiType <= 1 ? 0 : apiType - 1);
  SetDlgItemInt(IDC_SPEED_SHELF_SINGLE_WAIT, static_cast<UINT>(singleWait), TRUE);
  SetDlgItemInt(IDC_SPEED_SHELF_CYCLE_WAIT, static_cast<UINT>(cycleWait), TRUE);
  m_wndItems.SubclassDlgItem(IDC_SPEED_SHELF_ITEMS, this);
  for (const char* choice : {"未选择", "线上在售全部宝贝", "线上仓库全部宝贝"}) m_wndItems.AddString(choice);
  // Setting the selection from code sends no CBN_SELCHANGE, so showing the stored choice does not
  // rewrite the set.
  m_wndItems.SetCurSel(itemState);
  m_wndGoods.SubclassDlgItem(IDC_SPEED_SHELF_LIST, this);
  m_wndGoods.InsertColumn(0, "序号", LVCFMT_LEFT, 80);
  m_wndGoods.InsertColumn(1, "宝贝ID", LVCFMT_LEFT, 120);
  m_wndGoods.InsertColumn(2, "宝贝标题", LVCFMT_LEFT, 300);
  SetTimer(SPEED_SHELF_FILL_TIMER, kSpeedShelfFillDelay, nullptr);
  return TRUE;
}

void CAutoSpeedShelfDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == SPEED_SHELF_FILL_TIMER)
    FillGoodsList();
  else
    CDialog::OnTimer(nIDEvent);
}

void CAutoSpeedShelfDlg::FillGoodsList() {
  // A window timer repeats until it is killed, so this makes each fill happen once.
  KillTimer(SPEED_SHELF_FILL_TIMER);
  m_wndGoods.DeleteAllItems();
  CppSQLite3Table rows = AutoServiceTable("select * from autoshelfgoods order by id;");
  for (int row = 0; row < rows.NumRows(); ++row) {
    rows.SetRow(row);
    CString number;
    // The number shown is the position in the list, counted from 1, not the row's id in the table.
    number.Format("%d", row + 1);
    const int at = m_wndGoods.InsertItem(row, number);
    if (at < 0) break;
    m_wndGoods.SetItemText(at, 1, rows.GetStringFieldByName("num_iid", ""));
    m_wndGoods.SetItemText(at, 2, Base64DecodeString(rows.GetStringFieldByName("title", "")));
  }
}

void CAutoSpeedShelfDlg::OnGoodsChoice() {
  const int choice = m_wndItems.GetCurSel();
  // Choice 0 just empties the set; 1 and 2 empty it before they fill it, so no items of the former
  // choice remain. No selection (-1) leaves the set alone.
  if (choice >= 0 && choice <= 2) AutoServiceExec("delete from autoshelfgoods;");
  // The bands do not overlap: an item in state 8192 comes with choice 1, one in state 16 with
  // choice 2. The frame's OnSaleAtHome uses the same limits, 16 and 4080, to decide whether an
  // item is owed a listing.
  if (choice == 1) CopySpeedShelfItems(4096, 16384);
  if (choice == 2) CopySpeedShelfItems(16, 4080);
  // Setting a timer that is still pending restarts it, so quick changes lead to one refill, 200 ms
  // after the last.
  SetTimer(SPEED_SHELF_FILL_TIMER, kSpeedShelfFillDelay, nullptr);
}

void CAutoSpeedShelfDlg::OnOK() {
  CString sql;
  // With curshelfstate 0, LoadConfig derives the first direction from itemstate: 1 gives state 2,
  // which delists first, and 2 gives state 1, which lists first. An empty wait field is read as 0.
  sql.Format("update autoshelfconfig set shelftype=%d, apitype=%d, sleeptimeofsingle=%d, sleeptime=%d, itemstate=%d, "
             "curshelfstate=0 where id=1;",
             IsDlgButtonChecked(IDC_SPEED_SHELF_SINGLE) ? 0 : 1, m_wndChannel.GetCurSel() + 1,
             static_cast<int>(GetDlgItemInt(IDC_SPEED_SHELF_SINGLE_WAIT, nullptr, TRUE)),
             static_cast<int>(GetDlgItemInt(IDC_SPEED_SHELF_CYCLE_WAIT, nullptr, TRUE)), m_wndItems.GetCurSel());
  // The frame reads this row when the service starts, so a running service goes on with the
  // settings it has loaded.
  AutoServiceExec(sql);
  EndDialog(IDOK);
}
