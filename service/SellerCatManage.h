#pragma once
// The names of the seller's own shop categories, so a list of shop-category ids can be shown
// by name anywhere: two arrays of equal length, entry i of one belonging to entry i of the
// other. Used from the user-interface thread only.

#include "platform/base/Collections.h"
#include "platform/base/String.h"

class CLocalDB;

class CSellerCatManage {
 public:
  // Empties both arrays and fills them from the user database's shopcat table, in its row
  // order (names decoded from Base64). A NULL database gives the account's.
  void LoadShopCats(CLocalDB* db = nullptr);
  // The name of the first entry whose id equals the text exactly, or the empty text.
  CString LookupName(const char* cid) const;
  // The same look-up under the name the item editor and the batch tools use.
  CString LookupId(const char* cid) const { return LookupName(cid); }
  // The id of the first entry whose name equals the text exactly, or the empty text.
  CString LookupCidByName(const char* name) const;

  const CStringArray& ShopCatNames() const { return m_names; }
  const CStringArray& ShopCatIds() const { return m_ids; }

 private:
  CStringArray m_names;
  CStringArray m_ids;
};
