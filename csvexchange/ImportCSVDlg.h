#pragma once
// The custom CSV import: a CSV file of any layout is loaded, each header column mapped to an
// item field, and its rows become new local items or change existing ones found by id,
// title or outer id, pictures included. The dialog holds the file's rows itself and runs the
// import on its own worker, writing one log line per row.

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "csvexchange/CSVFile.h"
#include "csvexchange/EmptiedCells.h"
#include "csvexchange/ImportCSVFieldGrid.h"
#include "foundation/GoodsNumIID.h"
#include "foundation/ChosenPictures.h"
#include "foundation/PictureFile.h"
#include "foundation/WorkThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/RichEditCtrl.h"

#define IDD_IMPORTCSVDLG 232
#define IDC_IMPORTCSV_PATH 1546
#define IDC_IMPORTCSV_BROWSE 1004
#define IDC_IMPORTCSV_GRIDPLACE 1441
#define IDC_IMPORTCSV_GRID 1428
#define IDC_IMPORTCSV_ADD 1579
#define IDC_IMPORTCSV_FILTER_ONLINE 1362
#define IDC_IMPORTCSV_FILTER_LOCAL 1375
#define IDC_IMPORTCSV_ADD_KEY_LABEL 1446
#define IDC_IMPORTCSV_ADD_KEY 1445
#define IDC_IMPORTCSV_MODIFY 1589
#define IDC_IMPORTCSV_MODIFY_KEY_LABEL 1447
#define IDC_IMPORTCSV_MODIFY_KEY 1429
#define IDC_IMPORTCSV_MODIFY_LOCAL 1327
#define IDC_IMPORTCSV_LOADCONFIG 1658
#define IDC_IMPORTCSV_SAVECONFIG 1448
#define IDC_IMPORTCSV_LOG 1427

class CGoodsInfo;
class CImportBatch;
class CLocalDB;
class ICsvExchangeHost;

class CImportCSVDlg : public CDialog, public CSVFile, public CWorkThread {
 public:
  explicit CImportCSVDlg(CWnd* pParent = nullptr);
  ~CImportCSVDlg() override;

  // Reads the file named in the path box and builds the mapping rows: 1, or 0 after a message.
  int LoadCsvFile();
  // Appends the text (GBK) at the end of the log; callable from the worker.
  void AppendLog(LPCSTR text);
  // The run over the loaded rows (on the worker).
  void ImportFile();
  // Copies the mapped fields of the row onto the stored item (itemState 8192 online, 1
  // local) and stores it as changed: 1, 0 when it cannot be read, -1 when the write failed.
  int UpdateMatchedItem(CGoodsNumIID number, int itemState, const CGoodsInfo& row);
  // Whether the item keeps its stored value of the column: the cell is empty and the export
  // that wrote the file had to leave it so (EmptiedCells.h). Says so in the log.
  bool KeepsEmptiedCell(CGoodsNumIID number, const char* column, const CString& cell, const CGoodsInfo& item);
  bool KeepsEmptyTitle(CGoodsNumIID number, const CString& cell, const CGoodsInfo& item);
  // The picture at the address in a new temporary file; its path, or empty (logged).
  // Virtual so that a harness without a network can stand in for the download.
  virtual CString DownloadPictureToTemp(LPCSTR address);

