/*
 * Deals loaded pictures, files or links, out to the listed items and saves the result for an
 * upload task. The dialog's thread lists the items and loads the pictures; a worker job then deals
 * them and a later one writes them to the database. The worker reaches the report through Ask,
 * which OnToolRequest answers with copies held in an ItemImgsRow. A row's changed flag ties the
 * steps together: dealing sets it and passes over rows that have it, while writing and the upload
 * task take the rows that carry it.
 */
#include "batch/BatchUpdateItemImgsDlg.h"

#include <algorithm>
#include <cstdlib>

#include "batch/BatchHost.h"
#include "batch/BatchPicUrlList.h"
#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"
#include "foundation/PictureFile.h"
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "itemlists/ItemListsHost.h"
#include "pictures/FolderListing.h"
#include "platform/base/FileApi.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

const DWORD kItemImgsButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kBatchUpdateItemImgsDlgItems[] = {
    {"Static", "", IDC_BATCHTOOL_REPORT_PLACE, 7, 7, 380, 266, SS_LEFT, 0},
    {"Static", "", IDC_ITEMIMGS_INFO, 394, 7, 130, 120, SS_LEFT | WS_VISIBLE, 0},
    {PROGRESS_CLASS, "", IDC_BATCHTOOL_PROGRESS, 394, 131, 130, 10, WS_BORDER | WS_VISIBLE, 0},
    {"Button", "选择图片文件夹", IDC_ITEMIMGS_FOLDER, 394, 148, 130, 18, kItemImgsButton, 0},
    {"Button", "导入图片链接\r\n一个图片链接一行", IDC_ITEMIMGS_LINKS, 394, 170, 130, 26,
     kItemImgsButton, 0},
    {"Button", "取消勾选记录匹配", IDC_BATCHTOOL_UNMATCH, 7, 279, 70, 16, kItemImgsButton, 0},
    {"Button", "删除勾选列表记录", IDC_BATCHTOOL_REMOVE, 81, 279, 70, 16, kItemImgsButton, 0},
    {"Button", "保存修改并退出", IDC_ITEMIMGS_SAVE_CLOSE, 354, 279, 80, 16, BS_PUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "保存修改并上传", IDC_BATCHTOOL_START, 444, 279, 80, 16, kItemImgsButton, 0},
};
const DialogTemplate kBatchUpdateItemImgsDlgTemplate = {
    IDD_BATCHUPDATEITEMIMGS_DLG,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
    0, 0, 0, 531, 302, "添加和翻新宝贝第2345张主图", "MS Shell Dlg", 9, kBatchUpdateItemImgsDlgItems,
    sizeof kBatchUpdateItemImgsDlgItems / sizeof kBatchUpdateItemImgsDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kBatchUpdateItemImgsDlgTemplate);

const char kItemImgsInstructions[] =
    "操作说明：两种方法加载图片\r\n第一种：加载本地图片文件\r\n1.选择导入图片文件夹，导入图片文件;\r\n"
    "2.保存图片修改或直接上传图片修改;\r\n第二种：通过导入图片链接\r\n图片链接文件一行一个图片链接";

// Both tables are indexed by m_nMode, which the constructor turns to 0 when it is outside 0 to 2.
// A further mode needs an entry in each table and a wider test there.
const char* const kItemImgsCaptions[] = {"添加和翻新宝贝第2345张主图", "翻新宝贝SKU图片", "添加和翻新宝贝3:4主图"};
const char* const kItemImgsFolderTitles[] = {"请选择用于替换宝贝主图的图片文件夹", "请选择用于替换宝贝SKU图的图片文件夹",
                                             "请选择用于替换宝贝3:4主图的图片文件夹"};

// Pictures are written to the files of online items.
const int kItemImgsPictureState = 8192;
// Mode 0 fills four places because the first main picture, position 0, is left alone. Mode 2 has
// five, one for each filepath column of updateitem324img.
const int kItemImgsMainSlots = 4;
const int kItemImgsStagedSlots = 5;
const int kItemImgsMaxName = 512;

// The worker's requests of this tool.
enum ItemImgsRequest { kGetRow = CBatchToolDlg::kToolRequest, kSetRow, kSetInfo, kGetPictures, kStartTask };

CLocalDB* ItemImgsDB() { return GetStoreLocalDB(); }

