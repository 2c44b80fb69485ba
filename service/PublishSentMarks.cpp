#include "service/PublishSentMarks.h"

#include "store/LocalDB.h"
#include "store/SqlText.h"

#include <cctype>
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
  seconds = static_cast<long long>(timegm(&t));
  return true;
}

}  // namespace

bool Mark(CLocalDB& db, const CPublishSentMark& mark) {
  CString sql = "insert or replace into publishsent(num_iid,title,outer_id,senttime) values(" +
                SqlQuote(mark.numIid.ToString()) + "," + SqlQuote(mark.title) + "," + SqlQuote(mark.outerId) + "," +
                SqlQuote(mark.sentTime) + ");";
  return db.UserExecDML(sql) > 0;
}

bool Find(CLocalDB& db, const CGoodsNumIID& numIid, CPublishSentMark& mark) {
  CppSQLite3Table t = db.UserGetTable("select title,outer_id,senttime from publishsent where num_iid=" +
                                      SqlQuote(numIid.ToString()) + ";");
  if (t.NumRows() < 1) return false;
  t.SetRow(0);
  mark.numIid = numIid;
  mark.title = t.GetStringField(0, "");
  mark.outerId = t.GetStringField(1, "");
  mark.sentTime = t.GetStringField(2, "");
  return true;
}

void Clear(CLocalDB& db, const CGoodsNumIID& numIid) {
  db.UserExecDML("delete from publishsent where num_iid=" + SqlQuote(numIid.ToString()) + ";");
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

}  // namespace publishsent
