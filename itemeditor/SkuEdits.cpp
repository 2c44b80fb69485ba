/*
 * Turns the parallel comma lists of an item's SKUs into rows and back, and records the changes
 * between two row lists as edits. An edit knows its SKU by the sorted key, so the order of
 * properties or rows does not matter. ApplyTo replays the edits on another list and leaves
 * unrecorded fields of its SKUs alone. CrossedBy picks the edits that collide with changes made to
 * the list in the meantime, and Drop takes the edits of given SKUs out.
 */
#include "itemeditor/SkuEdits.h"

#include <algorithm>
#include <string>

#include "foundation/TextList.h"

namespace {

// The entries of a comma list, an empty text none; count entries at least (empty ones added).
std::vector<CString> CommaEntries(const CString& text, size_t count) {
  std::vector<CString> out;
  if (!text.IsEmpty()) {
    int start = 0;
    for (;;) {
      int comma = text.Find(',', start);
      out.push_back(text.Mid(start, (comma < 0 ? text.GetLength() : comma) - start));
      if (comma < 0) break;
      start = comma + 1;
    }
  }
  // Only lengthens the list; entries beyond count are kept.
  if (out.size() < count) out.resize(count);
  return out;
}

// The key's pid:vid pairs sorted: the same SKU however the list orders its properties.
CString IdentityOf(const CString& key) {
  std::vector<std::string> pairs;
  int start = 0;
  // Empty pieces are skipped, so "2:5;1:3;" and "1:3;2:5" both give "1:3;2:5".
  while (start <= key.GetLength()) {
    int end = key.Find(';', start);
    if (end < 0) end = key.GetLength();
    if (end > start) pairs.push_back(key.Mid(start, end - start).GetString());
    start = end + 1;
  }
  std::sort(pairs.begin(), pairs.end());
  CString id;
  for (const std::string& pair : pairs) {
    if (!id.IsEmpty()) id += ";";
    id += pair.c_str();
  }
  return id;
}

// Prices written differently are equal when they convert to the same fen. An empty price equals
// only another empty one, not "0".
bool SamePrice(const CString& a, const CString& b) {
  return a == b || (!a.IsEmpty() && !b.IsEmpty() && PriceToFen(a) == PriceToFen(b));
}

// An empty quantity counts as "0"; otherwise the texts must match exactly, so "05" and "5" differ.
bool SameQuantity(const CString& a, const CString& b) {
  auto value = [](const CString& q) { return q.IsEmpty() ? CString("0") : q; };
  return value(a) == value(b);
}

// The fields (of those asked) in which the rows differ.
unsigned DifferingFields(const CSkuRow& a, const CSkuRow& b, unsigned fields) {
  unsigned out = 0;
  if ((fields & CSkuEdits::kPrice) && !SamePrice(a.price, b.price)) out |= CSkuEdits::kPrice;
  if ((fields & CSkuEdits::kQuantity) && !SameQuantity(a.quantity, b.quantity)) out |= CSkuEdits::kQuantity;
  if ((fields & CSkuEdits::kOuterId) && a.outerId != b.outerId) out |= CSkuEdits::kOuterId;
  return out;
}

// id must come from IdentityOf. The first match wins, and the pointer holds only until rows are
// added or erased.
const CSkuRow* Find(const std::vector<CSkuRow>& rows, const CString& id) {
  for (const CSkuRow& row : rows)
    if (!row.key.IsEmpty() && IdentityOf(row.key) == id) return &row;
  return nullptr;
}

CSkuRow* Find(std::vector<CSkuRow>& rows, const CString& id) {
  return const_cast<CSkuRow*>(Find(static_cast<const std::vector<CSkuRow>&>(rows), id));
}

void SetFields(CSkuRow& to, const CSkuRow& from, unsigned fields) {
  if (fields & CSkuEdits::kPrice) to.price = from.price;
  if (fields & CSkuEdits::kQuantity) to.quantity = from.quantity;
  if (fields & CSkuEdits::kOuterId) to.outerId = from.outerId;
}

}  // namespace

std::vector<CSkuRow> ReadSkuRows(const CGoodsInfo& goods) {
  // The key list sets the number of rows; surplus entries in the other lists are ignored.
  const std::vector<CString> keys = CommaEntries(goods.sku_properties, 0);
  const size_t n = keys.size();
  const std::vector<CString> prices = CommaEntries(goods.sku_prices, n);
  const std::vector<CString> quantities = CommaEntries(goods.sku_quantities, n);
  const std::vector<CString> outerIds = CommaEntries(goods.sku_outer_ids, n);
  const std::vector<CString> skuIds = CommaEntries(goods.sku_ids, n);
  std::vector<CSkuRow> rows(n);
  for (size_t i = 0; i < n; ++i) rows[i] = CSkuRow{keys[i], prices[i], quantities[i], outerIds[i], skuIds[i]};
  return rows;
}

