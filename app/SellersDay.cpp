#include "app/SellersDay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/CheckSupport.h"
#include "app/DemoMarket.h"
#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/windows/ProgressFrame.h"
#include "itemeditor/GoodsPropGrid.h"
#include "itemeditor/GoodsProperty.h"
#include "itemeditor/GoodsSaleList.h"
#include "itemeditor/windows/GoodsDetailBaseInfoView.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "itemeditor/windows/GoodsDetailFrameOperateWnd.h"
#include "itemeditor/windows/GoodsDetailFrameTab.h"
#include "itemlists/BatchGoodsReportRecord.h"
#include "itemlists/DownloadGoodsDlg.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ReportFilterTextDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "publishing/UploadTaskFrame.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"
#include "shell/TaskReportRecord.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"

namespace fs = std::filesystem;

namespace {

using Form = CGoodsDetailBaseInfoView;
using Bar = CGoodsDetailFrameOperateWnd;

// The item the seller edits: a dress sold in two colours and three sizes.
const char kDressTitle[] = "加厚碎花雪纺连衣裙 26号";
const char kSeasonPid[] = "122216347";

// The running download rows of the task pane.
int RunningRows(CDownloadTaskFrame* pane) {
  int n = 0;
  for (int id = 1; id < 64; ++id)
    if (CTaskReportRecord* t = pane->GetReport()->FindTask(id)) n += t->IsRunning() ? 1 : 0;
  return n;
}

CXTPReportColumn* ColumnCaptioned(CGoodsReportCtrl* report, const char* caption) {
  CXTPReportColumns* columns = report->GetColumns();
  for (int i = 0; i < columns->GetCount(); ++i)
    if (columns->GetAt(i)->GetCaption() == caption) return columns->GetAt(i);
  Fail(std::string("the list has no column ") + caption);
}

// The SKU table's cell clicked as the seller does: a first click selects it, a second opens
// the editor over it (a click the table's face was not ready for is given again, as a seller
// would); the text typed is confirmed with Enter.
void TypeIntoSkuCell(CGoodsSaleList& skus, int row, int column, const char* text) {
  CRect cell;
  skus.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
  while (!skus.GetEditControl() && std::chrono::steady_clock::now() < deadline) {
    UiTestClick(skus.m_hWnd, cell.CenterPoint());
    WaitPosted(skus.m_hWnd);
  }
  CEdit* edit = skus.GetEditControl();
  if (!edit) Fail("the SKU table opened no editor on a click of its quantity cell");
  HWND hwnd = edit->m_hWnd;
  ::SetWindowText(hwnd, text);
  ::SendMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
  WaitFor([&] { return !::IsWindow(hwnd); }, "the SKU cell's editor to close");
}

std::string CommaItem(const CString& list, int index) {
  std::string text = list.GetString();
  size_t from = 0;
  for (int i = 0; i < index; ++i) {
    from = text.find(',', from);
    if (from == std::string::npos) return std::string();
    ++from;
  }
  return text.substr(from, text.find(',', from) - from);
}

bool HasPair(const std::string& props, const std::string& pair) {
  return (";" + props + ";").find(";" + pair + ";") != std::string::npos;
}

}  // namespace

void CSellersDay::Walk() {
  WatchUploadTasks(true);
  Download();
  SortAndFilter();
  EditItem();
  UploadEdit();
  PublishCopy();
  ExportAndImport();
  WatchUploadTasks(false);
  OnDialogs(nullptr);
  ExpectBoxes({});
}

// ---- download --------------------------------------------------------------------------------

