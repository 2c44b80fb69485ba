#include "batch/BatchUpdateGoodsFromSelItemDlg.h"

#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "itemlists/ItemListsHost.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "store/UserSqlParams.h"

namespace {

const DWORD kFromSelButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kBatchUpdateGoodsFromSelItemDlgItems[] = {
    {"Static", "", IDC_BATCHTOOL_REPORT_PLACE, 7, 7, 380, 266, SS_LEFT, 0},
    {"Button", "第一步：匹配信息", IDC_FROMSEL_GROUP, 392, 4, 134, 230, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Static", "", IDC_FROMSEL_HELP, 398, 16, 122, 92, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "来源于线上仓库宝贝", IDC_FROMSEL_STOCK, 398, 112, 122, 16, kFromSelButton, 0},
    {"Button", "来源于线上在售宝贝", IDC_FROMSEL_ONSALE, 398, 132, 122, 16, kFromSelButton, 0},
    {"Static", "", IDC_FROMSEL_PICKED, 398, 152, 122, 22, SS_LEFT | WS_VISIBLE, 0},
    {PROGRESS_CLASS, "", IDC_BATCHTOOL_PROGRESS, 398, 176, 122, 10, WS_BORDER | WS_VISIBLE, 0},
    {"Static", "", IDC_FROMSEL_MATCHED, 398, 190, 122, 40, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "取消勾选记录匹配", IDC_BATCHTOOL_UNMATCH, 7, 279, 70, 16, kFromSelButton, 0},
    {"Button", "删除勾选列表记录", IDC_BATCHTOOL_REMOVE, 81, 279, 70, 16, kFromSelButton, 0},
    {"Button", "上传成功后\r\n删除匹配的线上来源宝贝", IDC_FROMSEL_DELETE_SOURCES, 300, 276, 110, 22,
     BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "上传匹配成功的宝贝", IDC_BATCHTOOL_START, 420, 279, 106, 16, kFromSelButton, 0},
};
const DialogTemplate kBatchUpdateGoodsFromSelItemDlgTemplate = {
    IDD_BATCHUPDATEGOODSFROMSEL_DLG,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
    0, 0, 0, 533, 302, "批量修改商品信息", "MS Shell Dlg", 9, kBatchUpdateGoodsFromSelItemDlgItems,
    sizeof kBatchUpdateGoodsFromSelItemDlgItems / sizeof kBatchUpdateGoodsFromSelItemDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kBatchUpdateGoodsFromSelItemDlgTemplate);

const char kFromSelInstructions[] =
    "操作说明：\r\n1.选择线上仓库或者线上在售宝贝作为来源宝贝;\r\n"
    "2.将选择的来源宝贝和列表中的宝贝进行类目匹配，修改列表中宝贝信息为来源宝贝信息;\r\n"
    "3.上传修改的宝贝到淘宝网(可选删除来源宝贝);";

// The worker's requests of this tool.
enum FromSelRequest { kGetRow = CBatchToolDlg::kToolRequest, kSetMatch, kSetPicked, kSetMatched };

CLocalDB* FromSelDB() { return GetStoreLocalDB(); }

}  // namespace

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsFromSelItemDlg, CBatchToolDlg)
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_FROMSEL_STOCK, OnPickStockSources)
  ON_BN_CLICKED(IDC_FROMSEL_ONSALE, OnPickOnsaleSources)
  ON_BN_CLICKED(IDC_BATCHTOOL_START, OnStartUpload)
  ON_BN_CLICKED(IDC_BATCHTOOL_UNMATCH, OnUnmatchChecked)
  ON_BN_CLICKED(IDC_BATCHTOOL_REMOVE, OnRemoveChecked)
END_MESSAGE_MAP()

CBatchUpdateGoodsFromSelItemDlg::CBatchUpdateGoodsFromSelItemDlg(CWnd* pParent)
    : CBatchToolDlg(IDD_BATCHUPDATEGOODSFROMSEL_DLG, pParent) {}

// The worker ends before the report and the lists it reads go.
CBatchUpdateGoodsFromSelItemDlg::~CBatchUpdateGoodsFromSelItemDlg() { Stop(); }

