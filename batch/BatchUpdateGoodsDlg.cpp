/*
 * Pairs listed items with items of the local warehouse, copies chosen parts of each local item
 * over its listed partner in the database and starts an upload of the changed ones. The pairing
 * uses a staging table that FillStaging rebuilds when the dialog's list timer fires; the report
 * rows hold the result and link the matching job to the saving job. Both jobs run on a worker that
 * reaches the report and controls through Ask, answered in OnToolRequest. The options are copied
 * into members before a job starts, and the dialog closes itself after saving.
 */
#include "batch/BatchUpdateGoodsDlg.h"

#include "batch/BatchHost.h"
#include "foundation/ChosenPictures.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ItemListsHost.h"
#include "platform/base/FileApi.h"
#include "platform/ui/MessageBox.h"
#include "schema/ItemSchemaHelper.h"
#include "service/ServiceHost.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "store/UserSqlParams.h"

namespace {

const DWORD kRenewButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const DWORD kRenewBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
// The quantity box lacks WS_VISIBLE and lies at the same place as the price box, so the seller
// sees the price box there. The report place is hidden as well.
const DialogItemTemplate kRenewDlgItems[] = {
    {"Static", "", IDC_BATCHTOOL_REPORT_PLACE, 7, 7, 400, 312, SS_LEFT, 0},
    {"Button", "第一步：匹配信息", IDC_RENEW_STEP1, 412, 4, 146, 192, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Static", "", IDC_RENEW_HELP, 418, 15, 136, 76, SS_LEFT | WS_VISIBLE, 0},
    {"Static", "", IDC_RENEW_LOCAL_COUNT, 418, 93, 136, 18, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "匹配类目相同的宝贝", IDC_RENEW_SAME_CATEGORY, 418, 112, 136, 10, kRenewBox | WS_DISABLED, 0},
    {"Button", "强制修改(类目不同也修改)", IDC_RENEW_FORCE, 418, 124, 136, 10, kRenewBox, 0},
    {PROGRESS_CLASS, "", IDC_BATCHTOOL_PROGRESS, 418, 137, 136, 8, WS_BORDER | WS_VISIBLE, 0},
    {"Button", "匹配信息", IDC_RENEW_MATCH, 418, 147, 60, 14, kRenewButton, 0},
    {"Static", "", IDC_RENEW_RESULT, 418, 163, 136, 30, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "第二步：上传修改", IDC_RENEW_STEP2, 412, 198, 146, 124, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Static", "修改内容：", IDC_RENEW_PARTS_LABEL, 418, 209, 60, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "全部修改", IDC_RENEW_ALL, 490, 209, 64, 10, kRenewBox, 0},
    {"Button", "标题", IDC_RENEW_TITLE, 418, 222, 44, 10, kRenewBox, 0},
    {"Button", "主图", IDC_RENEW_MAIN_PICTURES, 464, 222, 44, 10, kRenewBox, 0},
    {"Button", "价格", IDC_RENEW_PRICE, 510, 222, 44, 10, kRenewBox, 0},
    {"Button", "数量", IDC_RENEW_QUANTITY, 510, 222, 44, 10, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"Button", "描述", IDC_RENEW_DESC, 418, 234, 44, 10, kRenewBox, 0},
    {"Button", "属性", IDC_RENEW_PROPS, 464, 234, 44, 10, kRenewBox, 0},
    {"Button", "发布方式(仓库/在售)", IDC_RENEW_PUBLISH_MODE, 418, 246, 136, 10, kRenewBox, 0},
    {"Button", "SKU+颜色图片", IDC_RENEW_SKU, 418, 258, 136, 10, kRenewBox, 0},
    {"Button", "上传成功后删除本地仓\r\n库中匹配成功的宝贝", IDC_RENEW_DELETE_LOCAL, 418, 271, 136, 20, kRenewBox, 0},
    {"Button", "上传匹配成功的宝贝", IDC_BATCHTOOL_START, 418, 300, 136, 16, kRenewButton, 0},
    {"Button", "取消勾选记录匹配", IDC_BATCHTOOL_UNMATCH, 7, 324, 70, 14, kRenewButton, 0},
    {"Button", "删除勾选列表记录", IDC_BATCHTOOL_REMOVE, 81, 324, 70, 14, kRenewButton, 0},
};
const DialogTemplate kRenewDlgTemplate = {
    IDD_BATCHUPDATEGOODS_DLG,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
    0, 0, 0, 565, 342, "批量修改商品信息", "MS Shell Dlg", 9, kRenewDlgItems,
    sizeof kRenewDlgItems / sizeof kRenewDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kRenewDlgTemplate);

const char kRenewInstructions[] =
    "操作说明：\r\n1.导入淘宝数据到本地;\r\n2.将导入的宝贝和列表中的宝贝进行类目匹配，类目相同的宝贝，修改列表中宝贝信息为导入宝贝信息;"
    "\r\n3.保存修改生效;\r\n4.上传修改的宝贝到淘宝网;";

// The single part boxes, their bits, and whether they start ticked.
const struct RenewPart {
  int box;
  // One box can set several bits: the description box gives 0x402000 and the SKU box 0x180.
  DWORD bits;
  bool ticked;
} kRenewParts[] = {
    {IDC_RENEW_TITLE, 0x1, true},           {IDC_RENEW_MAIN_PICTURES, 0x1000, true},
    {IDC_RENEW_PRICE, 0x200, true},         {IDC_RENEW_QUANTITY, 0x400, false},
    {IDC_RENEW_DESC, 0x2000 | 0x400000, false}, {IDC_RENEW_PUBLISH_MODE, 0x100000, false},
    {IDC_RENEW_PROPS, 0x2, false},          {IDC_RENEW_SKU, 0x100 | 0x80, false},
};
// The single boxes together reach only 0x503783, so this value also tells "everything" apart from
// all boxes ticked one by one; MaskColumns relies on that.
const DWORD kRenewAllParts = 0xFFFFFFFF;

// The columns each part writes, in the order the columns list takes them.
const char kRenewPropsColumns[] = "props,property_alias,input_pids,input_str,expandiid,propimg_num,";
// An entry applies when the mask holds at least one of its bits. The two bits of the SKU box have
// an entry each, because 0x80 is also tested alone for the property pictures.
const struct RenewColumns {
  DWORD bits;
  const char* columns;
} kRenewColumns[] = {
    {0x1, "title,"},
    {0x1000, "pic_path,picfilepath,pic_md5,img_num,"},
    {0x200, "price,"},
    {0x400, "num,"},
    {0x2000 | 0x400000, "iid,desc,"},
    {0x100000, "list_time,approve_status,"},
    {0x2, kRenewPropsColumns},
    {0x100, "price,num,sku_num,sku_outer_ids,sku_prices,sku_properties,sku_quantities,expandiid,"},
    {0x80, kRenewPropsColumns},
};

// The state under which the local warehouse's items and pictures are read and deleted.
const int kRenewLocalState = 1;

// The listed items whose copy was not stored, for the seller.
struct RenewFailures {
  // Counts every failure, while titles stops at kRenewMostFailedTitles.
  int count = 0;
  CStringArray titles;  // the first few
  CString reason;       // the store's words for the first failure
};
const int kRenewMostFailedTitles = 10;

CLocalDB* RenewDB() { return GetStoreLocalDB(); }

void TellRenewFailures(CWnd& owner, const RenewFailures& failures) {
  CString text;
  text.Format("有 %d 个宝贝的翻新没有保存到数据库，这些宝贝没有上传，匹配的本地宝贝也没有删除：", failures.count);
  for (INT_PTR i = 0; i < failures.titles.GetSize(); ++i) text += "\r\n" + failures.titles[i];
  // With 12 failures ten titles are listed and this line stands for the other two.
  if (failures.count > failures.titles.GetSize()) text += "\r\n……";
  text += "\r\n\r\n" + failures.reason;
  owner.MessageBox(text, "操作提示", MB_OK | MB_ICONERROR);
}

int RenewCount(CLocalDB* db, const char* sql) {
  std::vector<UserSqlRow> rows = UserQueryWithParams(db, sql, {});
  // Takes the first column of the first row; a query without rows counts as 0.
  return rows.empty() ? 0 : atoi(rows[0][0]);
}

// The worker's requests of this tool.
enum RenewRequest { kRenewGetRow = CBatchToolDlg::kToolRequest, kRenewSetMatch, kRenewSetResult,
                    kRenewJobDone, kRenewStartTask, kRenewTellFailures };

}  // namespace

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsDlg, CBatchToolDlg)
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_RENEW_MATCH, OnMatch)
  ON_BN_CLICKED(IDC_BATCHTOOL_START, OnSave)
  ON_BN_CLICKED(IDC_RENEW_ALL, OnAllParts)
