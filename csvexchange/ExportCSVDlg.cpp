#include "csvexchange/ExportCSVDlg.h"

#include "csvexchange/CsvExchangeDB.h"
#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/CsvPackageFormat.h"
#include "csvexchange/ExportEndText.h"
#include "csvexchange/PackageWriter.h"
#include "foundation/FileUtil.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "platform/kernel/Wait.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "store/LocalDB.h"

namespace {

const DialogItemTemplate kExportCSVDlgItems[] = {
    {"Static", "勾选商品导出字段，并拖动排序", IDC_STATIC, 7, 7, 200, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Static", "", IDC_EXPORTCSV_FIELDS, 7, 18, 306, 198, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "全选", IDC_EXPORTCSV_SELECTALL, 7, 221, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "反选", IDC_EXPORTCSV_INVERT, 61, 221, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "导入配置", IDC_EXPORTCSV_LOADCONFIG, 209, 221, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "保存配置", IDC_EXPORTCSV_SAVECONFIG, 263, 221, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "文件保存路径:", IDC_STATIC, 7, 245, 52, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_EXPORTCSV_PATH, 61, 242, 225, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "...", IDC_EXPORTCSV_BROWSE, 290, 242, 23, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {PROGRESS_CLASS, "", IDC_EXPORTCSV_PROGRESS, 7, 262, 306, 10, WS_BORDER | WS_VISIBLE, 0},
    {"Button", "开始导出", IDOK, 263, 278, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kExportCSVDlgTemplate = {
    IDD_EXPORTCSVDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 320, 299,
    "导出自定义CSV文件", "MS Shell Dlg", 9, kExportCSVDlgItems,
    sizeof kExportCSVDlgItems / sizeof kExportCSVDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kExportCSVDlgTemplate);

constexpr ULONG_PTR kExportJob = 1;
const char kExportConfigFilter[] = "xml文件(*.xml)|*.xml|所有文件(*.*)|*.*||";

bool CustomExportStopped(HANDLE stop) { return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }

// The name a copied picture takes: the stored digest when it is one, else the file's own.
CString CustomExportPictureName(const CGoodsInfo& g, const CString& source) {
  if (g.pic_md5.GetLength() == 32 && IsHexString(g.pic_md5)) return g.pic_md5;
  return GetFileMD5String(source);
}

// 宝贝名称 and 商家编码 are the keys a modify finds its item by. One holding a lead byte
// without its trail byte cannot be written: the UTF-16 file gets '?' there, which names the
// item whose key holds a '?' in its place, so a modify would change that item for this one.
// Such a key is left empty (an empty key names no item), named in the program log and in the
// list of emptied cells beside the file, by which a modify keeps what is stored for it.
bool KeyWrittenExactly(int column, const CGoodsInfo& g) {
  const CString* key = column == kColTitle ? &g.title : column == kColOuterId ? &g.outer_id : nullptr;
  if (!key || WholeGbkCharacters(key->str()) == key->str()) return true;
  CProgramLog::Error("导出CSV：宝贝%s的%s\"%s\"含有不成字的字节，写入文件会变成别的文字，按它修改会改到别的宝贝，已留空",
                     g.num_iid.ToString().GetString(), PackageColumnAt(column).label, key->GetString());
  return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CExportCSVDlg, CDialog)
  ON_BN_CLICKED(IDC_EXPORTCSV_BROWSE, OnBrowse)
  ON_BN_CLICKED(IDC_EXPORTCSV_LOADCONFIG, OnLoadConfig)
  ON_BN_CLICKED(IDC_EXPORTCSV_SAVECONFIG, OnSaveConfig)
  ON_BN_CLICKED(IDC_EXPORTCSV_SELECTALL, OnSelectAll)
  ON_BN_CLICKED(IDC_EXPORTCSV_INVERT, OnInvertSelection)
END_MESSAGE_MAP()

CExportCSVDlg::CExportCSVDlg(CWnd* pParent) : CDialog(IDD_EXPORTCSVDLG, pParent) {}

CExportCSVDlg::~CExportCSVDlg() {
  // The worker goes before the event and the lists it reads.
  Stop();
  if (m_hStopEvent) CloseHandle(m_hStopEvent);
}

int CExportCSVDlg::SetGoods(const CArray<CGoodsNumIID>& items, int kind) {
  m_items.RemoveAll();
  for (INT_PTR i = 0; i < items.GetSize(); ++i) m_items.Add(items[i]);
  m_nKind = kind;
  return 1;
}

BOOL CExportCSVDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWnd* placeholder = GetDlgItem(IDC_EXPORTCSV_FIELDS);
  CRect rect;
  placeholder->GetWindowRect(&rect);
  ScreenToClient(&rect);
  placeholder->ShowWindow(SW_HIDE);
  m_report.Create(rect, this, IDC_EXPORTCSV_FIELDS);
  GetDlgItem(IDC_EXPORTCSV_PROGRESS)->ShowWindow(SW_HIDE);
  Start();
  if (!m_hStopEvent) m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  return TRUE;
}

void CExportCSVDlg::OnOK() { OnStartOrStop(); }

void CExportCSVDlg::OnStartOrStop() {
  if (m_nRunState != 0) {
    SetEvent(m_hStopEvent);
    return;
  }
  m_ids.clear();
  m_names.clear();
  if (m_report.CollectCheckedFields(m_ids, m_names) == 0) {
    AfxMessageBox("导出商品的csv字段不能为空", MB_ICONINFORMATION);
    return;
  }
  GetDlgItemText(IDC_EXPORTCSV_PATH, m_strPath);
  if (m_strPath.IsEmpty()) {
    AfxMessageBox("导出csv文件保存路径不能为空", MB_ICONINFORMATION);
    return;
  }
  m_nRunState = 1;
  SetDlgItemText(IDOK, "停止");
  m_hProgress = GetDlgItem(IDC_EXPORTCSV_PROGRESS)->GetSafeHwnd();
  ResetEvent(m_hStopEvent);
  PostWork(kExportJob, 0, &m_jobArea);
}

void CExportCSVDlg::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  if (code != kExportJob) return;
  m_nRunState = 2;
  int written = 0;
  try {
    written = ExportFile();
  } catch (...) {
    // A failed export ends like a finished one; the button comes back.
  }
  m_nRunState = 3;
  ::SetDlgItemText(m_hWnd, IDOK, "开始导出");
  TellExportEnd(written);
  m_nRunState = 0;
}

void CExportCSVDlg::TellExportEnd(int written) {
  CString text;
  if (!written) {
    text.Format("创建文件失败，没有导出：\n%s", m_strPath.GetString());
  } else {
    text = CsvExportEndText(CustomExportStopped(m_hStopEvent), m_nRowsWritten, m_strPath);
  }
  ::MessageBox(m_hWnd, text, AfxGetAppName(), MB_OK | (written ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

int CExportCSVDlg::ExportFile() {
  ICsvExchangeHost* host = GetCsvExchangeHost();
  CLocalDB* db = host ? host->LocalDB() : nullptr;
  HANDLE file = CreateFile(m_strPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  // Only a '.' of the file's own name ends its stem: a dotted folder keeps the whole path.
  CString folder = PathWithoutExtension(m_strPath) + "/";
  CreateDirectoryIfMissing(folder.Left(folder.GetLength() - 1));
  m_columns.clear();
  m_emptied.Clear();
  m_keysWritten.clear();
  for (int id : m_ids) m_columns.push_back(MatchPackageHeader(ExportFieldName(id)));
  {
    CPackageWriter out(file);
    out.Bytes("\xFF\xFE", 2);
    for (const CString& name : m_names) {
      out.Text(PackageHeaderCell(name));
      out.Text("\t");
    }
    out.Text("\n");
    ::SendMessage(m_hProgress, PBM_SETRANGE32, 0, LPARAM(m_items.GetSize()));
    ::SendMessage(m_hProgress, PBM_SETSTEP, 1, 0);
    ::SendMessage(m_hProgress, PBM_SETPOS, 0, 0);
    ::ShowWindow(m_hProgress, SW_SHOW);
    m_nRowsWritten = 0;
    for (INT_PTR i = 0; i < m_items.GetSize() && !CustomExportStopped(m_hStopEvent); ++i) {
      CGoodsInfo goods;
      if (db && db->GetItem(m_items[i], m_nKind, &goods) > 0) {
        WriteGoodsRow(goods, out, folder);
        ++m_nRowsWritten;
      }
      ::SendMessage(m_hProgress, PBM_STEPIT, 0, 0);
    }
  }
  CloseHandle(file);
  if (!m_emptied.Save(folder))
    CProgramLog::Error("导出CSV：无法写入%s%s", folder.GetString(), CEmptiedCells::kFileName);
  if (db) KeepAccountEmptiedCells(*db);
  ::ShowWindow(m_hProgress, SW_HIDE);
  return 1;
}

// The account's list follows every export: what this one wrote exactly leaves it, what it had
// to leave empty joins it, so a modify finds the cells wherever the file was saved or moved.
void CExportCSVDlg::KeepAccountEmptiedCells(CLocalDB& db) {
  CString folder = CEmptiedCells::AccountFolder(db.GetUserDBPath());
  if (folder.IsEmpty()) return;
  CEmptiedCells account;
  account.Load(folder);
  for (const auto& cell : m_keysWritten) account.Remove(cell.first, cell.second.c_str());
  account.Merge(m_emptied);
  if (!account.Save(folder))
    CProgramLog::Error("导出CSV：无法写入%s%s", folder.GetString(), CEmptiedCells::kFileName);
}

void CExportCSVDlg::WriteGoodsRow(const CGoodsInfo& goods, CPackageWriter& file, const CString& pictureFolder) {
  for (size_t i = 0; i < m_ids.size(); ++i) {
    file.Text(FieldCell(i, goods, pictureFolder));
    file.Text("\t");
  }
  file.Text("\r\n");
}

CString CExportCSVDlg::FieldCell(size_t index, const CGoodsInfo& g, const CString& pictureFolder) {
  ICsvExchangeHost* host = GetCsvExchangeHost();
  switch (m_ids[index]) {
    case 15: case 16: case 23: case 27: case 28: case 33: case 43:
      return CString();
    case 25:
      return PackageQuotedCell(host ? host->MakePicturePath(g.item_state, g.num_iid.ToString()) : CString());
    case 32:
      return "200";
    case 35:
      return NewPictureCell(g, pictureFolder);
    case 41:  // the stored sale-property alias, so that a custom export imports back
      return PackageItemCell(kColPropsName, m_nKind, g);
    case 44:
      return PackageItemCell(kColBuyAreaType, m_nKind, g);
    case 45:
      return PackageItemCell(kColGlobalStockType, m_nKind, g);
    case 46:  // the package's country, its quotes not doubled
      return PackageItemCell(kColBuyAreaType, m_nKind, g) == "1"
                 ? PackageBareCell(kColGlobalStockCountry, g, g.global_stock_country, false)
                 : CString();
    case 55:
      return g.stuff_status == "new" ? "243" : "245";
    case 58:
      return PackageQuotedCell(g.pic_path);
    default: {
      int column = m_columns[index];
      if (column < 0 || column >= kPackageColumnCount) return CString();
      if (!KeyWrittenExactly(column, g)) {
        m_emptied.Add(g.num_iid.GetValue(), PackageColumnAt(column).label, m_nRowsWritten + 1);
        return CString();
      }
      if (column == kColTitle || column == kColOuterId)
        m_keysWritten.emplace_back(g.num_iid.GetValue(), PackageColumnAt(column).label);
      return PackageItemCell(column, m_nKind, g);
    }
  }
}

CString CExportCSVDlg::NewPictureCell(const CGoodsInfo& g, const CString& pictureFolder) {
  ICsvExchangeHost* host = GetCsvExchangeHost();
  CString source = !g.picfilepath.IsEmpty()                   ? g.picfilepath
                   : !g.pic_path.IsEmpty() && host != nullptr ? host->MakePicturePath(g.item_state, g.num_iid.ToString())
                                                              : CString();
  if (source.IsEmpty()) return CString();
  // Named by a digest, never by a stored text: no name can leave the folder or meet another
  // item's picture.
  CString name = CustomExportPictureName(g, source);
  if (name.IsEmpty()) return CString();
  name += ".jpg";
  if (!CopyFile(source, pictureFolder + name, FALSE)) return CString();
  return PackageQuotedCell(name);
}

void CExportCSVDlg::OnCancel() {
  // A running export ends first (the wait keeps serving its progress messages).
  Stop();
  CDialog::OnCancel();
}

void CExportCSVDlg::OnBrowse() {
  CFileDialog dialog(FALSE, "csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "csv文件(*.csv)|*.csv||", this);
  if (dialog.DoModal() == IDOK) SetDlgItemText(IDC_EXPORTCSV_PATH, dialog.GetPathName());
}

void CExportCSVDlg::OnLoadConfig() {
  CFileDialog dialog(TRUE, "xml", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kExportConfigFilter, this);
  if (dialog.DoModal() == IDOK) m_report.LoadFieldConfig(dialog.GetPathName());
}

void CExportCSVDlg::OnSaveConfig() {
  CFileDialog dialog(FALSE, "xml", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kExportConfigFilter, this);
  if (dialog.DoModal() == IDOK) m_report.SaveFieldConfig(dialog.GetPathName());
}

void CExportCSVDlg::OnSelectAll() { m_report.SetAllChecks(1); }
void CExportCSVDlg::OnInvertSelection() { m_report.SetAllChecks(2); }