BOOL CBatchUpdateGoodsFromSelItemDlg::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  m_pReport = std::make_unique<CBatchUpdateReportCtrl>();
  CreateReport(*m_pReport);
  CheckDlgButton(IDC_FROMSEL_DELETE_SOURCES, BST_CHECKED);
  SetDlgItemText(IDC_FROMSEL_HELP, kFromSelInstructions);
  for (int id : {IDC_FROMSEL_GROUP, IDC_FROMSEL_HELP, IDC_FROMSEL_MATCHED, IDC_FROMSEL_PICKED, IDC_FROMSEL_STOCK,
                 IDC_FROMSEL_ONSALE, IDC_BATCHTOOL_PROGRESS})
    SetResize(id, SZ_TOP_RIGHT, SZ_TOP_RIGHT);
  for (int id : {IDC_BATCHTOOL_UNMATCH, IDC_BATCHTOOL_REMOVE}) SetResize(id, SZ_BOTTOM_LEFT, SZ_BOTTOM_LEFT);
  for (int id : {IDC_FROMSEL_DELETE_SOURCES, IDC_BATCHTOOL_START}) SetResize(id, SZ_BOTTOM_RIGHT, SZ_BOTTOM_RIGHT);
  StartTool();
  return TRUE;
}

void CBatchUpdateGoodsFromSelItemDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != BATCHTOOL_LIST_TIMER) return;
  KillTimer(BATCHTOOL_LIST_TIMER);
  if (CLocalDB* db = FromSelDB()) db->UserExecDML("delete from updategoodsitemsfromsel;");
  ListTargets();
}

void CBatchUpdateGoodsFromSelItemDlg::ListTargets() {
  if (m_pReport) m_pReport->ListTargets(m_arrTargets);
}

// ---- the buttons ---------------------------------------------------------------------------

void CBatchUpdateGoodsFromSelItemDlg::PickSources(const char* caption, const char* sql) {
  if (StopRunningJob()) return;
  IItemListsHost* lists = GetItemListsHost();
  CArray<CGoodsNumIID> chosen;
  if (!lists || lists->SelectGoods(this, sql, caption, chosen) != 1 || chosen.GetSize() <= 0) return;
  m_arrSources.Copy(chosen);
  StartJob(FROMSEL_MATCH);
}

void CBatchUpdateGoodsFromSelItemDlg::OnPickStockSources() {
  CString sql;
  sql.Format("select * from items where item_state >= %d and item_state<%d;", 16, 4096);
  PickSources("从线上仓库中选择宝贝作为数据来源宝贝", sql);
}

void CBatchUpdateGoodsFromSelItemDlg::OnPickOnsaleSources() {
  CString sql;
  sql.Format("select * from items where item_state >= %d and item_state<=%d;", 4096, 16384);
  PickSources("从线上在售中选择宝贝作为数据来源宝贝", sql);
}

void CBatchUpdateGoodsFromSelItemDlg::OnStartUpload() {
  IItemListsHost* lists = GetItemListsHost();
  if (!lists) return;
  CArray<CGoodsNumIID> none;
  if (IsDlgButtonChecked(IDC_FROMSEL_DELETE_SOURCES))
    lists->StartBatchOutputTask(0, none, "翻新宝贝（A复制B后删除B）", 0xF0000080);
  else
    lists->StartBatchOutputTask(0, none, "翻新宝贝（A复制B）", 0xF0000040);
}

// The rows carry no check cell, so these hidden buttons find nothing ticked.
void CBatchUpdateGoodsFromSelItemDlg::OnUnmatchChecked() {
  CLocalDB* db = FromSelDB();
  if (!m_pReport) return;
  for (int i = m_pReport->GetRecords()->GetCount() - 1; i >= 0; --i) {
    CBatchUpdateReportRecord* row = GetRowAt(i);
    if (!row || !row->IsChecked() || !row->IsMatched()) continue;
    row->SetMatched(0);
    row->GetTextCell(CBatchUpdateReportRecord::kMatchState)->SetValue("取消匹配");
    row->GetTextCell(CBatchUpdateReportRecord::kNewTitle)->SetValue("");
    row->GetTextCell(CBatchUpdateReportRecord::kMatchTime)->SetValue("");
    if (db)
      UserExecWithParams(db, "delete from updategoodsitemsfromsel where num_iid_des=?1;", {row->GetTargetNumIid()});
  }
  m_pReport->RedrawControl();
}