// One question, default No, naming how many files and every one of them: whether they are taken.
bool AskForOutsidePictures(const COutsideFileList& outside) {
  CString text = OutsidePicturesQuestionText("图片链接文件", "链接文件所在文件夹", "随宝贝上传到淘宝", outside.Paths());
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The id a staged 3:4 picture's copy is named by: digits no marketplace picture id has (a
// leading 0).
CString StagedPictureId(int slot) {
  // Slot 0 gives "03241" and slot 4 gives "03245", so the five copies of one item get different
  // ids.
  CString id;
  id.Format("0324%d", slot + 1);
  return id;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBatchUpdateItemImgsDlg, CBatchToolDlg)
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_ITEMIMGS_FOLDER, OnLoadFolder)
  ON_BN_CLICKED(IDC_ITEMIMGS_LINKS, OnLoadLinks)
  ON_BN_CLICKED(IDC_BATCHTOOL_START, OnSaveAndUpload)
  ON_BN_CLICKED(IDC_ITEMIMGS_SAVE_CLOSE, OnSaveAndClose)
  ON_BN_CLICKED(IDC_BATCHTOOL_UNMATCH, OnUnmatchChecked)
  ON_BN_CLICKED(IDC_BATCHTOOL_REMOVE, OnRemoveChecked)
END_MESSAGE_MAP()

CBatchUpdateItemImgsDlg::CBatchUpdateItemImgsDlg(int mode, CWnd* pParent)
    : CBatchToolDlg(IDD_BATCHUPDATEITEMIMGS_DLG, pParent), m_nMode(mode < 0 || mode > 2 ? 0 : mode) {}

// The worker ends before the report and the pictures it reads go.
CBatchUpdateItemImgsDlg::~CBatchUpdateItemImgsDlg() { Stop(); }

// The text is trimmed and read with atoi, so "3" gives 3, "9" is cut to 5, and "abc" reads as 0
// and therefore gives 5.
int CBatchUpdateItemImgsDlg::ReadPicturesPerItem(const CString& typed) {
  CString text = typed;
  text.Trim();
  int count = text.IsEmpty() ? 0 : atoi(text);
  if (count <= 0) return kItemImgsStagedSlots;
  return count > kItemImgsStagedSlots ? kItemImgsStagedSlots : count;
}

// m_nPerItem is settled here, before any row is listed or dealt: 4 in mode 0, the typed number in
// mode 2. In mode 1 it stays 0, since dealing uses the row's own old count there.
BOOL CBatchUpdateItemImgsDlg::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  SetWindowText(kItemImgsCaptions[m_nMode]);
  if (m_nMode == 0) m_nPerItem = kItemImgsMainSlots;
  if (m_nMode == 2) {
    CXTPTaskDialog ask(this);
    ask.SetWindowTitle("添加和翻新宝贝3：4主图配置");
    ask.SetContent("请输入一个宝贝被修改的3：4主图个数，\r\n取值范围【1，2，3，4，5】");
    ask.ShowInputBox();
    ask.SetInputBoxText("5");
    ask.SetWidth(200);
    ask.AddButton("下一步", 1);
    // Closing the question without its button does not close the dialog: the empty text passed
    // instead makes the count 5.
    m_nPerItem = ReadPicturesPerItem(ask.DoModal() == 1 ? ask.GetInputBoxText() : CString());
  }
  m_report.SetMode(m_nMode);
  CreateReport(m_report);
  SetDlgItemText(IDC_ITEMIMGS_INFO, kItemImgsInstructions);
  // Saving is barred until pictures are loaded; OnLoadFolder and OnLoadLinks enable the upload
  // button once they have posted a deal.
  for (int id : {IDC_ITEMIMGS_SAVE_CLOSE, IDC_BATCHTOOL_START})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
  for (int id : {IDC_BATCHTOOL_PROGRESS, IDC_ITEMIMGS_INFO, IDC_ITEMIMGS_FOLDER, IDC_ITEMIMGS_LINKS})
    SetResize(id, SZ_TOP_RIGHT, SZ_TOP_RIGHT);
  for (int id : {IDC_BATCHTOOL_UNMATCH, IDC_BATCHTOOL_REMOVE}) SetResize(id, SZ_BOTTOM_LEFT, SZ_BOTTOM_LEFT);
  for (int id : {IDC_ITEMIMGS_SAVE_CLOSE, IDC_BATCHTOOL_START}) SetResize(id, SZ_BOTTOM_RIGHT, SZ_BOTTOM_RIGHT);
  StartTool();
  return TRUE;
}

