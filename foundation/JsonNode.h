// CJsonNode: a value object around one item of a cJSON tree that finds a key anywhere below
// it within a depth and hands the value back as text in the system code page.
#pragma once

#include "platform/base/String.h"

struct cJSON;

class CJsonNode {
public:
  CJsonNode(cJSON* item = nullptr, int owns = 0) : m_item(item), m_owns(owns) {}  // NOLINT
  CJsonNode(const CJsonNode& other) : m_item(other.m_item), m_owns(0) {}
  ~CJsonNode();
  CJsonNode& operator=(cJSON* item) {
    m_item = item;
    return *this;
  }
  CJsonNode& operator=(const CJsonNode& other) {
    m_item = other.m_item;
    return *this;
  }
  operator cJSON*() const { return m_item; }  // NOLINT
  cJSON* GetItem() const { return m_item; }

  // Nonzero: the wrapper deletes its item (with the siblings after it) when destroyed.
  void SetDestroyFlag(int flag) { m_owns = flag; }

  // Depth-first search in document order: the item itself, then its children with depth - 1
  // (only while depth > 0), then, with the siblings flag, its following siblings at the same
  // depth.
  cJSON* FindKey(const char* key, int siblings, int depth) const;
  CString GetChildText(const char* key, int depth) const;
  // False, true, null and numbers as cJSON prints them; strings converted from UTF-8 to
  // the system code page; anything else empty.
  static CString GetValueText(const cJSON* item);

private:
  cJSON* m_item;
  int m_owns;
};
