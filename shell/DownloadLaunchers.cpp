#include "shell/Launchers.h"

#include "foundation/NotifyContext.h"
#include "foundation/windows/ProgressFrame.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "service/ServiceJobs.h"
#include "service/TBService.h"
#include "batch/RemoveGoodsDlg.h"
#include "itemlists/DownloadGoodsDlg.h"
#include "itemlists/DownloadItemListDlg.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/LauncherDialogs.h"
#include "shell/ShellCommandHost.h"
#include "shell/ShopManageFrame.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The online states in the order their rows are reserved, with their row names per command
// and the row type bit the download, list and delete rows of a state share.
struct StateRow {
  int bit;
  int itemState;
  const char* download;
  const char* listOnly;
  const char* remove;
  DWORD typeBit;
};
const StateRow kStateRows[] = {
    {0x100, 256, "下载 定时上架 的商品", "下载 定时上架 中的商品", "删除 定时上架 中的商品", 0x400},
    {0x200, 512, "下载 从未上架 的商品", "下载 从未上架 中的商品", "删除 从未上架 中的商品", 0x800},
    {0x80, 128, "下载 我下架的 商品", "下载 我下架的 中商品", "删除 我下架的 中商品", 0x1000},
    {0x400, 1024, "下载 全部卖完 的商品", "下载 全部卖完 中的商品", "删除 全部卖完 中的商品", 0x4000},
    {0x800, 2048, "下载 违规待处理 的商品", "下载 违规待处理 中的商品", "删除 违规待处理 中的商品", 0x8000},
    {0x2000, 8192, "下载 所有线上出售 商品", "下载 所有线上出售 中商品", "删除 所有线上出售 中商品", 0x10000},
};

const char* RowName(OnlineStateCommand command, const StateRow& row) {
  switch (command) {
    case OnlineStateCommand::Download: return row.download;
    case OnlineStateCommand::ListOnly: return row.listOnly;
    default: return row.remove;
  }
}

CItemsDownloadFilter MakeFilter(OnlineStateCommand command, const COnlineStateChoice& choice) {
  CItemsDownloadFilter filter;
  filter.mark_synced = 0;
  filter.use_modified_window = choice.useDates;
  filter.picture_mode = command == OnlineStateCommand::Download ? choice.pictureMode : 0;
  filter.q = choice.keyword;
  filter.cid = choice.cid;
  filter.seller_cids = choice.sellerCids;
  filter.start_modified = choice.start;
  filter.end_modified = choice.end;
  return filter;
}

void StartWalk(CTBService& service, OnlineStateCommand command, int itemState, int options,
               const CItemsDownloadFilter& filter, CNotifyContext* context) {
  switch (command) {
    case OnlineStateCommand::Download:
      if (options & 8)
        service.GetItemsList(itemState, 1, &filter, context, 1);
      else
        service.RefreshItemStates(itemState, options, 1, &filter, context, 1);
      break;
    case OnlineStateCommand::ListOnly:
      service.DownloadItemListOnly(itemState, 1, &filter, context, 1);
      break;
    case OnlineStateCommand::Delete:
      service.ListOnlineItemsForDelete(itemState, 1, &filter, context, 1);
      break;
  }
}

// The delete dialog and the item lists' two download dialogs answer the same accessors.
template <class Dialog>
void ReadChoice(Dialog& dialog, COnlineStateChoice& choice) {
  choice.states = dialog.GetStateBits();
  choice.useDates = dialog.GetUseDates();
  choice.keyword = dialog.GetKeyword();
  choice.sellerCids = dialog.GetSellerCids();
  choice.cid = dialog.GetCid();
  choice.start = dialog.GetStartTime();
  choice.end = dialog.GetEndTime();
}

}  // namespace

int RunOnlineStateCommand(OnlineStateCommand command, const COnlineStateChoice& choice) {
  IShellCommandHost& host = GetShellCommandHost();
  if (command == OnlineStateCommand::Delete &&
      MessageBox(MainWindowHandle(),
                 "是否确认删除淘宝网上的宝贝？执行删除后，淘宝网上宝贝将无法找回。", "操作提示",
                 MB_YESNO) != IDYES)
    return 0;
  CItemsDownloadFilter filter = MakeFilter(command, choice);
  CDownloadTaskFrame* pane = host.TaskPane();
  std::vector<std::pair<const StateRow*, CNotifyContext*>> reserved;
  bool refused = false;
  for (const StateRow& row : kStateRows) {
    if (!(choice.states & row.bit)) continue;
    CNotifyContext* context = pane ? pane->AddTask(RowName(command, row), row.typeBit) : nullptr;
    if (!context) {
      refused = true;
      break;
    }
    reserved.emplace_back(&row, context);
  }
  CTBService* service = host.Service();
  if (refused || !service) {
    // All or nothing: the rows just reserved go again, without a completion.
    for (auto& [row, context] : reserved) {
      pane->RemoveTask(int(context->m_wParam));
      delete context;
    }
    if (refused)
      MessageBox(MainWindowHandle(),
               "系统已有下载任务正在进行，请等正在进行的下载任务结束后再进行该项下载", "错误",
               MB_OK);
    return 0;
  }
  for (auto& [row, context] : reserved) {
    context->m_hOwnerWnd = MainWindowHandle();
    StartWalk(*service, command, row->itemState, choice.options, filter, context);
  }
  return 1;
}

void DownloadShopGoods() {
  CDownloadGoodsDlg dialog(GetShellCommandHost().MainWindow());
  if (dialog.DoModal() != IDOK) return;
  COnlineStateChoice choice;
  ReadChoice(dialog, choice);
  choice.options = dialog.GetOptions();
  choice.pictureMode = dialog.GetPictureMode();
  RunOnlineStateCommand(OnlineStateCommand::Download, choice);
}

void DownloadItemList() {
  CDownloadItemListDlg dialog(GetShellCommandHost().MainWindow());
  if (dialog.DoModal() != IDOK) return;
  COnlineStateChoice choice;
  ReadChoice(dialog, choice);
  RunOnlineStateCommand(OnlineStateCommand::ListOnly, choice);
}

void DeleteOnlineGoods() {
  CRemoveGoodsDlg dialog(GetShellCommandHost().MainWindow());
  if (dialog.DoModal() != IDOK) return;
  COnlineStateChoice choice;
  ReadChoice(dialog, choice);
  RunOnlineStateCommand(OnlineStateCommand::Delete, choice);
}

void CShopManageFrame::DeleteOnlineGoods() { ::DeleteOnlineGoods(); }

void ExportAllGoodsToCsv(int itemStateBand) {
  static const char kFilter[] = "csv文件(*.csv)\0*.csv\0所有文件(*.*)\0*.*\0";
  CString file = AskSaveFile(kFilter, sizeof kFilter, "导出csv文件", "csv");
  if (file.IsEmpty()) return;
  IShellCommandHost& host = GetShellCommandHost();
  // The same title for both bands.
  CProgressFrame* progress = ShowProgressFrame("导出线上仓库中所有商品记录到CSV文件进度条", host.MainWindow());
  auto* block = new CStateBandExportJobBlock;
  block->progress = progress ? progress->m_hWnd : nullptr;
  block->cancel = progress ? progress->m_hCancelEvent : nullptr;
  block->path = file;
  block->item_state = itemStateBand;
  CTBService* worker = host.Service();
  if (worker && worker->PostWork(kJobExportStateBand, 0, block)) return;
  delete block;
  if (progress) progress->DestroyWindow();
}