// A window timer repeats until it is killed, so it is stopped before listing. Another tick would
// append the same items to the report again.
void CBatchUpdateItemImgsDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != BATCHTOOL_LIST_TIMER) return;
  KillTimer(BATCHTOOL_LIST_TIMER);
  ListTargets();
}

// Runs on the worker. The two writing jobs fall through to the end, which clears the running flag
// and closes the dialog by a posted IDOK; a deal or an unknown code returns early and leaves the
// dialog open.
void CBatchUpdateItemImgsDlg::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  switch (code) {
    // Dealing never marks the dialog busy, so it leaves the flag to a save posted behind it.
    case ITEMIMGS_DEAL: DealPictures(); return;
    case ITEMIMGS_WRITE: WritePictureRows(); break;
    case ITEMIMGS_WRITE_UPLOAD:
      WritePictureRows();
      // The task is started before IDOK is posted because StartTask reads the changed rows from
      // the report, which must still be there.
      Ask(kStartTask);
      break;
    default: return;
  }
  m_bRunning = 0;
  ::PostMessage(m_hWnd, WM_COMMAND, IDOK, 0);
}

// ---- listing and loading (the dialog's thread) ----------------------------------------------

void CBatchUpdateItemImgsDlg::ListTargets() {
  CLocalDB* db = ItemImgsDB();
  if (!db) return;
  // The staging table is emptied at listing, so rows staged in an earlier session do not mix with
  // those WritePictureRows inserts later.
  if (m_nMode == 2) db->UserExecDML("delete from updateitem324img;");
  CString sql;
  for (INT_PTR i = 0; i < m_arrNumIids.GetSize(); ++i) {
    CString key = m_arrNumIids[i].ToString();
    sql.Format("select title from items where num_iid='%s';", key.GetString());
    CppSQLite3Table found = db->UserGetTable(sql);
    // A target without a row in the items table is passed over, so the report can be shorter than
    // m_arrNumIids.
    if (found.NumRows() <= 0) continue;
    found.SetRow(0);
    int old = m_nPerItem;
    if (m_nMode != 2) {
      // Position 0, the first main picture, is not counted: an item with pictures at positions 0,
      // 1 and 2 shows 2. In mode 1 this count is more than a display, as DealPictures gives the
      // row exactly that many pictures.
      sql.Format(m_nMode == 0 ? "select count(*) from itemimg where position<>0 and num_iid='%s';"
                              : "select count(*) from itempropimg where num_iid='%s';",
                 key.GetString());
      CppSQLite3Table count = db->UserGetTable(sql);
      old = 0;
      if (count.NumRows() > 0) {
        count.SetRow(0);
        old = count.GetIntField(0, 0);
      }
    }
    auto* row = new CBatchUpdateImgsReportRecord(0);
    // The title is stored as Base64 text; it is decoded for the report and encoded again when a
    // mode 2 row is staged.
    row->GetTitleCell()->SetValue(Base64DecodeString(found.GetStringField(0, "")));
    row->GetOldCountCell()->SetValue(old);
    row->GetNewCountCell()->SetValue(0);
    row->GetStatusCell()->SetValue("未修改");
    row->SetKeyText(key);
    row->SetNumIidText(key);
    row->SetChanged(0);
    m_report.AddRecord(row);
  }
  m_report.Populate();
}

// Replaces the loaded list and the folder it is judged by. Rows dealt earlier keep their pictures,
// because dealing takes unchanged rows only.
void CBatchUpdateItemImgsDlg::OnLoadFolder() {
  CXTPBrowseDialog browse(this);
  browse.SetTitle(kItemImgsFolderTitles[m_nMode]);
  if (browse.DoModal() != IDOK || browse.GetSelPath().IsEmpty()) return;
  CString folder = browse.GetSelPath();
  m_nDealt = 0;
  m_pictures.clear();
  m_picturesFolder = folder;
  // A yes given for an earlier link file must not carry over to this load, so the agreed files are
  // forgotten.
  m_agreedOutside = COutsideFileList();
  // The one folder walk: a link among the files is left out, whatever it leads to.
  CFolderListing listing(folder);
  WIN32_FIND_DATA found;
  while (listing.Next(found)) {
    // Subfolders are not entered and names longer than 512 are left out. There is no test of the
    // file type here, so any other file takes a place in the deal, in the order the listing
    // returns it.
    if (!CFolderListing::IsFolder(found) && CString(found.cFileName).GetLength() <= kItemImgsMaxName)
      m_pictures.push_back(listing.PathOf(found));
  }
  CString text;
  text.Format("本次共加载图片文件个数:%d", int(m_pictures.size()));
  SetDlgItemText(IDC_ITEMIMGS_INFO, text);
  if (!m_pictures.empty()) {
    // The worker fetches the list itself through kGetPictures, so m_pictures must be complete
    // before the job is posted. A folder that yields no file posts nothing.
    PostWork(ITEMIMGS_DEAL, 0, &m_jobArea);
    if (CWnd* start = GetDlgItem(IDC_BATCHTOOL_START)) start->EnableWindow(TRUE);
  }
}

