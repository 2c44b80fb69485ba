#include "service/PublishSentMarks.h"

#include "foundation/TextList.h"
#include "platform/base/SystemTime.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>

namespace publishsent {

namespace {

// The platform's list time may lag or lead the time the submit left by a little.
constexpr long long kClockToleranceSeconds = 600;

bool ParseTime(const char* text, long long& seconds) {
  struct tm t = {};
  if (!text || sscanf(text, "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                      &t.tm_sec) != 6)
    return false;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  seconds = static_cast<long long>(SecondsFromLocalTime(&t));
  return true;
}

const char kMarkColumns[] = "num_iid,title,outer_id,senttime,kind,source,itemid,heldbefore,looked,cid,price,waiting";

// The key of a new item's mark: the renewed item, or the prototype and title.
CString NewItemKey(int kind, const char* source, const char* title) {
  CString key = "kind=" + SqlQuote(std::to_string(kind).c_str()) + " and source=" + SqlQuote(source ? source : "");
  if (kind == kSentFission) key += " and title=" + SqlQuote(title ? title : "");
  return key;
}

bool ReadMark(CLocalDB& db, const CString& where, CPublishSentMark& mark) {
  CppSQLite3Table t = db.UserGetTable(CString("select ") + kMarkColumns + " from publishsent where " + where +
                                      " order by num_iid limit 1;");
  if (t.NumRows() < 1) return false;
  t.SetRow(0);
  mark.numIid.SetFromString(t.GetStringField(0, ""));
  mark.title = t.GetStringField(1, "");
  mark.outerId = t.GetStringField(2, "");
  mark.sentTime = t.GetStringField(3, "");
  mark.kind = t.GetIntField(4, kSentLocalItem);
  mark.source = t.GetStringField(5, "");
  mark.itemId = t.GetStringField(6, "");
  mark.heldBefore = t.GetStringField(7, "");
  mark.looked = t.GetIntField(8, 0) != 0;
  mark.cid = t.GetStringField(9, "");
  mark.price = t.GetStringField(10, "");
  mark.waiting = t.GetIntField(11, 0) != 0;
  return true;
}

}  // namespace

bool Mark(CLocalDB& db, CPublishSentMark& mark) {
  const bool newItem = mark.kind != kSentLocalItem;
  CString key, number = SqlQuote(mark.numIid.ToString());
  if (newItem) {
    // One statement: the older mark of the same new item keeps its number, else the next
    // number below every other.
    key = NewItemKey(mark.kind, mark.source, mark.title);
    number = "coalesce((select num_iid from publishsent where " + key +
             "),(select min(0,ifnull(min(num_iid),0))-1 from publishsent))";
  }
  CString sql = CString("insert or replace into publishsent(") + kMarkColumns + ") values(" + number + "," +
                SqlQuote(mark.title) + "," + SqlQuote(mark.outerId) + "," + SqlQuote(mark.sentTime) + "," +
                SqlQuote(std::to_string(mark.kind).c_str()) + "," + SqlQuote(mark.source) + "," +
                SqlQuote(mark.itemId) + "," + SqlQuote(mark.heldBefore) + "," + (mark.looked ? "1" : "0") + "," +
                SqlQuote(mark.cid) + "," + SqlQuote(mark.price) + "," +
                (mark.waiting ? "1" : "0") + ");";
  if (db.UserExecDML(sql) <= 0) return false;
  if (!newItem) return true;
  CPublishSentMark stored;
  if (!ReadMark(db, key, stored)) return false;
  mark.numIid = stored.numIid;
  return true;
}

bool Find(CLocalDB& db, const CGoodsNumIID& numIid, CPublishSentMark& mark) {
  return ReadMark(db, "num_iid=" + SqlQuote(numIid.ToString()), mark);
}

bool FindNewItem(CLocalDB& db, int kind, const char* source, const char* title, CPublishSentMark& mark) {
  return ReadMark(db, NewItemKey(kind, source, title), mark);
}

bool SetItemId(CLocalDB& db, const CGoodsNumIID& numIid, const CString& itemId) {
  return db.UserExecDML("update publishsent set itemid=" + SqlQuote(itemId) + " where num_iid=" +
                        SqlQuote(numIid.ToString()) + ";") > 0;
}

void Clear(CLocalDB& db, const CGoodsNumIID& numIid) {
  db.UserExecDML("delete from publishsent where num_iid=" + SqlQuote(numIid.ToString()) + ";");
}

void Finish(CLocalDB& db, const CGoodsNumIID& numIid, const CString& itemId) {
  CPublishSentMark mark;
  if (!Find(db, numIid, mark)) return;
  CString item = itemId.IsEmpty() ? mark.itemId : itemId;
  // A submit of the same title still unsettled may find this item among its candidates.
  if (!item.IsEmpty())
    db.UserExecDML("update publishsent set heldbefore=heldbefore||" + SqlQuote(item + ",") + " where title=" +
                   SqlQuote(mark.title) + " and num_iid<>" + SqlQuote(numIid.ToString()) + ";");
  Clear(db, numIid);
}

namespace {

// The assignments that add what the shop holds of the mark's title to it: the numbers read from
// the lists and the local store's items of the title; the mark counts as looked then. Appended,
// not written over: another mark's submit may have added its item meanwhile. The store keeps
// titles as Base64 of their text.
CString HeldSql(const CPublishSentMark& mark, const std::vector<CString>& listed) {
  CString numbers;
  for (const CString& n : listed) numbers += n + ",";
  CString stored = "(select group_concat(num_iid,',')||',' from items where title=" +
                   SqlQuote(Base64EncodeString(mark.title)) + ")";
  return "heldbefore=heldbefore||" + SqlQuote(numbers) + "||ifnull(" + stored + ",''),looked=1";
}

}  // namespace

bool RecordHeld(CLocalDB& db, const CPublishSentMark& mark, const std::vector<CString>& listed) {
  return db.UserExecDML("update publishsent set " + HeldSql(mark, listed) + " where num_iid=" +
                        SqlQuote(mark.numIid.ToString()) + ";") > 0;
}

bool SetLeaving(CLocalDB& db, const CPublishSentMark& mark, const std::vector<CString>* held) {
  CString set = "cid=" + SqlQuote(mark.cid) + ",price=" + SqlQuote(mark.price) + ",waiting=0";
  if (held) set += "," + HeldSql(mark, *held);
  return db.UserExecDML("update publishsent set " + set + " where num_iid=" + SqlQuote(mark.numIid.ToString()) +
                        ";") > 0;
}

std::vector<CPublishSentMark> UnsettledTwins(CLocalDB& db, const CPublishSentMark& mark) {
  std::vector<CPublishSentMark> twins;
  CppSQLite3Table t = db.UserGetTable("select num_iid from publishsent where title=" + SqlQuote(mark.title) +
                                      " and itemid='' and waiting=0 and num_iid<>" +
                                      SqlQuote(mark.numIid.ToString()) + ";");
  for (int r = 0; r < t.NumRows(); ++r) {
    t.SetRow(r);
    CGoodsNumIID number;
    number.SetFromString(t.GetStringField(0, ""));
    CPublishSentMark twin;
    if (Find(db, number, twin)) twins.push_back(twin);
  }
  return twins;
}

CString LookFrom(const char* sentTime) {
  long long s = 0;
  if (!ParseTime(sentTime, s)) return CString();
  struct tm t = {};
  if (!LocalTimeFromSeconds(s - kClockToleranceSeconds, &t)) return CString();
  char text[32];
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
           t.tm_min, t.tm_sec);
  return CString(text);
}

bool MatchesSent(const CPublishSentMark& mark, const char* cid, const char* price) {
  if (!mark.cid.IsEmpty() && mark.cid != (cid ? cid : "")) return false;
  if (mark.price.IsEmpty()) return true;
  // "45", "45.0" and "45.00" are one price; the amounts are in fen.
  double sent = strtod(mark.price, nullptr), listed = price && *price ? strtod(price, nullptr) : -1;
  return std::llround(sent * 100) == std::llround(listed * 100);
}

bool HeldBefore(const CPublishSentMark& mark, const CString& itemId) {
  return !itemId.IsEmpty() && ("," + mark.heldBefore).Find("," + itemId + ",") >= 0;
}

std::set<CString> ClaimedByOthers(CLocalDB& db, const CGoodsNumIID& numIid) {
  std::set<CString> claimed;
  CppSQLite3Table t = db.UserGetTable("select itemid from publishsent where itemid<>'' and num_iid<>" +
                                      SqlQuote(numIid.ToString()) + ";");
  for (int r = 0; r < t.NumRows(); ++r) {
    t.SetRow(r);
    claimed.insert(t.GetStringField(0, ""));
  }
  return claimed;
}

CString ItemIdOfCutReply(const std::string& partial) {
  static const char kOpen[] = "<item_id>";
  size_t at = partial.find(kOpen);
  if (at == std::string::npos) return CString();
  size_t from = at + sizeof kOpen - 1, end = from;
  while (end < partial.size() && isdigit(static_cast<unsigned char>(partial[end]))) ++end;
  if (end == from || partial.compare(end, 10, "</item_id>") != 0) return CString();
  return CString(partial.substr(from, end - from).c_str());
}

bool ListedAfter(const char* listed, const char* sentTime) {
  long long l = 0, s = 0;
  if (!ParseTime(listed, l) || !ParseTime(sentTime, s)) return false;
  return l >= s - kClockToleranceSeconds;
}

bool MadeAfter(const char* created, const char* sentTime) { return ListedAfter(created, sentTime); }

}  // namespace publishsent
