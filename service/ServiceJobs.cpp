// The service worker's jobs: the exports, the CSV import and the category-tree reload that
// the application posts (their work lives above the service and is reached through the
// host), and the re-download of main pictures. Each job frees its block; a job that throws
// still frees it and closes its progress window.
#include "service/ServiceJobs.h"

#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "foundation/windows/ProgressFrame.h"
#include "platform/ui/UiMessages.h"
#include "platform/user/WinUser.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "store/LocalDB.h"

#include <memory>

namespace {

// The item numbers of a state band, in the order of the rows.
CArray<CGoodsNumIID>* StateBandItems(int itemState) {
  // The state picks one of three bands, not one exact state: 5 reads local_items, 20 reads items
  // with states 16 to 4095, and 5000 reads items from 4096 upwards.
  CString sql;
  if (itemState < 16)
    sql = "select num_iid from local_items order by id asc;";
  else if (itemState < 4096)
    sql.Format("select num_iid from items where item_state>=%d and item_state<%d order by id asc;", 16, 4096);
  else
    sql.Format("select num_iid from items where item_state>=%d order by id asc;", 4096);
  // The caller owns this array. It comes back empty, not null, when there is no database, so the
  // caller can ask for its size unchecked.
  auto* items = new CArray<CGoodsNumIID>;
  CLocalDB* db = GetServiceHost().LocalDB();
  if (!db) return items;
  CppSQLite3Table t = db->UserGetTable(sql);
  for (int i = 0; i < t.NumRows(); ++i) {
    t.SetRow(i);
    CGoodsNumIID n;
    n.SetFromString(t.GetStringField(0, ""));
    items->Add(n);
  }
  return items;
}

// Sent, not posted, so the call returns only after the window has handled the message. Jobs
// without a window pass null.
void CloseProgress(HWND progress) {
  if (progress) SendMessage(progress, WM_CLOSE_PROGRESS_FRAME, 0, 0);
}

}  // namespace

// Runs the job of the block's exact type; the block is freed whatever the job did.
template <class Block, class Job>
void RunJob(LPVOID pointer, HWND Block::*progress, Job job) {
  // The void pointer carries no type, so Block must be the type the poster allocated for this
  // code. The owner stands outside the try, so the block is still alive when the handler reads its
  // progress window.
  std::unique_ptr<Block> block(static_cast<Block*>(pointer));
  if (!block) return;
  try {
    job(*block);
  } catch (...) {
    CProgramLog::Error("service worker: a job ended with an exception");
    // Two things can be null here: the member pointer, for block types that have no progress
    // window, and the window itself, which CloseProgress checks.
    if (progress) CloseProgress((*block).*progress);
  }
}

// Each job code is tied to one block type. RunJob calls the lambda before it returns, which is why
// the lambdas can capture the host and the code by reference.
void CTBService::OnWork(ULONG_PTR code, DWORD, LPVOID pointer) {
  IServiceHost& host = GetServiceHost();
  switch (code) {
    case kJobMainPictureLinks:
    case kJobPropPictureLinks:
    case kJobExportCsvPackage:
    case kJobMainPictureFiles:
      // These four codes share one block type, and the code alone picks the export. The item array
      // stays the block's property and is freed with it after the host returns.
      RunJob<CExportJobBlock>(pointer, &CExportJobBlock::progress, [&](CExportJobBlock& b) {
        if (code == kJobMainPictureLinks)
          host.ExportMainPictureLinks(b.item_state, b.items, b.path, b.progress, b.cancel);
        else if (code == kJobPropPictureLinks)
          host.ExportPropPictureLinks(b.item_state, b.items, b.path, b.progress, b.cancel);
        else if (code == kJobExportCsvPackage)
          host.ExportCsvPackage(b.item_state, b.items, b.path, b.progress, b.cancel);
        else
          host.ExportMainPictureFiles(b.item_state, b.items, b.path, b.progress, b.cancel);
      });
      return;
    case kJobImportCsvPackage:
      RunJob<CImportJobBlock>(pointer, static_cast<HWND CImportJobBlock::*>(nullptr),
                              [&](CImportJobBlock& b) { host.ImportCsvPackage(b.path, b.mode, b.notify, b.cancel); });
      return;
    case kJobReloadCategoryTree:
      RunJob<CCategoryReloadJobBlock>(pointer, static_cast<HWND CCategoryReloadJobBlock::*>(nullptr),
                                      [&](CCategoryReloadJobBlock&) { host.FillCategoryTree(); });
      return;
    case kJobExportStateBand:
      RunJob<CStateBandExportJobBlock>(pointer, &CStateBandExportJobBlock::progress,
                                       [&](CStateBandExportJobBlock& b) {
                                         // This block carries only a state, so the item list is
                                         // read when the job runs, not when it was posted. The
                                         // array is freed here, after the export has returned.
                                         std::unique_ptr<CArray<CGoodsNumIID>> items(StateBandItems(b.item_state));
                                         if (items->GetSize() > 0)
                                           host.ExportCsvPackage(b.item_state, items.get(), b.path, b.progress,
                                                                 b.cancel);
                                       });
      return;
    case kJobRedownloadMainPictures:
      RunJob<CRedownloadJobBlock>(pointer, &CRedownloadJobBlock::progress,
                                  [&](CRedownloadJobBlock& b) { RedownloadPictures(b); });
      return;
    default:
      // Not a job of this worker: its block is left alone.
      return;
  }
}