// Cancelling or choosing an empty file leaves the earlier load as it was. A file without links
// does not, since LoadPictureLinks clears the list before it reads.
void CBatchUpdateItemImgsDlg::OnLoadLinks() {
  CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "txt文件(*.txt)|*.txt||", this);
  open.m_ofn.lpstrTitle = "打开图片链接文件";
  if (open.DoModal() != IDOK) return;
  CString text = ReadTextFileAsAnsi(open.GetPathName());
  if (text.IsEmpty()) {
    MessageBox("指定文件长度为零");
    return;
  }
  m_nDealt = 0;
  if (LoadPictureLinks(text) <= 0) {
    MessageBox("读取文件中没有有效的图片链接，请检查文件格式，每个图片链接一行");
    return;
  }
  // This must come before the deal is posted, or the worker could hand out local files that have
  // not been judged yet. The number shown below still counts places that were emptied here.
  LeaveOutOutsideLinks(open.GetPathName());
  CString info;
  info.Format("本次共加载图片链接个数:%d", int(m_pictures.size()));
  SetDlgItemText(IDC_ITEMIMGS_INFO, info);
  PostWork(ITEMIMGS_DEAL, 0, &m_jobArea);
  if (CWnd* start = GetDlgItem(IDC_BATCHTOOL_START)) start->EnableWindow(TRUE);
}

// Replaces the former list and keeps the order of the links, which decides the item and the place
// each one goes to.
int CBatchUpdateItemImgsDlg::LoadPictureLinks(const char* text) {
  m_pictures.clear();
  CStringArray links;
  SplitPicUrlListText(text, links);
  for (INT_PTR i = 0; i < links.GetSize(); ++i) m_pictures.push_back(links[i]);
  return int(m_pictures.size());
}

// Web links are passed over. The folder keeps its closing separator: "D:\pics\links.txt" gives
// "D:\pics\". When neither separator is found both searches return -1, the sum is 0 and the folder
// is empty.
void CBatchUpdateItemImgsDlg::LeaveOutOutsideLinks(const CString& linkFile) {
  // Each local line is judged on the file it opens: one beneath the link file's folder with
  // no link on the way is taken; one elsewhere is counted and shown once however it is spelled
  // (by the path the system knows it by) and taken only on the seller's yes; a line that
  // opens no picture (a link at its name among them) is left out.
  m_picturesFolder = linkFile.Left(std::max(linkFile.ReverseFind('/'), linkFile.ReverseFind('\\')) + 1);
  m_agreedOutside = COutsideFileList();
  COutsideFileList outside;
  // Places are kept apart from the files because several lines may name one file that the question
  // shows once; a refusal has to empty each of those lines.
  std::vector<size_t> outsidePlaces;
  for (size_t i = 0; i < m_pictures.size(); ++i) {
    if (!IsLocalFilePath(m_pictures[i])) continue;
    CPictureFile picture;
    if (picture.OpenInside(m_picturesFolder, m_pictures[i])) continue;
    if (picture.Open(m_pictures[i])) {
      outside.Add(picture, m_pictures[i]);
      outsidePlaces.push_back(i);
    } else {
      // The entry is emptied, not erased. Erasing would move every later picture one place forward
      // and so to the wrong place or item.
      m_pictures[i].Empty();
    }
  }
  if (outside.IsEmpty()) return;
  if (AskForOutsidePictures(outside)) {
    // The yes is remembered by file, since OpenLoadedPicture judges the picture again when it is
    // saved.
    m_agreedOutside = outside;
    return;
  }
  // With four pictures per item and the third refused, the first item has a gap at its third place
  // and the second item still begins with the fifth picture.
  for (size_t i : outsidePlaces) m_pictures[i].Empty();
}

