// The package import: rows of a seller CSV package as new local items or over listed items.
#include "csvexchange/CsvExchangeDB.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "csvexchange/CSVFile.h"
#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/CsvPackageFormat.h"
#include "csvexchange/ImportBatch.h"
#include "csvexchange/ImportedPackages.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "foundation/UrlCoding.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "platform/kernel/Wait.h"
#include "platform/ui/MessageBox.h"
#include "platform/user/WinUser.h"
#include "service/ServiceMessages.h"
#include "store/LocalDB.h"

namespace {

// Asks the item-list frame to reload the views of an item_state.
constexpr UINT kReloadViews = 0x3337;
// Rows stored per transaction: each row is a unit inside it, and the task row hears of the
// rows once they are committed.
constexpr int kRowsPerBatch = 200;
constexpr int kMaxHeaderColumns = 80;

bool ImportCancelled(HANDLE cancel) { return cancel && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0; }

bool BeginsWithWebScheme(const CString& text) {
  return text.Left(7).CompareNoCase("http://") == 0 || text.Left(8).CompareNoCase("https://") == 0;
}

CString FlagValue(const CString& cell) { return atoi(cell) == 1 ? "true" : "false"; }

CString WithoutLeadingComma(const CString& cell) { return cell.Left(1) == "," ? cell.Mid(1) : cell; }

// A source price: the cell's number, or the row's price in fen when the cell is empty.
int SourcePrice(const CString& cell, const CString& price) {
  if (!cell.IsEmpty()) return atoi(cell);
  return price.IsEmpty() ? 0 : atoi(PriceToFen(price));
}

// The package's picture folder: the CSV path without its extension when that folder
// exists, else "images" beside the CSV.
CString PictureFolderOf(const char* path) {
  CString folder = PathWithoutExtension(path);
  DWORD attributes = GetFileAttributes(folder);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return folder + "/";
  CString csv = path;
  int slash = std::max(csv.ReverseFind('/'), csv.ReverseFind('\\'));
  return csv.Left(slash + 1) + "images/";
}

}  // namespace

struct CCsvExchangeDB::ImportState {
  int mode = 1;
  CString folder;
  std::vector<int> columns;  // the table column of each header cell, or -1
  CString headerList;        // reader keys of the mapped header cells, each followed by ','
  int lastState = 0;
  bool updated = false;
};

