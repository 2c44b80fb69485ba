// The custom CSV import's run: every data row becomes one item record through the column
// mapping, then a new local item or a change of an item found by the key field.
#include "csvexchange/ImportCSVDlg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "csvexchange/CsvExchangeDB.h"
#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/CustomCsvCells.h"
#include "csvexchange/ImportBatch.h"
#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "foundation/UrlCoding.h"
#include "platform/base/FileApi.h"
#include "platform/kernel/Wait.h"
#include "platform/ui/MessageBox.h"
#include "store/LocalDB.h"

namespace {

// Asks the item-list frame to reload the views of an item_state.
constexpr UINT kImportReloadViews = 0x3337;
// Rows stored per transaction, and how long a transaction may hold the database (the item
// lists wait for it; the log shows its rows once it is committed).
constexpr int kImportRowsPerBatch = 200;
constexpr ULONGLONG kImportBatchMillis = 1000;
// The marketplace's highest price, in yuan.
constexpr long long kImportMaxPrice = 100000000;

bool ImportRowsStopped(HANDLE stop) { return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }

CString ImportCellWithoutLeadingComma(const CString& cell) { return cell.Left(1) == "," ? cell.Mid(1) : cell; }

// The custom file's picture folder: the CSV path without its extension when that folder
// exists, else "images" beside the CSV.
CString CustomImportPictureFolder(const CString& path) {
  CString folder = PathWithoutExtension(path);
  DWORD attributes = GetFileAttributes(folder);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return folder + "/";
  int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return path.Left(slash + 1) + "images/";
}

CString ImportLogLine(const char* format, const CString& title) {
  CString line;
  line.Format(format, title.GetString());
  return line;
}

// The publishing schema of a category that is not ready is asked for.
void AskHostForSchema(ICsvExchangeHost& host, const CString& cid, const CString& productId) {
  if (cid.IsEmpty() || !host.IsLoggedIn() || host.CheckCategory(cid) != 0) return;
  host.FetchCategorySchemaIfNeeded(cid, productId);
}

// Digits only, without their leading zeros ("" for none); false when something else is there.
bool ImportDigits(const std::string& text, std::string& digits) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  size_t nonZero = text.find_first_not_of('0');
  digits = nonZero == std::string::npos ? std::string() : text.substr(nonZero);
  return true;
}

// Whether the digits (no leading zeros) stand for a number of at most `limit`.
bool ImportDigitsAtMost(const std::string& digits, long long limit) {
  return digits.size() < 19 && (digits.empty() || std::stoll(digits) <= limit);
}

// A 宝贝价格 cell: empty, or yuan written as digits with at most one '.', at most the
// marketplace's highest price.
bool IsImportPrice(const CString& cell) {
  const std::string& text = cell.str();
  if (text.empty()) return true;
  size_t dot = text.find('.');
  std::string whole, fraction;
  if (!ImportDigits(text.substr(0, dot), whole) || text == ".") return false;
  if (dot != std::string::npos && !ImportDigits(text.substr(dot + 1), fraction)) return false;
  if (!ImportDigitsAtMost(whole, kImportMaxPrice)) return false;
  return !(whole == std::to_string(kImportMaxPrice) && !fraction.empty());
}

// A 宝贝数量 cell: empty (none), or a whole number that fits the item's quantity even when
// multiplied by the number of SKUs it is spread over.
bool ReadImportQuantity(const CString& cell, int skus, int& quantity) {
  std::string digits;
  if (!ImportDigits(cell.str(), digits) || !ImportDigitsAtMost(digits, INT_MAX / std::max(skus, 1))) return false;
  quantity = digits.empty() ? 0 : std::stoi(digits);
  return true;
}

}  // namespace

