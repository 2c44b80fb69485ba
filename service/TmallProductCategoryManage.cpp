/*
 * Keeps a duplicate-free list of category ids, scanned linearly. ArrayHoldsText takes no lock, so
 * its callers hold their own.
 */
#include "service/TmallProductCategoryManage.h"

bool ArrayHoldsText(const CStringArray& texts, const char* text) {
  if (!text) return false;
  for (INT_PTR i = 0; i < texts.GetSize(); ++i)
    if (texts[i] == text) return true;
  return false;
}

int CTmallProductCategoryManage::Contains(const char* categoryId) {
  std::lock_guard<std::mutex> lock(m_lock);
  return ArrayHoldsText(m_categories, categoryId) ? 1 : 0;
}

void CTmallProductCategoryManage::Add(const char* categoryId) {
  if (!categoryId) return;
  // One lock spans the check and the append, so two threads adding the same id leave one entry.
  std::lock_guard<std::mutex> lock(m_lock);
  if (!ArrayHoldsText(m_categories, categoryId)) m_categories.Add(categoryId);
}
