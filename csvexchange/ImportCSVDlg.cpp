#include "csvexchange/ImportCSVDlg.h"

#include <utility>

#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr DWORD kImportDlgRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kImportDlgCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kImportDlgPush = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kImportDlgList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;

const DialogItemTemplate kImportCSVDlgItems[] = {
    {"Static", "导入csv文件路径:", IDC_STATIC, 7, 10, 64, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_IMPORTCSV_PATH, 72, 7, 320, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "加载文件", IDC_IMPORTCSV_BROWSE, 396, 7, 57, 14, kImportDlgPush, 0},
    {"Static", "", IDC_IMPORTCSV_GRIDPLACE, 7, 26, 180, 224, SS_LEFT, 0},
    {"Button", "新增操作：作为新增记录添加到本地商品【满足过滤条件的记录将不导入】", IDC_IMPORTCSV_ADD, 194, 26, 259, 10,
     kImportDlgRadio | WS_GROUP, 0},
    {"Button", "过滤线上仓库、线上在售已存在的商品", IDC_IMPORTCSV_FILTER_ONLINE, 206, 40, 247, 10, kImportDlgCheck, 0},
    {"Button", "过滤本地商品已存在的商品", IDC_IMPORTCSV_FILTER_LOCAL, 206, 53, 247, 10, kImportDlgCheck, 0},
    {"Static", "过滤已存在商品的关键字段：", IDC_IMPORTCSV_ADD_KEY_LABEL, 206, 68, 110, 8, SS_LEFT | WS_VISIBLE, 0},
    {"ComboBox", "", IDC_IMPORTCSV_ADD_KEY, 318, 66, 80, 80, kImportDlgList, 0},
    {"Button", "修改操作：修改线上仓库、线上在售已存在商品【只导入满足过滤条件的记录】", IDC_IMPORTCSV_MODIFY, 194, 86,
     259, 10, kImportDlgRadio, 0},
    {"Static", "作为比较已存在商品的关键字段：", IDC_IMPORTCSV_MODIFY_KEY_LABEL, 206, 101, 110, 8, SS_LEFT | WS_VISIBLE, 0},
    {"ComboBox", "", IDC_IMPORTCSV_MODIFY_KEY, 318, 99, 80, 80, kImportDlgList, 0},
    {"Button", "修改本地商品列表中已存在商品(过滤本地商品记录)", IDC_IMPORTCSV_MODIFY_LOCAL, 206, 116, 247, 10, kImportDlgCheck,
     0},
    {"Button", "导入配置", IDC_IMPORTCSV_LOADCONFIG, 206, 134, 50, 14, kImportDlgPush | WS_GROUP, 0},
    {"Button", "保存配置", IDC_IMPORTCSV_SAVECONFIG, 260, 134, 50, 14, kImportDlgPush, 0},
    {"Button", "开始导入", IDOK, 403, 134, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {RICHEDIT_CLASS, "", IDC_IMPORTCSV_LOG, 194, 154, 259, 96,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_VISIBLE, 0},
};
const DialogTemplate kImportCSVDlgTemplate = {
    IDD_IMPORTCSVDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 460, 257,
    "导入自定义CSV文件", "MS Shell Dlg", 9, kImportCSVDlgItems,
    sizeof kImportCSVDlgItems / sizeof kImportCSVDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kImportCSVDlgTemplate);

constexpr ULONG_PTR kImportJob = 1;
const char kImportConfigFilter[] = "xml文件(*.xml)|*.xml|所有文件(*.*)|*.*||";
const char kImportNoCsvData[] = "导入CSV文件没有数据，请检查你的CSV文件是否合法";
// Each named header column is a row of the mapping grid, chosen by hand: a header wider than
// this is no layout a seller maps, and its grid would hold the dialog for minutes.
constexpr size_t kMaxImportColumns = 1000;
const char kImportTooManyColumns[] = "导入CSV文件的表头列数超过%d列，不能导入，请检查你的CSV文件是否合法";

void FillImportKeyList(CComboBox& combo) {
  const char* names[] = {"宝贝ID", "宝贝名称", "商家编码"};
  for (int i = 0; i < 3; ++i) combo.SetItemData(combo.AddString(names[i]), DWORD_PTR(i + 1));
  combo.SetCurSel(0);
}

// The target field a key is matched by: 宝贝ID, 宝贝名称, 商家编码.
int ImportKeyTargetField(int key) { return key == 1 ? 20 : key == 2 ? 1 : 19; }

}  // namespace

