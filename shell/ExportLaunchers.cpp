// The launchers that ask the seller for a file or folder and hand an export or the CSV
// package import to the marketplace service worker, which owns the job block from the post on.
#include "shell/MerchoraApp.h"

#include "foundation/NotifyContext.h"
#include "foundation/windows/ProgressFrame.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/FileDialog.h"
#include "service/ServiceJobs.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/LauncherDialogs.h"
#include "shell/ShellCommandHost.h"

#include <string>
#include <vector>

namespace {

const char kCsvFilter[] = "csv文件(*.csv)\0*.csv\0所有文件(*.*)\0*.*\0";
const char kTxtFilter[] = "txt文件(*.txt)\0*.txt\0所有文件(*.*)\0*.*\0";

}  // namespace

HWND MainWindowHandle() {
  CWnd* main = GetShellCommandHost().MainWindow();
  return main ? main->m_hWnd : nullptr;
}

CString AskSaveFile(const char* filter, size_t filterSize, const char* title, const char* defExt) {
  std::string filterText(filter, filterSize);  // keeps the inner NULs and the final one
  char file[261] = {};
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = MainWindowHandle();
  ofn.lpstrFilter = filterText.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = defExt;
  if (!GetSaveFileName(&ofn)) return CString();
  return CString(file);
}

namespace {

// Opens the progress window and posts the export job; the worker closes the window and
// frees the block. A job the worker refused takes its window and block with it at once.
void PostExportJob(int job, const char* progressTitle, const CString& path, int itemState,
                   const CArray<CGoodsNumIID>& items) {
  CTBService* worker = GetShellCommandHost().Service();
  CProgressFrame* progress = ShowProgressFrame(progressTitle, GetShellCommandHost().MainWindow());
  auto* block = new CExportJobBlock;
  block->progress = progress ? progress->m_hWnd : nullptr;
  block->cancel = progress ? progress->m_hCancelEvent : nullptr;
  block->path = path;
  block->item_state = itemState;
  block->items = new CArray<CGoodsNumIID>;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) block->items->Add(items[i]);
  if (worker && worker->PostWork(ULONG_PTR(job), 0, block)) return;
  delete block;
  if (progress) progress->DestroyWindow();
}

}  // namespace

void CMerchoraApp::ExportGoodsToCsv(int itemState, const CArray<CGoodsNumIID>& items, int /*format*/) {
  // Both CSV commands write the same file: the format is not part of the job.
  CString path = AskSaveFile(kCsvFilter, sizeof kCsvFilter, "导出宝贝信息到csv文件", "csv");
  if (path.IsEmpty()) return;
  PostExportJob(kJobExportCsvPackage, "导出商品记录到CSV文件进度条", path, itemState, items);
}

void CMerchoraApp::ExportGoodsPictures(int itemState, const CArray<CGoodsNumIID>& items) {
  CXTPBrowseDialog browse(GetShellCommandHost().MainWindow());
  browse.SetTitle("请选择保存图片的文件夹");
  if (browse.DoModal() != IDOK) return;
  PostExportJob(kJobMainPictureFiles, "导出商品图片进度条", browse.GetSelPath(), itemState, items);
}

void CMerchoraApp::ExportMainPictureLinks(int itemState, const CArray<CGoodsNumIID>& items) {
  CString path = AskSaveFile(kTxtFilter, sizeof kTxtFilter, "导出宝贝主图链接到txt文件", "txt");
  if (path.IsEmpty()) return;
  PostExportJob(kJobMainPictureLinks, "导出宝贝主图链接到CSV文件进度条", path, itemState, items);
}

void CMerchoraApp::ExportSkuPictureLinks(int itemState, const CArray<CGoodsNumIID>& items) {
  CString path = AskSaveFile(kTxtFilter, sizeof kTxtFilter, "导出宝贝SKU图链接到txt文件", "txt");
  if (path.IsEmpty()) return;
  PostExportJob(kJobPropPictureLinks, "导出宝贝SKU图链接到CSV文件进度条", path, itemState, items);
}

int CMerchoraApp::PickCsvFile(CString& folder, CStringArray& names) {
  folder.Empty();
  names.RemoveAll();
  std::vector<char> buffer(20801, '\0');
  std::string filterText(kCsvFilter, sizeof kCsvFilter);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = MainWindowHandle();
  ofn.lpstrFilter = filterText.c_str();
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = DWORD(buffer.size());
  ofn.lpstrTitle = "导入csv文件";
  ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
  if (!GetOpenFileName(&ofn) || ofn.nFileOffset == 0) return 0;
  // The folder is whatever precedes the names, however long: its separator (one chosen
  // file) or NUL (several) at offset - 1 is not part of it.
  folder = CString(buffer.data(), int(ofn.nFileOffset) - 1);
  if (folder.IsEmpty() || (folder.Right(1) != "/" && folder.Right(1) != "\\")) folder += "/";
  for (size_t at = ofn.nFileOffset; at < buffer.size() && buffer[at]; at += strlen(&buffer[at]) + 1)
    names.Add(CString(&buffer[at]));
  return int(names.GetSize());
}

void CMerchoraApp::ImportTaobaoCsv(int mode) {
  CString folder;
  CStringArray names;
  if (PickCsvFile(folder, names) == 0) return;
  IShellCommandHost& host = GetShellCommandHost();
  CDownloadTaskFrame* pane = host.TaskPane();
  CTBService* worker = host.Service();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CString path = folder + names[i];
    CString task;
    task.Format(mode == 1 ? "导入CSV文件(新增为新商品)(%s)" : "导入CSV文件(覆盖原有商品)(%s)",
                path.GetString());
    CNotifyContext* context = pane ? pane->AddTask(task, 0) : nullptr;
    if (!context) continue;  // the pane refused the row: this file is skipped
    AddRefContext(context);
    auto* block = new CImportJobBlock;
    block->mode = mode;
    block->notify = context;
    block->cancel = context->m_hCancelEvent;
    block->path = path;
    if (worker && worker->PostWork(kJobImportCsvPackage, 0, block)) continue;
    // Nobody will run the import: the row ends now instead of waiting for ever.
    delete block;
    NotifyAndReleaseContext(context, WM_TASK_FINISHED);
  }
}