END_MESSAGE_MAP()

CBatchUpdateGoodsDlg::CBatchUpdateGoodsDlg(CWnd* pParent) : CBatchToolDlg(IDD_BATCHUPDATEGOODS_DLG, pParent) {}

// The worker ends before the report and the lists it reads go.
CBatchUpdateGoodsDlg::~CBatchUpdateGoodsDlg() { Stop(); }

// Builds the report, sets the starting ticks and the resize anchors, and starts the tool last,
// when the controls and the report are there for it.
BOOL CBatchUpdateGoodsDlg::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  m_pReport = std::make_unique<CBatchUpdateReportCtrl>();
  CreateReport(*m_pReport);
  // This box is disabled in the template and its tick is not read by OnMatch: the pass by category
  // runs whether or not force is chosen.
  CheckDlgButton(IDC_RENEW_SAME_CATEGORY, BST_CHECKED);
  CheckDlgButton(IDC_RENEW_FORCE, BST_UNCHECKED);
  CheckDlgButton(IDC_RENEW_DELETE_LOCAL, BST_CHECKED);
  SetDlgItemText(IDC_RENEW_HELP, kRenewInstructions);
  // The same corner given twice moves a control without stretching it. The first step's controls
  // follow the upper right corner, the second step's the lower right one.
  for (int id : {IDC_RENEW_STEP1, IDC_RENEW_HELP, IDC_RENEW_LOCAL_COUNT, IDC_RENEW_SAME_CATEGORY, IDC_RENEW_FORCE,
                 IDC_BATCHTOOL_PROGRESS, IDC_RENEW_MATCH, IDC_RENEW_RESULT})
    SetResize(id, SZ_TOP_RIGHT, SZ_TOP_RIGHT);
  for (int id : {IDC_RENEW_STEP2, IDC_RENEW_PARTS_LABEL, IDC_RENEW_ALL, IDC_RENEW_TITLE, IDC_RENEW_MAIN_PICTURES,
                 IDC_RENEW_PRICE, IDC_RENEW_QUANTITY, IDC_RENEW_DESC, IDC_RENEW_PUBLISH_MODE, IDC_RENEW_PROPS,
                 IDC_RENEW_SKU, IDC_RENEW_DELETE_LOCAL, IDC_BATCHTOOL_START})
    SetResize(id, SZ_BOTTOM_RIGHT, SZ_BOTTOM_RIGHT);
  for (const RenewPart& part : kRenewParts) CheckDlgButton(part.box, part.ticked ? BST_CHECKED : BST_UNCHECKED);
  StartTool();
  return TRUE;
}

void CBatchUpdateGoodsDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != BATCHTOOL_LIST_TIMER) return;
  // The timer serves as a single delayed start, so it is stopped before the filling, which could
  // outlast its interval.
  KillTimer(BATCHTOOL_LIST_TIMER);
  FillReport();
  FillStaging();
}

void CBatchUpdateGoodsDlg::FillReport() {
  if (m_pReport) m_pReport->ListTargets(m_arrNumIids);
}

void CBatchUpdateGoodsDlg::FillStaging() {
  CLocalDB* db = RenewDB();
  if (db) {
    // Rows left from an earlier opening would otherwise be offered for matching again. The new
    // rows all start with state 0, which the matching queries take as free.
    db->UserExecDML("delete from updategoodsitemstmp;");
    db->UserExecDML(
        "insert into updategoodsitemstmp(local_id,local_num_iid,local_title,local_cid,state) "
        "select id,num_iid,title,cid,0 from local_items where item_state<8 order by id;");
  }
  // Without a database the count is 0 and the dialog behaves as with an empty warehouse: it asks
  // for an import and greys both job buttons.
  m_nLocalCount = db ? RenewCount(db, "select count(*) from updategoodsitemstmp;") : 0;
  if (m_nLocalCount > 0) {
    CString text;
    text.Format("本地宝贝%d个，等待匹配宝贝%d个", m_nLocalCount, int(m_arrNumIids.GetSize()));
    SetDlgItemText(IDC_RENEW_LOCAL_COUNT, text);
    return;
  }
  SetDlgItemText(IDC_RENEW_LOCAL_COUNT, "【请先导入淘宝数据到本地仓库】");
  for (int id : {IDC_RENEW_MATCH, IDC_BATCHTOOL_START})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
}

