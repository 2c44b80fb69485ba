// The package export and the picture exports of the CSV exchange.
#include "csvexchange/CsvExchangeDB.h"

#include <cstring>

#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/CsvPackageFormat.h"
#include "csvexchange/PackageWriter.h"
#include "foundation/FileUtil.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "foundation/windows/ProgressFrame.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "platform/kernel/Wait.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiMessages.h"
#include "platform/user/WinUser.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

namespace {

bool Cancelled(HANDLE cancel) { return cancel && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0; }

void StartProgress(HWND progress, INT_PTR count) {
  if (!progress) return;
  SendMessage(progress, PBM_SETRANGE32, 0, LPARAM(count));
  SendMessage(progress, PBM_SETSTEP, 1, 0);
  SendMessage(progress, PBM_SETPOS, 0, 0);
}

void Step(HWND progress) {
  if (progress) SendMessage(progress, PBM_STEPIT, 0, 0);
}

void EndProgress(HWND progress) {
  if (progress) SendMessage(progress, WM_CLOSE_PROGRESS_FRAME, 0, 0);
}

// The output file (read and write, shared for reading, replacing an old one); on failure the
// seller is told and INVALID_HANDLE_VALUE comes back.
HANDLE CreateOutputFile(const char* path) {
  HANDLE file = CreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) AfxMessageBox("创建文件失败", MB_OK);
  return file;
}

CString Quoted(const CString& value) { return PackageQuotedCell(value); }

// Takes TAB, CR and LF out of the text; true when there were any.
bool RemoveBreaks(CString& text) {
  if (text.FindOneOf("\t\r\n") < 0) return false;
  for (const char* c : {"\t", "\r", "\n"}) text.Remove(*c);
  return true;
}

// The SKU cell of a row. What the cell cannot carry is left out of it and named in the
// export's log (the program log): an outer id that holds ':' or ';', or SKUs that would not
// read back as the item's.
CString SkuColumn(const CGoodsInfo& g) {
  CString dropped;
  bool unreadable = false;
  CString cell = SkuCellForExport(g, &dropped, &unreadable);
  CString number = g.num_iid.ToString();
  for (int start = 0, end; (end = dropped.Find('\n', start)) >= 0; start = end + 1)
    CProgramLog::Error("导出CSV：宝贝%s(%s)的SKU商家编码\"%s\"含有':'或';'，CSV文件不能存放，已留空",
                       number.GetString(), g.title.GetString(), dropped.Mid(start, end - start).GetString());
  if (unreadable)
    CProgramLog::Error("导出CSV：宝贝%s(%s)的SKU不能写成可读回的销售属性组合，此列已留空", number.GetString(),
                       g.title.GetString());
  return Quoted(cell);
}

CString Decimal(long long n) {
  CString s;
  s.Format("%lld", n);
  return s;
}
CString Flag(const CString& value) { return value == "true" ? "1" : "0"; }
CString WithLeadingComma(const CString& value) { return value.Left(1) == "," ? value : "," + value; }

bool GlobalStock(const CGoodsInfo& g) { return g.global_stock_type == "1" || g.global_stock_type == "2"; }

CString StuffStatusCode(const CString& s) {
  if (s == "second") return "1";
  if (s == "unused") return "2";
  return "0";
}

CString ItemTypeCell(const CGoodsInfo& g) {
  if (g.type == "fixed") return Quoted("b");
  if (g.type == "auction") return Quoted("a");
  return PackageBareCell(kColItemType, g, g.type, false);
}

CString FreightPayerCode(const CString& payer) {
  if (payer == "buyer") return "1";
  if (payer == "seller") return "2";
  return payer;
}

CString ApproveStatusCode(const CGoodsInfo& g) {
  if (g.approve_status == "instock") return "-2";
  if (g.approve_status == "onsale") return g.list_time.IsEmpty() ? "0" : "-1010";
  return g.approve_status;
}

CString ListTimeCell(const CGoodsInfo& g) {
  bool future = g.approve_status == "instock" && g.list_time > GetNowTimeString();
  return Quoted(future ? g.list_time : CString());
}

// The import takes one TAB off the end of every cell. A title is a key that a modify by
// 宝贝名称 finds its item by: one that ends in a TAB carries a second one inside the quote, as
// 商家编码 always does, or it would come back as another item's title.
CString TitleCell(const CString& title) { return Quoted(title.Right(1) == "\t" ? title + "\t" : title); }

CString PropsCell(const CString& props) {
  if (props.IsEmpty() || props.Right(1) == ";") return Quoted(props);
  return Quoted(props + ";");
}

