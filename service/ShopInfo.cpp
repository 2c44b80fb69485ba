#include "service/ShopInfo.h"

#include <utility>

void CShopInfo::Set(const CString& id, const CString& title) {
  // The copies are made outside the lock; only the moves happen under it.
  CString newId = id, newTitle = title;
  std::lock_guard<std::mutex> lock(m_lock);
  m_id = std::move(newId);
  m_title = std::move(newTitle);
}

CString CShopInfo::Id() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_id;
}

CString CShopInfo::Title() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_title;
}

void CShopInfo::Get(CString& id, CString& title) const {
  std::lock_guard<std::mutex> lock(m_lock);
  id = m_id;
  title = m_title;
}