// Turns the ticks into the mask that decides which columns and pictures are copied. The starting
// ticks for title, main pictures and price give 0x1 + 0x1000 + 0x200 = 0x1201; 0 means that
// nothing is chosen.
DWORD CBatchUpdateGoodsDlg::GetPartsMask() {
  if (IsDlgButtonChecked(IDC_RENEW_ALL) == BST_CHECKED) return kRenewAllParts;
  DWORD mask = 0;
  for (const RenewPart& part : kRenewParts)
    if (IsDlgButtonChecked(part.box) == BST_CHECKED) mask |= part.bits;
  return mask;
}

// Builds the comma-ended list of columns to write. The mask 0x1201 gives
// "title,pic_path,picfilepath,pic_md5,img_num,price,".
CString CBatchUpdateGoodsDlg::MaskColumns(DWORD mask) {
  CString columns;
  // Entries can overlap: with both price and SKU ticked, price is named twice, once for 0x200 and
  // once for 0x100.
  for (const RenewColumns& c : kRenewColumns)
    if (mask & c.bits) columns += c.columns;
  // Only the box for everything adds these two; no single part stands for them.
  if (mask == kRenewAllParts) columns += "outer_id,seller_cids,";
  return columns;
}

// ---- the buttons ---------------------------------------------------------------------------

void CBatchUpdateGoodsDlg::OnAllParts() {
  // The single boxes are greyed but keep their ticks, which count again once the box for
  // everything is unticked.
  const BOOL single = IsDlgButtonChecked(IDC_RENEW_ALL) != BST_CHECKED;
  for (const RenewPart& part : kRenewParts)
    if (CWnd* box = GetDlgItem(part.box)) box->EnableWindow(single);
}

// Gives the pressed button its stop caption for the length of the job; the kRenewJobDone request
// puts the normal caption back.
void CBatchUpdateGoodsDlg::StartRenewJob(ULONG_PTR job, const char* caption, int button) {
  SetDlgItemText(button, caption);
  StartJob(job);
}

void CBatchUpdateGoodsDlg::OnMatch() {
  // The same button starts and stops, so a press during a job ends here.
  if (StopRunningJob()) return;
  // Read before the job starts, so the worker finds the choice in a member and need not touch the
  // control.
  m_bForce = IsDlgButtonChecked(IDC_RENEW_FORCE) == BST_CHECKED;
  StartRenewJob(RENEW_MATCH_JOB, "停止匹配", IDC_RENEW_MATCH);
}

// The parts and the deletion are read here, on the dialog's thread; an empty choice is told
// here too, and no job starts.
void CBatchUpdateGoodsDlg::OnSave() {
  // The upload button also doubles as the stop button while a job runs.
  if (StopRunningJob()) return;
  m_dwMask = GetPartsMask();
  if (!m_dwMask) {
    AfxMessageBox("请勾选翻新宝贝内容", MB_ICONINFORMATION);
    return;
  }
  m_bDeleteLocal = IsDlgButtonChecked(IDC_RENEW_DELETE_LOCAL) == BST_CHECKED;
  StartRenewJob(RENEW_SAVE_JOB, "停止上传", IDC_BATCHTOOL_START);
}

// ---- the worker's requests -----------------------------------------------------------------