// A name Windows accepts for a file: none of \ / : * ? " < > | and not "." or "..".
bool IsWindowsFileName(const CString& name) {
  if (name == "." || name == "..") return false;
  for (const char* bad = "\\/:*?\"<>|"; *bad; ++bad)
    if (name.Find(*bad) >= 0) return false;
  return true;
}

// Copies a picture into the package folder under its name (its MD5 when none is given); the
// name, or empty when it could not be copied.
CString CopyIntoPackage(const CString& source, CString name, const char* folder) {
  if (source.IsEmpty()) return CString();
  if (name.IsEmpty()) name = GetFileMD5String(source);
  if (name.IsEmpty() || !CopyFile(source, CString(folder) + name + ".tbi", FALSE)) return CString();
  return name;
}

}  // namespace

// A cell's text is judged as the file will hold it: a stray lead byte, which the conversion to
// UTF-16 makes '?', would else hide the quote or TAB after it from the string class.
CString PackageQuotedCell(const CString& value) {
  return "\"" + EscapeCsvQuotes(WholeGbkCharacters(value.str())) + "\"";
}

CString PackageBareCell(int column, const CGoodsInfo& g, const CString& value, bool doubled) {
  CString text = WholeGbkCharacters(value.str());
  if (RemoveBreaks(text))
    CProgramLog::Error("导出CSV：宝贝%s(%s)的%s含有TAB或换行，CSV文件此列不能存放，已去掉", g.num_iid.ToString().GetString(),
                       g.title.GetString(), PackageColumnAt(column).label);
  bool quoted = doubled ? text.Find('"') >= 0 : text.Left(1) == "\"";
  return quoted ? Quoted(text) : text;
}

CString PackageHeaderCell(const CString& name) {
  CString text = WholeGbkCharacters(name.str());
  RemoveBreaks(text);
  // A comma before the file's first TAB would make the comma its delimiter.
  return text.FindOneOf("\",") >= 0 ? Quoted(text) : text;
}

CString PackageItemCell(int column, int kind, const CGoodsInfo& g) {
  bool global = GlobalStock(g);
  bool buyArea = global && !g.global_stock_type.IsEmpty() && !g.global_stock_country.IsEmpty();
  switch (column) {
    case kColTitle: return TitleCell(g.title);
    case kColCid: return Quoted(g.cid + "\t");
    case kColSellerCids: return Quoted(g.seller_cids);
    case kColStuffStatus: return StuffStatusCode(g.stuff_status);
    case kColLocationState: return Quoted(global ? CString("海外") : g.location_state);
    case kColLocationCity: return Quoted(global ? g.global_stock_country : g.location_city);
    case kColItemType: return ItemTypeCell(g);
    case kColPrice: return PackageBareCell(column, g, g.price, false);
    case kColIncrement: return PackageBareCell(column, g, g.increment, false);
    case kColNum: return Decimal(g.num);
    case kColValidThru: return PackageBareCell(column, g, g.valid_thru, false);
    case kColFreightPayer: return PackageBareCell(column, g, FreightPayerCode(g.freight_payer), false);
    case kColPostFee: return PackageBareCell(column, g, g.post_fee, false);
    case kColEmsFee: return PackageBareCell(column, g, g.ems_fee, false);
    case kColExpressFee: return PackageBareCell(column, g, g.express_fee, false);
    case kColHasInvoice: return Flag(g.has_invoice);
    case kColHasWarranty: return Flag(g.has_warranty);
    case kColAutoRepost: return Flag(g.auto_repost);
    case kColApproveStatus: return PackageBareCell(column, g, ApproveStatusCode(g), false);
    case kColHasShowcase: return Flag(g.has_showcase);
    case kColListTime: return ListTimeCell(g);
    case kColDesc: return Quoted(g.desc);
    case kColProps: return PropsCell(g.props);
    case kColPostageId: return Quoted((g.postage_id.IsEmpty() ? CString("0") : g.postage_id) + "\t");
    case kColHasDiscount: return Flag(g.has_discount);
    case kColModified: return Quoted(g.modified);
    case kColUploadFailMsg: return Quoted("200");
    case kColAuctionPoint: {
      // Empty, or empty once TAB, CR and LF are out: "0", as the marketplace writes none.
      CString cell = PackageBareCell(column, g, g.auction_point, false);
      return cell.IsEmpty() ? CString("0") : cell;
    }
    case kColVideo: return Quoted(CString());
    case kColSkuProps: return SkuColumn(g);
    case kColInputPids: return Quoted(WithLeadingComma(g.input_pids));
    case kColInputValues: return Quoted(WithLeadingComma(g.input_str));
    case kColOuterId: return Quoted(g.outer_id + "\t");
    case kColPropsName: return Quoted(g.property_alias);
    case kColNumIid: return Quoted((kind < 16 ? CString() : g.num_iid.ToString()) + "\t");
    case kColBuyAreaType: return buyArea ? "1" : "0";
    case kColGlobalStockType: return buyArea ? g.global_stock_type : CString("-1");
    case kColGlobalStockCountry: return buyArea ? PackageBareCell(column, g, g.global_stock_country, true) : CString();
    case kColSellPromise: return Decimal(g.sell_promise);
    case kColItemSize: return PackageBareCell(column, g, "bulk:" + g.item_size, true);
    case kColItemWeight: return PackageBareCell(column, g, g.item_weight, true);
    case kColSubStockType: return Decimal(g.sub_stock);
    case kColBarcode: return PackageBareCell(column, g, g.barcode, true);
    case kColNewPrepay: return g.newprepay ? "1" : "0";
    case kColSubtitle: return Quoted(g.sell_point);
    case kColWirelessDesc: return Quoted(g.wireless_desc);
    case kColInputCustomCpv: return Quoted(g.input_custom_cpv);
    case kColBrand: return Quoted(g.brand);
    case kColQualification: return Quoted(g.qualification);
    default: return CString();  // 付款方式, 支付宝, 心情故事, 宝贝图片, 团购价, 最小团购件数, 图片状态
  }
}

