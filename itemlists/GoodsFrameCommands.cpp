// The item-list frame's commands on the checked items: the operation menus' range, the export
// menu, delete, batch edit and the two uploads. Most hand the keys and their view to another
// subsystem through the item lists' host; a few are carried out here (local group, duplicate
// titles, category names; quality scores and upstream information in GoodsFrameSource.cpp).
#include "itemlists/GoodsFrame.h"

#include "foundation/NotifyContext.h"
#include "foundation/UrlCoding.h"
#include "itemlists/GoodsICONFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/GoodsReportFrame.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/LocalGroupSelDlg.h"
#include "itemlists/ReportFields.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

// What a command of the operation range does.
enum CommandKind {
  kHand,        // hand keys and view to the host
  kAskHand,     // ask first (question icon), then hand over
  kNoSelection, // hand over without looking at the checked items
  kDownload,    // download again
  kDelistAll,   // the task row for every item on sale
  kListAll,     // the task row for every item in the warehouse
  kLocalGroup,
  kDuplicates,
  kCategoryNames,
  kQualityScores,
  kSetSource,
  kShowSource,
  kAntiTheft,
};

struct CommandDef {
  UINT id;
  CommandKind kind;
  const char* emptyText;
};

const CommandDef kCommands[] = {
    {32004, kAskHand, "请勾选需要宝贝描述图片搬家的记录"},
    {32008, kHand, "请勾选要批量修改的商品记录"},
    {32009, kLocalGroup, "请勾选要重新设定本地分组的宝贝记录"},
    {32011, kHand, "请勾选需要上传到网络的记录"},
    {32012, kHand, "请勾选需要强制上传图片到网络的记录"},
    {32013, kHand, "请勾选需要上架到网络的记录"},
    {32014, kDownload, "请勾选需要重新下载的记录"},
    {32015, kDownload, "请勾选需要重新强制下载的记录"},
    {32016, kHand, "请勾选需要删除网上对应宝贝的记录"},
    {32017, kHand, "请勾选添加到均匀上架计划的宝贝"},
    {32023, kAskHand, "请勾选需要下架宝贝的记录"},
    {32026, kDownload, "请勾选需要重新下载的记录"},
    {32027, kDownload, "请勾选需要重新强制下载的记录"},
    {32033, kHand, "请勾选要添加到智能上架任务的记录"},
    {32035, kNoSelection, nullptr},
    {32039, kHand, "请勾选需要批量上传宝贝描述数据的宝贝记录"},
    {32040, kHand, "请勾选需要批量随机更新主图的宝贝记录"},
    {32041, kDelistAll, nullptr},
    {32042, kHand, "请勾选需要批量匹配的宝贝记录"},
    {32045, kListAll, nullptr},
    {32058, kAntiTheft, "请勾选需要超级防盗图处理的宝贝记录"},
    {32060, kHand, "请勾选需要修改销售属性数量的宝贝记录"},
    {32061, kHand, "请勾选需要更新主图的宝贝记录"},
    {32062, kHand, "请勾选需要上传到网络的记录"},
    {32063, kHand, "请勾选需要修改销售属性价格和数量的宝贝记录"},
    {32064, kHand, "请勾选需要修改视频处理的宝贝记录"},
    {32065, kDuplicates, nullptr},
    {32066, kHand, "请勾选需要修改发货时效的宝贝记录"},
    {32067, kCategoryNames, nullptr},
    {32068, kHand, "请勾选需要新增上传的宝贝记录"},
    {32069, kHand, "请勾选需要修改主图1：1的宝贝记录"},
    {32070, kHand, "请勾选需要更新上传的宝贝记录"},
    {32071, kQualityScores, "请勾选需要下载质量分的记录"},
    {32073, kSetSource, "请勾选需要配置上游商品信息的记录"},
    {32074, kHand, "请勾选需要翻新重生的宝贝记录"},
    {32075, kShowSource, "请勾选需要查看宝贝上游信息的记录"},
    {32076, kHand, "请勾选需要重新下载主图的记录"},
    {32077, kHand, "请勾选检测修复描述图片规格的宝贝记录"},
    {32078, kHand, "请勾选要修改主2345图的宝贝记录"},
    {32079, kHand, "请勾选要修改颜色图片的宝贝记录"},
    {32080, kHand, "请勾选要翻新宝贝信息的宝贝记录"},
    {32081, kHand, "请勾选要修改主3：4主图的宝贝记录"},
};