void CSellersDay::Download() {
  Step("download: every item of the demo shop, as the download dialog starts it");
  int onsale = m_market.Count(true), instock = m_market.Count(false);
  if (onsale == 0 || instock == 0) Fail("the demo marketplace lists no items");
  bool shown = false;
  OnDialogs([&](CDialog* dialog) {
    if (!dynamic_cast<CDownloadGoodsDlg*>(dialog)) Fail("an unexpected dialog came up during the download");
    shown = true;
    Png(dialog->m_hWnd, "check_download_dialog");
    Click(dialog->m_hWnd, IDOK);
  });
  Main().SendMessage(WM_COMMAND, 32991);
  OnDialogs(nullptr);
  if (!shown) Fail("the download command showed no dialog");
  CDownloadTaskFrame* pane = Main().GetShopFrame()->GetTaskFrame();
  WaitFor([&] { return RunningRows(pane) == 0 && Count("select count(*) from items;") >= onsale + instock; },
          "the download rows to end with every item stored");
  int stored = Count("select count(*) from items where item_state>=8192;");
  if (stored != onsale)
    Fail(std::to_string(stored) + " items on sale stored, the marketplace has " + std::to_string(onsale));
  m_onsale = onsale;
  // An item sold in SKUs lists at its lowest SKU price.
  CString sql;
  sql.Format("select num_iid from items where title='%s';", Base64EncodeString(kDressTitle).GetString());
  m_item.SetFromString(Text(sql));
  if (m_item.GetValue() == 0) Fail(std::string("the dress \"") + Utf8(kDressTitle) + "\" was not downloaded");
  CDemoMarket::Item online = m_market.Find(m_item.GetValue());
  sql.Format("select price from items where num_iid='%s';", m_item.ToString().GetString());
  std::string price = Text(sql).GetString();
  if (price != online.fields["price"] || price == "0.00" || price.empty())
    Fail("the dress is stored at price " + price + ", the marketplace lists " + online.fields["price"]);
  Png(Main().m_hWnd, "check_downloaded");
}

// ---- the on-sale list ------------------------------------------------------------------------

void CSellersDay::SortAndFilter() {
  Step("list: the on-sale items sorted by price and filtered by a word");
  CGoodsReportCtrl* report = WaitLoaded(ShowOnSale(), m_onsale, "the on-sale list");
  // Sorted by price as a click on the column's header sorts it: lowest first.
  report->SortByColumn(ColumnCaptioned(report, "价格"));
  UiPumpFor(200);
  std::vector<double> prices;
  for (int i = 0; i < report->GetRows()->GetCount(); ++i)
    if (CBatchGoodsReportRecord* r = RecordAt(report, i)) {
      CString sql;
      sql.Format("select price from items where num_iid='%s';", r->GetNumIid().ToString().GetString());
      prices.push_back(atof(Text(sql)));
    }
  if (int(prices.size()) != m_onsale || !std::is_sorted(prices.begin(), prices.end()))
    Fail("the list sorted by price is not in price order");
  if (prices.front() <= 0) Fail("an item on sale lists at price 0.00");
  Png(Main().m_hWnd, "check_onsale_sorted");
  // The filter window: a word in it keeps the rows that hold it.
  report->SendMessage(WM_COMMAND, ID_REPORT_FILTERDLG);
  WaitFor([&] { return report->IsFilterDlgVisible() == 1; }, "the filter window");
  report->GetFilterDlg()->GetDlgItem(IDC_FILTER_EDIT)->SetWindowText("连衣裙");
  UiPumpFor(200);
  int rows = report->GetRows()->GetCount();
  int dresses = 0;
  CppSQLite3Table titles = m_app.GetLocalDB().UserGetTable("select title from items where item_state>=8192;");
  for (int i = 0; i < titles.NumRows(); ++i) {
    titles.SetRow(i);
    dresses += Base64DecodeString(titles.GetStringField(0, "")).Find("连衣裙") >= 0;
  }
  if (rows != dresses || rows == 0)
    Fail(std::to_string(rows) + " rows after filtering by a word that " + std::to_string(dresses) + " titles hold");
  for (int i = 0; i < rows; ++i)
    if (CBatchGoodsReportRecord* r = RecordAt(report, i))
      if (r->GetTextCell(0)->GetCaption(nullptr).Find("连衣裙") < 0) Fail("a filtered row does not hold the word");
  Png(report->GetFilterDlg()->m_hWnd, "check_filter_window");
  Png(Main().m_hWnd, "check_onsale_filtered");
}

// ---- the editor ------------------------------------------------------------------------------

