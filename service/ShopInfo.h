#pragma once
// The shop's id and title as the application keeps them. The shop download writes them on a
// transport pool thread while the user-interface thread reads them, so both live under one
// lock and readers get copies, never references into the record.

#include "platform/base/String.h"

#include <mutex>

class CShopInfo {
 public:
  // Both at once, so a reader never sees the id of one shop with the title of another.
  void Set(const CString& id, const CString& title);
  CString Id() const;
  CString Title() const;
  void Get(CString& id, CString& title) const;

 private:
  mutable std::mutex m_lock;
  CString m_id;
  CString m_title;
};