// Works through the numbers one by one: finds the picture address in the items table, then
// downloads it again. Without a database or a progress window the loop still runs, skipping what
// needs them.
void CTBService::RedownloadPictures(CRedownloadJobBlock& b) {
  CStringArray numbers;
  SplitString(',', b.numbers, numbers);
  if (numbers.GetSize() > 0 && b.progress) {
    // One step per number: for "101,102,103" the range is 0 to 3 and three steps fill the bar.
    SendMessage(b.progress, PBM_SETRANGE32, 0, LPARAM(numbers.GetSize()));
    SendMessage(b.progress, PBM_SETSTEP, 1, 0);
    SendMessage(b.progress, PBM_SETPOS, 0, 0);
  }
  CLocalDB* db = GetServiceHost().LocalDB();
  for (int i = 0; i < numbers.GetSize(); ++i) {
    // A zero timeout only polls the event. Cancelling is noticed between items, and the break
    // still reaches the closing of the window below.
    if (b.cancel && WaitForSingleObject(b.cancel, 0) == WAIT_OBJECT_0) break;
    CGoodsNumIID n;
    n.SetFromString(numbers[i]);
    // Only a decimal number reaches the statement.
    if (!numbers[i].IsEmpty() && n.GetValue() != 0 && db) {
      CString sql;
      sql.Format("select pic_path from items where num_iid='%s'", n.ToString().GetString());
      CppSQLite3Table t = db->UserGetTable(sql);
      // A number without a row and a row without an address both give an empty text, and nothing
      // is downloaded for them.
      CString url = t.NumRows() > 0 ? CString(t.GetStringField(0, "")) : CString();
      if (!url.IsEmpty()) DownloadItemPicture(url, n.ToString(), b.item_state, nullptr, 0);
    }
    // Skipped numbers advance the bar too, otherwise it would stop short of its end.
    if (b.progress) SendMessage(b.progress, PBM_STEPIT, 0, 0);
  }
  CloseProgress(b.progress);
}

int CTBService::RedownloadMainPictures(const CArray<CGoodsNumIID>& numIids, int itemState) {
  CString numbers = JoinNumIIDs(numIids);
  CProgressFrame* frame = ShowProgressFrame("重新下载宝贝主图进度条", GetServiceHost().MainFrame());
  auto* block = new CRedownloadJobBlock;
  // Without a frame both handles stay null, and the job runs with no bar and no way to cancel.
  block->progress = frame ? frame->GetSafeHwnd() : nullptr;
  block->cancel = frame ? frame->m_hCancelEvent : nullptr;
  block->numbers = numbers;
  block->item_state = itemState;
  // Once posted, the block belongs to the worker and may already be freed, so it must not be
  // touched here. Only a failed post leaves it with this method, which closes the window before
  // deleting the block that holds its handle.
  if (!PostWork(kJobRedownloadMainPictures, 0, block)) {
    CloseProgress(block->progress);
    delete block;
  }
  return 0;
}