// Judges by the folder and the agreed files of the latest load. On true the picture is left open,
// so the caller copies the very file that passed the test instead of opening the path anew. With
// an empty folder the first test is skipped and only an agreed file passes.
bool CBatchUpdateItemImgsDlg::OpenLoadedPicture(const CString& path, CPictureFile& picture) const {
  if (!m_picturesFolder.IsEmpty() && picture.OpenInside(m_picturesFolder, path)) return true;
  return picture.Open(path) && m_agreedOutside.Holds(picture);
}

// ---- saving --------------------------------------------------------------------------------

void CBatchUpdateItemImgsDlg::OnSave(int job) {
  // A true answer ends the press here, so it does not start another job over a running one.
  if (StopRunningJob()) return;
  // This is the sum over all deals since opening, not the last deal alone, so a later load that
  // fits no row does not bar saving what was dealt before. It is atomic because the worker adds to
  // it while this thread reads it.
  if (m_nTotalDealt <= 0) {
    MessageBox("请先加载用于替换的图片", nullptr, MB_OK);
    return;
  }
  StartJob(job);
}

// Runs on the dialog's thread, reached through kStartTask. With no changed row nothing is started.
// Mode 2 goes to the item lists' host, whose task works on the staged rows, and modes 0 and 1 go
// to the batch host, told apart by the last argument.
void CBatchUpdateItemImgsDlg::StartTask() {
  CArray<CGoodsNumIID> ids;
  if (m_report.GetChangedIds(ids) <= 0) return;
  if (m_nMode == 2) {
    if (IItemListsHost* lists = GetItemListsHost())
      lists->StartBatchOutputTask(m_nItemState, ids, "添加和翻新宝贝3:4主图", 0xF0000100);
    return;
  }
  GetBatchHost().StartMainImageTask(m_nItemState, ids, m_nMode == 0 ? 4 : 8);
}

// Rows that are ticked (the rows of this dialog carry no check cell, so the buttons are
// hidden): changed rows turn back.
void CBatchUpdateItemImgsDlg::OnUnmatchChecked() {
  for (int i = 0; i < m_report.GetRecords()->GetCount(); ++i) {
    CBatchUpdateImgsReportRecord* row = m_report.GetRowAt(i);
    if (!row || !row->IsChecked() || !row->IsChanged()) continue;
    // Clearing the flag makes the row free again: writing passes over it and the next deal may
    // fill it. The pictures must go too, since kGetRow copies them whatever the flag says.
    row->SetChanged(0);
    row->GetStatusCell()->SetValue("未修改");
    row->GetTimeCell()->SetValue("");
    row->GetNewCountCell()->SetValue(0);
    row->m_pictures.RemoveAll();
  }
  m_report.RedrawControl();
}

void CBatchUpdateItemImgsDlg::OnRemoveChecked() { m_report.RemoveCheckedRecords(); }

// ---- the worker's requests -----------------------------------------------------------------

LRESULT CBatchUpdateItemImgsDlg::OnToolRequest(int request, int index, void* data) {
  // For the row requests data points to a variable of the worker's running method, so the answer
  // must be finished before the worker goes on. A result of 0 tells it that there is no such row,
  // and it passes to the next index.
  switch (request) {
    case kGetRow: {
      CBatchUpdateImgsReportRecord* record = m_report.GetRowAt(index);
      if (!record) return 0;
      auto& row = *static_cast<ItemImgsRow*>(data);
      row.numIid = record->GetNumIidText();
      // The new count, status and time are not handed over and keep their defaults in the struct.
      // A worker that sends the row back must fill them first, because kSetRow overwrites those
      // cells.
      row.title = record->GetTitleCell()->GetValue();
      row.oldCount = int(record->GetOldCountCell()->GetValue());
      row.changed = record->IsChanged();
      row.pictures.clear();
      for (INT_PTR p = 0; p < record->m_pictures.GetSize(); ++p) row.pictures.push_back(record->m_pictures[p]);
      return 1;
    }
    case kSetRow: {
      CBatchUpdateImgsReportRecord* record = m_report.GetRowAt(index);
      if (!record) return 0;
      const auto& row = *static_cast<const ItemImgsRow*>(data);
      record->SetChanged(row.changed);
      record->GetNewCountCell()->SetValue(row.newCount);
      record->GetStatusCell()->SetValue(row.status);
      record->GetTimeCell()->SetValue(row.time);
      // The list is replaced as a whole, empty entries included, as an entry's index is the
      // picture's place in the item.
      record->m_pictures.RemoveAll();
      for (const CString& picture : row.pictures) record->m_pictures.Add(picture);
      m_report.RedrawControl();
      return 1;
    }
    case kSetInfo: SetDlgItemText(IDC_ITEMIMGS_INFO, *static_cast<const CString*>(data)); return 0;
    // The worker gets its own copy, so a new load that refills m_pictures does not disturb a deal
    // in progress.
    case kGetPictures: *static_cast<std::vector<CString>*>(data) = m_pictures; return 0;
    case kStartTask: StartTask(); return 0;
    default: return 0;
  }
}

