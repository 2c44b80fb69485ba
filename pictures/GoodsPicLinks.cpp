#include "pictures/GoodsPicLinks.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "foundation/TextList.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "store/StoreLog.h"
#include "store/UserSqlParams.h"

namespace {

// A link row of a query that reads id, name, pic_url, type, position.
GoodsPicLinkRow GoodsPicLinkRowOf(const UserSqlRow& r) {
  GoodsPicLinkRow row;
  row.id = atoi(r[0]);
  row.name = r[1];
  row.url = r[2];
  row.type = atoi(r[3]);
  row.position = atoi(r[4]);
  return row;
}

CString GoodsPicLinkNumber(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

// Runs the statements of one change in one transaction on the user connection; run gets the
// compiled statement and returns FALSE to roll everything back.
BOOL RunGoodsPicLinkTransaction(const char* sql, const std::function<BOOL(CppSQLite3Statement&)>& run) {
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return FALSE;
  CSQLite3DBEx& user = db->UserDB();
  return user.RunAtomic([&]() -> int {
    try {
      CppSQLite3Statement statement = user.CompileStatement(sql);
      return run(statement) ? 0 : -1;
    } catch (...) {
      StoreLogFailedSql(sql);
      return -1;
    }
  }) == 0;
}

// An attribute value as HTML wants it between double quotes.
CString GoodsPicLinkAttribute(const CString& value) {
  CString out;
  for (int i = 0; i < value.GetLength(); ++i) {
    switch (value[i]) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += value[i];
    }
  }
  return out;
}

}  // namespace

std::vector<GoodsPicLinkRow> CGoodsPicLinkTable::ReadLinks(const char* numIid) {
  std::vector<GoodsPicLinkRow> rows;
  for (const UserSqlRow& r :
       UserQueryWithParams(GetStoreLocalDB(),
                           "select id,name,pic_url,type,position from goodspic where num_iid=?1 order by id;",
                           {numIid}))
    rows.push_back(GoodsPicLinkRowOf(r));
  return rows;
}

std::vector<GoodsPicLinkRow> CGoodsPicLinkTable::ReadAddresses(const char* numIid) {
  std::vector<UserSqlRow> found =
      numIid ? UserQueryWithParams(GetStoreLocalDB(), "select id,pic_url from goodspic where num_iid=?1 order by id;",
                                   {numIid})
             : UserQueryWithParams(GetStoreLocalDB(), "select id,pic_url from goodspic order by id;", {});
  std::vector<GoodsPicLinkRow> rows;
  for (const UserSqlRow& r : found) {
    GoodsPicLinkRow row;
    row.id = atoi(r[0]);
    row.url = r[1];
    rows.push_back(row);
  }
  return rows;
}

int CGoodsPicLinkTable::HighestPosition(const char* numIid) {
  std::vector<UserSqlRow> r =
      UserQueryWithParams(GetStoreLocalDB(), "select max(position) from goodspic where num_iid=?1;", {numIid});
  return r.empty() ? 0 : atoi(r[0][0]);
}

BOOL CGoodsPicLinkTable::AddWebLink(const char* numIid, const char* name, const char* url) {
  const char* sql =
      "insert into goodspic(num_iid,name,pic_url,type,position) "
      "values(?1,?2,?3,1,(select ifnull(max(position),0)+1 from goodspic where num_iid=?1));";
  return RunGoodsPicLinkTransaction(sql, [&](CppSQLite3Statement& st) {
    st.Bind(1, numIid ? numIid : "");
    st.Bind(2, name ? name : "");
    st.Bind(3, url ? url : "");
    return st.ExecDML() == 1;
  });
}

int CGoodsPicLinkTable::AddLocalFiles(const char* numIid, const std::vector<CString>& paths) {
  if (paths.empty()) return 0;
  const char* sql = "insert into goodspic(num_iid,name,pic_url,type,position) values(?1,?2,?3,2,?4);";
  int position = HighestPosition(numIid);
  BOOL stored = RunGoodsPicLinkTransaction(sql, [&](CppSQLite3Statement& st) {
    for (const CString& path : paths) {
      const int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
      const CString file = path.Mid(cut + 1);
      st.Bind(1, numIid ? numIid : "");
      st.Bind(2, file.GetString());
      st.Bind(3, path.GetString());
      st.Bind(4, ++position);
      if (st.ExecDML() != 1) return FALSE;
      st.Reset();
    }
    return TRUE;
  });
  return stored ? static_cast<int>(paths.size()) : 0;
}

BOOL CGoodsPicLinkTable::UpdateLink(int id, const char* name, const char* url) {
  return UserExecWithParams(GetStoreLocalDB(), "update goodspic set name=?1,pic_url=?2 where id=?3;",
                            {name, url, GoodsPicLinkNumber(id).GetString()}) >= 0;
}