const CommandDef* FindCommand(UINT id) {
  for (const CommandDef& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

const char* const kBusyText = "系统已有下载任务正在进行，请等正在进行的下载任务结束后再进行该项下载";

int Ask(CWnd* owner, const char* text) {
  return ::MessageBox(owner->GetSafeHwnd(), text, "操作提示", MB_YESNO | MB_ICONQUESTION);
}

// The task-pane type of a warehouse re-download: the banner the view shows.
DWORD WarehouseDownloadType(int view) {
  switch (view) {
    case 32: return 256;
    case 64: return 512;
    case 128: return 4096;
    case 256: return 1024;
    case 512: return 2048;
    case 1024: return 0x4000;
    case 2048: return 0x8000;
    default: return 0xFF00;
  }
}

}  // namespace

int CGoodsFrame::TakeCheckedItems(CArray<CGoodsNumIID>& keys, int& view, const char* emptyText) {
  keys.RemoveAll();
  view = 0;
  if (GetCheckedItems(keys, view) > 0 && keys.GetSize() > 0) return int(keys.GetSize());
  ::MessageBox(GetSafeHwnd(), emptyText, "提示", MB_OK | MB_ICONINFORMATION);
  return 0;
}

void CGoodsFrame::OnGoodsOperation(UINT nID) {
  const CommandDef* command = FindCommand(nID);
  if (!command) return;
  IItemListsHost* host = GetItemListsHost();
  CArray<CGoodsNumIID> keys;
  int view = 0;
  switch (command->kind) {
    case kNoSelection:
      if (host) host->RunListCommand(nID, 0, keys, nullptr, this);
      return;
    case kDelistAll:
    case kListAll:
      StartAllItemsTask(command->kind == kDelistAll);
      return;
    case kDuplicates:
      SelectDuplicateTitles();
      return;
    case kCategoryNames:
      ShowCategoryNames();
      return;
    case kQualityScores:
      OnDownloadQualityScores();
      return;
    case kSetSource:
      OnCommandSetSourceInfo();
      return;
    case kShowSource:
      OnShowSourceInfo();
      return;
    default:
      break;
  }
  if (!TakeCheckedItems(keys, view, command->emptyText)) return;
  switch (command->kind) {
    case kAskHand:
      if (nID == 32004) {
        if (Ask(this, "图片搬家批量处理\r\n勾选宝贝描述中所有使用的本地图片和外网图片，将被上传到淘宝图片空间中，"
                      "同时修改图片链接为图片空间") != IDYES)
          return;
      } else {
        CString question;
        question.Format("确认下架勾选的 %d 个宝贝？", int(keys.GetSize()));
        if (Ask(this, question) != IDYES) return;
      }
      break;
    case kDownload:
      DownloadAgain(nID, keys, view);
      return;
    case kLocalGroup:
      SetLocalGroup(keys);
      return;
    case kAntiTheft:
      StartAntiTheftPictures(keys, view);
      return;
    default:
      break;
  }
  // The intelligent listing plan always takes the items as on sale.
  if (nID == 32033) view = 8192;
  if (host) host->RunListCommand(nID, view, keys, nullptr, this);
}

void CGoodsFrame::OnExportCommand(UINT nID) {
  static const char* const kEmpty[] = {"请勾选需要导出到csv(淘宝)的记录", "请勾选需要导出到csv(拍拍)的记录",
                                       "请勾选需要导出到csv(拍拍)的记录", "请勾选需要导出图片的记录",
                                       "请勾选需要导出图片的记录", "请勾选需要导出图片的记录"};
  if (nID < 32100 || nID > 32105) return;
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!TakeCheckedItems(keys, view, kEmpty[nID - 32100])) return;
  if (IItemListsHost* host = GetItemListsHost()) host->RunListCommand(nID, view, keys, nullptr, this);
}