void CBatchUpdateGoodsFromSelItemDlg::OnRemoveChecked() {
  if (m_pReport) m_pReport->RemoveCheckedRecords();
}

// ---- the worker's requests -----------------------------------------------------------------

LRESULT CBatchUpdateGoodsFromSelItemDlg::OnToolRequest(int request, int index, void* data) {
  if (!m_pReport) return 0;
  switch (request) {
    case kGetRow: return m_pReport->ReadRow(index, *static_cast<CBatchUpdateRow*>(data));
    case kSetMatch: return m_pReport->SetMatch(index, *static_cast<const CBatchUpdateRow*>(data));
    case kSetPicked: SetDlgItemText(IDC_FROMSEL_PICKED, *static_cast<const CString*>(data)); return 0;
    case kSetMatched: SetDlgItemText(IDC_FROMSEL_MATCHED, *static_cast<const CString*>(data)); return 0;
    default: return 0;
  }
}

// ---- job 257 (worker) ----------------------------------------------------------------------

void CBatchUpdateGoodsFromSelItemDlg::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  if (code != FROMSEL_MATCH) return;
  AddSourceItems();
  MatchItems();
  m_bRunning = 0;
}

void CBatchUpdateGoodsFromSelItemDlg::AddSourceItems() {
  CLocalDB* db = FromSelDB();
  int chosen = int(m_arrSources.GetSize()), added = 0;
  for (int i = 0; i < chosen && db; ++i) {
    CString number = m_arrSources[i].ToString();
    if (number.IsEmpty()) continue;
    std::vector<UserSqlRow> staged =
        UserQueryWithParams(db, "select count(id) from updategoodsitemsfromsel where num_iid_src=?1;", {number});
    if (!staged.empty() && atoi(staged[0][0]) > 0) continue;
    std::vector<UserSqlRow> item =
        UserQueryWithParams(db, "select cid,title from items where num_iid=?1 order by id asc LIMIT 1;", {number});
    if (item.empty()) continue;
    if (UserExecWithParams(db, "insert into updategoodsitemsfromsel(num_iid_src,title_src,cid_src,state) values (?1,?2,?3, 0);",
                           {number, item[0][1], item[0][0]}) > 0)
      ++added;
  }
  CString text;
  text.Format("本次选择宝贝%d个，有效宝贝%d个，重复选择宝贝%d", chosen, added, chosen - added);
  Ask(kSetPicked, 0, &text);
}

void CBatchUpdateGoodsFromSelItemDlg::MatchItems() {
  CLocalDB* db = FromSelDB();
  int rows = int(Ask(kRowCount));
  Ask(kProgressShow, rows);
  Ask(kRedrawOff);
  int waiting = 0;
  std::vector<UserSqlRow> count = UserQueryWithParams(db, "select count(*) from updategoodsitemsfromsel where state=0;", {});
  if (!count.empty()) waiting = atoi(count[0][0]);
  // done counts every matched row seen, those of earlier runs too; the run stops once its own
  // matches use up the sources that were waiting.
  int done = 0, matched = 0;
  for (int i = 0; i < rows && !Cancelled(); ++i) {
    CBatchUpdateRow row;
    if (!Ask(kGetRow, i, &row) || row.matched) {
      ++done;
    } else {
      std::vector<UserSqlRow> source = UserQueryWithParams(
          db, "select id,num_iid_src,title_src from updategoodsitemsfromsel where cid_src=?1 and state=0 order by id asc LIMIT 1;",
          {row.cid});
      if (!source.empty()) {
        row.newTitle = Base64DecodeString(source[0][2]);
        row.state = "匹配成功";
        row.time = GetNowTimeString();
        row.source = source[0][1];
        UserExecWithParams(db, "update updategoodsitemsfromsel set state=1,num_iid_des=?1,title_des=?2 where id=?3;",
                           {row.target, Base64EncodeString(row.title), source[0][0]});
        Ask(kSetMatch, i, &row);
        ++matched;
        ++done;
      }
    }
    Ask(kProgressStep);
    if (matched >= waiting) break;
  }
  Ask(kRedrawOn);
  CString text;
  text.Format("本次匹配成功：%d\r\n等待匹配宝贝：%d，匹配成功：%d\r\n来源宝贝：%d个，匹配成功：%d个", matched, rows, done, waiting,
              done);
  Ask(kSetMatched, 0, &text);
  Ask(kProgressHide);
}