void CImportCSVDlg::ImportFile() {
  if (m_mapping.empty()) return;
  m_pHost = GetCsvExchangeHost();
  m_pDB = m_pHost ? m_pHost->LocalDB() : nullptr;
  if (!m_pDB) return;
  m_strPictureFolder = CustomImportPictureFolder(m_strCsvPath);
  m_emptied.Clear();
  if (m_nMode != 1) {
    // The list beside the file, and the account's: the file may have been saved under another
    // name or moved away from its own.
    m_emptied.Load(PathWithoutExtension(m_strCsvPath) + "/");
    CEmptiedCells account;
    account.Load(CEmptiedCells::AccountFolder(m_pDB->GetUserDBPath()));
    m_emptied.Merge(account);
  }
  m_strImageHost = ImageHostSetting();
  size_t header = 0;
  while (header < m_rows.size() && !m_rows[header].empty() &&
         (m_rows[header][0] == "version 1.00" || m_rows[header][0] == "title"))
    ++header;
  size_t first = header + 1;
  m_nHeaderRow = int(header);
  CString count;
  count.Format("读取csv文件，共有%d条记录\r\n", int(m_rows.size() > header ? m_rows.size() - first : 0));
  AppendLog(count);
  m_bOutsidePictures = AskForOutsidePictures(first);
  // Rows are stored in batches; a full disk stops the run, and only what was committed is
  // reported stored.
  CImportBatch batch(*m_pDB);
  m_pBatch = &batch;
  m_nStored = 0;
  for (size_t r = first; r < m_rows.size() && !batch.Stopped(); ++r) {
    if (ImportRowsStopped(m_hStopEvent)) {
      FlushBatch();
      AppendLog("取消导入csv文件操作.......\r\n");
      break;
    }
    RowState state;
    state.number = int(r - first + 1);
    ImportRow(m_rows[r], state);
    if (batch.Rows() >= kImportRowsPerBatch || batch.Age() >= kImportBatchMillis || batch.Stopped()) FlushBatch();
    for (const CString& temporary : state.temporaryFiles) DeleteFile(temporary);
  }
  FlushBatch();
  m_pBatch = nullptr;
  SendEndNotices();
  if (!batch.Stopped()) {
    AppendLog("导入CSV完成");
    return;
  }
  CString reason = batch.FailureText(), summary;
  summary.Format("导入CSV中断，已保存%d条记录", m_nStored);
  AppendLog(reason + "\r\n");
  AppendLog(summary);
  AfxMessageBox(reason + "\n\n" + summary, MB_OK | MB_ICONWARNING);
}

