/*
 * Keeps a duplicate-free, ordered set of item numbers in memory and converts it to and from the
 * comma-joined text of one settings row. Changes touch memory only, until Store writes them. A
 * mutex guards the vector, and the database is read and written outside it.
 */
#include "autoservices/OwedListings.h"

#include <algorithm>

#include "autoservices/AutoServiceTables.h"
#include "foundation/TextList.h"

bool ContainsNumber(const std::vector<CGoodsNumIID>& numbers, CGoodsNumIID number) {
  return std::any_of(numbers.begin(), numbers.end(),
                     [&](const CGoodsNumIID& n) { return n.GetValue() == number.GetValue(); });
}

// Gives "12,7" for 12 and 7 and an empty text for no numbers; Split reads the same form back.
CString COwedListings::Join(const std::vector<CGoodsNumIID>& numbers) {
  CString text;
  for (const CGoodsNumIID& n : numbers) {
    if (!text.IsEmpty()) text += ",";
    text += n.ToString();
  }
  return text;
}

std::vector<CGoodsNumIID> COwedListings::Split(const char* text) {
  std::vector<CGoodsNumIID> numbers;
  CStringArray pieces;
  SplitString(',', text ? text : "", pieces);
  for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
    CGoodsNumIID n;
    n.SetFromString(pieces[i]);
    // Drops repeats as well as non-positive values and keeps the first position: "12,7,12" yields
    // 12 and 7.
    if (n.GetValue() > 0 && !ContainsNumber(numbers, n)) numbers.push_back(n);
  }
  return numbers;
}

bool COwedListings::Load() {
  CppSQLite3Table row = AutoServiceTable("select memo from autoshelfconfig where id=1;");
  if (row.NumRows() == 0) return false;
  row.SetRow(0);
  std::vector<CGoodsNumIID> stored = Split(row.GetStringField(0, ""));
  std::lock_guard<std::mutex> lock(m_mutex);
  m_numbers = std::move(stored);
  return true;
}

bool COwedListings::Store(const std::vector<CGoodsNumIID>& alsoOwed) {
  // Works on a copy, so the extra numbers never enter the set in memory. A number added after this
  // copy reaches the row with a later Store.
  std::vector<CGoodsNumIID> written = Numbers();
  for (const CGoodsNumIID& n : alsoOwed)
    if (!ContainsNumber(written, n)) written.push_back(n);
  return AutoServiceExecWithText("update autoshelfconfig set memo=? where id=1;", Join(written)) >= 0;
}

std::vector<CGoodsNumIID> COwedListings::Numbers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_numbers;
}

bool COwedListings::Contains(CGoodsNumIID number) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return ContainsNumber(m_numbers, number);
}

bool COwedListings::Empty() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_numbers.empty();
}

void COwedListings::Add(CGoodsNumIID number) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Calls the free function because Contains would lock the mutex a second time and deadlock.
  if (!ContainsNumber(m_numbers, number)) m_numbers.push_back(number);
}

void COwedListings::Settle(CGoodsNumIID number) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // remove_if keeps the remaining numbers in their order; a number not in the set changes nothing.
  m_numbers.erase(std::remove_if(m_numbers.begin(), m_numbers.end(),
                                 [&](const CGoodsNumIID& n) { return n.GetValue() == number.GetValue(); }),
                  m_numbers.end());
}
