/*
 * Shows goods records as report rows and fills them from a query on a background thread. Reload
 * signals the stop event and queues a job; OnWork then runs the query on the loader's thread, and
 * FillRowsFromTable sends the rows in batches that OnRowAdded adds on the window's thread. The
 * loader touches the report only through SendMessage, so it must be stopped while the window can
 * still answer. Rows are found by item id through m_index, which must change together with the
 * records. The column layout is read from a file and written back on destruction.
 */
#include "itemlists/GoodsReportCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>

#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/XmlTree.h"
#include "itemlists/ItemCopyBuffer.h"
#include "itemlists/ItemListMessages.h"
#include "platform/base/SystemTime.h"
#include "store/CppSQLite3.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

// AddLoadedRow counts added rows here and returns it to zero at each Populate. The counter is one
// for the whole program, while the step it is compared with belongs to each report.
int g_rowsSinceRepopulate = 0;

IMPLEMENT_DYNCREATE(CGoodsReportCtrl, CWnd)

BEGIN_MESSAGE_MAP(CGoodsReportCtrl, CGoodsReportCtrlBase)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_GOODSREPORT_ROWADDED, OnRowAdded)
  ON_MESSAGE(WM_GOODSREPORT_LOADBEGIN, OnLoadStart)
  ON_MESSAGE(WM_GOODSREPORT_WORKERCALL, OnWorkerCall)
  ON_COMMAND(ID_REPORT_REFRESH, OnRefresh)
  ON_COMMAND(ID_REPORT_COPYCHECKED, OnCopyChecked)
  ON_COMMAND(ID_REPORT_PASTE, OnCopyToLocal)
  ON_COMMAND(ID_REPORT_OPENPAGE, OnOpenItemPage)
  ON_COMMAND(ID_REPORT_WEBEDIT, OnWebEdit)
  ON_COMMAND(ID_REPORT_COPYLINK, OnCopyLinks)
  ON_COMMAND(ID_REPORT_COPYPICLINK, OnCopyPictureLinks)
  ON_COMMAND(ID_REPORT_COPYID, OnCopyIds)
  ON_COMMAND(ID_REPORT_COPYOUTERID, OnCopyOuterIds)
  ON_COMMAND(ID_REPORT_MOVEDESCPICS, OnMoveDescPictures)
  ON_NOTIFY_REFLECT_EX(XTP_NM_REPORT_FOCUSCHANGED, OnFocusedRowChanged)
END_MESSAGE_MAP()

CGoodsReportCtrl::CGoodsReportCtrl() {
  // The event is manual-reset because two places poll it: OnRowAdded on the window's thread and
  // LoadStopped on the loader's. With auto-reset the first wait would use up the signal and the
  // second would go on loading. It is created before Start so that the loader finds it ready.
  m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  Start();
}

CGoodsReportCtrl::~CGoodsReportCtrl() {
  m_menu.DestroyMenu();
  // Normally done when the window went; a report without a derived part may still get here
  // with its loader running.
  StopLoader();
  // The loader polls this handle, so it may be closed only after StopLoader.
  if (m_hStopEvent) CloseHandle(m_hStopEvent);
  m_hStopEvent = nullptr;
  // The columns belong to the base part, which is still whole here; its own destructor runs after
  // this body.
  SaveColumnLayout();
}

void CGoodsReportCtrl::StopLoader() {
  // The flag is needed beside the event: a job that is just starting calls ResetEvent and could
  // wipe out the signal below, but the flag stays set and LoadStopped still ends that load. Jobs
  // still queued see it too and return at once.
  m_bLoaderStopping = true;
  if (m_hStopEvent) SetEvent(m_hStopEvent);
  // A worker blocked in SendMessage to this report is answered while Stop waits.
  Stop();
}

void CGoodsReportCtrl::OnDestroy() {
  // The loader sends messages to m_hWnd, so it has to end before the base class finishes with the
  // window. The destructor's second call covers reports that never came through here.
  StopLoader();
  CGoodsReportCtrlBase::OnDestroy();
}

// --- set-up ----------------------------------------------------------------------------------