// ---- the jobs (worker) ---------------------------------------------------------------------

void CBatchUpdateItemImgsDlg::DealPictures() {
  std::vector<CString> loaded;
  Ask(kGetPictures, 0, &loaded);
  int total = int(loaded.size());
  int rows = int(Ask(kRowCount));
  int dealt = 0, changedRows = 0;
  Ask(kProgressShow, rows);
  Ask(kRedrawOff);
  for (int i = 0; i < rows && !Cancelled(); ++i) {
    ItemImgsRow row;
    // Rows filled by an earlier deal are passed over, so a further load goes on with the rows
    // still unchanged. After a cancel, the rows already dealt stay changed.
    if (Ask(kGetRow, i, &row) && !row.changed) {
      int count = m_nMode == 1 ? row.oldCount : m_nPerItem;
      // A row gets its full number or nothing, and the first row that cannot be filled ends the
      // deal. With 10 pictures and 4 per item, two rows take 8, the third would need 12, and the
      // last 2 stay unused. In mode 1 a later row that needs fewer is not tried either.
      if (total < dealt + count) break;
      row.pictures.assign(loaded.begin() + dealt, loaded.begin() + dealt + count);
      // Pads the list with empty places up to the slots of the mode: a 3:4 count of 3 leaves
      // places 4 and 5 empty. The new count shown in the report stays 3.
      if (m_nMode != 1) row.pictures.resize(m_nMode == 0 ? kItemImgsMainSlots : kItemImgsStagedSlots);
      dealt += count;
      row.changed = 1;
      row.newCount = count;
      row.status = "替换";
      row.time = GetNowTimeString();
      Ask(kSetRow, i, &row);
      ++changedRows;
    }
    Ask(kProgressStep);
  }
  Ask(kRedrawOn);
  m_nDealt = dealt;
  m_nTotalDealt += dealt;
  CString info;
  info.Format("本次修改宝贝%d个，\r\n替换图片%d个", changedRows, dealt);
  Ask(kSetInfo, 0, &info);
  Ask(kProgressHide);
}

void CBatchUpdateItemImgsDlg::WritePictureRows() {
  CLocalDB* db = ItemImgsDB();
  int rows = int(Ask(kRowCount));
  Ask(kProgressShow, rows);
  Ask(kRedrawOff);
  // Without a database the loop does not run, yet the calls after it still switch drawing back on
  // and hide the progress bar.
  for (int i = 0; i < rows && !Cancelled() && db; ++i) {
    ItemImgsRow row;
    if (Ask(kGetRow, i, &row) && row.changed == 1) {
      if (m_nMode == 0) {
        WriteMainPictures(row);
      } else if (m_nMode == 1) {
        WritePropPictures(row);
      } else {
        // Places beyond the row's pictures stay empty strings, so the insert below has a value for
        // each of its five columns.
        CString pictures[kItemImgsStagedSlots];
        // A local picture is staged as a copy of the file the rule opened, among the item's
        // picture files, so the task sends the picture judged here.
        for (int p = 0; p < kItemImgsStagedSlots && p < int(row.pictures.size()); ++p)
          pictures[p] = Base64EncodeString(PicturePathToSave(row.pictures[p], row.numIid, 0, StagedPictureId(p)));
        CString sql;
        // The title and the pictures go in as Base64, which has no quote character, so a quote in
        // a title or path cannot end the SQL text early.
        sql.Format("insert into updateitem324img(num_iid,title,filepath1,filepath2,filepath3,filepath4,filepath5,state) "
                   "values('%s','%s','%s','%s','%s','%s','%s',0);",
                   row.numIid.GetString(), Base64EncodeString(row.title).GetString(), pictures[0].GetString(),
                   pictures[1].GetString(), pictures[2].GetString(), pictures[3].GetString(), pictures[4].GetString());
        db->UserExecDML(sql);
      }
    }
    Ask(kProgressStep);
  }
  Ask(kRedrawOn);
  Ask(kProgressHide);
}