CGoodsDetailFrame* CSellersDay::OpenInEditor(CGoodsReportCtrl* report, const CGoodsNumIID& item) {
  ClickRow(report, item, true);
  auto* editor = dynamic_cast<CGoodsDetailFrame*>(Main().GetShopFrame()->GetGoodsFrame()->GetDetailWindow());
  if (!editor) Fail("the item list has no editor");
  WaitFor([&] { return editor->GetKeyInfo().num_iid.GetValue() == item.GetValue() && editor->IsWindowVisible(); },
          "the editor to show the double-clicked item");
  return editor;
}

void CSellersDay::EditItem() {
  Step("editor: title, price, one SKU quantity and one property changed and saved");
  CGoodsDetailFrame* editor = OpenInEditor(Main().GetShopFrame()->GetGoodsReport(kOnSaleBand), m_item);
  CGoodsInfo before;
  if (m_app.GetLocalDB().GetItem(m_item, kOnSaleBand, &before) <= 0) Fail("the dress cannot be read from the store");
  Form* form = editor->GetBaseInfoPage();
  Png(Main().m_hWnd, "check_editor_docked");
  m_editedTitle = CString(kDressTitle) + " 秋冬新款";
  form->SetDlgItemText(Form::kTitle, m_editedTitle);
  // The seller's new price for every SKU, pushed into the SKU table with the page's button.
  form->SetDlgItemText(Form::kPrice, "88.00");
  ::SendMessage(form->m_hWnd, WM_COMMAND, MAKEWPARAM(Form::kSyncSkuPrices, BN_CLICKED), 0);
  UiPumpFor(200);
  editor->GetTabCtrl().SetCurSel(kTabProperties);
  UiPumpFor(500);
  CGoodsProperty* page = editor->GetPropertyPage();
  CGoodsSaleList& skus = page->GetSkuList();
  if (skus.GetItemCount() != before.sku_num)
    Fail("the SKU table shows " + std::to_string(skus.GetItemCount()) + " of the dress's " +
         std::to_string(before.sku_num) + " SKUs");
  TypeIntoSkuCell(skus, 0, skus.GetQuantityColumn(), "9");
  CGoodsPropItemBase* season = page->GetPropGrid().FindItemByPid(kSeasonPid);
  if (!season) Fail("the property grid has no 适用季节 row");
  season->OnValueChanged("秋季");
  UiPumpFor(100);
  Png(editor->m_hWnd, "check_editor_properties");
  ::SendMessage(editor->GetOperateBar()->m_hWnd, WM_COMMAND, MAKEWPARAM(Bar::kSave, BN_CLICKED), 0);
  if (editor->GetOperateBar()->GetStatusText() != "修改宝贝信息成功")
    Fail("the save said: " + Utf8(editor->GetOperateBar()->GetStatusText()));
  CGoodsInfo after;
  m_app.GetLocalDB().GetItem(m_item, kOnSaleBand, &after);
  if (after.title != m_editedTitle) Fail("the stored title is not the typed one");
  if (after.price != "88.00") Fail("the stored price is " + std::string(after.price.GetString()));
  if (after.sku_num != before.sku_num)
    Fail("the save kept " + std::to_string(after.sku_num) + " of " + std::to_string(before.sku_num) + " SKUs");
  if (CommaItem(after.sku_quantities, 0) != "9") Fail("the stored first SKU quantity is not 9");
  if (!HasPair(after.props.GetString(), std::string(kSeasonPid) + ":740132940"))
    Fail("the stored properties lack the season chosen: " + Utf8(after.props));
  editor->GetTabCtrl().SetCurSel(kTabBaseInfo);
  Png(Main().m_hWnd, "check_editor_saved");
}

// ---- the upload ------------------------------------------------------------------------------

