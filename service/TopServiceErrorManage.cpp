#include "service/TopServiceErrorManage.h"

#include "service/TmallProductCategoryManage.h"

int CTopServiceErrorManage::IsFullCategory(const char* categoryId) {
  if (!categoryId) return 0;
  std::lock_guard<std::mutex> lock(m_lock);
  return ArrayHoldsText(m_fullCategories, categoryId) ? 1 : 0;
}

void CTopServiceErrorManage::AddFullCategory(const char* categoryId) {
  if (!categoryId) return;
  std::lock_guard<std::mutex> lock(m_lock);
  if (!ArrayHoldsText(m_fullCategories, categoryId)) m_fullCategories.Add(categoryId);
}

void CTopServiceErrorManage::ClearBlockers() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_fullCategories.RemoveAll();
  m_bNoPermission = 0;
  m_bPublishLimit2 = 0;
  m_bPublishLimit = 0;
}

void CTopServiceErrorManage::ClearVerificationBlockers() {
  m_bNeedsVerification = 0;
  m_bVerificationLimit = 0;
}
