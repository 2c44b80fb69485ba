// The process-wide registry through which a caller waiting for a marketplace reply gets
// the reply text from the transport's callback thread: only buffer ids cross threads.
#pragma once

#include <atomic>
#include <list>
#include <mutex>
#include <string>

#include "platform/base/WinTypes.h"

class CResponseBuffer {
public:
  explicit CResponseBuffer(int id) : m_id(id) {}
  CResponseBuffer(const CResponseBuffer&) = delete;
  CResponseBuffer& operator=(const CResponseBuffer&) = delete;
  ~CResponseBuffer();

  int GetId() const { return m_id; }
  int GetStatus() const { return m_status; }
  void SetStatus(int status) { m_status = status; }
  // Stores a copy of the text (the memory only grows); an absent or empty text zero-fills
  // the memory already held.
  void SetText(const char* text);
  // NULL while nothing was ever stored.
  char* GetText() const { return m_text; }
  std::string GetTextUtf8() const;

  int m_id;
  int m_status = 0;
  UINT m_capacity = 0;
  char* m_text = nullptr;
};

class CResponseBufferList {
public:
  CResponseBufferList() = default;
  CResponseBufferList(const CResponseBufferList&) = delete;
  CResponseBufferList& operator=(const CResponseBufferList&) = delete;
  ~CResponseBufferList();

  // A new buffer with a fresh id (the first is 2; ids are never reused).
  CResponseBuffer* Create();
  CResponseBuffer* Find(int id);
  void Remove(int id);
  void SetText(int id, const char* text);

private:
  std::list<CResponseBuffer*> m_buffers;
  std::mutex m_lock;
  std::atomic<int> m_counter{1};
};

CResponseBufferList& GetResponseBufferList();