int CGoodsReportCtrl::InitView(int view, const int* defaultColumns, int defaultCount, int checkColumn) {
  // The array is kept by pointer and not copied, so it must outlive every later LoadColumnLayout.
  // A null array forces the count to 0, which keeps the loop there from reading it.
  m_pDefaultColumns = defaultColumns;
  m_nDefaultCount = defaultColumns ? defaultCount : 0;
  int result = InitReport(view, checkColumn);
  // The old menu goes first, so that another InitView builds a new one instead of appending to it.
  // If creation fails the report has no menu, and ShowContextMenu returns on the null handle.
  m_menu.DestroyMenu();
  if (!m_menu.CreatePopupMenu()) return result;
  // The copy and paste commands work on checked rows, so a report without the check column gets
  // only the refresh and display commands. Page and link commands are left out of a local view,
  // and pasting, which creates local items, is offered only there.
  if (m_bCheckColumn) {
    if (!m_bLocalView) {
      m_menu.AppendMenu(MF_STRING, ID_REPORT_OPENPAGE, "打开宝贝页面");
      m_menu.AppendMenu(MF_STRING, ID_REPORT_WEBEDIT, "网页编辑该宝贝");
      m_menu.AppendMenu(MF_STRING, ID_REPORT_COPYLINK, "复制宝贝链接(支持多选)");
      m_menu.AppendMenu(MF_STRING, ID_REPORT_COPYPICLINK, "复制宝贝图片链接(支持多选)");
      m_menu.AppendMenu(MF_STRING, ID_REPORT_COPYID, "复制宝贝ID(支持多选)");
      m_menu.AppendMenu(MF_STRING, ID_REPORT_COPYOUTERID, "复制宝贝外部编码(支持多选)");
      m_menu.AppendMenu(MF_SEPARATOR);
      m_menu.AppendMenu(MF_STRING, ID_REPORT_MOVEDESCPICS, "宝贝描述图片搬家");
      m_menu.AppendMenu(MF_SEPARATOR);
    }
    AppendCheckCommands(m_menu);
    m_menu.AppendMenu(MF_SEPARATOR);
    m_menu.AppendMenu(MF_STRING, ID_REPORT_COPYCHECKED, "拷贝勾选记录");
    if (m_bLocalView) m_menu.AppendMenu(MF_STRING, ID_REPORT_PASTE, "粘贴记录信息");
    m_menu.AppendMenu(MF_SEPARATOR);
  }
  m_menu.AppendMenu(MF_STRING, ID_REPORT_REFRESH, "刷新");
  m_menu.AppendMenu(MF_SEPARATOR);
  m_menu.AppendMenu(MF_STRING, ID_REPORT_FIELDCHOOSER, "显示列选择");
  m_menu.AppendMenu(MF_STRING, ID_REPORT_GROUPBOX, "打开分组框");
  m_menu.AppendMenu(MF_STRING, ID_REPORT_FILTERDLG, "打开列表内搜索");
  return result;
}