LRESULT CBatchUpdateGoodsDlg::OnToolRequest(int request, int index, void* data) {
  // Without a report there are no rows to serve, and 0 reads as failure to the worker.
  if (!m_pReport) return 0;
  switch (request) {
    // data points to a local variable of the worker, so it is valid only while this request is
    // being answered and must not be kept.
    case kRenewGetRow: return m_pReport->ReadRow(index, *static_cast<CBatchUpdateRow*>(data));
    case kRenewSetMatch: return m_pReport->SetMatch(index, *static_cast<const CBatchUpdateRow*>(data));
    case kRenewSetResult: SetDlgItemText(IDC_RENEW_RESULT, *static_cast<const CString*>(data)); return 0;
    case kRenewJobDone:
      // For this request index carries the job code, not a row.
      if (index == RENEW_MATCH_JOB)
        SetDlgItemText(IDC_RENEW_MATCH, "匹配信息");
      else
        SetDlgItemText(IDC_BATCHTOOL_START, "上传匹配成功的宝贝");
      return 0;
    // The upload task makes its windows on this thread.
    case kRenewStartTask:
      return GetBatchHost().StartUpdateFieldsTask(m_nItemState, *static_cast<const CArray<CGoodsNumIID>*>(data),
                                                  m_dwMask);
    case kRenewTellFailures: TellRenewFailures(*this, *static_cast<const RenewFailures*>(data)); return 0;
    default: return 0;
  }
}

// ---- the jobs (worker) ---------------------------------------------------------------------

void CBatchUpdateGoodsDlg::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  // Runs one job to its end; a code of neither job returns at once and leaves captions and running
  // flag alone.
  if (code == RENEW_MATCH_JOB)
    MatchItems();
  else if (code == RENEW_SAVE_JOB)
    SaveItems();
  else
    return;
  Ask(kRenewJobDone, code);
  // Cleared last, after the caption is back, so the job counts as running until the dialog has
  // been told of its end.
  m_bRunning = 0;
}

// Pairs in two passes: first each unmatched row with a free local item of its category, then, if
// forced, the remaining rows with whatever is still free. Rows matched by an earlier run are kept,
// so pressing the button again only adds pairs.
void CBatchUpdateGoodsDlg::MatchItems() {
  CLocalDB* db = RenewDB();
  const int rows = int(Ask(kRowCount));
  Ask(kProgressShow, rows);
  // Switched on again after both loops. They are left by break or by their condition, not by
  // return, so that line is reached.
  Ask(kRedrawOff);
  // The handed-in items without a row count as settled.
  int settled = int(m_arrNumIids.GetSize()) - rows, added = 0;
  // Records one pair in three places: the worker's row, the staging table and the report. It also
  // advances both counters, so the loops must not count a paired row again.
  auto pair = [&](int index, CBatchUpdateRow& row, const UserSqlRow& local, const char* state, const char* stagedState) {
    // The staged title is Base64 text copied from local_items, so it is decoded for display.
    row.newTitle = Base64DecodeString(local[2]);
    row.state = state;
    row.time = GetNowTimeString();
    // SaveItems later finds the local item by this id.
    row.source = local[1];
    // Either state, "1" or "2", differs from 0, which keeps the next query from handing out the
    // same local item twice.
    UserExecWithParams(db, "update updategoodsitemstmp set state=?1 where id=?2;", {stagedState, local[0]});
    Ask(kRenewSetMatch, index, &row);
    // Counts the pairs of this run alone, whereas settled also covers rows matched earlier.
    ++added;
    ++settled;
  };
  // Each pass ends once the settled items reach the local items' number, tested after a row.
  for (int i = 0; i < rows && !Cancelled(); ++i) {
    CBatchUpdateRow row;
    // A row that cannot be read is treated like one already matched: it is passed over and counted
    // as settled.
    if (!Ask(kRenewGetRow, i, &row) || row.matched) {
      ++settled;
    } else {
      // The free item with the lowest id wins, so pairs follow the warehouse order. If two rows
      // share a category and one local item has it, the first row gets it and the second stays
      // unmatched for the forced pass.
      std::vector<UserSqlRow> local = UserQueryWithParams(
          db, "select id,local_num_iid,local_title from updategoodsitemstmp where state=0 and local_cid=?1 "
              "order by id asc limit 1;",
          {row.cid});
      if (!local.empty()) pair(i, row, local[0], "匹配成功", "1");
    }
    Ask(kProgressStep);
    // With 3 local items and 10 fresh rows that all have a partner at once, the third pair makes
    // settled 3 and the pass stops at index 2.
    if (settled >= m_nLocalCount) break;
  }
  // By force: the free local items in their order for the rows still unmatched.
  for (int i = 0; m_bForce && i < rows && !Cancelled(); ++i) {
    CBatchUpdateRow row;
    // No progress step is made in this pass, since the first pass already steps for the rows it
    // visits.
    if (!Ask(kRenewGetRow, i, &row) || row.matched) continue;
    std::vector<UserSqlRow> local = UserQueryWithParams(
        db, "select id,local_num_iid,local_title from updategoodsitemstmp where state=0 order by id asc limit 1;", {});
    // This query does not depend on the row, so an empty answer means no later row can be served
    // either.
    if (local.empty()) break;
    pair(i, row, local[0], "强制匹配", "2");
    if (settled >= m_nLocalCount) break;
  }
  Ask(kRedrawOn);
  CString text;
  text.Format("本次匹配成功：%d\r\n线上宝贝：%d，匹配成功：%d\r\n本地仓库宝贝：%d，匹配成功：%d", added, rows, settled,
              m_nLocalCount, settled);
  Ask(kRenewSetResult, 0, &text);
  Ask(kProgressHide);
}

