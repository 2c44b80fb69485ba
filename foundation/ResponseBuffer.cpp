#include "foundation/ResponseBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/XmlBuilder.h"

CResponseBuffer::~CResponseBuffer() { free(m_text); }

void CResponseBuffer::SetText(const char* text) {
  size_t n = text ? strlen(text) : 0;
  if (n == 0) {
    if (m_text) memset(m_text, 0, m_capacity);
    return;
  }
  if (!m_text || m_capacity < n + 1) {
    free(m_text);
    m_capacity = 0;
    m_text = static_cast<char*>(malloc(n + 1));
    if (!m_text) return;  // no memory: readers find no text
    m_capacity = UINT(n + 1);
  }
  memcpy(m_text, text, n + 1);
}

std::string CResponseBuffer::GetTextUtf8() const {
  if (!m_text) return std::string();
  char* utf8 = CXmlBuilder::MultiByteToUtf8(m_text, -1);
  std::string out = utf8 ? utf8 : "";
  delete[] utf8;
  return out;
}

CResponseBufferList::~CResponseBufferList() {
  std::lock_guard<std::mutex> guard(m_lock);
  for (CResponseBuffer* b : m_buffers) delete b;
  m_buffers.clear();
}

CResponseBuffer* CResponseBufferList::Create() {
  auto* buffer = new (std::nothrow) CResponseBuffer(++m_counter);
  if (!buffer) return nullptr;
  std::lock_guard<std::mutex> guard(m_lock);
  m_buffers.push_back(buffer);
  return buffer;
}

CResponseBuffer* CResponseBufferList::Find(int id) {
  std::lock_guard<std::mutex> guard(m_lock);
  for (CResponseBuffer* b : m_buffers)
    if (b->m_id == id) return b;
  return nullptr;
}

void CResponseBufferList::Remove(int id) {
  CResponseBuffer* found = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_buffers.begin(); it != m_buffers.end(); ++it)
      if ((*it)->m_id == id) {
        found = *it;
        m_buffers.erase(it);
        break;
      }
  }
  delete found;
}

void CResponseBufferList::SetText(int id, const char* text) {
  // Stored under the lock, so a caller that removes its buffer meanwhile cannot free it
  // while the text is written.
  std::lock_guard<std::mutex> guard(m_lock);
  for (CResponseBuffer* b : m_buffers)
    if (b->m_id == id) {
      b->SetText(text);
      return;
    }
}

CResponseBufferList& GetResponseBufferList() {
  // One registry for the whole run; it outlives every caller (never destroyed before exit).
  static CResponseBufferList list;
  return list;
}