bool CImportCSVDlg::AskForOutsidePictures(size_t firstRow) {
  // Pictures named by a path of this disk outside the CSV's picture folder: a CSV made by
  // someone else may name any picture of the seller's, which would go up with the item. The
  // question counts and names files, not spellings: each file once, by the path the system
  // knows it by.
  m_outsideFiles = COutsideFileList();
  for (size_t r = firstRow; r < m_rows.size(); ++r) {
    CSVFile::Row row = m_rows[r];
    for (size_t i = 0; i < m_mapping.size() && i < row.size(); ++i) {
      if (m_mapping[i] < 7 || m_mapping[i] > 11) continue;
      CString text = row[i];
      text.Trim();
      CPictureFile picture;
      if (!IsLocalFilePath(text) ||
          picture.OpenInside(m_strPictureFolder, text, CPictureFile::FolderLink::kRefused) || !picture.Open(text))
        continue;
      m_outsideFiles.Add(picture, text);
    }
  }
  if (m_outsideFiles.IsEmpty()) return false;
  CString text = OutsidePicturesQuestionText("CSV文件", "图片文件夹", "随宝贝上传到淘宝", m_outsideFiles.Paths());
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CImportCSVDlg::Log(const CString& text, const CString& failed, bool stored) {
  if (m_pBatch && m_pBatch->IsOpen())
    m_pending.push_back({text, failed.IsEmpty() ? text : failed, stored});
  else
    AppendLog(text);
}

bool CImportCSVDlg::WriteRow(const std::function<bool()>& write) {
  if (!m_pBatch) return write();
  return m_pBatch->WriteRow(write);
}

void CImportCSVDlg::FlushBatch() {
  // The log (a window of the interface thread) and the schema requests wait until the batch
  // no longer holds the database.
  bool committed = !m_pBatch || m_pBatch->Commit();
  std::vector<PendingLine> lines;
  lines.swap(m_pending);
  for (const PendingLine& line : lines) {
    AppendLog(committed ? line.text : line.failed);
    if (committed && line.stored) ++m_nStored;
  }
  std::vector<std::pair<CString, CString>> schemas;
  schemas.swap(m_pendingSchemas);
  for (const auto& schema : schemas) AskHostForSchema(*m_pHost, schema.first, schema.second);
}

CString CImportCSVDlg::CellPlace(const RowState& state, size_t column) const {
  CString caption = size_t(m_nHeaderRow) < m_rows.size() ? m_rows[size_t(m_nHeaderRow)][column] : CString();
  CString place;
  place.Format("第%d条记录“%s”列", state.number, caption.GetString());
  return place;
}

void CImportCSVDlg::ImportRow(const CSVFile::Row& row, RowState& state) {
  // A row wider than the header was shifted by a TAB written bare into a cell: its cells are
  // not what the header says, whether or not they look like numbers.
  if (WiderThanHeader(row)) {
    CString line;
    line.Format("第%d条记录的列数与表头不符，此行未导入\r\n", state.number);
    Log(line);
    return;
  }
  // Every row starts from an empty record: a short row takes nothing of the one before.
  CGoodsInfo goods;
  for (size_t i = 0; i < row.size() && i < m_mapping.size(); ++i) {
    if (m_mapping[i] == 0) continue;
    CString cell = row[i];
    if (cell.Right(1) == "\t") cell = cell.Left(cell.GetLength() - 1);
    if (m_mapping[i] >= 6 && m_mapping[i] <= 11) state.slotColumns[std::max(m_mapping[i] - 7, 0)] = i;
    // A price or quantity that is no number means a row that is not what its header says
    // (its cells shifted, say): nothing of it is stored.
    if (!ApplyCell(m_mapping[i], cell, goods, state)) {
      CString line;
      line.Format("%s的“%s”不是有效的%s，此行未导入\r\n", CellPlace(state, i).GetString(),
                  TruncateMbcsToCString(cell, 60).GetString(), m_mapping[i] == 3 ? "价格" : "数量");
      Log(line);
      return;
    }
  }
  for (CString* text : {&goods.price, &goods.post_fee, &goods.express_fee, &goods.ems_fee, &goods.increment,
                        &goods.item_weight, &goods.item_size})
    TruncateDecimals(*text, 2);
  // A CSV made anywhere: its descriptions keep no picture naming a file of this machine.
  std::vector<CString> dropped;
  DropLocalPicturesOfDescriptions(goods, &dropped);
  for (const CString& address : dropped) {
    CString line;
    line.Format("去掉描述中的本机图片 %s 标题:%s\r\n", address.GetString(), goods.title.GetString());
    Log(line);
  }
  if (m_nMode == 1)
    AddRow(goods, state);
  else
    ModifyRow(goods, state);
  AskForCategorySchema(goods);
}

bool CImportCSVDlg::ApplyCell(int field, const CString& cell, CGoodsInfo& g, RowState& state) {
  switch (field) {
    case 1: g.title = cell; break;
    case 2: g.cid = cell; break;
    case 3: {
      CString price = cell;
      price.Trim();
      if (!IsImportPrice(price)) return false;
      g.price = price;
      g.sku_prices = SpreadOverSkuEntries(g.sku_prices.str(), price.str());
      break;
    }
    case 4: {
      CString quantity = cell;
      quantity.Trim();
      int skus = g.sku_quantities.IsEmpty() ? 1 : CountSkuEntries(g.sku_quantities.str());
      if (!ReadImportQuantity(quantity, skus, g.num)) return false;
      if (!g.sku_quantities.IsEmpty()) {
        g.num *= skus;
        g.sku_quantities = SpreadOverSkuEntries(g.sku_quantities.str(), quantity.str());
      }
      break;
    }
    case 5: g.desc = cell; break;
    case 6: state.slots[0] = DownloadRowPicture(cell, state); break;
    case 7: case 8: case 9: case 10: case 11: state.slots[field - 7] = cell; break;
    case 12: g.props = cell; break;
    case 13: g.postage_id = cell; break;
    case 15: g.property_alias = cell; break;  // the stored alias (pid:vid:name:value), as exported
    case 16: {
      CCustomSkuLists skus = ParseCustomSkuCell(cell.str());
      g.sku_prices = skus.prices;
      g.sku_quantities = skus.quantities;
      g.sku_outer_ids = skus.outerIds;
      g.sku_properties = skus.properties;
      g.sku_num = skus.count;
      break;
    }
    case 17: g.input_pids = ImportCellWithoutLeadingComma(cell); break;
    case 18: g.input_str = ImportCellWithoutLeadingComma(cell); break;
    case 19: g.outer_id = cell; break;
    case 20:
      if (cell.GetLength() == 32)
        state.iidKey = cell;
      else if (!cell.IsEmpty())
        g.num_iid = CGoodsNumIID(LONGLONG(strtoll(cell, nullptr, 10)));
      break;
    case 21: g.sell_point = cell; break;
    case 22: g.wireless_desc = cell.IsEmpty() ? CString() : HtmlEntityDecodeCString(cell); break;
    case 23: g.input_custom_cpv = cell; break;
    case 24: g.barcode = cell; break;
    case 25: g.brand = cell; break;
    case 26: g.picfilepath = cell; break;
    default: break;  // 14 视频 is stored nowhere
  }
  return true;
}

void CImportCSVDlg::AddRow(CGoodsInfo& g, RowState& state) {
  CGoodsNumIID found;
  if (m_bOnlineFilter) found = FindItem(g, state, 8192, false);
  if (found.GetValue() == 0 && m_bLocalFilter) found = FindItem(g, state, 1, false);
  if (found.GetValue() != 0) {
    Log(ImportLogLine("匹配到一条记录 标题:%s\r\n", g.title));
    return;
  }
  g.edit_state = 9;
  g.item_state = 4;
  g.num_iid = CGoodsNumIID(LONGLONG(m_pHost->NewLocalItemId()));
  PrepareRowPictures(g, state);
  bool stored = WriteRow([&] {
    StoreRowPictures(g, state, 4);
    g.img_num = 0;
    g.delivery_type = 0;
    g.delivery_time.Empty();
    return m_pDB->InsertItemAndNotify(&g, 0) > 0;
  });
  // Said once it is so: a row the store refused is no new record.
  CString failed = ImportLogLine("新增记录失败 标题:%s\r\n", g.title);
  if (stored) Log(ImportLogLine("新增一条记录 标题:%s\r\n", g.title), failed, true);
  else Log(failed);
}

void CImportCSVDlg::ModifyRow(CGoodsInfo& g, RowState& state) {
  // Online items first; local ones (their pictures in the local folders) with the flag.
  struct Place {
    int table;     // 8192 online, 1 local
    int pictures;  // the state the pictures are stored for
  };
  for (const Place& place : {Place{8192, 8192}, Place{1, 4}}) {
    if (place.table == 1 && !m_bModifyLocal) break;
    bool several = false;
    CGoodsNumIID found = FindItem(g, state, place.table, true, &several);
    // A key that names more than one item names none of them: changing the first would
    // overwrite an item the row may not be about.
    if (several) {
      CString line;
      line.Format("跳过第%d条记录：%s“%s”对应多个宝贝\r\n", state.number, m_nKeyField == 2 ? "宝贝名称" : "商家编码",
                  (m_nKeyField == 2 ? g.title : g.outer_id).GetString());
      Log(line);
      return;
    }
    if (found.GetValue() == 0) continue;
    g.num_iid = found;
    g.item_state = place.pictures;
    PrepareRowPictures(g, state);
    WriteRow([&] {
      StoreRowPictures(g, state, place.pictures);
      return UpdateMatchedItem(found, place.table, g) > 0;
    });
    return;
  }
  Log(ImportLogLine("跳过一条无修改记录 标题:%s\r\n", g.title));
}

CGoodsNumIID CImportCSVDlg::FindItem(const CGoodsInfo& g, const RowState& state, int itemState, bool preferIid,
                                     bool* several) {
  switch (m_nKeyField) {
    case 1: {
      bool byIid = state.iidKey.GetLength() == 32;
      bool byNumber = g.num_iid.GetValue() != 0;
      if (byIid && (preferIid || !byNumber)) return m_pDB->GetNumIidByIid(state.iidKey, itemState);
      if (byNumber && m_pDB->CountItem(g.num_iid, itemState) > 0) return g.num_iid;
      return CGoodsNumIID();
    }
    // An empty key names no item: it would match any item without a title or outer id.
    case 2:
      return g.title.IsEmpty() ? CGoodsNumIID() : FindByColumn("title", Base64EncodeString(g.title), itemState, several);
    case 3: return g.outer_id.IsEmpty() ? CGoodsNumIID() : FindByColumn("outer_id", g.outer_id, itemState, several);
    default: return CGoodsNumIID();
  }
}

CGoodsNumIID CImportCSVDlg::FindByColumn(const char* column, const CString& value, int itemState, bool* several) {
  // The row's text is a bound value; local items in state 8 are not matched.
  CString sql;
  sql.Format("select num_iid from %s where %s=?%s limit 2;", CLocalDB::ItemTableOf(itemState), column,
             itemState < 16 ? " and item_state<>8" : "");
  CGoodsNumIID found;
  CSQLite3DBEx& user = m_pDB->UserDB();
  CDBLockGuard lock(user);
  try {
    CppSQLite3Statement statement = user.CompileStatement(sql);
    statement.Bind(1, value.GetString());
    CppSQLite3Query row = statement.ExecQuery();
    if (!row.Eof()) {
      found.SetFromString(row.GetStringField(0, ""));
      row.NextRow();
      if (several) *several = !row.Eof();
    }
  } catch (...) {
    // A failed look-up finds nothing; the row is then treated as unmatched.
  }
  return found;
}

int CImportCSVDlg::UpdateMatchedItem(CGoodsNumIID number, int itemState, const CGoodsInfo& row) {
  CLocalDB* db = m_pDB ? m_pDB : (GetCsvExchangeHost() ? GetCsvExchangeHost()->LocalDB() : nullptr);
  CGoodsInfo item;
  if (!db || db->GetItem(number, itemState, &item) <= 0) return 0;
  for (int field : m_mapping) {
    switch (field) {
      case 1:
        if (!KeepsEmptiedCell(number, "宝贝名称", row.title, item) && !KeepsEmptyTitle(number, row.title, item))
          item.title = row.title;
        break;
      case 2: item.cid = row.cid; break;
      case 3: item.price = row.price; break;
      case 4: item.num = row.num; break;
      case 5: item.desc = row.desc; break;
      case 6: case 7: case 26:
        item.picfilepath = row.picfilepath;
        item.pic_path = row.pic_path;
        item.pic_md5 = row.pic_md5;
        break;
      case 12: item.props = row.props; break;
      case 13: item.postage_id = row.postage_id; break;
      case 15: item.property_alias = row.property_alias; break;
      case 16:
        item.sku_num = row.sku_num;
        item.sku_outer_ids = row.sku_outer_ids;
        item.sku_prices = row.sku_prices;
        item.sku_properties = row.sku_properties;
        item.sku_quantities = row.sku_quantities;
        break;
      case 17: item.input_pids = row.input_pids; break;
      case 18: item.input_str = row.input_str; break;
      case 19:
        if (!KeepsEmptiedCell(number, "商家编码", row.outer_id, item)) item.outer_id = row.outer_id;
        break;
      case 21: item.sell_point = row.sell_point; break;
      case 22: item.wireless_desc = row.wireless_desc; break;
      case 23: item.input_custom_cpv = row.input_custom_cpv; break;
      case 24: item.barcode = row.barcode; break;
      case 25: item.brand = row.brand; break;
      default: break;
    }
  }
  item.edit_state = 8;
  CString failed = ImportLogLine("修改记录失败 标题:%s\r\n", item.title);
  if (db->UpdateItemAndNotify(&item, 0) <= 0) {
    Log(failed);
    return -1;
  }
  Log(ImportLogLine("修改一条记录 标题:%s\r\n", item.title), failed, true);
  return 1;
}

bool CImportCSVDlg::KeepsEmptiedCell(CGoodsNumIID number, const char* column, const CString& cell,
                                     const CGoodsInfo& item) {
  if (!cell.IsEmpty() || !m_emptied.Has(number.GetValue(), column)) return false;
  CString line;
  line.Format("保留宝贝%s的%s：导出时此格留空，不是宝贝的值 标题:%s\r\n", number.ToString().GetString(), column,
              item.title.GetString());
  Log(line);
  return true;
}

// No item online is without a title: an empty 宝贝名称 is never written into an item, whatever
// list the file came with.
bool CImportCSVDlg::KeepsEmptyTitle(CGoodsNumIID number, const CString& cell, const CGoodsInfo& item) {
  if (!cell.IsEmpty()) return false;
  CString line;
  line.Format("保留宝贝%s的宝贝名称：此格为空，宝贝名称不能为空 标题:%s\r\n", number.ToString().GetString(),
              item.title.GetString());
  Log(line);
  return true;
}

void CImportCSVDlg::AskForCategorySchema(const CGoodsInfo& g) {
  if (m_pBatch && m_pBatch->IsOpen())
    m_pendingSchemas.emplace_back(g.cid, g.product_id);
  else
    AskHostForSchema(*m_pHost, g.cid, g.product_id);
}

void CImportCSVDlg::SendEndNotices() {
  HWND goods = m_pHost->GoodsFrameWnd();
  if (m_nMode == 1) {
    if (goods) ::SendMessage(goods, kImportReloadViews, 1, 0);
    m_pHost->ShowLocalGoods();
    return;
  }
  if (!goods) return;
  if (m_bModifyLocal) ::SendMessage(goods, kImportReloadViews, 1, 0);
  ::SendMessage(goods, kImportReloadViews, 4080, 0);
  ::SendMessage(goods, kImportReloadViews, 8192, 0);
}