// A listed item whose copy could not be stored is neither uploaded nor has its local item
// deleted; the seller is told which, and why, before the dialog closes.
void CBatchUpdateGoodsDlg::SaveItems() {
  CLocalDB* db = RenewDB();
  const int rows = int(Ask(kRowCount));
  Ask(kProgressShow, rows);
  // Collects the ids of listed items whose copy was stored; the upload task gets exactly these.
  CArray<CGoodsNumIID> renewed;
  RenewFailures failures;
  for (int i = 0; i < rows; ++i) {
    CBatchUpdateRow row;
    CString failure;
    // Rows without a partner are passed over and only advance the progress.
    if (Ask(kRenewGetRow, i, &row) && row.matched) {
      if (CopyLocalItem(row.source, row.target, m_dwMask, failure)) {
        // The local item goes only after CopyLocalItem has returned 1, because that call still
        // reads its record and its pictures.
        if (m_bDeleteLocal && db) {
          UserExecWithParams(db, "delete from local_items where num_iid=?1;", {row.source});
          db->DeleteItemImages(row.source, kRenewLocalState);
          db->DeleteItemPropImages(row.source, kRenewLocalState);
        }
        CGoodsNumIID key;
        key.SetFromString(row.target);
        renewed.Add(key);
      } else if (!failure.IsEmpty()) {
        // The count rises for each failure, but the old value is tested: the tenth failure
        // compares 9 and is listed, the eleventh compares 10 and is only counted.
        if (failures.count++ < kRenewMostFailedTitles) failures.titles.Add(row.title);
        if (failures.reason.IsEmpty()) failures.reason = failure;
      }
    }
    Ask(kProgressStep);
  }
  Ask(kProgressHide);
  // Deleting changed the local warehouse, so the goods window is told to reload its views; without
  // deletion this is left out.
  if (m_bDeleteLocal)
    if (IStoreHost* store = GetStoreHost()) ::SendMessage(store->GetGoodsFrameWnd(), WM_GOODS_RELOAD_VIEWS, 1, 0);
  // The failures are shown before the upload is started and before the posted IDOK closes the
  // dialog.
  if (failures.count > 0) Ask(kRenewTellFailures, 0, &failures);
  if (renewed.GetSize() > 0) Ask(kRenewStartTask, 0, &renewed);
  ::PostMessage(m_hWnd, WM_COMMAND, IDOK, 0);
}

