#include "app/ToolsDay.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "app/CheckSupport.h"
#include "app/DemoMarket.h"
#include "autoservices/AutoServiceFrame.h"
#include "autoservices/AutoServiceFrameOperateWnd.h"
#include "autoservices/AutoSpeedShelfDlg.h"
#include "autoservices/AutoSpeedShelfFrame.h"
#include "autoservices/PlanTimeDlg.h"
#include "autoservices/ServiceClock.h"
#include "autoservices/UpdateGoodsListTimeBaseDlg.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "batch/BatchUpdateGoodsOperateWnd.h"
#include "batch/BatchUpdateGoodsPriceView.h"
#include "batch/BatchUpdateGoodsTitleFindAndReplaceView.h"
#include "batch/BatchUpdateGoodsTitleFrame.h"
#include "csvexchange/ExportCSVDlg.h"
#include "csvexchange/ExportCSVFieldReport.h"
#include "csvexchange/ImportCSVDlg.h"
#include "foundation/CodePage.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ReportFilterTextDlg.h"
#include "pictures/ImageHelper.h"
#include "pictures/ImageSize211Dlg.h"
#include "pictures/ImageUploadDlg.h"
#include "pictures/PictureFileListDlg.h"
#include "pictures/PictureToolDlg.h"
#include "pictures/windows/GoodsDescImageManageFrame.h"
#include "pictures/windows/GoodsDescImageOperateWnd.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RibbonBar.h"  // SC_CLOSE
#include "platform/ui/UiApp.h"
#include "publishing/PlugLieBianDlg.h"
#include "publishing/UploadTaskFrame.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "tests/fakes/FakeDemo.h"
#include "tests/fakes/FakeUtf8.h"

namespace fs = std::filesystem;

namespace {

// The commands the seller gives: the item lists' (to the goods frame) and the ribbon's.
const UINT kBatchEditCommand = 33053;
const UINT kUploadCommand = 33098;
const UINT kCustomExportCommand = 32102;
const UINT kListTimeTaskCommand = 32033;
const UINT kMoveDescPicturesCommand = 32798;
const UINT kCustomImportCommand = 33032;
const UINT kPadSquareCommand = 33138;
const UINT kPictureUploadCommand = 33140;
const UINT kListTimeServiceCommand = 33083;
const UINT kFissionCommand = 33122;

// The batch editor's operations: the price raised by an amount, a word of every title replaced.
const char kPriceRaise[] = "5";
const int kPriceRaiseCents = 500;
const char kTitleFind[] = "号";
const char kTitleReplace[] = "号 限时特惠";
// The price the seller writes into the custom CSV file, in cents above the stored one.
const int kCsvRaiseCents = 1000;
// The picture-space category the day's pictures go into.
const char kPictureCategory[] = "详情图片";

int Cents(const CString& price) {
  double value = atof(price);
  return int(value * 100 + (value < 0 ? -0.5 : 0.5));
}

std::string Money(int cents) {
  char text[32];
  snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
  return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// The SKU prices of a stored list, in cents, sorted.
std::vector<int> SortedCents(const std::vector<std::string>& prices) {
  std::vector<int> cents;
  for (const std::string& p : prices) cents.push_back(Cents(p.c_str()));
  std::sort(cents.begin(), cents.end());
  return cents;
}

std::string ReplaceAll(std::string text, const std::string& find, const std::string& by) {
  for (size_t at = 0; (at = text.find(find, at)) != std::string::npos; at += by.size())
    text.replace(at, find.size(), by);
  return text;
}

// ---- UTF-16 files (the custom CSV file is UTF-16LE with a byte-order mark) ----------------------

std::string Utf16LeToUtf8(const std::string& bytes) {
  std::u16string units(bytes.size() < 2 ? 0 : (bytes.size() - 2) / 2, u'\0');
  memcpy(units.data(), bytes.data() + 2, units.size() * 2);
  CString text = FromWideString(CStringW(units), CP_UTF8);
  return std::string(text.GetString(), size_t(text.GetLength()));
}

std::string Utf8ToUtf16Le(const std::string& text) {
  CStringW units = ToWideString(CString(text.c_str(), int(text.size())), CP_UTF8);
  return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(units.GetString()), size_t(units.GetLength()) * 2);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The cells of a row of the file: TAB ends a cell outside quotes (a quoted cell may hold one).
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '\t' && !quoted) {
      cells.emplace_back();
      continue;
    }
    if (c == '"') quoted = !quoted;
    cells.back() += c;
  }
  return cells;
}

// A cell's value: without its quotes and the TAB the package format keeps inside them.
std::string CellValue(std::string cell) {
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
  if (!cell.empty() && cell.back() == '\t') cell.pop_back();
  return cell;
}