BOOL CGoodsPicLinkTable::DeleteLink(int id) {
  return UserExecWithParams(GetStoreLocalDB(), "delete from goodspic where id=?1;",
                            {GoodsPicLinkNumber(id).GetString()}) >= 0;
}

BOOL CGoodsPicLinkTable::ClearLinks(const char* numIid) {
  return UserExecWithParams(GetStoreLocalDB(), "delete from goodspic where num_iid=?1;", {numIid}) >= 0;
}

BOOL CGoodsPicLinkTable::UpdateAddresses(const std::vector<GoodsPicLinkRow>& rows) {
  if (rows.empty()) return TRUE;
  return RunGoodsPicLinkTransaction("update goodspic set pic_url=?1 where id=?2;", [&](CppSQLite3Statement& st) {
    for (const GoodsPicLinkRow& row : rows) {
      st.Bind(1, row.url.GetString());
      st.Bind(2, row.id);
      if (st.ExecDML() < 0) return FALSE;
      st.Reset();
    }
    return TRUE;
  });
}

std::vector<GoodsPicLinkItem> CGoodsPicLinkTable::ReadNodeItems(GoodsPicLinkNode node, unsigned long long categoryId) {
  // The links are counted through goodspic's index on num_iid: the item's number as text is
  // what the column holds, so the look-up compares texts.
  CString sql =
      "select num_iid,title,pic_path,"
      "(select count(*) from goodspic where goodspic.num_iid=cast(items.num_iid as text)) "
      "from items where item_state>=4096";
  if (node == GoodsPicLinkNode::kUngrouped) sql += " and seller_cids=''";
  // seller_cids is ",id,id,": a category matches as a whole entry, never inside a longer id.
  if (node == GoodsPicLinkNode::kShopCategory) sql += " and instr(','||seller_cids||',', ','||?1||',')>0";
  sql += ";";
  std::vector<GoodsPicLinkItem> items;
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return items;
  CSQLite3DBEx& user = db->UserDB();
  CDBLockGuard lock(user);
  try {
    CppSQLite3Statement statement = user.CompileStatement(sql);
    CString id;
    id.Format("%llu", categoryId);
    if (node == GoodsPicLinkNode::kShopCategory) statement.Bind(1, id.GetString());
    for (CppSQLite3Query q = statement.ExecQuery(); !q.Eof(); q.NextRow()) {
      GoodsPicLinkItem item;
      item.numIid = q.GetStringField(0, "");
      item.title = Base64DecodeString(q.GetStringField(1, ""));
      item.hasMainPicture = *q.GetStringField(2, "") != '\0';
      item.links = q.GetIntField(3, 0);
      items.push_back(std::move(item));
    }
  } catch (...) {
    StoreLogFailedSql(sql);
    items.clear();
  }
  return items;
}

CString BuildPicLinksBlock(const std::vector<CString>& addresses) {
  CString html =
      "<div style=\"margin:0 auto;width:750px;\" title=\"宝贝图片链接\">\t\t\t\t"
      "<ul style=\"display:inline;text-align:center;list-style-type: none;padding: 0;margin: 0;\">";
  for (const CString& address : addresses) {
    html +=
        "<li style=\"float:left;width:160px;padding: 4px 2px 0 0;\"><a style=\"float:left;\" href=\"\" "
        "target=\"_blank\"><img style=\"width:160px;\" src=\"";
    html += GoodsPicLinkAttribute(address);
    html += "\" /></a></li>";
  }
  html += "</ul></div>";
  return html;
}

BOOL ReplacePicLinkPattern(CString& text, const CAtlRegExp<>& pattern, const CString& replacement, bool* gaveUp) {
  const int length = text.GetLength();
  const char* s = text.GetString();
  CString out;
  BOOL matched = FALSE;
  int p = 0;
  CAtlREMatchContext<> match;
  while (p <= length && pattern.Match(s + p, s + length, &match)) {
    const int start = static_cast<int>(match.m_Match.szStart - s);
    const int end = static_cast<int>(match.m_Match.szEnd - s);
    out.Append(s + p, start - p);
    out += replacement;
    matched = TRUE;
    if (end > start) {
      p = end;
      continue;
    }
    // An empty match: one byte goes over as it is, so the search moves on.
    if (start >= length) {
      p = length;
      break;
    }
    out.Append(s + start, 1);
    p = start + 1;
  }
  if (match.m_bLimitReached) {
    if (gaveUp) *gaveUp = true;
    return FALSE;
  }
  out.Append(s + p, length - p);
  if (matched) text = out;
  return matched;
}