// Loads the local item, gives it the listed item's id and state, and writes the columns chosen by
// mask over the listed item. Returns 1 once that is stored. A return of 0 with an empty failure
// means there was nothing to copy; a failed write fills failure with the store's words.
int CBatchUpdateGoodsDlg::CopyLocalItem(const CString& localNumIid, const CString& targetNumIid, DWORD mask,
                                        CString& failure) {
  failure.Empty();
  CLocalDB* db = RenewDB();
  if (!db) return 0;
  CGoodsNumIID local, target;
  local.SetFromString(localNumIid);
  target.SetFromString(targetNumIid);
  CGoodsInfo goods;
  if (db->GetItem(local, kRenewLocalState, &goods) < 1) return 0;
  // The id is swapped only after loading: from here on goods holds local content under the listed
  // item's key.
  goods.num_iid = target;
  goods.item_state = m_nItemState;
  goods.edit_state = 2;
  IItemListsHost* lists = GetItemListsHost();
  // The main picture is copied beside the listed item's file and takes its place only once
  // the copy is stored: a failed write leaves the listed item as it was. The listed item's
  // old picture rows go before it takes its place, since deleting them unlinks the main
  // picture's file by its name, the very file the new picture moves into.
  CString staged;
  if (mask & 0x1000) {
    if (!goods.picfilepath.IsEmpty()) {
      // Only a picture the account's folders vouch for is copied (CopyItemPicture); one outside
      // them (stored before the rule, or through a link) would go up unasked from the listed
      // item's folder. A picture never written, or not taken, leaves no path behind.
      CString path = lists ? lists->MakePicturePathByNumIid(m_nItemState, target) : CString();
      // An empty path, from a missing lists host for instance, counts as a missing picture, so
      // nothing is staged.
      ItemPictureCopy copy = path.IsEmpty() ? ItemPictureCopy::kMissing
                                            : CopyItemPicture(GetServiceHost().UserDataDir(), goods.picfilepath,
                                                              path + ".renew");
      if (copy == ItemPictureCopy::kCopied) staged = path + ".renew";
      if (copy == ItemPictureCopy::kLeftOutside)
        CProgramLog::Error("宝贝重生，本地宝贝%s的主图%s不在软件图片文件夹中，未复制", localNumIid.GetString(),
                           goods.picfilepath.GetString());
      // The final path is stored in the record although the file still lies under the ".renew"
      // name; the move further down makes the two agree.
      goods.picfilepath = staged.IsEmpty() ? CString() : path;
    }
    // Both fields belong to the columns of 0x1000, so the listed item is written with an empty
    // address and no image count instead of the local item's values.
    goods.pic_path.Empty();
    goods.img_num = 0;
  }
  if (mask & (0x2000 | 0x400000)) {
    IBatchHost& host = GetBatchHost();
    const CString category = host.PictureCategoryId();
    CString moved;
    if (TopSchema::theItemSchemaHelper.HasWapDescContent(goods.wireless_desc) &&
        host.RunMoveWapDescFitted(m_hWnd, category, goods.wireless_desc, moved) == 1) {
      // The rewritten text is also stored in the local item, so a later run on it starts from the
      // moved pictures even if the write below fails.
      db->SetItemWirelessDesc(localNumIid, kRenewLocalState, moved);
      goods.wireless_desc = moved;
    }
    // The string may still hold the wireless text, so it is emptied before its second use.
    moved.Empty();
    // As with the wireless text, any result but 1 keeps the description as loaded.
    if (!goods.desc.IsEmpty() && host.RunMovePcDescFitted(m_hWnd, category, goods.desc, moved) == 1) {
      db->SetItemDesc(local, kRenewLocalState, moved);
      goods.desc = moved;
    }
  }
  // A write that changes no row counts as failed too. The staged picture is then removed, and the
  // listed item's own picture file and rows have not been touched yet.
  if (db->UpdateItemColumnsAndNotify(MaskColumns(mask), m_nItemState, &goods, 1) <= 0) {
    failure = db->StoreFailureText();
    if (!staged.IsEmpty()) DeleteFile(staged);
    return 0;
  }
  if (mask & 0x1000) db->DeleteItemImages(targetNumIid, m_nItemState);
  // The listed item's old picture rows must go before the copies below are added under the same
  // id, or the new ones would be deleted with them.
  if (mask & 0x80) db->DeleteItemPropImages(targetNumIid, m_nItemState);
  // The replace flag is needed because a file of that name may still be there when no old row led
  // to its deletion.
  if (!staged.IsEmpty()) MoveFileEx(staged, goods.picfilepath, MOVEFILE_REPLACE_EXISTING);
  // The local item's pictures are copied from its own state to the listed item's state, and only
  // for the parts in the mask.
  if (lists && (mask & 0x1000)) lists->CopyItemPictures(localNumIid, kRenewLocalState, targetNumIid, m_nItemState);
  if (lists && (mask & 0x80)) lists->CopyItemPropPictures(localNumIid, kRenewLocalState, targetNumIid, m_nItemState);
  return 1;
}
