#pragma once
// The marketplace's seller CSV package: its two header rows, the 63 columns with the keys
// under which a reader recognises them, the SKU cell and the picture cell. The export and the
// import build on these; the cell values themselves are encoded and decoded there.

#include <vector>

#include "platform/base/String.h"

class CGoodsInfo;

// Columns by their place in the written file; kColNumId is the reader-only 数字ID.
enum PackageColumn {
  kColTitle = 0, kColCid, kColSellerCids, kColStuffStatus, kColLocationState, kColLocationCity,
  kColItemType, kColPrice, kColIncrement, kColNum, kColValidThru, kColFreightPayer, kColPostFee,
  kColEmsFee, kColExpressFee, kColPayment, kColAlipay, kColHasInvoice, kColHasWarranty,
  kColAutoRepost, kColApproveStatus, kColHasShowcase, kColListTime, kColMood, kColDesc,
  kColPicPath, kColProps, kColGroupPrice, kColGroupMin, kColPostageId, kColHasDiscount,
  kColModified, kColUploadFailMsg, kColPictureStatus, kColAuctionPoint, kColPicture, kColVideo,
  kColSkuProps, kColInputPids, kColInputValues, kColOuterId, kColPropsName, kColNumIid,
  kColBuyAreaType, kColGlobalStockType, kColGlobalStockCountry, kColSellPromise, kColItemSize,
  kColItemWeight, kColSubStockType, kColBarcode, kColNewPrepay, kColSubtitle, kColWirelessDesc,
  kColInputCustomCpv, kColBrand, kColQualification, kColShopId, kColSourceType, kColItemUrl,
  kColItemId, kColHighestPrice, kColLowestPrice,
  kPackageColumnCount,     // 63 written columns
  kColNumId = kPackageColumnCount,
};

struct CPackageColumn {
  const char* key;        // the English key as written
  const char* label;      // the Chinese label
  const char* readerKey;  // the key the import knows it by (NULL: the written key)
};

// The table in file order followed by the reader-only 数字ID.
const CPackageColumn& PackageColumnAt(int column);
// The key a reader knows the column by.
const char* PackageReaderKey(int column);

// The written header lines (English keys, Chinese labels), each cell followed by TAB, then LF.
extern const char kPackageKeyRow[];
extern const char kPackageLabelRow[];

// The column a header cell names (Chinese label first, then the reader key, in table order),
// or -1. An empty cell names 最小团购件数, whose reader key is empty.
int MatchPackageHeader(const char* cell);

// The SKU cell of the item: price:quantity:outer id:properties; per SKU; empty without SKUs.
// Records and property pairs are told apart by their colons and semicolons, so an outer id
// holding them is not what other readers of the package expect; the export leaves such ids
// out (SkuCellForExport).
CString BuildSkuCell(const CGoodsInfo& goods);
// The cell the package writes for one of the item's columns (an item of the kind's list: a
// local one below 16); empty for 新图片 and the upstream-source columns, which the package
// export makes from its folder and the source row.
CString PackageItemCell(int column, int kind, const CGoodsInfo& goods);
// A quoted cell: the value between double quotes with each of its quotes doubled, so that it
// reads back as it was (a quote before a TAB or a line break would end it early).
CString PackageQuotedCell(const CString& value);
// A cell the format writes bare. TAB, CR and LF would end the cell or the row: they are
// taken out and the item named in the program log with the column. A value that would open
// quotes (it begins with one) is quoted as above; doubled: the column's quotes are doubled,
// so a value holding any quote is.
CString PackageBareCell(int column, const CGoodsInfo& goods, const CString& value, bool doubled);
// A name of a custom file's header row: TAB, CR and LF taken out, quoted as above when it
// holds a quote or a comma (a comma in the first name would decide the file's delimiter).
CString PackageHeaderCell(const CString& name);
// Reads a SKU cell into the item's five SKU fields: true when it reads as whole SKUs (an
// empty cell as none). Outer ids that hold ':' (and no ';') or ';' (and no ':') read back as
// written. A cell that does not read as whole SKUs (a piece that is neither a record nor a
// property pair, records that read apart two ways, a value holding ',') sets no SKU and
// gives false.
bool ParseSkuCell(const char* cell, CGoodsInfo& goods);
// The item's SKU cell as the export writes it: an outer id holding ':' or ';' is left
// empty and named in *dropped (each followed by '\n'); a cell that would not read back as the
// item's SKUs is written empty and *unreadable set. Each case goes to the task's log.
CString SkuCellForExport(const CGoodsInfo& goods, CString* dropped, bool* unreadable);

// One entry of a picture cell.
struct CPackagePictureEntry {
  CString name;      // the file name in the package folder (empty: no file)
  int kind = 0;      // 1 main picture, 2 property picture, 0 skipped
  CString position;  // decimal text
  CString properties;  // pid:vid of a property picture
  CString address;
};

// Splits a picture cell at ';' (quotes protect) into entries, numbered from 0 with empty
// ones counted; empty entries are left out.
struct CNumberedPictureEntry {
  int number;
  CPackagePictureEntry entry;
};
std::vector<CNumberedPictureEntry> ParsePictureCell(const char* cell);
// True for a name that stays inside the package folder and names one file: no separator,
// no wildcard, not "." or "..".
bool IsPlainFileName(const CString& name);