void CCsvExchangeDB::ImportCsvPackage(const char* path, int mode, CNotifyContext* notify, HANDLE cancel) {
  CSVFile csv;
  if (!path || !csv.FindHeaderRow(path)) {
    NotifyAndReleaseContext(notify, WM_TASK_FINISHED);
    return;
  }
  ImportState state;
  state.mode = mode;
  state.folder = PictureFolderOf(path);
  const CSVFile::Row& header = csv.m_rows[size_t(csv.m_nHeaderRow)];
  for (size_t i = 0; i < header.size() && i < size_t(kMaxHeaderColumns); ++i) {
    int column = MatchPackageHeader(header[i]);
    if (column < 0 && i == 0) column = kColTitle;
    state.columns.push_back(column);
    // 品牌's key would rewrite every extended field of an overwritten item from the row, and
    // 平台's key "type" the item's own type: an overwrite keeps both. 宝贝图片 is named by the
    // rows that fill it: the export leaves it empty, which must not wipe a listed picture.
    bool kept = column == kColBrand || column == kColPicPath || (column >= kColShopId && column <= kColLowestPrice);
    if (column >= 0 && !kept) state.headerList += CString(PackageReaderKey(column)) + ",";
  }
  size_t first = size_t(csv.m_nHeaderRow) + 1;
  size_t total = csv.m_rows.size() - first;
  // New items from a package imported before: its rows stored then are never stored again.
  CImportedPackages packages(m_db);
  CImportedPackages::Package package;
  int64_t packageId = 0;
  size_t skip = 0;
  if (mode == 1 && CImportedPackages::Describe(path, package) && !ResumePoint(packages, package, total, packageId, skip)) {
    NotifyAndReleaseContext(notify, WM_TASK_FINISHED);
    return;
  }
  CNotifyContext::SendNotify(notify, WM_TASK_TOTAL, LPARAM(total - skip));

  CImportBatch batch(m_db);
  std::vector<int> results;
  for (size_t r = first + skip; r < csv.m_rows.size() && !ImportCancelled(cancel) && !batch.Stopped();) {
    results.clear();
    // A full disk fails every row after the failed one too: the batch ends there, and a
    // later import continues with that row.
    for (; r < csv.m_rows.size() && batch.Rows() < kRowsPerBatch && !ImportCancelled(cancel); ++r) {
      // A row that does not fit the header was cut or widened by a line break or a TAB
      // written bare into a cell: nothing of it becomes an item.
      const bool fits = !csv.DiffersFromHeader(csv.m_rows[r]);
      if (!fits) CProgramLog::Error("导入CSV：第%d行的列数与表头不符，此行未导入", int(r + 1));
      bool stored = fits && batch.WriteRow([&] { return ImportRow(state, csv.m_rows[r]); });
      results.push_back(stored ? 0 : 1);
      if (batch.Stopped()) break;
    }
    // Nothing of a batch whose commit fails is stored: its rows are counted failed.
    if (!batch.Commit([&] { return !packageId || packages.SetRowsStored(packageId, int64_t(r - first)); }))
      std::fill(results.begin(), results.end(), 1);
    // The task row hears of the rows once they are committed, never under the lock.
    for (int failed : results) CNotifyContext::SendNotify(notify, WM_TASK_ITEM_DONE, failed);
  }
  if (batch.Stopped()) {
    CString reason = batch.FailureText();
    CProgramLog::Error("导入CSV：%s", reason.GetString());
    CNotifyContext::SendNotify(notify, WM_TASK_ERROR, reinterpret_cast<LPARAM>(reason.GetString()));
  }
  NotifyAndReleaseContext(notify, WM_TASK_FINISHED);
  if (m_host.IsExiting()) return;
  HWND goods = m_host.GoodsFrameWnd();
  if (mode == 1) {
    if (goods) SendMessage(goods, kReloadViews, 1, 0);
    m_host.ShowLocalGoods();
  } else if (state.updated && goods) {
    SendMessage(goods, kReloadViews, WPARAM(state.lastState), 0);
  }
}

// Where an import of the package starts: after the rows an interrupted import of it stored
// ("继续导入"), or from its first row when it was never imported or the seller asks for a
// whole package once more. false when the seller imports nothing.
bool CCsvExchangeDB::ResumePoint(CImportedPackages& packages, const CImportedPackages::Package& package,
                                 size_t total, int64_t& id, size_t& skip) {
  int64_t stored = 0, rows = 0;
  skip = 0;
  if (packages.Find(package, id, stored, rows) && stored > 0) {
    CString text;
    if (stored < int64_t(total)) {
      text.Format("这个数据包上次导入时中断了，前%lld行已经导入。\n\n点“确定”继续导入（从第%lld行起，已导入的行不会再导入）；点“取消”不导入。",
                  static_cast<long long>(stored), static_cast<long long>(stored) + 1);
      if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
      skip = size_t(stored);
      return true;
    }
    text.Format("这个数据包的%lld行已经全部导入过。\n\n点“确定”把它再导入一遍（会新增一份宝贝）；点“取消”不导入。",
                static_cast<long long>(stored));
    if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
  } else if (id > 0) {
    return true;  // recorded, nothing of it stored yet: this import takes the record over
  }
  id = packages.Start(package, int64_t(total));
  return true;
}

