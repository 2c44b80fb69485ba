#pragma once
// The writer of the CSV files the program makes (the seller CSV package and custom CSV
// files): each text converted from GBK to UTF-16LE on its own and appended through a small
// buffer, so no file is ever assembled in memory.

#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/base/String.h"

class CPackageWriter {
 public:
  explicit CPackageWriter(HANDLE file) : m_file(file) { m_buffer.reserve(kFlushAt + 8192); }
  ~CPackageWriter() { Flush(); }
  CPackageWriter(const CPackageWriter&) = delete;
  CPackageWriter& operator=(const CPackageWriter&) = delete;

  void Bytes(const void* data, size_t count) {
    const char* p = static_cast<const char*>(data);
    m_buffer.insert(m_buffer.end(), p, p + count);
    if (m_buffer.size() >= kFlushAt) Flush();
  }
  void Text(const CString& text) {
    if (text.IsEmpty()) return;
    m_units.resize(size_t(text.GetLength()) + 1);
    int n = MultiByteToWideChar(CP_ACP, 0, text.GetString(), text.GetLength(), m_units.data(), int(m_units.size()));
    if (n > 0) Bytes(m_units.data(), size_t(n) * sizeof(WCHAR));
  }
  void Flush() {
    DWORD written = 0;
    if (!m_buffer.empty()) WriteFile(m_file, m_buffer.data(), DWORD(m_buffer.size()), &written, nullptr);
    m_buffer.clear();
  }

 private:
  static constexpr size_t kFlushAt = 65536;
  HANDLE m_file;
  std::vector<char> m_buffer;
  std::vector<WCHAR> m_units;
};
