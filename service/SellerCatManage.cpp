/*
 * Loads the shop categories into two parallel arrays and answers look-ups in either direction
 * through one linear search, so both arrays must be changed together.
 */
#include "service/SellerCatManage.h"

#include "foundation/TextList.h"
#include "service/ServiceHost.h"
#include "store/LocalDB.h"

namespace {

// Entry i of `out` for the first i whose `keys` entry equals the text; empty when none.
CString LookupParallel(const CStringArray& keys, const CStringArray& out, const char* key) {
  if (!key) return CString();
  for (INT_PTR i = 0; i < keys.GetSize() && i < out.GetSize(); ++i)
    if (keys[i] == key) return out[i];
  return CString();
}

}  // namespace

void CSellerCatManage::LoadShopCats(CLocalDB* db) {
  m_names.RemoveAll();
  m_ids.RemoveAll();
  // The arrays are already empty here, so with neither database available every look-up gives the
  // empty text.
  if (!db) db = GetServiceHost().LocalDB();
  if (!db) return;
  CppSQLite3Table t = db->UserGetTable("select cid,name from shopcat;");
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    const char* encoded = t.GetStringField(1, "");
    m_ids.Add(t.GetStringField(0, ""));
    // An empty name is still added, undecoded, because skipping it would shift later names against
    // their ids.
    m_names.Add(*encoded ? Base64DecodeString(encoded) : CString());
  }
}

CString CSellerCatManage::LookupName(const char* cid) const {
  return LookupParallel(m_ids, m_names, cid);
}

CString CSellerCatManage::LookupCidByName(const char* name) const {
  return LookupParallel(m_names, m_ids, name);
}