// Gives what is to be stored: nothing for an empty place, the link itself for a web picture, or
// the path of a fresh copy for a local file. Callers in modes 0 and 1 take an empty result as a
// sign to leave the item's row alone. The kind is 0 for main and staged pictures and 1 for SKU
// pictures, and value tells the copies of one item apart.
CString CBatchUpdateItemImgsDlg::PicturePathToSave(const CString& picture, const char* numIid, int kind,
                                                   const char* value) {
  if (picture.IsEmpty()) return CString();
  if (!IsLocalFilePath(picture)) return picture;
  CString path = GetBatchHost().MakePropPicturePath(kItemImgsPictureState, numIid, kind, value);
  // A path of a link file may name anything: only a picture the rule takes is copied, from the
  // file it opened.
  CPictureFile file;
  // The order matters: without a target path the picture is not opened, and CopyTo works on the
  // file OpenLoadedPicture has just accepted.
  if (path.IsEmpty() || !OpenLoadedPicture(picture, file) || !file.CopyTo(path)) return CString();
  return path;
}

// Replaces existing pictures in order of position first, then adds rows for the pictures left
// over. With rows at positions 1, 2 and 3 and four pictures, the first three keep their position
// and id and the fourth is saved at position 4.
void CBatchUpdateItemImgsDlg::WriteMainPictures(const ItemImgsRow& row) {
  CLocalDB* db = ItemImgsDB();
  CString sql;
  sql.Format("select filepath,id,pic_md5,position,url from itemimg where position<>0 and num_iid='%s' order by position;",
             row.numIid.GetString());
  CppSQLite3Table existing = db->UserGetTable(sql);
  // At most four rows pair with the four pictures; rows beyond them stay as they are.
  int paired = existing.NumRows() < kItemImgsMainSlots ? existing.NumRows() : kItemImgsMainSlots;
  for (int j = 0; j < paired && j < int(row.pictures.size()); ++j) {
    existing.SetRow(j);
    CString id = existing.GetStringField(1, "");
    CString path = PicturePathToSave(row.pictures[j], row.numIid, 0, id);
    // A refused or failed picture is skipped here, while the pictures after it still go to their
    // own rows because j moves on.
    if (!path.IsEmpty()) db->SaveItemImage(row.numIid, "", path, existing.GetIntField(3, 0), id);
  }
  for (int j = paired; j < kItemImgsMainSlots && j < int(row.pictures.size()); ++j) {
    CString position;
    // A new row has no id to name the copy by, so its position is used: index 3 gives "4".
    // Positions start at 1, so the first main picture at 0 is not touched.
    position.Format("%d", j + 1);
    CString path = PicturePathToSave(row.pictures[j], row.numIid, 0, position);
    if (!path.IsEmpty()) db->SaveItemImage(row.numIid, "", path, j + 1, "");
  }
}

// Works as WriteMainPictures does, but replaces only: pictures beyond the existing SKU rows are
// dropped, since a new row would have no property to belong to. The query sets no order, so the
// pairing follows the order in which the database returns the rows.
void CBatchUpdateItemImgsDlg::WritePropPictures(const ItemImgsRow& row) {
  CLocalDB* db = ItemImgsDB();
  CString sql;
  sql.Format("select filepath,id,pic_md5,position,url,properties from itempropimg where num_iid='%s';",
             row.numIid.GetString());
  CppSQLite3Table existing = db->UserGetTable(sql);
  // The rows may have changed since listing: pairs up to the shorter list.
  for (int k = 0; k < existing.NumRows() && k < int(row.pictures.size()); ++k) {
    existing.SetRow(k);
    CString id = existing.GetStringField(1, "");
    CString path = PicturePathToSave(row.pictures[k], row.numIid, 1, id);
    // The row keeps its id: only the address and the file are given.
    if (!path.IsEmpty()) db->SaveItemPropImage(row.numIid, "", path, nullptr, existing.GetStringField(5, ""));
  }
}