// The custom CSV file rewritten with the cell of `column` set to `value` in the rows whose cell
// of `keyColumn` holds `key`; false when no row does.
bool SetCsvCell(const std::string& path, size_t keyColumn, const std::string& key, size_t column,
                const std::string& value) {
  std::vector<std::string> lines = Split(Utf16LeToUtf8(ReadFile(path)), '\n');
  bool edited = false;
  for (std::string& line : lines) {
    std::vector<std::string> cells = Cells(line);
    if (cells.size() <= std::max(keyColumn, column) || CellValue(cells[keyColumn]) != key) continue;
    cells[column] = value;
    line.clear();
    for (size_t c = 0; c < cells.size(); ++c) line += (c ? "\t" : "") + cells[c];
    edited = true;
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  if (edited) std::ofstream(path, std::ios::binary | std::ios::trunc) << Utf8ToUtf16Le(text);
  return edited;
}

// The page of a tab control whose window is of the class T, selected as a click selects it.
template <class T>
T* ShowTab(CXTPTabControl& tabs) {
  for (int i = 0; i < tabs.GetItemCount(); ++i)
    if (auto* page = dynamic_cast<T*>(reinterpret_cast<CWnd*>(tabs.GetItem(i)->GetData()))) {
      tabs.SetCurSel(i);
      UiPumpFor(100);
      return page;
    }
  Fail("the tabs have no page of the tool");
}

std::string ListText(CListCtrl& list, int row, int column) { return list.GetItemText(row, column).GetString(); }

// The whole rows of the items table, by item number, without the columns a save stamps.
std::map<std::string, std::string> ItemRows(CLocalDB& db) {
  static const std::set<std::string> kStamps = {"edit_state", "edit_dt"};
  std::map<std::string, std::string> rows;
  CppSQLite3Table table = db.UserGetTable("select * from items;");
  for (int r = 0; r < table.NumRows(); ++r) {
    table.SetRow(r);
    std::string row;
    for (int c = 0; c < table.NumFields(); ++c)
      if (!kStamps.count(table.FieldName(c)))
        row += std::string(table.FieldName(c)) + "=" + table.GetStringField(c, "") + "\n";
    rows[table.GetStringFieldByName("num_iid", "")] = row;
  }
  return rows;
}

}  // namespace

void CToolsDay::Walk() {
  WatchUploadTasks(true);
  // The services' clock stands still at nine in the morning of the demo's day, so list times
  // are planned from a known moment and none of them falls due while the check runs.
  m_clock = ServiceLocalMidnight(time(nullptr)) + 9 * 3600;
  SetServiceClock(m_clock);
  BatchEdit();
  UploadBatch();
  ExportCustomCsv();
  ImportCustomCsv();
  PadPictures();
  UploadPictures();
  MoveDescPicture();
  SpreadListTimes();
  StartListTimeService();
  FastRelist();
  Fission();
  WatchUploadTasks(false);
  OnDialogs(nullptr);
  AnswerChoosers({});
  ExpectBoxes({});
}

// ---- what the steps share --------------------------------------------------------------------------

std::vector<CGoodsNumIID> CToolsDay::TakeItems(size_t count, Skus skus) {
  static const char* const kSkuRule[] = {"", " and sku_num>0", " and sku_num=0"};
  CString sql;
  sql.Format("select num_iid from items where item_state>=%d and num_iid<>'%lld'%s order by num_iid;", kOnSaleBand,
             fakes::FakeDemo::kForeignPictureItem, kSkuRule[skus]);
  std::vector<CGoodsNumIID> items;
  for (const CString& number : Column(sql)) {
    CGoodsNumIID n;
    n.SetFromString(number);
    // The item the editor changed keeps its title for the restart.
    if (Holds(m_taken, n) || Stored(n).title.Find("秋冬新款") >= 0) continue;
    items.push_back(n);
    m_taken.push_back(n);
    if (items.size() == count) return items;
  }
  Fail("the shop has fewer than " + std::to_string(count) + " items on sale left for the step");
}

CGoodsInfo CToolsDay::Stored(const CGoodsNumIID& item) {
  CGoodsInfo info;
  if (m_app.GetLocalDB().GetItem(item, kOnSaleBand, &info) <= 0)
    Fail("the item " + std::string(item.ToString().GetString()) + " cannot be read from the store");
  return info;
}

CGoodsReportCtrl* CToolsDay::OnSaleListWith(const std::vector<CGoodsNumIID>& items) {
  CGoodsReportCtrl* report = ShowOnSale();
  // The word the list was filtered by earlier goes: every row shows again.
  if (report->IsFilterDlgVisible() == 1) {
    report->GetFilterDlg()->GetDlgItem(IDC_FILTER_EDIT)->SetWindowText("");
    UiPumpFor(200);
  }
  WaitFor(
      [&] {
        return report->IsLoaded() && std::all_of(items.begin(), items.end(), [&](const CGoodsNumIID& n) {
                 return report->FindRecord(n) != nullptr;
               });
      },
      "the on-sale list to show the step's items");
  return report;
}

// ---- the batch editor ------------------------------------------------------------------------------

