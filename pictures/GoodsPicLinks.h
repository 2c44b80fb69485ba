// The picture links of the shop's items (user table goodspic): extra pictures per item, web
// addresses (type 1) or local picture files (type 2), each with its position inside its item.
// Every text here comes from the seller or from file names, so every value travels bound; a
// change of several rows is one transaction. Also the HTML block that lays the pictures out
// 750 pixels wide, and the replacement of texts inside the addresses (plainly, or by a
// pattern matched byte by byte on the GBK text).
#pragma once

#include <vector>

#include "platform/base/AtlRegExp.h"
#include "platform/base/String.h"

// One goodspic row.
struct GoodsPicLinkRow {
  int id = 0;
  CString name;
  CString url;
  int type = 0;
  int position = 0;
};

// One item of the on-sale list of a shop-category node.
struct GoodsPicLinkItem {
  CString numIid;
  CString title;     // Base64-decoded
  BOOL hasMainPicture = FALSE;
  int links = 0;
};

// Which items a shop-category node lists.
enum class GoodsPicLinkNode {
  kAll,           // the root: every on-sale item
  kUngrouped,     // "未分组宝贝": items without a shop category
  kShopCategory,  // the items in the category (its id a whole entry of seller_cids)
};

class CGoodsPicLinkTable {
 public:
  // The item's links in insertion order.
  static std::vector<GoodsPicLinkRow> ReadLinks(const char* numIid);
  // id and address of the item's links, or of every link when numIid is NULL.
  static std::vector<GoodsPicLinkRow> ReadAddresses(const char* numIid);
  // The item's highest position, 0 when it has no link.
  static int HighestPosition(const char* numIid);
  // A web link after the item's last one. FALSE when it was not stored.
  static BOOL AddWebLink(const char* numIid, const char* name, const char* url);
  // Local picture files (whole paths), in the order given, as links after the item's last
  // one, each named by its file name, in one transaction. The number stored (0 when the
  // transaction failed).
  static int AddLocalFiles(const char* numIid, const std::vector<CString>& paths);
  static BOOL UpdateLink(int id, const char* name, const char* url);
  static BOOL DeleteLink(int id);
  static BOOL ClearLinks(const char* numIid);
  // New addresses by id, in one transaction; FALSE when it failed (nothing is changed then).
  static BOOL UpdateAddresses(const std::vector<GoodsPicLinkRow>& rows);
  // The on-sale items (item_state 4096 or higher) a node lists, in the store's order, with the
  // number of links of each.
  static std::vector<GoodsPicLinkItem> ReadNodeItems(GoodsPicLinkNode node, unsigned long long categoryId);
};

// The picture block of the addresses: a 750-pixel div with one 160-pixel picture per address.
// Each address is written once escaped into its attribute.
CString BuildPicLinksBlock(const std::vector<CString>& addresses);

// Replaces every match of the pattern in text by the replacement, taken literally, searching
// byte by byte; the search goes on at the end of each match ("^" stands for where each search
// starts), and after an empty match one byte is copied first. TRUE when something matched. A
// search that gives up at the engine's limits leaves the text as it was and sets *gaveUp.
BOOL ReplacePicLinkPattern(CString& text, const CAtlRegExp<>& pattern, const CString& replacement,
                           bool* gaveUp = nullptr);