void CGoodsFrame::OnDeleteChecked() {
  if (!m_pReportFrame || !m_pReportFrame->GetCurrentReport()) return;
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!TakeCheckedItems(keys, view, "请勾选要删除的宝贝记录")) return;
  CString question;
  question.Format("确认删除勾选宝贝的操作？当前勾选了 %d 个宝贝", int(keys.GetSize()));
  if (Ask(this, question) != IDYES) return;
  if (m_pIconFrame && m_pIconFrame->GetSafeHwnd() && m_pIconFrame->IsWindowVisible())
    m_pIconFrame->DeleteCheckedItems();
  else
    m_pReportFrame->DeleteCheckedItems();
}

void CGoodsFrame::OnBatchEdit() {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!TakeCheckedItems(keys, view, "请勾选要批量修改的商品记录")) return;
  if (IItemListsHost* host = GetItemListsHost()) host->RunListCommand(33053, view, keys, nullptr, this);
}

void CGoodsFrame::OnUploadChecked() { UploadChecked(FALSE); }
void CGoodsFrame::OnUploadChecked2() { UploadChecked(TRUE); }

// Local items need their upstream information: only the first checked key's is looked at.
void CGoodsFrame::UploadChecked(BOOL extended) {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!TakeCheckedItems(keys, view, "请勾选要上传到淘宝的商品记录")) return;
  IItemListsHost* host = GetItemListsHost();
  if (view < 16) {
    CItemSourceInfo source;
    CLocalDB* db = GetStoreLocalDB();
    const bool declared = db && db->GetItemSource(keys[0].ToString(), &source) && !source.item_url.IsEmpty();
    if (!declared && !OnSetSourceInfo(keys)) return;
  }
  if (host) host->RunListCommand(extended ? 33103 : 33098, view, keys, nullptr, this);
}

void CGoodsFrame::DownloadAgain(UINT nID, const CArray<CGoodsNumIID>& keys, int view) {
  const bool onsale = nID == 32026 || nID == 32027;
  const int force = nID == 32015 || nID == 32027;
  static const char* const kNames[] = {"下载勾选的线上仓库中宝贝", "强制下载勾选的线上仓库中宝贝",
                                       "下载勾选的线上出售中宝贝", "强制下载勾选的线上出售中宝贝"};
  const DWORD type = onsale ? 0x10000 : WarehouseDownloadType(view);
  if (onsale) view = 8192;
  IItemListsHost* host = GetItemListsHost();
  CNotifyContext* context = host ? host->AddDownloadTask(kNames[(onsale ? 2 : 0) + force], type) : nullptr;
  if (!context) {
    ::MessageBox(GetSafeHwnd(), kBusyText, "错误", MB_OK);
    return;
  }
  host->DownloadSelectedItems(keys, view, force, context);
}

// Commands 32041 and 32045 stay silent when the task pane refuses their row.
void CGoodsFrame::StartAllItemsTask(BOOL delist) {
  IItemListsHost* host = GetItemListsHost();
  CNotifyContext* context =
      host ? host->AddDownloadTask(delist ? "下架 所有线上出售 中商品" : "上架 所有线上仓库 中商品", 0x10000) : nullptr;
  if (!context) return;
  context->m_bEnabled = 0;
  if (delist) host->DelistAllOnsale(context);
  else host->ListAllInventory(context);
}