void CToolsDay::BatchEdit() {
  Step("batch: three items ticked, the price raised and a title word replaced in the batch editor, confirmed");
  m_batch = TakeItems(3, kWithSkus);
  std::vector<CGoodsInfo> before;
  for (const CGoodsNumIID& n : m_batch) before.push_back(Stored(n));
  CGoodsReportCtrl* report = OnSaleListWith(m_batch);
  CheckOnly(report, m_batch);
  Main().GetShopFrame()->GetGoodsFrame()->SendMessage(WM_COMMAND, kBatchEditCommand);
  CBatchUpdateGoodsFrame* batch = nullptr;
  WaitFor([&] { return (batch = FindShownWindow<CBatchUpdateGoodsFrame>()) != nullptr; }, "the batch editor");
  ExpectInFront(batch->m_hWnd, "the batch editor");
  if (WholeText(batch->m_hWnd) != "批量修改商品信息")
    Fail("the batch editor is titled " + Utf8(WholeText(batch->m_hWnd).c_str()));
  WaitFor([&] { return batch->GetReport() && batch->GetReport()->GetRows()->GetCount() == int(m_batch.size()); },
          "the batch editor to list the ticked items");

  auto* price = ShowTab<CBatchUpdateGoodsPriceView>(batch->GetTabCtrl());
  Press(price->m_hWnd, CBatchUpdateGoodsPriceView::kAddPrice);
  price->SetDlgItemText(CBatchUpdateGoodsPriceView::kNewPriceEdit + 1, kPriceRaise);
  Click(price->m_hWnd, CBatchUpdateGoodsPriceView::kApply);
  auto* titles = ShowTab<CBatchUpdateGoodsTitleFrame>(batch->GetTabCtrl());
  auto* replace = ShowTab<CBatchUpdateGoodsTitleFindAndReplaceView>(titles->GetTabCtrl());
  replace->SetDlgItemText(CBatchUpdateGoodsTitleFindAndReplaceView::kFind, kTitleFind);
  replace->SetDlgItemText(CBatchUpdateGoodsTitleFindAndReplaceView::kReplace, kTitleReplace);
  Click(replace->m_hWnd, 1003);
  if (batch->GetState() != CBatchUpdateGoodsFrame::kEditsPending) Fail("the batch editor holds no edit");
  Png(batch->m_hWnd, "check_batch_editor");
  CloseMainOverBatchEdits(batch);
  HWND window = batch->m_hWnd;
  Click(batch->GetOperateWnd()->m_hWnd, 1);
  WaitFor([&] { return !::IsWindow(window); }, "the batch editor to save and close");

  for (size_t i = 0; i < m_batch.size(); ++i) {
    CGoodsInfo after = Stored(m_batch[i]);
    std::string expected = ReplaceAll(before[i].title.GetString(), kTitleFind, kTitleReplace);
    if (after.title.GetString() != expected)
      Fail("the stored title is \"" + Utf8(after.title) + "\", not \"" + Utf8(expected.c_str()) + "\"");
    if (Cents(after.price) != Cents(before[i].price) + kPriceRaiseCents)
      Fail("the stored price " + std::string(after.price.GetString()) + " is not " + kPriceRaise + " above " +
           before[i].price.GetString());
    std::vector<std::string> old = Split(before[i].sku_prices.GetString(), ','),
                             now = Split(after.sku_prices.GetString(), ',');
    if (old.size() != now.size() || int(now.size()) != after.sku_num)
      Fail("the batch editor changed the number of SKU prices");
    for (size_t s = 0; s < old.size(); ++s)
      if (Cents(now[s].c_str()) != Cents(old[s].c_str()) + kPriceRaiseCents)
        Fail("the SKU price " + now[s] + " is not " + kPriceRaise + " above " + old[s]);
    if (after.edit_state != 8) Fail("a changed item is not marked as changed locally");
    m_batchTitles.push_back(after.title);
  }
}

