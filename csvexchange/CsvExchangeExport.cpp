// The package export and the picture exports of the CSV exchange.
#include "csvexchange/CsvExchangeDB.h"

#include <cstring>

#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/CsvPackageFormat.h"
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

// The package file: each text converted from GBK to UTF-16LE on its own and appended through
// a small buffer, so no package is ever assembled in memory.
class CPackageWriter {
 public:
  explicit CPackageWriter(HANDLE file) : m_file(file) { m_buffer.reserve(kFlushAt + 8192); }
  ~CPackageWriter() { Flush(); }
  void Bytes(const void* data, size_t count) {
    const char* p = static_cast<const char*>(data);
    m_buffer.insert(m_buffer.end(), p, p + count);
    if (m_buffer.size() >= kFlushAt) Flush();
  }
  void Text(const CString& text) {
    if (text.IsEmpty()) return;
    m_units.resize(size_t(text.GetLength()) + 1);
    int n = MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), m_units.data(), int(m_units.size()));
    if (n > 0) Bytes(m_units.data(), size_t(n) * sizeof(WCHAR));
  }
  void Flush() {
    DWORD written = 0;
    if (!m_buffer.empty()) WriteFile(m_file, m_buffer.data(), DWORD(m_buffer.size()), &written, nullptr);
    m_buffer.clear();
  }

 private:
  static constexpr size_t kFlushAt = 65536;
  HANDLE m_file;
  std::vector<char> m_buffer;
  std::vector<WCHAR> m_units;
};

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

CString Quoted(const CString& value) { return "\"" + value + "\""; }
CString Doubled(const CString& value) {
  CString out = value;
  out.Replace("\"", "\"\"");
  return out;
}
// A cell the format writes bare with its quotes doubled: quoted only when the value holds a
// quote, so that it reads back as it was and ordinary values stay as they are.
CString BareDoubled(const CString& value) { return value.Find('"') >= 0 ? Quoted(Doubled(value)) : value; }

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

CString ItemTypeCell(const CString& type) {
  if (type == "fixed") return Quoted("b");
  if (type == "auction") return Quoted("a");
  return type;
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

CString PathWithoutExtension(const CString& path) {
  int dot = path.ReverseFind('.');
  int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  if (dot <= 0 || dot <= slash + 1) return path;
  return path.Left(dot);
}

int CCsvExchangeDB::ExportCsvPackage(int kind, const CArray<CGoodsNumIID>& items, const char* path, HWND progress,
                                     HANDLE cancel) {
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
      if (m_db.GetItem(items[i], kind, &goods) > 0) WriteExportRow(out, kind, goods, folder);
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
  bool global = GlobalStock(g);
  bool buyArea = global && !g.global_stock_type.IsEmpty() && !g.global_stock_country.IsEmpty();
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
    CString values[6] = {Doubled(m_host.ShopId()), m_host.SellerType().Left(1) == "C" ? "淘宝" : "天猫",
                         m_host.ItemPagePrefix() + number, number, fen, fen};
    for (int k = 0; k < 6; ++k) source[k] = values[k];
  }
  const CString cells[kPackageColumnCount] = {
      Quoted(Doubled(g.title)),
      Quoted(g.cid + "\t"),
      Quoted(g.seller_cids),
      StuffStatusCode(g.stuff_status),
      Quoted(global ? CString("海外") : g.location_state),
      Quoted(global ? g.global_stock_country : g.location_city),
      ItemTypeCell(g.type),
      g.price,
      g.increment,
      Decimal(g.num),
      g.valid_thru,
      FreightPayerCode(g.freight_payer),
      g.post_fee,
      g.ems_fee,
      g.express_fee,
      CString(),
      CString(),
      Flag(g.has_invoice),
      Flag(g.has_warranty),
      Flag(g.auto_repost),
      ApproveStatusCode(g),
      Flag(g.has_showcase),
      ListTimeCell(g),
      CString(),
      Quoted(Doubled(g.desc)),
      CString(),
      PropsCell(g.props),
      CString(),
      CString(),
      Quoted((g.postage_id.IsEmpty() ? CString("0") : g.postage_id) + "\t"),
      Flag(g.has_discount),
      Quoted(g.modified),
      Quoted("200"),
      CString(),
      g.auction_point.IsEmpty() ? CString("0") : g.auction_point,
      PictureColumn(g, folder),
      Quoted(CString()),
      SkuColumn(g),
      Quoted(WithLeadingComma(g.input_pids)),
      Quoted(Doubled(WithLeadingComma(g.input_str))),
      Quoted(Doubled(g.outer_id) + "\t"),
      Quoted(Doubled(g.property_alias)),
      Quoted((local ? CString() : number) + "\t"),
      buyArea ? "1" : "0",
      buyArea ? g.global_stock_type : CString("-1"),
      buyArea ? BareDoubled(g.global_stock_country) : CString(),
      Decimal(g.sell_promise),
      g.item_size.Find('"') >= 0 ? Quoted("bulk:" + Doubled(g.item_size)) : "bulk:" + g.item_size,
      BareDoubled(g.item_weight),
      Decimal(g.sub_stock),
      BareDoubled(g.barcode),
      g.newprepay ? "1" : "0",
      Quoted(Doubled(g.sell_point)),
      Quoted(Doubled(g.wireless_desc)),
      Quoted(Doubled(g.input_custom_cpv)),
      Quoted(Doubled(g.brand)),
      Quoted(Doubled(g.qualification)),
      Quoted(source[0]),
      Quoted(source[1]),
      Quoted(source[2]),
      Quoted(source[3]),
      Quoted(source[4]),
      Quoted(source[5]),
  };
  for (const CString& cell : cells) {
    out.Text(cell);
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
