// The seller's changes to an item's SKUs, SKU by SKU. A SKU is known by its properties (the
// pid:vid pairs of its key, in any order); its fields are the price, the quantity and the
// outer id, and the marketplace's sku id travels with it. A save applies the changes to the
// SKUs as the store holds them now, so every SKU and every field the seller left keeps what
// a download stored meanwhile, and only a field both changed, to different values, is his to
// decide.
#pragma once

#include <vector>

#include "store/GoodsInfo.h"

// One SKU of the parallel lists.
struct CSkuRow {
  CString key;  // as the list writes it
  CString price;
  CString quantity;
  CString outerId;
  CString skuId;
};

// The record's SKUs in their order: one a key of sku_properties, the parallel lists' missing
// entries empty.
std::vector<CSkuRow> ReadSkuRows(const CGoodsInfo& goods);
// The rows as the record's parallel lists and sku_num (sku_ids up to the last row that has one).
void WriteSkuRows(CGoodsInfo& goods, const std::vector<CSkuRow>& rows);

class CSkuEdits {
 public:
  // The fields of a SKU an edit sets.
  enum Field : unsigned { kPrice = 1, kQuantity = 2, kOuterId = 4, kAllFields = 7 };

  CSkuEdits() = default;
  // What changed from the rows before to the rows after: SKUs added, removed, and the fields
  // changed of the others (a price or a quantity by its value: "99" is "99.00", "" is "0").
  // Rows without a key are nobody's edit.
  CSkuEdits(const std::vector<CSkuRow>& before, const std::vector<CSkuRow>& after);

  bool IsEmpty() const { return m_edits.empty(); }
  int Count() const { return static_cast<int>(m_edits.size()); }
  // The key of the i-th edited SKU, as the seller's list writes it.
  const CString& Key(int i) const { return m_edits[i].row.key; }

  // Applies the edits: the fields an edit changed are set (a SKU the rows no longer hold comes
  // back whole), an added SKU is appended (or its fields set where the rows hold it already,
  // keeping its sku id), a removed one taken out. The other rows and fields stay as they are.
  void ApplyTo(std::vector<CSkuRow>& rows) const;
  // The edits another writer crossed between the rows seen and the rows now: he changed what
  // the edit changes (the SKU's presence, or a field it sets; anything of a SKU it removes),
  // and the rows now are not what the edit makes.
  CSkuEdits CrossedBy(const std::vector<CSkuRow>& seen, const std::vector<CSkuRow>& now) const;
  // Leaves out the edits of the other's SKUs.
  void Drop(const CSkuEdits& other);

 private:
  struct Edit {
    CString id;  // the key's pairs in order
    CSkuRow row;
    bool present = true;  // false: removed
    unsigned fields = 0;  // present: the fields set
  };
  std::vector<Edit> m_edits;
};