// The main window closed as the desktop closes it (Alt+F4) while the batch editor holds its
// edits; where a tray keeps the program (the close only hides the window) the tray's exit
// follows. The editor's own question comes first, and its 否 keeps the editor, its edits, the
// main window and the program.
void CToolsDay::CloseMainOverBatchEdits(CBatchUpdateGoodsFrame* batch) {
  Step("batch: the main window closed while the batch editor holds edits asks the editor's question; answered No, the editor keeps its edits");
  static std::atomic<int> asked;
  asked = 0;
  UiSetMessageBoxHook([](HWND, const CString& text, const CString&, UINT) -> int {
    if (text != "是否放弃所有批量修改操作？") Fail("a message box came up: " + Utf8(text));
    ++asked;
    return IDNO;
  });
  CMainFrame& main = Main();
  ::PostMessage(main.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  WaitPosted(main.m_hWnd);
  if (asked == 0 && main.IsHiddenInTray()) {
    ::PostMessage(main.m_hWnd, WM_COMMAND, ID_APP_EXIT_LOGIN, 0);
    WaitPosted(main.m_hWnd);
  }
  ExpectBoxes({});
  if (asked != 1) Fail("the batch editor was asked " + std::to_string(asked.load()) + " times");
  if (!::IsWindow(main.m_hWnd) || g_pMerchoraApp->IsExiting()) Fail("the program ended after the editor's 否");
  if (!::IsWindow(batch->m_hWnd) || batch->GetState() != CBatchUpdateGoodsFrame::kEditsPending)
    Fail("the batch editor or its edits went after its 否");
  if (main.IsHiddenInTray()) {
    main.SendMessage(WM_COMMAND, ID_TRAY_TOGGLE_SHOW);
    WaitPosted(main.m_hWnd);
  }
}

void CToolsDay::UploadBatch() {
  Step("batch: the three changed items uploaded and found once each on the demo marketplace with every SKU");
  CGoodsReportCtrl* report = OnSaleListWith(m_batch);
  CheckOnly(report, m_batch);
  Main().GetShopFrame()->GetGoodsFrame()->SendMessage(WM_COMMAND, kUploadCommand);
  CUploadTaskFrame* task = WatchUploadTask("the batch's items");
  Png(task->m_hWnd, "check_batch_upload");
  CloseUploadTask(task);
  for (size_t i = 0; i < m_batch.size(); ++i) {
    CGoodsInfo stored = Stored(m_batch[i]);
    if (!stored.errormemo.IsEmpty()) Fail("the upload failed: " + Utf8(stored.errormemo));
    std::string title = Utf8(m_batchTitles[i]);
    if (int n = m_market.CountTitled(title); n != 1)
      Fail("the demo marketplace lists " + std::to_string(n) + " items titled \"" + title + "\"");
    CDemoMarket::Item online = m_market.Find(m_batch[i].GetValue());
    if (online.fields["title"] != title)
      Fail("the demo marketplace shows the title \"" + online.fields["title"] + "\"");
    std::vector<std::string> onlinePrices;
    for (auto& sku : online.skus) onlinePrices.push_back(sku["price"]);
    if (int(online.skus.size()) != stored.sku_num ||
        SortedCents(onlinePrices) != SortedCents(Split(stored.sku_prices.GetString(), ',')))
      Fail("the demo marketplace has " + std::to_string(online.skus.size()) + " SKUs of \"" + title +
           "\" at other prices than the " + std::to_string(stored.sku_num) + " stored");
  }
}

// ---- the custom CSV file ---------------------------------------------------------------------------

void CToolsDay::ExportCustomCsv() {
  Step("CSV: three items exported with their title, price and outer id through the custom export dialog");
  m_csvItems = TakeItems(3, kWithoutSkus);
  m_csvPath = m_folder + "custom-fields.csv";
  CGoodsReportCtrl* report = OnSaleListWith(m_csvItems);
  CheckOnly(report, m_csvItems);
  bool shown = false;
  OnDialogs([&](CDialog* shownDialog) {
    auto* dialog = dynamic_cast<CExportCSVDlg*>(shownDialog);
    if (!dialog) Fail("an unexpected dialog came up during the export");
    shown = true;
    CExportCSVFieldReport& fields = dialog->GetFieldReport();
    fields.SetAllChecks(0);
    for (int i = 0; i < kExportFieldCount; ++i)
      if (CExportCSVFieldReportRecord* row = fields.RecordAt(i))
        row->SetChecked(row->GetGoodsId() == 0 || row->GetGoodsId() == 7 || row->GetGoodsId() == 40);
    dialog->SetDlgItemText(IDC_EXPORTCSV_PATH, m_csvPath.c_str());
    Png(dialog->m_hWnd, "check_custom_export");
    Click(dialog->m_hWnd, IDOK);
    WaitFor([&] { return dialog->GetRunState() == 0 && fs::exists(m_csvPath); }, "the custom export to end");
    Click(dialog->m_hWnd, IDCANCEL);
  });
  // The export ends by telling where the file went and how many rows it holds.
  ExpectBoxes({{"导出完成，共导出3条宝贝记录到文件：", IDOK}});
  Main().GetShopFrame()->GetGoodsFrame()->SendMessage(WM_COMMAND, kCustomExportCommand);
  ExpectBoxes({});
  OnDialogs(nullptr);
  if (!shown) Fail("the custom export command showed no dialog");
  std::vector<std::string> lines = Split(Utf16LeToUtf8(ReadFile(m_csvPath)), '\n');
  if (lines.empty() || lines[0] != fakes::U8(u8"宝贝名称\t宝贝价格\t商家编码\t"))
    Fail("the custom CSV file's header is \"" + (lines.empty() ? std::string() : lines[0]) + "\"");
  int rows = int(std::count_if(lines.begin() + 1, lines.end(), [](const std::string& l) { return l.size() > 1; }));
  if (rows != int(m_csvItems.size()))
    Fail("the custom CSV file holds " + std::to_string(rows) + " rows for " + std::to_string(m_csvItems.size()) +
         " items");
}

void CToolsDay::ImportCustomCsv() {
  Step("CSV: one price changed in the file and imported in modify mode by outer id through the custom import dialog");
  const CGoodsInfo changed = Stored(m_csvItems[1]);
  const std::string newPrice = Money(Cents(changed.price) + kCsvRaiseCents);
  // The seller's edit: the price cell (column 1) of the row whose outer id (column 2) is the item's.
  if (!SetCsvCell(m_csvPath, 2, changed.outer_id.GetString(), 1, newPrice))
    Fail("the custom CSV file has no row with the outer id " + std::string(changed.outer_id.GetString()));

  std::map<std::string, std::string> before = ItemRows(m_app.GetLocalDB());
  std::string log;
  AnswerChoosers({m_csvPath});
  OnDialogs([&](CDialog* shownDialog) {
    auto* dialog = dynamic_cast<CImportCSVDlg*>(shownDialog);
    if (!dialog) Fail("an unexpected dialog came up during the import");
    HWND hwnd = dialog->m_hWnd;
    Click(hwnd, IDC_IMPORTCSV_BROWSE);
    if (dialog->GetGrid().GetColumnItemCount() != 3) Fail("the import dialog maps no three columns of the file");
    Press(hwnd, IDC_IMPORTCSV_MODIFY);
    Pick(hwnd, IDC_IMPORTCSV_MODIFY_KEY, 2);
    Click(hwnd, IDOK);
    HWND logWnd = ::GetDlgItem(hwnd, IDC_IMPORTCSV_LOG);
    WaitFor([&] { return dialog->GetRunState() == 0 && WholeText(logWnd).find("导入CSV完成") != std::string::npos; },
            "the custom import to end");
    log = WholeText(logWnd);
    Png(hwnd, "check_custom_import");
    Click(hwnd, IDCANCEL);
  });
  Main().SendMessage(WM_COMMAND, kCustomImportCommand);
  OnDialogs(nullptr);
  AnswerChoosers({});
  if (log.empty()) Fail("the custom import command showed no dialog");
  CGoodsInfo after = Stored(m_csvItems[1]);
  if (after.price.GetString() != newPrice)
    Fail("the imported item is stored at " + std::string(after.price.GetString()) + ", the file says " + newPrice +
         "; the import logged: " + Utf8(log.c_str()));
  if (after.edit_state != 8) Fail("the imported change is not marked as changed locally");
  std::map<std::string, std::string> now = ItemRows(m_app.GetLocalDB());
  std::string changedNumber = m_csvItems[1].ToString().GetString();
  for (const auto& [number, row] : before) {
    std::string expected = row;
    if (number == changedNumber)
      expected =
          ReplaceAll(row, "\nprice=" + std::string(changed.price.GetString()) + "\n", "\nprice=" + newPrice + "\n");
    if (now[number] != expected) Fail("the import changed the stored item " + number + " beyond the one price");
  }
}

// ---- pictures ----------------------------------------------------------------------------------------

void CToolsDay::PadPictures() {
  Step("picture: a folder of three pictures padded to 1:1 by the local picture tool");
  std::string folder = m_folder + "pictures";
  fs::create_directories(folder);
  const int sizes[][2] = {{300, 200}, {200, 320}, {240, 180}};
  const double frame[3] = {240, 240, 230}, fill[3] = {200, 80, 60};
  for (const auto& size : sizes) {
    std::string path = folder + "/" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".jpg";
    std::ofstream(path, std::ios::binary)
        << fakes::JpegWithBox(size[0], size[1], frame, fill, 10, 10, size[0] - 20, size[1] - 20);
    m_pictures.push_back(path);
  }
  std::sort(m_pictures.begin(), m_pictures.end());
  AnswerChoosers({folder});
  std::vector<std::string> results;
  OnDialogs([&](CDialog* shownDialog) {
    auto* dialog = dynamic_cast<CImageSize211Dlg*>(shownDialog);
    if (!dialog) Fail("an unexpected dialog came up in the picture tool");
    HWND hwnd = dialog->m_hWnd;
    Click(hwnd, IDC_TOOL_ADD_FOLDER);
    CListCtrl& list = dialog->GetTargetList();
    if (list.GetItemCount() != int(m_pictures.size()))
      Fail("the picture tool lists " + std::to_string(list.GetItemCount()) + " of the folder's pictures");
    Click(hwnd, IDC_TOOL_START);
    WaitFor([&] { return dialog->GetJobState() == CPictureToolDlg::kFinished; }, "the pictures to be padded");
    UiPumpFor(200);
    for (int row = 0; row < list.GetItemCount(); ++row)
      results.push_back(ListText(list, row, CPictureFileListDlg::kResultColumn));
    Png(hwnd, "check_picture_square");
    Click(hwnd, IDC_TOOL_START);
  });
  Main().SendMessage(WM_COMMAND, kPadSquareCommand);
  OnDialogs(nullptr);
  AnswerChoosers({});
  if (results.size() != m_pictures.size()) Fail("the picture tool showed no dialog");
  for (size_t i = 0; i < results.size(); ++i) {
    int w = 0, h = 0;
    GetImageDimensions(m_pictures[i].c_str(), w, h);
    if (results[i] != "成功" || w != h || w == 0)
      Fail(m_pictures[i] + " is " + std::to_string(w) + " x " + std::to_string(h) + " after the tool said " +
           Utf8(results[i].c_str()));
  }
}

void CToolsDay::UploadPictures() {
  Step("picture: two padded pictures uploaded into the picture space (dialog 1272) and found there");
  const std::vector<std::string> chosen(m_pictures.begin(), m_pictures.begin() + 2);
  AnswerChoosers(chosen);
  std::vector<std::string> results, links;
  OnDialogs([&](CDialog* shownDialog) {
    if (AnswerPictureCategory(shownDialog, kPictureCategory, nullptr)) return;
    auto* dialog = dynamic_cast<CImageUploadDlg*>(shownDialog);
    if (!dialog) Fail("an unexpected dialog came up in the picture upload");
    HWND hwnd = dialog->m_hWnd;
    Click(hwnd, IDC_BATCH_ADD_FILES);
    CListCtrl& list = dialog->GetFileList();
    if (list.GetItemCount() != int(chosen.size()))
      Fail("the upload dialog lists " + std::to_string(list.GetItemCount()) + " files");
    Click(hwnd, IDC_UPLOAD_START);
    WaitFor([&] { return dialog->GetRunState() == CPictureBatchDlg::kFinished; }, "the pictures' upload");
    UiPumpFor(200);
    for (int row = 0; row < list.GetItemCount(); ++row) {
      results.push_back(ListText(list, row, CImageUploadDlg::kResultColumn));
      links.push_back(ListText(list, row, CImageUploadDlg::kLinkColumn));
    }
    Png(hwnd, "check_picture_upload");
    Click(hwnd, IDC_UPLOAD_START);
  });
  Main().SendMessage(WM_COMMAND, kPictureUploadCommand);
  OnDialogs(nullptr);
  AnswerChoosers({});
  if (results.size() != chosen.size()) Fail("the picture upload command showed no dialog");
  std::vector<std::string> space = m_market.SpacePictures();
  for (size_t i = 0; i < results.size(); ++i)
    if (results[i] != "上传成功" || std::find(space.begin(), space.end(), links[i]) == space.end())
      Fail(chosen[i] + ": " + Utf8(results[i].c_str()) + ", the picture space holds no \"" + links[i] + "\"");
}

void CToolsDay::MoveDescPicture() {
  Step("picture: the description picture mover moves an item's picture from another site into the picture space");
  CGoodsNumIID item;
  item.SetFromString(std::to_string(fakes::FakeDemo::kForeignPictureItem).c_str());
  CString before = Stored(item).desc;
  CGoodsReportCtrl* report = OnSaleListWith({item});
  ClickRow(report, item, false);
  report->SendMessage(WM_COMMAND, kMoveDescPicturesCommand);
  CGoodsDescImageManageFrame* mover = nullptr;
  WaitFor([&] { return (mover = FindShownWindow<CGoodsDescImageManageFrame>()) != nullptr; }, "the picture mover");
  ExpectInFront(mover->m_hWnd, "the picture mover");
  const CStringArray& listed = mover->GetPictureList();
  if (listed.GetSize() != 1 || before.Find(listed[0]) < 0)
    Fail("the picture mover lists " + std::to_string(listed.GetSize()) + " pictures of the description");
  const std::string foreign = listed[0].GetString();
  HWND bar = mover->GetOperateWnd()->m_hWnd;
  OnDialogs([](CDialog* dialog) {
    if (!AnswerPictureCategory(dialog, kPictureCategory, "check_picture_category_mover"))
      Fail("an unexpected dialog came up in the mover");
  });
  Click(bar, IDC_DESCIMAGE_SELECT_ALL);
  Click(bar, IDC_DESCIMAGE_START);
  OnDialogs(nullptr);
  WaitFor([&] { return mover->GetMoveState() == 2; }, "the picture to be moved");
  UiPumpFor(300);
  if (ListText(*mover->GetListCtrl(), 0, 1) != "上传成功")
    Fail("the mover's row reads " + Utf8(ListText(*mover->GetListCtrl(), 0, 1).c_str()));
  Png(mover->m_hWnd, "check_desc_picture_mover");
  HWND window = mover->m_hWnd;
  Click(bar, IDC_DESCIMAGE_START);
  WaitFor([&] { return !::IsWindow(window); }, "the picture mover to close");
  std::vector<std::string> space = m_market.SpacePictures();
  auto moved = [&](const std::string& desc) {
    return desc.find(foreign) == std::string::npos &&
           std::any_of(space.begin(), space.end(),
                       [&](const std::string& p) { return desc.find(p) != std::string::npos; });
  };
  if (!moved(Stored(item).desc.GetString())) Fail("the stored description still shows the other site's picture");
  std::string online = m_market.Find(item.GetValue()).fields["desc"];
  if (!moved(online)) Fail("the demo marketplace's description is \"" + online + "\"");
}

// ---- timed services -------------------------------------------------------------------------------

void CToolsDay::SpreadListTimes() {
  Step("list time: list times spread over three ticked items by the list-time dialog from the services' clock");
  std::vector<CGoodsNumIID> items = TakeItems(3, kWithSkus);
  CGoodsReportCtrl* report = OnSaleListWith(items);
  CheckOnly(report, items);
  int previewed = -1;
  OnDialogs([&](CDialog* shownDialog) {
    auto* dialog = dynamic_cast<CUpdateGoodsListTimeBaseDlg*>(shownDialog);
    if (!dialog) Fail("an unexpected dialog came up in the list-time plan");
    HWND hwnd = dialog->m_hWnd;
    Click(dialog->GetPlanEditor()->m_hWnd, IDC_PLANTIME_DEFAULT);
    Click(hwnd, IDC_LISTTIME_PREVIEW);
    previewed = int(dialog->SendDlgItemMessage(IDC_LISTTIME_PREVIEW_LIST, LB_GETCOUNT));
    Png(hwnd, "check_list_time_plan");
    Click(hwnd, IDC_LISTTIME_SAVE);
  });
  Main().GetShopFrame()->GetGoodsFrame()->SendMessage(WM_COMMAND, kListTimeTaskCommand);
  OnDialogs(nullptr);
  if (previewed != int(items.size())) Fail("the plan's preview shows " + std::to_string(previewed) + " lines");
  // The default plan's first open slot begins at ten, one item every fifteen minutes.
  const int64_t day = ServiceLocalMidnight(m_clock);
  std::set<int64_t> expected = {day + 36000, day + 36900, day + 37800}, planned;
  CppSQLite3Table tasks =
      m_app.GetLocalDB().UserGetTable("select num_iid,listtime from intelligentgoodslisttime where status=0;");
  for (int r = 0; r < tasks.NumRows(); ++r) {
    tasks.SetRow(r);
    CGoodsNumIID n;
    n.SetFromString(tasks.GetStringField(0, ""));
    if (!Holds(items, n)) Fail("a list-time task was written for an item that was not ticked");
    planned.insert(atoll(tasks.GetStringField(1, "0")));
  }
  if (planned != expected) {
    std::string times;
    for (int64_t t : planned) times += std::string(" ") + FormatServiceTime(t).GetString();
    Fail("the ticked items are planned at" + times + ", not at 10:00, 10:15 and 10:30");
  }
}

void CToolsDay::StartListTimeService() {
  Step("list time: the list-time service shown and started");
  Main().SendMessage(WM_COMMAND, kListTimeServiceCommand);
  CAutoServiceFrame* service = Main().GetShopFrame()->GetListTimeFrame();
  WaitFor([&] { return service->IsWindowVisible(); }, "the list-time service's window");
  Click(service->GetOperateWnd()->m_hWnd, IDC_AUTOSERVICE_START_STOP);
  WaitFor([&] { return service->IsServiceRunning(); }, "the list-time service to start");
  Png(service->m_hWnd, "check_list_time_service");
  ::SendMessage(service->m_hWnd, WM_CLOSE, 0, 0);
  if (!service->IsServiceRunning() || Count("select status from autoservice where servicetype=2;") != 1)
    Fail("the list-time service stopped when its window closed");
}

void CToolsDay::FastRelist() {
  Step("relist: the fast relist over two items for one cycle, both on sale at its end");
  std::vector<CGoodsNumIID> items = TakeItems(2, kAnySkus);
  // Nothing in the program opens the fast relist's window: the check makes it as the shop
  // frame makes its other service frames.
  auto* relist = static_cast<CAutoSpeedShelfFrame*>(CAutoSpeedShelfFrame::CreateObject());
  if (!relist->Create(nullptr, "急速上下架服务", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, Main().GetShopFrame()))
    Fail("the fast relist's window cannot be made");
  relist->ShowWindow(SW_SHOW);
  HWND bar = relist->GetOperateWnd()->m_hWnd;
  OnDialogs([&](CDialog* shownDialog) {
    auto* dialog = dynamic_cast<CAutoSpeedShelfDlg*>(shownDialog);
    if (!dialog) Fail("an unexpected dialog came up in the fast relist's settings");
    HWND hwnd = dialog->m_hWnd;
    Press(hwnd, IDC_SPEED_SHELF_ALTERNATING);
    dialog->SetDlgItemText(IDC_SPEED_SHELF_SINGLE_WAIT, "0");
    // One cycle: the next would begin ten minutes after it.
    dialog->SetDlgItemText(IDC_SPEED_SHELF_CYCLE_WAIT, "600");
    Pick(hwnd, IDC_SPEED_SHELF_ITEMS, 1);
    WaitFor([&] { return dialog->SendDlgItemMessage(IDC_SPEED_SHELF_LIST, LVM_GETITEMCOUNT) > 0; },
            "the fast relist's items");
    Png(hwnd, "check_fast_relist_settings");
    Click(hwnd, IDOK);
  });
  Click(bar, IDC_AUTOSERVICE_CONFIG);
  OnDialogs(nullptr);
  // The settings take every item on sale; the seller's two stay.
  CString keep;
  keep.Format("delete from autoshelfgoods where num_iid not in ('%s','%s');", items[0].ToString().GetString(),
              items[1].ToString().GetString());
  m_app.GetLocalDB().UserExecDML(keep);
  if (Count("select count(*) from autoshelfgoods;") != 2) Fail("the fast relist's set does not hold the two items");
  Click(bar, IDC_AUTOSERVICE_START_STOP);
  if (!relist->IsServiceRunning())
    Fail("the fast relist did not start: " + Utf8(WholeText(relist->GetLog().m_hWnd).c_str()));
  WaitFor([&] { return WholeText(relist->GetLog().m_hWnd).find("任务执行完成，即将开始下一轮") != std::string::npos; },
          "the fast relist's cycle to end");
  for (const CGoodsNumIID& n : items)
    if (m_market.Find(n.GetValue()).fields["approve_status"] != "instock")
      Fail("the fast relist's cycle left " + std::string(n.ToString().GetString()) + " on sale");
  Png(relist->m_hWnd, "check_fast_relist");
  Click(bar, IDC_AUTOSERVICE_START_STOP);
  if (relist->IsServiceRunning()) Fail("the fast relist did not stop");
  WaitFor(
      [&] {
        return std::all_of(items.begin(), items.end(), [&](const CGoodsNumIID& n) {
          return m_market.Find(n.GetValue()).fields["approve_status"] == "onsale";
        });
      },
      "both items of the fast relist on sale again after the stop");
  UiPumpFor(300);
  relist->DestroyWindow();
  delete relist;
}

// ---- fission ---------------------------------------------------------------------------------------

void CToolsDay::Fission() {
  Step("fission: one item split into two titles by the fission dialog, each online once");
  CGoodsNumIID prototype = TakeItems(1, kWithSkus)[0];
  CString base = Stored(prototype).title;
  const CString titles[] = {base + " 裂变甲款", base + " 裂变乙款"};
  bool shown = false;
  OnDialogs([&](CDialog* shownDialog) {
    if (AnswerPictureCategory(shownDialog, kPictureCategory, nullptr)) return;
    auto* dialog = dynamic_cast<CPlugLieBianDlg*>(shownDialog);
    if (!dialog) Fail("an unexpected dialog came up in the fission");
    shown = true;
    HWND hwnd = dialog->m_hWnd;
    dialog->SetDlgItemText(IDC_PLUGLIEBIAN_PROTOTYPE, prototype.ToString());
    for (const CString& title : titles) {
      dialog->SetDlgItemText(IDC_PLUGLIEBIAN_NEW_TITLE, title);
      Click(hwnd, IDC_PLUGLIEBIAN_ADD);
    }
    if (dialog->GetTitleList().GetCount() != 2)
      Fail("the fission dialog lists " + std::to_string(dialog->GetTitleList().GetCount()) + " titles");
    Png(hwnd, "check_fission");
    Click(hwnd, IDOK);
  });
  Main().SendMessage(WM_COMMAND, kFissionCommand);
  OnDialogs(nullptr);
  if (!shown) Fail("the fission command showed no dialog");
  CUploadTaskFrame* task = WatchUploadTask("the fission");
  Png(task->m_hWnd, "check_fission_upload");
  CloseUploadTask(task);
  for (const CString& title : titles)
    if (int n = m_market.CountTitled(Utf8(title)); n != 1)
      Fail("the demo marketplace lists " + std::to_string(n) + " items titled \"" + Utf8(title) + "\"");
}

// ---- after the restart -------------------------------------------------------------------------------

void CToolsDay::CheckServicesAfterRestart() {
  CAutoServiceFrame* service = Main().GetShopFrame()->GetListTimeFrame();
  // The services come back fifteen seconds after the start: that tick is delivered now.
  WaitFor([&] { return Main().GetRestartTimer() != 0; }, "the restart of the services to be planned");
  Main().SendMessage(WM_TIMER, TIMER_RESTART_SERVICES, 0);
  WaitFor([&] { return service->IsServiceRunning(); }, "the list-time service to run again");
  if (Main().GetShopFrame()->GetRateFrame()->IsServiceRunning()) Fail("the rating service runs, though it never ran");
  Main().SendMessage(WM_COMMAND, kListTimeServiceCommand);
  WaitFor([&] { return service->IsWindowVisible(); }, "the list-time service's window");
  std::string state = WholeText(service->GetOperateWnd()->GetDlgItem(IDC_AUTOSERVICE_STATE)->m_hWnd);
  if (state.find("任务运行中") == std::string::npos)
    Fail("the list-time service's window says \"" + Utf8(state.c_str()) + "\"");
  Png(service->m_hWnd, "check_list_time_service_again");
}
