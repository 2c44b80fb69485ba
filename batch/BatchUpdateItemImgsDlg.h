#pragma once
// Dialog 1275: the batch picture replacement. In mode 0 every ticked item gets new main
// pictures 2 to 5, in mode 1 new SKU (property) pictures, one for each it has, in mode 2 one to
// five 3:4 main pictures (the number asked at opening). The pictures come from a folder or
// from a text file of links and are dealt out to the rows in order, a fixed number per item;
// saving writes them into the items' picture rows (modes 0 and 1) or into the staging table
// updateitem324img (mode 2) and starts the upload task that sends them.
//
// The dialog's worker (a batch tool dialog) deals (job 257) and writes (258, 259).

#include <atomic>
#include <vector>

#include "batch/BatchToolDlg.h"
#include "batch/BatchUpdateImgsReportCtrl.h"
#include "foundation/ChosenPictures.h"
#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"

#define IDD_BATCHUPDATEITEMIMGS_DLG 1275
#define IDC_ITEMIMGS_INFO 1843
#define IDC_ITEMIMGS_FOLDER 1688
#define IDC_ITEMIMGS_LINKS 1846
#define IDC_ITEMIMGS_SAVE_CLOSE 1844

#define ITEMIMGS_DEAL 257
#define ITEMIMGS_WRITE 258
#define ITEMIMGS_WRITE_UPLOAD 259

// A row as the worker reads or writes it.
struct ItemImgsRow {
  CString numIid, title;
  int oldCount = 0, newCount = 0, changed = 0;
  CString status, time;
  std::vector<CString> pictures;
};

class CBatchUpdateItemImgsDlg : public CBatchToolDlg {
 public:
  CBatchUpdateItemImgsDlg(int mode, CWnd* pParent = nullptr);
  ~CBatchUpdateItemImgsDlg() override;

  // Filled by the opener before DoModal: the ticked items and the item_state of their list.
  CArray<CGoodsNumIID> m_arrNumIids;
  int m_nItemState = 0;

  int GetMode() const { return m_nMode; }
  int GetPicturesPerItem() const { return m_nPerItem; }
  CBatchUpdateImgsReportCtrl& GetReport() { return m_report; }
  const std::vector<CString>& GetLoadedPictures() const { return m_pictures; }
  int GetTotalDealt() const { return m_nTotalDealt.load(); }

  // The 3:4 count typed at opening: a number from 1 to 5; nothing, 0 or less gives 5 and
  // more than 5 counts as 5 (the staging row has five picture columns).
  static int ReadPicturesPerItem(const CString& typed);
  // Cuts the text of a link file into the loaded pictures (one a line or a TAB apart, quoted
  // parts as in CSV, at most 1020 characters each); their number.
  int LoadPictureLinks(const char* text);
  // A link file comes from outside: of the loaded pictures, a local picture file outside the
  // link file's folder is taken only when the seller says so in one question (default No);
  // refused, its place is left empty so that every other picture still goes to its item.
  void LeaveOutOutsideLinks(const CString& linkFile);

  // Timer 4660: the rows of the targets.
  void ListTargets();
  // The jobs (worker).
  void DealPictures();
  void WritePictureRows();

 protected:
  BOOL OnInitDialog() override;
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
  LRESULT OnToolRequest(int request, int index, void* data) override;
  void OnTimer(UINT_PTR nIDEvent);
  void OnLoadFolder();
  void OnLoadLinks();
  void OnSaveAndUpload() { OnSave(ITEMIMGS_WRITE_UPLOAD); }
  void OnSaveAndClose() { OnSave(ITEMIMGS_WRITE); }
  void OnUnmatchChecked();
  void OnRemoveChecked();

  DECLARE_MESSAGE_MAP()

 private:
  void OnSave(int job);
  // Mode 0 and 1 of the writing, for one row.
  void WriteMainPictures(const ItemImgsRow& row);
  void WritePropPictures(const ItemImgsRow& row);
  // A local file is copied to the item's picture file (nothing without a path or when the
  // copy fails: the item keeps its old picture); a link is saved as it stands. The path or
  // link to save, empty for nothing.
  CString PicturePathToSave(const CString& picture, const char* numIid, int kind, const char* value);
  // Opens a loaded local picture as the rule takes it: beneath the folder it was loaded from
  // (the chosen folder, the link file's folder) with no link on the way, or a file outside
  // that the seller agreed to in the link file's question. false leaves it out.
  bool OpenLoadedPicture(const CString& path, CPictureFile& picture) const;
  void StartTask();

  int m_nMode;
  int m_nPerItem = 0;
  std::vector<CString> m_pictures;
  // The folder the loaded pictures came by, and the outside files the seller agreed to.
  CString m_picturesFolder;
  COutsideFileList m_agreedOutside;
  int m_nDealt = 0;
  std::atomic<int> m_nTotalDealt{0};
  CBatchUpdateImgsReportCtrl m_report;
};