void CGoodsReportCtrl::ShowContextMenu(int x, int y, int) {
  if (!m_menu.GetSafeHmenu()) return;
  m_menu.CheckMenuItem(ID_REPORT_FIELDCHOOSER, IsFieldChooserVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(ID_REPORT_GROUPBOX, IsGroupByVisible() ? MF_CHECKED : MF_UNCHECKED);
  m_menu.CheckMenuItem(ID_REPORT_FILTERDLG, IsFilterDlgVisible() ? MF_CHECKED : MF_UNCHECKED);
  // OnCopyToLocal tests the copy mode and the item count again, but not the view. In other views
  // the menu has no paste entry, so the enabling below has nothing to act on.
  bool paste = m_bLocalView && g_copyMode > 0 && g_copiedItems.GetSize() > 0;
  m_menu.EnableMenuItem(ID_REPORT_PASTE, paste ? MF_ENABLED : MF_DISABLED | MF_GRAYED);
  m_menu.TrackPopupMenu(TPM_LEFTBUTTON, x, y, this);
}

namespace {

// The widest text a column of the table shows, where it is wider than its caption: times,
// prices and counts, and the longest state names.
const char* WidestCellText(int column) {
  // These are indexes into g_reportFields, the same numbers FillItemRecord uses: 8 and 9 are the
  // listing times, 13 the price. If the table is reordered, both places must follow.
  switch (column) {
    case 8: case 9: case 19: case 31: return "2026-12-31 23:59:59";
    case 13: return "99999.99";
    case 6: case 34: return "999999";
    case 29: return "违规待处理的";
    case 30: return "被降权或被屏蔽";
    default: return "";
  }
}

}  // namespace

// A column's default width is the table's, widened to fit its caption and its widest cell in
// the report's font (the table's widths were made for a narrower font).
void CGoodsReportCtrl::CreateColumns() {
  AddColumn(new CXTPReportColumn(0, "", 26, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  if (m_bCheckColumn) AddColumn(new CXTPReportColumn(1, "", 18, FALSE, XTP_REPORT_NOICON, TRUE, TRUE));
  // Field c has the item index first + c. The price, field 13, is column 15 with the check column
  // and 14 without it, so m_bCheckColumn has to be exactly 0 or 1.
  int first = 1 + m_bCheckColumn;
  for (int c = 0; c < kReportFieldCount; ++c) {
    const tag_ReportField& f = g_reportFields[c];
    int width = std::max({f.width, FitTextWidth(f.caption) + 4, FitTextWidth(WidestCellText(c))});
    AddColumn(new CXTPReportColumn(first + c, f.caption, width, TRUE, XTP_REPORT_NOICON, TRUE, FALSE));
  }
}

const tag_ReportField* CGoodsReportCtrl::FindColumnDef(LPCSTR key) {
  for (const tag_ReportField& f : g_reportFields) {
    if (key && std::strcmp(f.key, key) == 0) return &f;
  }
  return nullptr;
}

const tag_ReportField* CGoodsReportCtrl::GetColumnDef(int column) {
  return column >= 0 && column < kReportFieldCount ? &g_reportFields[column] : nullptr;
}

// --- column layout -----------------------------------------------------------------------------

CString CGoodsReportCtrl::GetLayoutFilePath() const {
  // The file stores item indexes, which shift by one with the check column. That flag therefore
  // goes into the choice of file name as well as the view; the same number in the other kind of
  // report would mean the neighbouring field.
  return GetModuleDir() + "SystemTemplates/" + ReportLayoutFileName(m_nView, m_bCheckColumn);
}

namespace {

// A missing child, an empty value and a text that is no number all give 0. For a width,
// LoadColumnLayout takes 0 as "keep the present width".
int ChildNumber(tag_XMLElement* item, const char* name) {
  for (tag_XMLElement* c = item->firstChild; c; c = c->nextSib) {
    if (c->name && std::strcmp(c->name, name) == 0) return c->value ? std::atoi(c->value) : 0;
  }
  return 0;
}

}  // namespace

void CGoodsReportCtrl::LoadColumnLayout(int reset) {
  CXTPReportColumns* columns = GetColumns();
  int first = 1 + m_bCheckColumn;
  // All fields are hidden first, because the file lists only the visible columns: a field it does
  // not name stays hidden. The columns before the first field are not touched here.
  for (int c = 0; c < kReportFieldCount; ++c) {
    if (CXTPReportColumn* column = columns->Find(first + c)) column->SetVisible(FALSE);
  }
  std::vector<CXTPReportColumn*> applied;
  std::string text = reset ? std::string() : ReadFileToString(GetLayoutFilePath());
  tag_XMLElement* root = text.empty() ? nullptr : XML2Tree(text.data(), static_cast<int>(text.size()), 1);
  if (root && root->name && std::strcmp(root->name, "reportfields") == 0) {
    for (tag_XMLElement* item = root->firstChild; item; item = item->nextSib) {
      if (!item->name || std::strcmp(item->name, "item") != 0) continue;
      CXTPReportColumn* column = columns->Find(ChildNumber(item, "index"));
      if (!column) continue;
      int width = ChildNumber(item, "colwidth");
      if (width > 0) column->SetWidth(width);
      column->SetVisible(TRUE);
      applied.push_back(column);
    }
  }
  if (root) FreeXmlNodePtr(root);
  // Columns are moved only after all are collected, and each position is looked up afresh because
  // every move shifts the others. If the third column listed goes from position 14 to 2, one that
  // stood at 5 now stands at 6 and is moved from there to 3.
  for (size_t k = 0; k < applied.size(); ++k) {
    columns->ChangeColumnOrder(static_cast<int>(k), columns->IndexOf(applied[k]));
  }
  // The defaults apply on a reset, but also when the file is missing, has another root element or
  // names no column of this report. They count fields from 0, hence the added offset: default 0 is
  // column 2 when there is a check column.
  if (applied.empty()) {
    for (int i = 0; i < m_nDefaultCount; ++i) {
      if (CXTPReportColumn* column = columns->Find(m_pDefaultColumns[i] + first)) column->SetVisible(TRUE);
    }
  }
  AdjustColumns();
}

CString CGoodsReportCtrl::BuildLayoutText() {
  CString text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><reportfields>";
  // The order of the items carries meaning: LoadColumnLayout puts the columns back in the order in
  // which it reads them.
  for (CXTPReportColumn* column : VisibleColumns()) {
    CString item;
    item.Format("<item><index>%d</index><colwidth>%d</colwidth></item>", column->GetItemIndex(), column->GetWidth());
    text += item;
  }
  text += "</reportfields>";
  return text;
}

void CGoodsReportCtrl::SaveColumnLayout() {
  if (GetColumns()->GetCount() == 0) return;  // never set up: nothing to keep
  CString utf8 = AnsiToUtf8String(BuildLayoutText());
  WriteFileData(utf8.GetString(), static_cast<DWORD>(utf8.GetLength()), GetLayoutFilePath(), FALSE);
}

// --- rows ----------------------------------------------------------------------------------------

void CGoodsReportCtrl::IndexRecord(CBatchGoodsReportRecord* row) {
  // The newest row answers for an id, and earlier rows with the same id wait in m_olderRows,
  // oldest first. After rows A, B and C of one id, m_index holds C and the list holds A, B;
  // removing C makes B the answer and leaves A waiting.
  auto [it, added] = m_index.try_emplace(row->GetNumIid(), row);
  if (added) return;
  m_olderRows[row->GetNumIid()].push_back(it->second);
  it->second = row;
}

void CGoodsReportCtrl::UnindexRecord(CXTPReportRecord* record) {
  auto* row = dynamic_cast<CBatchGoodsReportRecord*>(record);
  if (!row) return;
  LONGLONG key = row->GetNumIid();
  auto it = m_index.find(key);
  if (it == m_index.end()) return;
  auto older = m_olderRows.find(key);
  if (it->second == row) {
    // The row added before it answers for the key now.
    if (older == m_olderRows.end()) {
      m_index.erase(it);
      return;
    }
    it->second = older->second.back();
    older->second.pop_back();
  } else if (older != m_olderRows.end()) {
    std::vector<CBatchGoodsReportRecord*>& rows = older->second;
    for (size_t i = rows.size(); i-- > 0;) {
      if (rows[i] != row) continue;
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // An empty list must not stay behind: the branch above takes back() of any list it finds, which
  // is valid only while each one holds at least one row.
  if (older != m_olderRows.end() && older->second.empty()) m_olderRows.erase(older);
}

void CGoodsReportCtrl::ResetRecords() {
  // Both maps hold bare pointers to records, so they are emptied before the base class drops the
  // records.
  m_index.clear();
  m_olderRows.clear();
  CGoodsReportCtrlBase::ResetRecords();
}

void CGoodsReportCtrl::RemoveRecord(CXTPReportRecord* pRecord) {
  // Unindexing reads the id from the record, so it has to come before the base call, after which
  // the record may be gone.
  UnindexRecord(pRecord);
  CGoodsReportCtrlBase::RemoveRecord(pRecord);
}

int CGoodsReportCtrl::AddItemRow(const CGoodsInfo* goods) {
  if (!goods) return 0;
  auto* row = new CBatchGoodsReportRecord(m_bCheckColumn);
  AddRecord(row);
  // The id is the index key and must be set before IndexRecord. An id already present is not
  // refused; it gets a further row. The new row shows only after a Populate, which is left to the
  // caller so that many rows can share one.
  row->SetNumIid(goods->num_iid);
  IndexRecord(row);
  FillItemRecord(row, goods);
  // The cells wait until they are shown: sorting and searching read the kept values.
  return 0;
}

int CGoodsReportCtrl::UpdateItemRow(const CGoodsInfo* goods, int inOneUpdate) {
  // Only the row added last under this id is refilled; older rows with the same id keep their
  // values.
  CBatchGoodsReportRecord* row = goods ? FindRecord(goods->num_iid) : nullptr;
  if (!row) return 0;
  if (inOneUpdate) BeginUpdate();
  FillItemRecord(row, goods);
  if (inOneUpdate) EndUpdate();
  RedrawControl();
  return 0;
}

CBatchGoodsReportRecord* CGoodsReportCtrl::FindRecord(CGoodsNumIID numIid) const {
  auto it = m_index.find(numIid);
  return it == m_index.end() ? nullptr : it->second;
}

int CGoodsReportCtrl::RemoveItemRow(CGoodsNumIID numIid) {
  if (CBatchGoodsReportRecord* row = FindRecord(numIid)) RemoveRecord(row);
  return 0;
}

int CGoodsReportCtrl::GetCheckedItems(CArray<CGoodsNumIID>& items) {
  // Ids come in the order of the report's rows, with group headings skipped. They are appended,
  // and the result is the size of the whole array, so a caller that wants only the checked ones
  // must pass it empty.
  CXTPReportRows* rows = GetRows();
  for (int i = 0; i < rows->GetCount(); ++i) {
    CXTPReportRow* r = rows->GetAt(i);
    auto* row = r->IsGroupRow() ? nullptr : dynamic_cast<CBatchGoodsReportRecord*>(r->GetRecord());
    if (row && row->IsChecked()) items.Add(row->GetNumIid());
  }
  return static_cast<int>(items.GetSize());
}

int CGoodsReportCtrl::GetAllItems(CArray<CGoodsNumIID>& items) {
  CXTPReportRows* rows = GetRows();
  for (int i = 0; i < rows->GetCount(); ++i) {
    CXTPReportRow* r = rows->GetAt(i);
    auto* row = r->IsGroupRow() ? nullptr : dynamic_cast<CBatchGoodsReportRecord*>(r->GetRecord());
    if (row) items.Add(row->GetNumIid());
  }
  return static_cast<int>(items.GetSize());
}

void CGoodsReportCtrl::CheckItems(const CArray<CGoodsNumIID>& items, int uncheckFirst) {
  if (uncheckFirst) SetCheckAllRecords(0);
  BeginUpdate();
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    // Ids that no longer have a row are skipped, as happens after a reload whose result lacks
    // them.
    if (CBatchGoodsReportRecord* row = FindRecord(items[i])) row->SetChecked(1);
  }
  EndUpdate();
  RedrawControl();
}

int CGoodsReportCtrl::FillItemRecord(CBatchGoodsReportRecord* row, const CGoodsInfo* goods) {
  if (!row || !goods) return 0;
  // The values go to the cells the row has made and are kept for the others.
  row->ClearCellTexts();
  // Column numbers here are field indexes without the offset of the leading columns. Prices and
  // similar texts go in as numbers through atof, so "12.50" is kept as 12.5 and an empty text as
  // 0.
  auto text = [&](int column, const CString& value) { row->SetCellText(column, value); };
  auto number = [&](int column, double value) { row->SetCellNumber(column, value); };
  CString numIid;
  text(0, goods->title);
  text(1, goods->num_iid.ToString(numIid));
  text(2, goods->nick);
  text(3, TradeTypeText(goods->type));
  text(4, goods->cid);
  text(5, goods->seller_cids);
  number(6, goods->num);
  text(7, goods->valid_thru);
  text(8, goods->list_time);
  text(9, goods->delist_time);
  text(10, StuffStatusText(goods->stuff_status));
  text(11, goods->location_city);
  text(12, goods->location_state);
  number(13, std::atof(goods->price));
  text(14, YesNoText(goods->has_discount));
  text(15, FreightPayerText(goods->freight_payer));
  text(16, HaveText(goods->has_invoice));
  text(17, HaveText(goods->has_warranty));
  text(18, YesNoText(goods->has_showcase));
  text(19, goods->modified);
  number(20, std::atof(goods->increment));
  text(21, YesNoText(goods->auto_repost));
  text(22, ApproveStatusText(goods->approve_status));
  text(23, goods->postage_id);
  text(24, goods->product_id);
  number(25, std::atof(goods->auction_point));
  number(26, goods->img_num);
  number(28, goods->sku_num);
  text(29, ItemStateName(goods->item_state));
  text(30, EditStateName(goods->edit_state));
  text(31, goods->edit_dt);
  text(32, goods->errormemo);
  text(33, goods->outer_id);
  number(34, goods->sold_quantity);
  text(35, goods->item_weight);
  text(36, goods->sell_promise ? "是" : "否");
  // A text of up to ten characters counts as no description: length 10 shows "无", length 11 shows
  // "有".
  text(37, goods->wireless_desc.GetLength() > 10 ? "有" : "无");
  text(38, goods->dynamic_field);
  text(39, goods->brand);
  text(40, goods->material);
  text(41, goods->newprepay ? "有" : "无");
  text(42, StockTypeText(goods->global_stock_type));
  text(43, goods->global_stock_country);
  row->SetLinks(goods->detail_url, goods->pic_path);
  row->CompactTexts();
  // Rows of states 1, 10 and 13 keep whatever colour they have.
  COLORREF color = 0;
  if (EditStateColor(goods->edit_state, &color)) row->SetTextColor(color);
  return 0;
}

// --- loading -------------------------------------------------------------------------------------

void CGoodsReportCtrl::SetQuery(LPCSTR sql) {
  // The loader's thread reads the query through GetQuery, so both sides lock. A running load works
  // on its own copy, and a new text takes effect with the next reload.
  std::lock_guard<std::mutex> lock(m_queryMutex);
  m_strQuery = sql ? sql : "";
}

CString CGoodsReportCtrl::GetQuery() const {
  std::lock_guard<std::mutex> lock(m_queryMutex);
  return m_strQuery;
}

void CGoodsReportCtrl::Reload(int keepChecked) {
  if (GetQuery().IsEmpty()) {
    SetStatusText(-1);
  } else {
    SetEvent(m_hStopEvent);  // a running load stops after its current row
    SetStatusText(1);
    std::memset(m_workBlock, 0, sizeof(m_workBlock));
    // The count goes up before the job is queued, so the loader cannot count down a job not yet
    // counted. With three reloads waiting, the first two bring it to 2 and 1 and return; the third
    // reaches 0 and loads.
    InterlockedIncrement(&m_nPendingReloads);
    PostWork(GOODSREPORT_WORK_RELOAD, static_cast<DWORD>(keepChecked), m_workBlock);
  }
  m_bLoaded = 1;
}

int CGoodsReportCtrl::CheckGroupDuplicates() { return PostWork(GOODSREPORT_WORK_DUPLICATES, 0, m_workBlock); }

LRESULT CGoodsReportCtrl::CallReport(GoodsReportWorkerCall call, LPARAM arg) {
  // SendMessage returns only when the window's thread has handled the call. That lets the loader
  // pass pointers to its own locals, such as the key array, and keeps all work on the controls in
  // one thread.
  return ::SendMessage(m_hWnd, WM_GOODSREPORT_WORKERCALL, static_cast<WPARAM>(call), arg);
}

std::unique_ptr<CGoodsQueryRows> CGoodsReportCtrl::RunQuery(const CString& sql) {
  return CGoodsQueryRows::Open(GetStoreLocalDB(), sql);
}

bool CGoodsReportCtrl::LoadStopped() const {
  return m_bLoaderStopping || WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0;
}

void CGoodsReportCtrl::OnWork(ULONG_PTR code, DWORD number, LPVOID) {
  if (m_bLoaderStopping) return;  // jobs queued behind the stop
  if (code == GOODSREPORT_WORK_DUPLICATES) {
    CallReport(kWorkerCheckDuplicates, 0);
    return;
  }
  if (code != GOODSREPORT_WORK_RELOAD) {
    CallReport(kWorkerStatusText, -1);
    return;
  }
  // Only the newest of the reloads queued one after another runs.
  if (InterlockedDecrement(&m_nPendingReloads) > 0) return;
  ResetEvent(m_hStopEvent);
  // The text is read when the job runs, not when it was queued, so the surviving reload uses the
  // latest query.
  CString query = GetQuery();
  if (query.IsEmpty()) {
    CallReport(kWorkerStatusText, -1);
    return;
  }
  CArray<CGoodsNumIID> keys;
  // The checked ids are taken before the load begins and set again by id after it, since the rows
  // themselves are made anew.
  if (number) CallReport(kWorkerCollectChecked, reinterpret_cast<LPARAM>(&keys));
  ::SendMessage(m_hWnd, WM_GOODSREPORT_LOADBEGIN, 0, 0);
  std::unique_ptr<CGoodsQueryRows> rows = RunQuery(query);
  // No database, a refused query and an empty result all arrive as a count of 0.
  if (!rows || rows->Count() == 0) CallReport(kWorkerStatusText, 0);
  else FillRowsFromTable(*rows);
  rows.reset();  // the statement ends before the report hears of the checks
  if (keys.GetSize() > 0) CallReport(kWorkerCheckItems, reinterpret_cast<LPARAM>(&keys));
}

namespace {

// Rows per 0x501 message: the first rows one by one, so that they show at once, then as many
// as went before, up to kMaxBatch. Every message waits for the report's thread, and on a busy
// machine a wait costs more than the rows it brings: a load of n rows takes about
// log2(kMaxBatch) + n / kMaxBatch messages.
constexpr int kMaxBatch = 2048;
// The sizes run 1, 1, 2, 4, 8 and so on up to 2048. A load of 5000 rows sends 2048 rows in its
// first 12 messages, then 2048 and 904, 14 messages in all.
int BatchSize(int sent) { return std::clamp(sent, 1, kMaxBatch); }

}  // namespace

void CGoodsReportCtrl::FillRowsFromTable(CGoodsQueryRows& rows) {
  CallReport(kWorkerProgressBegin, rows.Count());
  // Two batches of records serve the whole load: while the report takes one, the next is
  // read into the other. The description is never read for a list.
  std::vector<CGoodsInfo> batches[2];
  auto readInto = [&rows, &batches](int which, int size) {
    std::vector<CGoodsInfo>& batch = batches[which];
    if (static_cast<int>(batch.size()) < size) batch.resize(static_cast<size_t>(size));
    return rows.Read(batch.data(), size);
  };
  bool stopped = false;
  int sent = 0;
  int current = 0;
  int size = BatchSize(0);
  int read = readInto(current, size);
  while (read > 0) {
    // The next batch is read while this one is sent, unless this one ended the result.
    int nextSize = BatchSize(sent + read);
    std::future<int> next;
    // The read may run beside the sending because it writes only to the other batch. A batch
    // shorter than asked for means the result has ended, so no further read is started.
    if (read == size) next = std::async(std::launch::async, readInto, 1 - current, nextSize);
    // The report moves its progress bar as it takes the rows.
    ::SendMessage(m_hWnd, WM_GOODSREPORT_ROWADDED, reinterpret_cast<WPARAM>(batches[current].data()), read);
    sent += read;
    // The read is waited for before the stop test, as it uses rows and batches by reference. It
    // also ensures that two reads never step the statement at once.
    int nextRead = next.valid() ? next.get() : 0;
    if (LoadStopped()) {
      stopped = true;
      break;
    }
    current = 1 - current;
    size = nextSize;
    read = nextRead;
  }
  // Only a load that ran to its end announces it; the progress bar is hidden in either case.
  if (!stopped) ::SendMessage(m_hWnd, WM_GOODSREPORT_LOADEND, 0, 0);
  CallReport(kWorkerProgressEnd, 0);
}

void CGoodsReportCtrl::LoadRowsNow(CppSQLite3Table& table) {
  int rows = table.NumRows();
  // This path works on the controls directly and without the loader, so it belongs on the window's
  // thread. Its rows appear together with the single Populate after the loop.
  ShowProgress(rows);
  CGoodsInfo goods;
  BeginUpdate();
  for (int i = 0; i < rows; ++i) {
    table.SetRow(i);
    ItemFromTableRow(table, &goods, 0);
    AddItemRow(&goods);
    m_wndProgress.StepIt();
  }
  EndUpdate();
  Populate();
  if (m_wndProgress.m_hWnd) m_wndProgress.ShowWindow(SW_HIDE);
}

// The bar lies along the bottom edge of the rows, 15 pixels high, over them.
void CGoodsReportCtrl::ShowProgress(int rows) {
  m_nLoadedRows = 0;
  // A stride is one hundredth of the load but at least one row: 50 for 5000 rows, 1 for 80.
  // AdvanceProgress takes a remainder by it, so it must not be 0.
  m_nProgressStride = rows / 100 > 0 ? rows / 100 : 1;
  m_dwProgressMoved = GetTickCount();
  if (!m_wndProgress.m_hWnd) return;
  m_wndProgress.SetRange32(0, rows);
  m_wndProgress.SetPos(0);
  m_wndProgress.SetStep(1);
  CRect client;
  GetClientRect(&client);
  m_wndProgress.SetWindowPos(nullptr, 0, client.bottom - 15, client.Width(), 15, SWP_SHOWWINDOW);
}

LRESULT CGoodsReportCtrl::OnLoadStart(WPARAM wParam, LPARAM lParam) {
  // Each load starts again with a small step, so that its first rows are shown early however far
  // the last load had doubled it.
  m_nRepopulateStep = 2;
  return OnLoadBegin(wParam, lParam);
}

LRESULT CGoodsReportCtrl::OnRowAdded(WPARAM wParam, LPARAM lParam) {
  const auto* rows = reinterpret_cast<const CGoodsInfo*>(wParam);
  // A count of 0 or 1 means a single row at wParam. The rows belong to the loader's batch and may
  // be used only until this handler returns.
  int count = lParam > 1 ? static_cast<int>(lParam) : 1;
  for (int i = 0; i < count; ++i) {
    AddLoadedRow(&rows[i]);
    // A reload asked for meanwhile stops the load after this row.
    if (i + 1 < count && WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0) return 0;
  }
  AdvanceProgress(count);
  return 0;
}

// The bar moves to the rows taken so far in whole hundredths of the load, at most once in
// m_dwProgressInterval: every move repaints the bar and the rows beneath it, which costs more
// than taking a thousand rows.
void CGoodsReportCtrl::AdvanceProgress(int rows) {
  m_nLoadedRows += rows;
  if (!m_wndProgress.m_hWnd) return;
  DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps round to 0.
  if (now - m_dwProgressMoved < m_dwProgressInterval) return;
  // With 5000 rows and a stride of 50, 2048 rows taken put the bar at 2000.
  int pos = m_nLoadedRows - m_nLoadedRows % m_nProgressStride;
  if (pos <= m_wndProgress.GetPos()) return;
  m_wndProgress.SetPos(pos);
  m_dwProgressMoved = now;
}

void CGoodsReportCtrl::AddLoadedRow(const CGoodsInfo* goods) {
  int step = m_nRepopulateStep;
  AddItemRow(goods);
  // Populate gets rarer as the list grows. With the counter at 0 and a step of 2 it runs after row
  // 3, then with steps 4, 8 and 16 after rows 8, 17 and 34, so its cost does not build up with
  // every row. The top row is put back afterwards to keep the user's place.
  if (++g_rowsSinceRepopulate > step) {
    g_rowsSinceRepopulate = 0;
    m_nRepopulateStep = 2 * step;
    int top = GetTopRowIndex();
    Populate();
    if (top > 0) SetTopRow(top);
  }
}

LRESULT CGoodsReportCtrl::OnWorkerCall(WPARAM wParam, LPARAM lParam) {
  switch (static_cast<GoodsReportWorkerCall>(wParam)) {
    case kWorkerStatusText: SetStatusText(static_cast<int>(lParam)); break;
    case kWorkerProgressBegin: ShowProgress(static_cast<int>(lParam)); break;
    case kWorkerProgressEnd:
      if (m_wndProgress.m_hWnd) m_wndProgress.ShowWindow(SW_HIDE);
      break;
    case kWorkerCollectChecked: GetCheckedItems(*reinterpret_cast<CArray<CGoodsNumIID>*>(lParam)); break;
    // Nothing is unchecked first, so checks the user made while the rows were loading remain.
    case kWorkerCheckItems: CheckItems(*reinterpret_cast<CArray<CGoodsNumIID>*>(lParam), 0); break;
    case kWorkerCheckDuplicates: CheckDuplicatesInGroups(); break;
  }
  return 0;
}

// In every group all rows but the first end up checked; nothing is unchecked.
void CGoodsReportCtrl::CheckDuplicatesInGroups() {
  BeginUpdate();
  CXTPReportRows* rows = GetRows();
  int count = 0;
  for (int i = 0; i < rows->GetCount(); ++i) {
    CXTPReportRow* r = rows->GetAt(i);
    if (r->IsGroupRow()) {
      // Each heading restarts the count, so the first row below it gets 1 and is left alone, and
      // the second gets 2 and is checked. In a report without groups the whole list counts as one
      // group.
      count = 0;
      continue;
    }
    auto* row = dynamic_cast<CBatchGoodsReportRecordBase*>(r->GetRecord());
    if (++count > 1 && row) row->SetChecked(1);
  }
  EndUpdate();
  RedrawControl();
}

// --- notifications -------------------------------------------------------------------------------

void CGoodsReportCtrl::NotifyItem(UINT message, CXTPReportRow* r) {
  if (!r || r->IsGroupRow() || !m_pNotifyWnd) return;
  auto* row = dynamic_cast<CBatchGoodsReportRecord*>(r->GetRecord());
  if (!row) return;
  // The receiver gets the address of this local copy, so the message has to be sent and not
  // posted. The copy also keeps the id valid if the receiver removes the row.
  CGoodsNumIID key = row->GetNumIid();
  m_pNotifyWnd->SendMessage(message, reinterpret_cast<WPARAM>(&key), m_nView);
}

void CGoodsReportCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CXTPReportControl::OnLButtonDblClk(nFlags, point);
  // A double click beside the rows gives no row, and NotifyItem then sends nothing.
  if (m_bMouseActions) NotifyItem(WM_GOODS_OPENDETAIL, HitTest(point));
}

BOOL CGoodsReportCtrl::OnFocusedRowChanged(NMHDR* pNMHDR, LRESULT*) {
  NotifyItem(WM_GOODS_FOCUSITEM, reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(pNMHDR)->pRow);
  return FALSE;  // the parent hears of it too
}
