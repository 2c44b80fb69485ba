#pragma once
// The custom CSV export: the seller ticks, renames and orders the fields in a column chooser
// and writes the chosen items to a CSV file of that layout (the package's text and cells),
// their pictures copied into a folder beside it. The export runs on the dialog's own worker
// with a progress bar; the start button stops it after the current item.

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "csvexchange/EmptiedCells.h"
#include "csvexchange/ExportCSVFieldReport.h"
#include "foundation/GoodsNumIID.h"
#include "foundation/WorkThread.h"
#include "platform/base/Collections.h"
#include "platform/ui/Dialog.h"

#define IDD_EXPORTCSVDLG 233
#define IDC_EXPORTCSV_FIELDS 1442
#define IDC_EXPORTCSV_PATH 1547
#define IDC_EXPORTCSV_BROWSE 1004
#define IDC_EXPORTCSV_PROGRESS 1667
#define IDC_EXPORTCSV_LOADCONFIG 1658
#define IDC_EXPORTCSV_SAVECONFIG 1448
#define IDC_EXPORTCSV_SELECTALL 1456
#define IDC_EXPORTCSV_INVERT 1457

class CGoodsInfo;
class CPackageWriter;

class CLocalDB;

class CExportCSVDlg : public CDialog, public CWorkThread {
 public:
  explicit CExportCSVDlg(CWnd* pParent = nullptr);
  ~CExportCSVDlg() override;

  // The items to export and the item_state of their list; 1 (the caller then shows the
  // dialog modally). SetItems is the same call under the item lists' name.
  int SetGoods(const CArray<CGoodsNumIID>& items, int kind);
  int SetItems(const CArray<CGoodsNumIID>& items, int kind) { return SetGoods(items, kind); }

  // 0 idle, 1 starting, 2 exporting, 3 finished.
  int GetRunState() const { return m_nRunState; }
  CExportCSVFieldReport& GetFieldReport() { return m_report; }

  // Writes the file on the worker: 1, or 0 when the file cannot be created.
  int ExportFile();
  void WriteGoodsRow(const CGoodsInfo& goods, CPackageWriter& file, const CString& pictureFolder);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;

  void OnStartOrStop();
  void OnBrowse();
  void OnLoadConfig();
  void OnSaveConfig();
  void OnSelectAll();
  void OnInvertSelection();
  DECLARE_MESSAGE_MAP()

 private:
  // One cell of the row: the package's cell of the field's column, or the export's own.
  CString FieldCell(size_t index, const CGoodsInfo& goods, const CString& pictureFolder);
  // 新图片: the item's main picture copied into the folder; its quoted name or empty.
  CString NewPictureCell(const CGoodsInfo& goods, const CString& pictureFolder);
  // The export's last word (worker): the file and the rows written, or that the file could
  // not be made (ExportFile's result 0).
  void TellExportEnd(int written);

  CArray<CGoodsNumIID> m_items;
  int m_nKind = 0;
  std::vector<int> m_ids;          // the chosen goodsids in row order
  std::vector<CString> m_names;    // their export names
  std::vector<int> m_columns;      // the package column of each, or -1
  CString m_strPath;
  HWND m_hProgress = nullptr;
  HANDLE m_hStopEvent = nullptr;
  int m_nRowsWritten = 0;  // the item rows of the last export
  CEmptiedCells m_emptied;  // the key cells the last export had to leave empty
  // The cells the last export wrote: the account's list forgets them (columns named as the
  // list names them; only 宝贝名称 and 商家编码 are ever in it).
  std::vector<std::pair<LONGLONG, std::string>> m_keysWritten;
  void KeepAccountEmptiedCells(CLocalDB& db);
  std::atomic<int> m_nRunState{0};
  CExportCSVFieldReport m_report;
  OVERLAPPED m_jobArea{};  // the pointer of the one job; never read
};
