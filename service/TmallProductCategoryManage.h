#pragma once
// The categories for which the marketplace has no Tmall products: filled by the product
// matching when a product-match or product-add rule comes back empty, consulted by the Tmall
// publish before it starts a product match. Any thread; guarded by its own lock.

#include "platform/base/Collections.h"
#include "platform/base/String.h"

#include <mutex>

// True when one entry equals the text exactly (case-sensitive).
bool ArrayHoldsText(const CStringArray& texts, const char* text);

class CTmallProductCategoryManage {
 public:
  CTmallProductCategoryManage() = default;
  CTmallProductCategoryManage(const CTmallProductCategoryManage&) = delete;
  CTmallProductCategoryManage& operator=(const CTmallProductCategoryManage&) = delete;

  // 1 when the id text is in the set, else 0 (also for an empty set).
  int Contains(const char* categoryId);
  // Appends the id text unless it is already there.
  void Add(const char* categoryId);

 private:
  CStringArray m_categories;
  std::mutex m_lock;
};