void CSellersDay::UploadEdit() {
  Step("upload: the edit sent to the demo marketplace and found there");
  CGoodsReportCtrl* report = Main().GetShopFrame()->GetGoodsReport(kOnSaleBand);
  CheckOnly(report, {m_item});
  Main().GetShopFrame()->GetGoodsFrame()->SendMessage(WM_COMMAND, 33098);
  CUploadTaskFrame* task = WatchUploadTask("the edit");
  Png(task->m_hWnd, "check_upload_window");
  std::string title = WholeText(task->m_hWnd);
  CloseUploadTask(task);
  CGoodsInfo stored;
  m_app.GetLocalDB().GetItem(m_item, kOnSaleBand, &stored);
  if (!stored.errormemo.IsEmpty()) Fail("the upload failed: " + Utf8(stored.errormemo));
  CDemoMarket::Item online = m_market.Find(m_item.GetValue());
  if (online.fields["title"] != Utf8(m_editedTitle))
    Fail("the marketplace shows the title \"" + online.fields["title"] + "\" (" + Utf8(title.c_str()) + ")");
  if (online.fields["price"] != "88.00") Fail("the marketplace shows the price " + online.fields["price"]);
  if (int(online.skus.size()) != stored.sku_num)
    Fail("the marketplace has " + std::to_string(online.skus.size()) + " of the " + std::to_string(stored.sku_num) +
         " SKUs");
  bool nine = std::any_of(online.skus.begin(), online.skus.end(), [](auto& s) { return s.at("quantity") == "9"; });
  if (!nine) Fail("no SKU on the marketplace has the quantity 9");
  if (!HasPair(online.fields["props"], std::string(kSeasonPid) + ":740132940"))
    Fail("the marketplace's properties lack the season chosen: " + online.fields["props"]);

  Step("upload: a second SKU quantity sent with the editor's own button (the edit schema) and found there");
  auto* editor = dynamic_cast<CGoodsDetailFrame*>(Main().GetShopFrame()->GetGoodsFrame()->GetDetailWindow());
  editor->GetTabCtrl().SetCurSel(kTabProperties);
  UiPumpFor(300);
  CGoodsSaleList& skus = editor->GetPropertyPage()->GetSkuList();
  TypeIntoSkuCell(skus, 1, skus.GetQuantityColumn(), "7");
  ::SendMessage(editor->GetOperateBar()->m_hWnd, WM_COMMAND, MAKEWPARAM(Bar::kUpdateOnline, BN_CLICKED), 0);
  if (editor->GetOperateBar()->GetStatusText() != "修改淘宝网上宝贝信息成功")
    Fail("the editor's update said: " + Utf8(editor->GetOperateBar()->GetStatusText()));
  m_app.GetLocalDB().GetItem(m_item, kOnSaleBand, &stored);
  if (!stored.errormemo.IsEmpty()) Fail("the update failed: " + Utf8(stored.errormemo));
  online = m_market.Find(m_item.GetValue());
  int sevens = int(std::count_if(online.skus.begin(), online.skus.end(), [](auto& s) { return s.at("quantity") == "7"; }));
  if (int(online.skus.size()) != stored.sku_num || sevens == 0)
    Fail("the marketplace has " + std::to_string(online.skus.size()) + " SKUs, " + std::to_string(sevens) +
         " of them with the quantity 7");
  editor->GetTabCtrl().SetCurSel(kTabBaseInfo);
}

// ---- a new item ------------------------------------------------------------------------------