bool CCsvExchangeDB::ImportRow(ImportState& state, const CSVFile::Row& row) {
  // Rows this short carry no item: they count as failed instead of vanishing from the count.
  if (row.size() <= 10) return false;
  bool add = state.mode == 1;
  CGoodsInfo g;
  CItemSourceInfo source;
  if (add) {
    g.num_iid = CGoodsNumIID(LONGLONG(m_host.NewLocalItemId()));
    source.num_iid = g.num_iid.ToString();
  }
  CString columns = state.headerList;
  CString newPicture, picPath, highest, lowest;
  bool hasHighest = false, hasLowest = false;
  for (size_t i = 0; i < row.size() && i < state.columns.size(); ++i) {
    int column = state.columns[i];
    if (column < 0) continue;
    CString cell = row[i];
    if (cell.Right(1) == "\t") cell = cell.Left(cell.GetLength() - 1);
    switch (column) {
      case kColTitle: g.title = cell; break;
      case kColCid: g.cid = cell; break;
      case kColSellerCids: g.seller_cids = cell; break;
      case kColStuffStatus: g.stuff_status = atoi(cell) == 3 ? "second" : "new"; break;
      case kColLocationState: g.location_state = cell; break;
      case kColLocationCity: g.location_city = cell; break;
      case kColItemType: g.type = cell == "a" ? "auction" : "fixed"; break;
      case kColPrice: g.price = cell; break;
      case kColIncrement: g.increment = cell; break;
      case kColNum: g.num = atoi(cell); break;
      case kColValidThru: g.valid_thru = cell; break;
      case kColFreightPayer: g.freight_payer = atoi(cell) == 2 ? "seller" : "buyer"; break;
      case kColPostFee: g.post_fee = cell; break;
      case kColEmsFee: g.ems_fee = cell; break;
      case kColExpressFee: g.express_fee = cell; break;
      case kColHasInvoice: g.has_invoice = FlagValue(cell); break;
      case kColHasWarranty: g.has_warranty = FlagValue(cell); break;
      case kColAutoRepost: g.auto_repost = FlagValue(cell); break;
      case kColApproveStatus: {
        int code = atoi(cell);
        g.approve_status = code == 2 || code == -2 ? "instock" : "onsale";
        break;
      }
      case kColHasShowcase: g.has_showcase = FlagValue(cell); break;
      case kColListTime: g.list_time = cell; break;
      case kColDesc: g.desc = cell; columns += ",desc"; break;
      case kColPicPath:
        picPath = cell;
        g.pic_path = cell;
        if (!cell.IsEmpty()) columns += ",pic_path";
        break;
      case kColProps: g.props = cell; break;
      case kColPostageId: g.postage_id = cell; break;
      case kColHasDiscount: g.has_discount = FlagValue(cell); break;
      case kColModified: g.modified = cell; break;
      case kColAuctionPoint: g.auction_point = cell; break;
      case kColPicture: newPicture = cell; break;
      case kColSkuProps:
        // A cell that is not whole SKUs fails the row: a mixed SKU list is never stored.
        if (!ParseSkuCell(cell, g)) {
          CProgramLog::Error("导入CSV：宝贝\"%s\"的销售属性组合不能读成完整的SKU，此行未导入(%s)", g.title.GetString(),
                             TruncateMbcsToCString(cell, 200).GetString());
          return false;
        }
        if (!cell.IsEmpty()) columns += ",sku_prices,sku_quantities,sku_outer_ids,sku_properties,sku_num";
        break;
      case kColInputPids: g.input_pids = WithoutLeadingComma(cell); columns += ",input_pids"; break;
      case kColInputValues: g.input_str = WithoutLeadingComma(cell); columns += ",input_str"; break;
      case kColOuterId: g.outer_id = cell; break;
      case kColPropsName: g.property_alias = cell; columns += ",property_alias"; break;
      case kColNumIid:
      case kColNumId:
        if (!add) g.num_iid = CGoodsNumIID(IsIntegerString(cell) ? strtoll(cell, nullptr, 10) : 0LL);
        break;
      case kColGlobalStockType:
        if (cell == "1" || cell == "2") g.global_stock_type = cell;
        break;
      case kColGlobalStockCountry:
        if (!cell.IsEmpty()) g.global_stock_country = cell;
        break;
      case kColSellPromise: g.sell_promise = cell == "0" ? 0 : 1; break;
      case kColItemSize: {
        int colon = cell.Find(':', 1);
        g.item_size = colon > 0 ? cell.Mid(cell.Find(':') + 1) : CString("0");
        break;
      }
      case kColItemWeight: g.item_weight = cell; break;
      case kColSubStockType: g.sub_stock = atoi(cell); break;
      case kColBarcode: g.barcode = cell; break;
      case kColNewPrepay: g.newprepay = cell.IsEmpty() ? 1 : atoi(cell); break;
      case kColSubtitle: g.sell_point = cell; break;
      case kColWirelessDesc: g.wireless_desc = HtmlEntityDecodeCString(cell); columns += ",iid"; break;
      case kColInputCustomCpv: g.input_custom_cpv = cell; break;
      case kColBrand: g.brand = cell; break;
      case kColQualification: g.qualification = cell; break;
      case kColShopId: source.shop_id = cell; break;
      case kColSourceType: source.type = cell; break;
      case kColItemUrl: source.item_url = cell; break;
      case kColItemId: source.item_id = cell; break;
      case kColHighestPrice: highest = cell; hasHighest = true; break;
      case kColLowestPrice: lowest = cell; hasLowest = true; break;
      default: break;
    }
  }
  if (hasHighest) source.item_highest_price = SourcePrice(highest, g.price);
  if (hasLowest) source.item_lowest_price = SourcePrice(lowest, g.price);

  // Over a listed item: the item must exist before anything of the row is stored.
  CGoodsInfo stored;
  if (!add && (g.num_iid.GetValue() == 0 || m_db.GetItem(g.num_iid, 8192, &stored) <= 0)) return false;

  if (g.num_iid.GetValue() != 0) {
    newPicture.Trim();
    if (!newPicture.IsEmpty()) {
      if (BeginsWithWebScheme(newPicture)) {
        newPicture.Remove(';');
        g.picfilepath = newPicture;
        g.pic_md5.Empty();
      } else {
        g.picfilepath = newPicture;
        ImportPackagePictures(state.folder, g, state.mode);
      }
      columns += ",picfilepath,pic_md5";
    } else if (!picPath.IsEmpty()) {
      ImportPicPathCell(state, g, picPath);
      if (!g.picfilepath.IsEmpty()) columns += ",picfilepath,pic_md5";
    }
  }
  for (CString* text : {&g.increment, &g.price, &g.post_fee, &g.express_fee, &g.ems_fee, &g.item_size, &g.item_weight})
    TruncateDecimals(*text, 2);
  // Descriptions of a package made anywhere: a picture naming a file of this machine would be
  // uploaded to the public picture space when the item is published.
  std::vector<CString> dropped;
  DropLocalPicturesOfDescriptions(g, &dropped);
  for (const CString& address : dropped)
    CProgramLog::Error("导入CSV：宝贝\"%s\"的描述中的本机图片%s已去掉", g.title.GetString(), address.GetString());

  if (add) {
    g.edit_state = 9;
    g.item_state = 4;
    g.img_num = 0;
    g.delivery_type = 0;
    g.delivery_time.Empty();
    if (m_db.InsertItemAndNotify(&g, 0) <= 0) return false;
    return m_db.AddItemSource(&source) > 0;
  }
  g.edit_state = 8;
  g.item_state = stored.item_state;
  if (m_db.UpdateItemColumnsAndNotify(columns, 8192, &g, 0) < 0) return false;
  state.lastState = stored.item_state;
  state.updated = true;
  return true;
}

void CCsvExchangeDB::ImportPicPathCell(ImportState& state, CGoodsInfo& g, CString cell) {
  cell.Trim();
  if (cell.IsEmpty()) return;
  if (BeginsWithWebScheme(cell)) {
    g.picfilepath = cell;
    g.pic_md5.Empty();
    return;
  }
  g.picfilepath.Empty();
  g.pic_md5.Empty();
  // A local file: an absolute path (where Windows tests for a drive letter), taken only from inside
  // the package's folder.
  if (cell.Left(1) != "/") return;
  if (!IsFileInsideFolder(cell, state.folder)) {
    CProgramLog::Error("导入CSV：宝贝\"%s\"的图片%s不在数据包文件夹中，未导入", g.title.GetString(), cell.GetString());
    return;
  }
  CString copy = m_host.MakePicturePath(StateOf(state.mode), g.num_iid.ToString());
  if (!CopyPicture(cell, copy, state.folder)) return;
  g.picfilepath = copy;
  g.pic_md5 = GetFileMD5String(copy);
  if (state.mode == 1) m_db.SaveLocalItemImage(g.num_iid.ToString(), "", copy, 0);
  else m_db.SaveItemImage(g.num_iid.ToString(), "", copy, 0, nullptr);
}