CString PathWithoutExtension(const CString& path) {
  int dot = path.ReverseFind('.');
  int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  if (dot <= 0 || dot <= slash + 1) return path;
  return path.Left(dot);
}

int CCsvExchangeDB::ExportCsvPackage(int kind, const CArray<CGoodsNumIID>& items, const char* path, HWND progress,
                                     HANDLE cancel, int* rows) {
  if (rows) *rows = 0;
  HANDLE file = CreateOutputFile(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CString folder = PathWithoutExtension(path) + "/";
  CreateDirectoryIfMissing(folder.Left(folder.GetLength() - 1));
  {
    CPackageWriter out(file);
    out.Bytes("\xFF\xFE", 2);
    out.Text("version 1.00\r\n");
    out.Text(kPackageKeyRow);
    out.Text(kPackageLabelRow);
    StartProgress(progress, items.GetSize());
    for (INT_PTR i = 0; i < items.GetSize() && !Cancelled(cancel); ++i) {
      CGoodsInfo goods;
      if (m_db.GetItem(items[i], kind, &goods) > 0) {
        WriteExportRow(out, kind, goods, folder);
        if (rows) ++*rows;
      }
      Step(progress);
    }
  }
  CloseHandle(file);
  EndProgress(progress);
  return 1;
}

void CCsvExchangeDB::WriteExportRow(CPackageWriter& out, int kind, const CGoodsInfo& g, const char* folder) {
  CString number = g.num_iid.ToString();
  bool local = kind < 16;
  CString source[6];  // shop_id, type, item_url, item_id, highest, lowest
  if (local) {
    CItemSourceInfo info;
    if (m_db.GetItemSource(number, &info) > 0) {
      CString values[6] = {info.shop_id, info.type, info.item_url, info.item_id,
                           Decimal(info.item_highest_price), Decimal(info.item_lowest_price)};
      for (int k = 0; k < 6; ++k) source[k] = values[k];
    }
  } else {
    CString fen = PriceToFen(g.price);
    CString values[6] = {m_host.ShopId(), m_host.SellerType().Left(1) == "C" ? "淘宝" : "天猫",
                         m_host.ItemPagePrefix() + number, number, fen, fen};
    for (int k = 0; k < 6; ++k) source[k] = values[k];
  }
  for (int column = 0; column < kPackageColumnCount; ++column) {
    if (column == kColPicture)
      out.Text(PictureColumn(g, folder));
    else if (column >= kColShopId)
      out.Text(Quoted(source[column - kColShopId]));
    else
      out.Text(PackageItemCell(column, kind, g));
    out.Text("\t");
  }
  out.Text("\r\n");
}

CString CCsvExchangeDB::PictureColumn(const CGoodsInfo& g, const char* folder) {
  CString cell = ExportPackagePictures(g, folder);
  if (!cell.IsEmpty()) return Quoted(cell);
  CString source = !g.picfilepath.IsEmpty() ? g.picfilepath
                   : !g.pic_path.IsEmpty()  ? m_host.MakePicturePath(g.item_state, g.num_iid.ToString())
                                            : CString();
  if (source.IsEmpty()) return CString();
  CString md5 = CopyIntoPackage(source, CString(), folder);
  return md5.IsEmpty() ? CString() : Quoted(md5 + ":1:0:;");
}

CString CCsvExchangeDB::ExportPackagePictures(const CGoodsInfo& g, const char* folder) {
  int state = g.item_state;
  bool local = state <= 15;
  CString number = g.num_iid.ToString();
  CString cell;
  CString sql;
  sql.Format("select id,pic_md5,position,url from %s where num_iid=%s order by position asc;",
             local ? "local_itemimg" : "itemimg", SqlQuote(number).GetString());
  CppSQLite3Table t = m_db.UserGetTable(sql);
  for (int r = 0; r < t.NumRows(); ++r) {
    t.SetRow(r);
    CString id = t.GetStringField(0, "");
    CString source;
    if (id != "0")
      source = m_host.MakePropPicturePath(state, number, 0, id);
    else
      source = !g.picfilepath.IsEmpty() ? g.picfilepath : m_host.MakePicturePath(state, number);
    CString name = id == "0" && !g.picfilepath.IsEmpty() ? CString() : CString(t.GetStringField(1, ""));
    name = CopyIntoPackage(source, name, folder);
    if (name.IsEmpty()) continue;  // a picture that cannot be copied is left out
    cell += name + ":1:" + t.GetStringField(2, "") + ":|" + t.GetStringField(3, "") + ";";
  }
  sql.Format("select id,pic_md5,position,url,properties from %s where num_iid=%s;",
             local ? "local_itempropimg" : "itempropimg", SqlQuote(number).GetString());
  CppSQLite3Table p = m_db.UserGetTable(sql);
  for (int r = 0; r < p.NumRows(); ++r) {
    p.SetRow(r);
    CString position = p.GetStringField(2, "");
    if (position.IsEmpty()) position = "0";
    CString source = m_host.MakePropPicturePath(state, number, 1, p.GetStringField(0, ""));
    CString name = CopyIntoPackage(source, p.GetStringField(1, ""), folder);
    if (name.IsEmpty()) continue;
    cell += name + ":2:" + position + ":" + p.GetStringField(4, "") + "|" + p.GetStringField(3, "") + ";";
  }
  return cell;
}

int CCsvExchangeDB::ExportMainPictureFiles(int kind, const CArray<CGoodsNumIID>& items, const char* folder,
                                           HWND progress, HANDLE cancel) {
  StartProgress(progress, items.GetSize());
  for (INT_PTR i = 0; i < items.GetSize() && !Cancelled(cancel); ++i) {
    CString title = m_db.GetItemTitle(items[i], kind);
    CString source = m_host.MakePicturePath(kind, items[i].ToString());
    // Windows refuses such names; here they would name another folder or a hidden file.
    if (IsWindowsFileName(title) && !source.IsEmpty())
      CopyFile(source, CString(folder) + "/" + title + ".jpg", FALSE);
    Step(progress);
  }
  EndProgress(progress);
  return 1;
}

int CCsvExchangeDB::ExportMainPictureLinks(int kind, const CArray<CGoodsNumIID>& items, const char* path,
                                           HWND progress, HANDLE cancel) {
  return ExportLinks(false, kind, items, path, progress, cancel);
}

int CCsvExchangeDB::ExportPropPictureLinks(int kind, const CArray<CGoodsNumIID>& items, const char* path,
                                           HWND progress, HANDLE cancel) {
  return ExportLinks(true, kind, items, path, progress, cancel);
}

int CCsvExchangeDB::ExportLinks(bool props, int kind, const CArray<CGoodsNumIID>& items, const char* path,
                                HWND progress, HANDLE cancel) {
  HANDLE file = CreateOutputFile(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  StartProgress(progress, items.GetSize());
  const char* table = props ? (kind < 16 ? "local_itempropimg" : "itempropimg")
                            : (kind < 16 ? "local_itemimg" : "itemimg");
  for (INT_PTR i = 0; i < items.GetSize() && !Cancelled(cancel); ++i) {
    CString sql;
    sql.Format("select url from %s where num_iid=%s%s;", table, SqlQuote(items[i].ToString()).GetString(),
               props ? "" : " order by position asc");
    CppSQLite3Table t = m_db.UserGetTable(sql);
    CString lines;
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      CString url = t.GetStringField(0, "");
      url.Trim();
      if (!url.IsEmpty()) lines += url + "\r\n";
    }
    DWORD written = 0;
    if (!lines.IsEmpty()) WriteFile(file, lines.GetString(), DWORD(lines.GetLength()), &written, nullptr);
    Step(progress);
  }
  EndProgress(progress);
  CloseHandle(file);
  return 1;
}