// The statements go in transactions of 50; the lists are not reloaded.
void CGoodsFrame::SetLocalGroup(const CArray<CGoodsNumIID>& keys) {
  CLocalGroupSelDlg picker(this);
  if (picker.DoModal() != IDOK || picker.GetGroupId() == 0) return;
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return;
  CString sql = "begin transaction;";
  int pending = 0;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString statement;
    statement.Format("update local_items set local_groupid=%d where num_iid='%s';", picker.GetGroupId(),
                     keys[i].ToString().GetString());
    sql += statement;
    if (++pending == 50) {
      sql += "commit;";
      db->UserExecDML(sql);
      sql = "begin transaction;";
      pending = 0;
    }
  }
  sql += "commit;";
  db->UserExecDML(sql);
}

// The dialog's paths are plain text inside the task's XML: each is escaped once.
void CGoodsFrame::StartAntiTheftPictures(const CArray<CGoodsNumIID>& keys, int view) {
  IItemListsHost* host = GetItemListsHost();
  CAntiTheftChoice choice;
  if (!host || host->RunAntiTheftDialog(this, choice) != IDOK) return;
  CString xml;
  xml.Format(
      "<xmlparams><imgreverse>%d</imgreverse><gifimg>%d</gifimg><gifmulpictype>%d</gifmulpictype>"
      "<buildimgtype>%d</buildimgtype><waterfilepath>%s</waterfilepath><mulfilepath>%s</mulfilepath></xmlparams>",
      choice.mirror ? 1 : 0, choice.gif ? 1 : 0, choice.gifPictureType, choice.buildType,
      HtmlEntityEncode(choice.waterFile).GetString(), HtmlEntityEncode(choice.multiFile).GetString());
  host->RunListCommand(32058, view, keys, xml, this);
}

void CGoodsFrame::SelectDuplicateTitles() {
  CGoodsReportCtrl* report = GetReportCtrl(0x10000);
  if (!report) return;
  report->SetView(0x10000);
  CString sql;
  sql.Format(
      "select * from local_items where item_state<%d and title in (select title from local_items where "
      "item_state<%d group by title having count(title)>1);",
      8, 8);
  report->SetQuery(sql);
  CXTPReportColumns* columns = report->GetColumns();
  CXTPReportColumnOrder* groups = columns->GetGroupsOrder();
  groups->Clear();
  for (int i = 0; i < columns->GetCount(); ++i) {
    CXTPReportColumn* column = columns->GetAt(i);
    if (column && column->GetCaption() == g_reportFields[0].caption) groups->Add(column);
  }
  ShowView(32922, "本地重复宝贝查询结果");
  report->CheckGroupDuplicates();
  // From now on the rows count as local stock for the commands.
  report->SetView(1);
}

void CGoodsFrame::ShowCategoryNames() {
  CGoodsReportCtrl* report = m_pReportFrame ? m_pReportFrame->GetCurrentReport() : nullptr;
  IItemListsHost* host = GetItemListsHost();
  if (!report || !host) return;
  const tag_ReportField* cid = CGoodsReportCtrl::FindColumnDef("cid");
  report->BeginUpdate();
  CXTPReportRecords* records = report->GetRecords();
  for (int i = 0; i < records->GetCount(); ++i) {
    auto* row = dynamic_cast<CBatchGoodsReportRecord*>(records->GetAt(i));
    if (!row || !row->IsChecked()) continue;
    CXTPReportRecordItemText* cell = row->GetTextCell(cid->column);
    CString text = cell ? cell->GetValue() : CString();
    if (!cell || text.IsEmpty() || text.SpanIncluding("0123456789") != text) continue;
    cell->SetValue(host->LookupCategoryName(DWORD(strtoul(text, nullptr, 10))));
  }
  report->EndUpdate();
}

int CGoodsFrame::StartSquareLocalPicturesTask() {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (GetCheckedItems(keys, view) <= 0 || keys.GetSize() == 0) return 0;
  IItemListsHost* host = GetItemListsHost();
  return host ? host->StartBatchOutputTask(view, keys, "更新本地宝贝图片为1:1主图", 0xF0000008) : 0;
}