BEGIN_MESSAGE_MAP(CImportCSVDlg, CDialog)
  ON_BN_CLICKED(IDC_IMPORTCSV_BROWSE, OnBrowse)
  ON_BN_CLICKED(IDC_IMPORTCSV_ADD, OnAddMode)
  ON_BN_CLICKED(IDC_IMPORTCSV_MODIFY, OnModifyMode)
  ON_BN_CLICKED(IDC_IMPORTCSV_LOADCONFIG, OnLoadConfig)
  ON_BN_CLICKED(IDC_IMPORTCSV_SAVECONFIG, OnSaveConfig)
END_MESSAGE_MAP()

CImportCSVDlg::CImportCSVDlg(CWnd* pParent) : CDialog(IDD_IMPORTCSVDLG, pParent) {}

CImportCSVDlg::~CImportCSVDlg() {
  // The worker goes before the rows, the mapping and the event it uses.
  Stop();
  if (m_hStopEvent) CloseHandle(m_hStopEvent);
}

BOOL CImportCSVDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckRadioButton(IDC_IMPORTCSV_ADD, IDC_IMPORTCSV_MODIFY, IDC_IMPORTCSV_ADD);
  for (int id : {IDC_IMPORTCSV_FILTER_ONLINE, IDC_IMPORTCSV_FILTER_LOCAL, IDC_IMPORTCSV_MODIFY_LOCAL})
    CheckDlgButton(id, BST_UNCHECKED);
  m_addKey.SubclassDlgItem(IDC_IMPORTCSV_ADD_KEY, this);
  m_modifyKey.SubclassDlgItem(IDC_IMPORTCSV_MODIFY_KEY, this);
  FillImportKeyList(m_addKey);
  FillImportKeyList(m_modifyKey);
  for (int id : {IDC_IMPORTCSV_MODIFY_LOCAL, IDC_IMPORTCSV_MODIFY_KEY, IDC_IMPORTCSV_MODIFY_KEY_LABEL, int(IDOK),
                 IDC_IMPORTCSV_LOADCONFIG, IDC_IMPORTCSV_SAVECONFIG})
    GetDlgItem(id)->EnableWindow(FALSE);
  CWnd* place = GetDlgItem(IDC_IMPORTCSV_GRIDPLACE);
  CRect rect;
  place->GetWindowRect(&rect);
  ScreenToClient(&rect);
  m_grid.Create(rect, this, IDC_IMPORTCSV_GRID);
  m_grid.ShowHelp(FALSE);
  m_grid.ResetItems();
  place->ShowWindow(SW_HIDE);
  m_log.SubclassDlgItem(IDC_IMPORTCSV_LOG, this);
  m_log.LimitText(0x7FFFFFFE);  // a line per row: the largest limit (0 would be a rich edit's 64K)
  Start();
  if (!m_hStopEvent) m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  return TRUE;
}

void CImportCSVDlg::EnableModeControls(bool add) {
  for (int id : {IDC_IMPORTCSV_FILTER_ONLINE, IDC_IMPORTCSV_FILTER_LOCAL, IDC_IMPORTCSV_ADD_KEY, IDC_IMPORTCSV_ADD_KEY_LABEL})
    GetDlgItem(id)->EnableWindow(add);
  for (int id : {IDC_IMPORTCSV_MODIFY_LOCAL, IDC_IMPORTCSV_MODIFY_KEY, IDC_IMPORTCSV_MODIFY_KEY_LABEL})
    GetDlgItem(id)->EnableWindow(!add);
}

void CImportCSVDlg::OnAddMode() { EnableModeControls(true); }
void CImportCSVDlg::OnModifyMode() { EnableModeControls(false); }

void CImportCSVDlg::OnBrowse() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "csv文件(*.csv)|*.csv|所有文件(*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "打开csv文件";
  if (dialog.DoModal() != IDOK) return;
  SetDlgItemText(IDC_IMPORTCSV_PATH, dialog.GetPathName());
  if (!LoadCsvFile()) return;
  for (int id : {int(IDOK), IDC_IMPORTCSV_LOADCONFIG, IDC_IMPORTCSV_SAVECONFIG}) GetDlgItem(id)->EnableWindow(TRUE);
}

int CImportCSVDlg::LoadCsvFile() {
  m_grid.ResetItems();
  CString path;
  GetDlgItemText(IDC_IMPORTCSV_PATH, path);
  if (path.IsEmpty()) {
    AfxMessageBox("请输入导入CSV文件的路径", MB_ICONINFORMATION);
    return 0;
  }
  Clear();
  if (!Load(path)) {
    AfxMessageBox("导入CSV文件出错，请检查你的CSV文件是否合法", MB_ICONINFORMATION);
    return 0;
  }
  if (m_rows.empty()) {
    AfxMessageBox(kImportNoCsvData, MB_ICONINFORMATION);
    return 0;
  }
  for (size_t r = 0; r < m_rows.size(); ++r) {
    const Row row = m_rows[r];  // cells are found in the file's text when asked
    if (row.empty()) {
      AfxMessageBox(kImportNoCsvData, MB_ICONINFORMATION);
      return 0;
    }
    if (row[0] == "version 1.00" || row[0] == "title") continue;
    if (!AddHeaderColumns(row)) return 0;
    break;
  }
  m_grid.Refresh();
  m_strCsvPath = path;
  return 1;
}