void CSellersDay::PublishCopy() {
  Step("publish: a copy of the item saved as a new item and published to the demo marketplace");
  auto* editor = dynamic_cast<CGoodsDetailFrame*>(Main().GetShopFrame()->GetGoodsFrame()->GetDetailWindow());
  m_copyTitle = "碎花雪纺连衣裙 秋季新品";
  editor->GetBaseInfoPage()->SetDlgItemText(Form::kTitle, m_copyTitle);
  ::SendMessage(editor->GetOperateBar()->m_hWnd, WM_COMMAND, MAKEWPARAM(Bar::kSaveAsNew, BN_CLICKED), 0);
  if (editor->GetOperateBar()->GetStatusText().Find("另存为新宝贝成功") != 0)
    Fail("the save as a new item said: " + Utf8(editor->GetOperateBar()->GetStatusText()));
  m_copy = editor->GetKeyInfo().num_iid;
  CGoodsReportCtrl* local = ShowLocal();
  WaitFor([&] { return local->IsLoaded() && local->FindRecord(m_copy) != nullptr; }, "the copy in the local list");
  Png(Main().m_hWnd, "check_local_list");
  CheckOnly(local, {m_copy});
  // The platform's verification probe counts down in a task dialog; the picture category and
  // the question of moving description pictures come before the task starts.
  CXTPTaskDialog::SetShowHook([](CXTPTaskDialog& d) {
    Png(d.m_hWnd, "check_verification_probe");
    d.ClickButton(1);
  });
  OnDialogs([](CDialog* dialog) { AnswerPictureCategory(dialog, "宝贝主图", "check_picture_category"); });
  ExpectBoxes({{"宝贝PC描述和手机描述中图片，是否执行图片搬家？", IDNO}});
  Main().GetShopFrame()->GetGoodsFrame()->SendMessage(WM_COMMAND, 33098);
  CUploadTaskFrame* task = WatchUploadTask("the new item");
  CXTPTaskDialog::SetShowHook(nullptr);
  OnDialogs(nullptr);
  ExpectBoxes({});
  Png(task->m_hWnd, "check_publish_window");
  CloseUploadTask(task);
  long long published = m_market.FindByTitle(Utf8(m_copyTitle));
  if (!published) Fail("the marketplace has no item titled \"" + Utf8(m_copyTitle) + "\"");
  CDemoMarket::Item online = m_market.Find(published);
  CGoodsInfo copy;
  m_app.GetLocalDB().GetItem(m_copy, kLocalBand, &copy);
  if (int(online.skus.size()) != copy.sku_num || online.skus.empty())
    Fail("the new item has " + std::to_string(online.skus.size()) + " SKUs on the marketplace, the copy " +
         std::to_string(copy.sku_num));
  if (!HasPair(online.fields["props"], std::string(kSeasonPid) + ":740132940"))
    Fail("the new item's properties lack the season: " + online.fields["props"]);
}

// ---- the package -----------------------------------------------------------------------------

void CSellersDay::ExportAndImport() {
  Step("package: the items on sale exported as a package and imported back as new items");
  std::string package = m_folder + "shop-package.csv";
  AnswerChoosers({package});
  // The export ends by telling where the file went and how many item rows it holds; the box may
  // come while the import below starts, so its answer stands until the import is done.
  ExpectBoxes({{"导出完成，共导出" + std::to_string(m_onsale) + "条宝贝记录到文件：", IDOK}});
  Main().SendMessage(WM_COMMAND, 33136);
  // The export writes the file as it goes and closes its progress window at the end.
  WaitFor([&] { return fs::exists(package) && fs::file_size(package) > 0 && !FindShownWindow<CProgressFrame>(); },
          "the package file");
  int localBefore = Count("select count(*) from local_items;");
  Main().SendMessage(WM_COMMAND, 33016);
  AnswerChoosers({});
  CDownloadTaskFrame* pane = Main().GetShopFrame()->GetTaskFrame();
  WaitFor([&] { return RunningRows(pane) == 0 && Count("select count(*) from local_items;") >= localBefore + m_onsale; },
          "the package import to store every item");
  ExpectBoxes({});
  int imported = Count("select count(*) from local_items;") - localBefore;
  if (imported != m_onsale)
    Fail(std::to_string(imported) + " items imported from a package of " + std::to_string(m_onsale));
  CString sql;
  sql.Format("select sku_num from local_items where title='%s';", Base64EncodeString(m_editedTitle).GetString());
  CString skus = Text(sql);
  CGoodsInfo item;
  m_app.GetLocalDB().GetItem(m_item, kOnSaleBand, &item);
  if (atoi(skus) != item.sku_num) Fail("the imported dress has " + std::string(skus.GetString()) + " SKUs");
  CGoodsReportCtrl* local = ShowLocal();
  WaitFor([&] { return local->IsLoaded() && local->GetRows()->GetCount() >= imported; }, "the imported items listed");
  Png(Main().m_hWnd, "check_imported");
}

void CSellersDay::CheckListsAfterRestart(const CGoodsNumIID& edited) {
  CGoodsReportCtrl* report = WaitLoaded(ShowOnSale(), Count("select count(*) from items where item_state>=8192;"),
                                        "the on-sale list after the restart");
  CBatchGoodsReportRecord* row = report->FindRecord(edited);
  if (!row || row->GetTextCell(0)->GetCaption(nullptr).Find("秋冬新款") < 0)
    Fail("the edited item is not listed with its new title after the restart");
}