  // 0 idle, 1 started, 2 running, 3 finished.
  int GetRunState() const { return m_nRunState; }
  CImportCSVFieldGrid& GetGrid() { return m_grid; }
  // The largest picture a download may bring (the marketplace takes up to 20 MiB).
  void SetPictureSizeCap(size_t bytes) { m_nPictureCap = bytes; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;

  void OnBrowse();
  void OnAddMode();
  void OnModifyMode();
  void OnStart();
  void OnLoadConfig();
  void OnSaveConfig();
  DECLARE_MESSAGE_MAP()

  // What a run reads, set from the dialog's controls when it starts: the column mapping, the
  // loaded file's path, the mode (1 add, 2 modify), the add mode's filters, the key field
  // (1 宝贝ID, 2 宝贝名称, 3 商家编码), the modify-local flag and the stop event.
  std::vector<int> m_mapping;
  CString m_strCsvPath;
  int m_nMode = 1;
  bool m_bOnlineFilter = false;
  bool m_bLocalFilter = false;
  int m_nKeyField = 1;
  bool m_bModifyLocal = false;
  HANDLE m_hStopEvent = nullptr;

 private:
  // A picture text classified: an address, a local file, or nothing (both empty). A local
  // file is opened once when classified, and copied from what was opened.
  struct PictureText {
    CString address;
    CString file;
    CPictureFile picture;
  };
  // What one row carries besides its record: its number among the data rows, the five
  // picture texts with the column each came from and what they were classified as, a
  // 32-character 宝贝ID and the temporary files its downloads made (deleted when the row is
  // done).
  struct RowState {
    int number = 0;
    CString slots[5];
    size_t slotColumns[5] = {};
    PictureText pictures[5];
    CString iidKey;
    std::vector<CString> temporaryFiles;
  };
  void EnableModeControls(bool add);
  // A mapping row for every named cell of the header row: 1, or 0 after a message when the
  // header names more columns than the import maps.
  int AddHeaderColumns(const Row& row);
  int SelectedKey(CComboBox& list);
  // One data row: its cells into a fresh record, then the add or modify step.
  void ImportRow(const CSVFile::Row& row, RowState& state);
  // false when the cell cannot be taken (a price or quantity that is no number in range).
  bool ApplyCell(int field, const CString& cell, CGoodsInfo& goods, RowState& state);
  void AddRow(CGoodsInfo& goods, RowState& state);
  void ModifyRow(CGoodsInfo& goods, RowState& state);
  // The item the row names by the key field among the online (8192) or local (1) items;
  // 0 when there is none. preferIid: a 32-character 宝贝ID goes before the number. *several
  // (when given) tells whether the title or outer id names more than one item, the first
  // of which comes back.
  CGoodsNumIID FindItem(const CGoodsInfo& goods, const RowState& state, int itemState, bool preferIid,
                        bool* several = nullptr);
  CGoodsNumIID FindByColumn(const char* column, const CString& value, int itemState, bool* several);
  // The row's picture slots classified (downloads made) before anything of the row is
  // written.
  void PrepareRowPictures(const CGoodsInfo& goods, RowState& state);
  // The row's pictures stored for the item (itemState 4 local, 8192 online).
  void StoreRowPictures(CGoodsInfo& goods, RowState& state, int itemState);
  PictureText ClassifyPicture(const CString& text, bool hostRule, int slot, RowState& state);
  // The picture at the address in a new temporary file, kept for the end of the row (see
  // DownloadPictureToTemp); the open batch is committed first.
  CString DownloadRowPicture(const CString& address, RowState& state);
  void OpenLocalPicture(const CString& path, int slot, const RowState& state, PictureText& out);
  bool CopyRowPicture(const PictureText& picture, const CString& target);
  // Asks once whether pictures named by a path outside the picture folder may be used.
  bool AskForOutsidePictures(size_t firstRow);
  // The row's writes as one unit of the run's batch; its lines are logged once it is
  // committed (stored), or as failed.
  bool WriteRow(const std::function<bool()>& write);
  // Commits the open batch and logs what waited for it.
  void FlushBatch();
  // A log line of the run: held while a batch is open, logged as `failed` when the batch
  // that holds it is not committed.
  void Log(const CString& text, const CString& failed = CString(), bool stored = false);
  CString CellPlace(const RowState& state, size_t column) const;
  void StoreExtraPicture(CGoodsInfo& goods, int position, const CString& url, const CString& file, int itemState);
  void AskForCategorySchema(const CGoodsInfo& goods);
  // The marketplace image host's name: "tbsystem.ini" [system] imagehostname.
  static CString ImageHostSetting();
  void SendEndNotices();

  CImportCSVFieldGrid m_grid;
  CRichEditCtrl m_log;
  CComboBox m_addKey;
  CComboBox m_modifyKey;
  std::atomic<int> m_nRunState{0};
  size_t m_nPictureCap = 20u << 20;
  // Fixed for one run: the store, the host, the picture folder, the image host's name.
  ICsvExchangeHost* m_pHost = nullptr;
  CLocalDB* m_pDB = nullptr;
  CString m_strPictureFolder;
  CString m_strImageHost;
  // The seller's answer about pictures outside the folder, the run's batch, the log lines
  // waiting for the batch's commit and the rows stored (the run's header row is the reader's
  // m_nHeaderRow).
  bool m_bOutsidePictures = false;
  // The files the question named (a yes takes these files, whatever a row names them by).
  COutsideFileList m_outsideFiles;
  CEmptiedCells m_emptied;  // the cells the export of the file left empty
  CImportBatch* m_pBatch = nullptr;
  struct PendingLine {
    CString text;
    CString failed;
    bool stored;
  };
  std::vector<PendingLine> m_pending;
  std::vector<std::pair<CString, CString>> m_pendingSchemas;  // cid, product id
  int m_nStored = 0;
  OVERLAPPED m_jobArea{};  // the pointer of the one job; never read
};