int CImportCSVDlg::AddHeaderColumns(const Row& row) {
  // Empty header cells map nothing: only the named ones count.
  std::vector<std::pair<int, CString>> named;
  for (size_t i = 0, n = row.size(); i < n; ++i) {
    CString caption = row[i];
    if (caption.IsEmpty()) continue;
    if (named.size() == kMaxImportColumns) {
      CString text;
      text.Format(kImportTooManyColumns, int(kMaxImportColumns));
      AfxMessageBox(text, MB_ICONINFORMATION);
      return 0;
    }
    named.emplace_back(int(i), caption);
  }
  for (const auto& [column, caption] : named) m_grid.AddColumnItem(column, caption);
  return 1;
}

void CImportCSVDlg::AppendLog(LPCSTR text) {
  HWND log = ::GetDlgItem(m_hWnd, IDC_IMPORTCSV_LOG);
  if (!log) return;
  // Positions past the text mean its end: no need to measure a long log before each line.
  ::SendMessage(log, EM_SETSEL, WPARAM(0x7FFFFFFF), LPARAM(0x7FFFFFFF));
  ::SendMessage(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text ? text : ""));
}

int CImportCSVDlg::SelectedKey(CComboBox& list) {
  int selected = list.GetCurSel();
  return selected < 0 ? 1 : int(list.GetItemData(selected));
}

void CImportCSVDlg::OnOK() { OnStart(); }

void CImportCSVDlg::OnStart() {
  if (m_nRunState != 0) {
    SetEvent(m_hStopEvent);
    return;
  }
  m_nMode = IsDlgButtonChecked(IDC_IMPORTCSV_ADD) ? 1 : 2;
  m_mapping.clear();
  if (m_grid.GetMapping(m_mapping) == 0) {
    AfxMessageBox("导入的csv文件不合法", MB_ICONINFORMATION);
    return;
  }
  bool keyUsed = true;
  if (m_nMode == 1) {
    m_bOnlineFilter = IsDlgButtonChecked(IDC_IMPORTCSV_FILTER_ONLINE) == BST_CHECKED;
    m_bLocalFilter = IsDlgButtonChecked(IDC_IMPORTCSV_FILTER_LOCAL) == BST_CHECKED;
    keyUsed = m_bOnlineFilter || m_bLocalFilter;
    if (keyUsed) m_nKeyField = SelectedKey(m_addKey);
  } else {
    m_nKeyField = SelectedKey(m_modifyKey);
    m_bModifyLocal = IsDlgButtonChecked(IDC_IMPORTCSV_MODIFY_LOCAL) == BST_CHECKED;
  }
  if (keyUsed) {
    bool mapped = false;
    for (int field : m_mapping) mapped = mapped || field == ImportKeyTargetField(m_nKeyField);
    if (!mapped) {
      AfxMessageBox("导入的关键内容无效，请检查你的文件格式", MB_ICONINFORMATION);
      return;
    }
  }
  m_nRunState = 1;
  SetDlgItemText(IDOK, "停止");
  m_log.SetSel(0, -1);
  m_log.ReplaceSel("");
  ResetEvent(m_hStopEvent);
  PostWork(kImportJob, 0, &m_jobArea);
}

void CImportCSVDlg::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  if (code != kImportJob) return;
  m_nRunState = 2;
  try {
    ImportFile();
  } catch (...) {
    // A failed run ends like a finished one; the button comes back.
  }
  m_nRunState = 3;
  ::SetDlgItemText(m_hWnd, IDOK, "开始导入");
  m_nRunState = 0;
}

void CImportCSVDlg::OnCancel() {
  // A running import is stopped and ends first (a download under way with it); the wait
  // keeps serving its log lines.
  if (m_hStopEvent) SetEvent(m_hStopEvent);
  Stop();
  CDialog::OnCancel();
}

void CImportCSVDlg::OnLoadConfig() {
  CFileDialog dialog(TRUE, "xml", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kImportConfigFilter, this);
  dialog.m_ofn.lpstrTitle = "读取自定义导入csv文件配置";
  if (dialog.DoModal() == IDOK) m_grid.LoadConfig(dialog.GetPathName());
}

void CImportCSVDlg::OnSaveConfig() {
  CFileDialog dialog(FALSE, "xml", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kImportConfigFilter, this);
  dialog.m_ofn.lpstrTitle = "保存自定义导入csv文件配置";
  if (dialog.DoModal() == IDOK) m_grid.SaveConfig(dialog.GetPathName());
}