// Values are joined as they are, so none may contain a comma, or the lists would no longer line
// up.
void WriteSkuRows(CGoodsInfo& goods, const std::vector<CSkuRow>& rows) {
  CString* lists[] = {&goods.sku_properties, &goods.sku_prices, &goods.sku_quantities, &goods.sku_outer_ids,
                      &goods.sku_ids};
  for (CString* list : lists) list->Empty();
  for (size_t i = 0; i < rows.size(); ++i) {
    const CString* values[] = {&rows[i].key, &rows[i].price, &rows[i].quantity, &rows[i].outerId, &rows[i].skuId};
    for (size_t l = 0; l < 5; ++l) {
      if (i) *lists[l] += ",";
      *lists[l] += *values[l];
    }
  }
  // The ids end with the last SKU that has one: the marketplace gives none to a SKU added here.
  while (goods.sku_ids.GetLength() > 0 && goods.sku_ids[goods.sku_ids.GetLength() - 1] == ',')
    goods.sku_ids = goods.sku_ids.Left(goods.sku_ids.GetLength() - 1);
  goods.sku_num = static_cast<int>(rows.size());
}

CSkuEdits::CSkuEdits(const std::vector<CSkuRow>& before, const std::vector<CSkuRow>& after) {
  // A SKU only in after is recorded with all fields, one in both lists with just the fields that
  // differ. A price going from 10 to 12 with the rest equal gives one edit with kPrice.
  for (const CSkuRow& row : after) {
    if (row.key.IsEmpty()) continue;
    const CString id = IdentityOf(row.key);
    const CSkuRow* old = Find(before, id);
    const unsigned fields = old ? DifferingFields(*old, row, kAllFields) : kAllFields;
    if (fields) m_edits.push_back(Edit{id, row, true, fields});
  }
  // SKUs that are gone from after become removals, with no fields set.
  for (const CSkuRow& row : before) {
    if (row.key.IsEmpty()) continue;
    const CString id = IdentityOf(row.key);
    if (!Find(after, id)) m_edits.push_back(Edit{id, row, false, 0});
  }
}

void CSkuEdits::ApplyTo(std::vector<CSkuRow>& rows) const {
  for (const Edit& e : m_edits) {
    // Looked up afresh for each edit, because the erase and push_back below can move the rows.
    CSkuRow* row = Find(rows, e.id);
    if (!e.present) {
      if (row) rows.erase(rows.begin() + (row - rows.data()));
    } else if (row) {
      // The row keeps its own key, SKU id and unrecorded fields.
      SetFields(*row, e.row, e.fields);
    } else {
      // The row goes in whole even when the edit is of one field, so a SKU missing from this list
      // comes back complete.
      rows.push_back(e.row);
    }
  }
}

CSkuEdits CSkuEdits::CrossedBy(const std::vector<CSkuRow>& seen, const std::vector<CSkuRow>& now) const {
  CSkuEdits crossed;
  for (const Edit& e : m_edits) {
    const CSkuRow* was = Find(seen, e.id);
    const CSkuRow* is = Find(now, e.id);
    // A removal watches all fields, since it would discard a change to any of them.
    const unsigned watched = e.present ? e.fields : kAllFields;
    // An edit is crossed when its SKU appeared, vanished or changed in a watched field, unless now
    // already holds the edit's result. For a price edit from 10 to 12, a current 11 is crossed; a
    // current 12, or a change of quantity alone, is not.
    const bool changed = (was == nullptr) != (is == nullptr) || (was && is && DifferingFields(*was, *is, watched));
    const bool made = e.present ? is && !DifferingFields(*is, e.row, e.fields) : is == nullptr;
    if (changed && !made) crossed.m_edits.push_back(e);
  }
  return crossed;
}

// Matches by SKU alone: a price edit goes even when other holds only a quantity edit of that SKU.
void CSkuEdits::Drop(const CSkuEdits& other) {
  std::erase_if(m_edits, [&](const Edit& e) {
    return std::any_of(other.m_edits.begin(), other.m_edits.end(), [&](const Edit& o) { return o.id == e.id; });
  });
}
