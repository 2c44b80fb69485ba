#pragma once
// The items the fast relist took off sale and has not put on sale again, in the order it took
// them. The set is kept in the service's settings row (autoshelfconfig.memo, the numbers
// joined by commas), so a start after a stop or a crash lists them too. A change is made in
// memory at once and written by Store, once per pass over the items.

#include <mutex>
#include <vector>

#include "foundation/GoodsNumIID.h"

// True when the number is among the numbers.
bool ContainsNumber(const std::vector<CGoodsNumIID>& numbers, CGoodsNumIID number);

class COwedListings {
 public:
  // Replaces the set with the stored one; nothing changes without a settings row (false).
  bool Load();
  // Writes the set, with `alsoOwed` added to what is written only (items about to be taken
  // off sale, so that a crash in the middle leaves none of them out); false when it failed.
  bool Store(const std::vector<CGoodsNumIID>& alsoOwed = {});

  std::vector<CGoodsNumIID> Numbers() const;
  bool Contains(CGoodsNumIID number) const;
  bool Empty() const;
  // The item is owed a listing (once).
  void Add(CGoodsNumIID number);
  // The item is on sale again.
  void Settle(CGoodsNumIID number);

  // The stored form and back; pieces that are no item number are dropped.
  static CString Join(const std::vector<CGoodsNumIID>& numbers);
  static std::vector<CGoodsNumIID> Split(const char* text);

 private:
  mutable std::mutex m_mutex;
  std::vector<CGoodsNumIID> m_numbers;
};
