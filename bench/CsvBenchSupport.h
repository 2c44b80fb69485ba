// The file writers the CSV benchmarks share.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// GBK text as UTF-16LE bytes (no byte-order mark).
inline std::string Utf16Le(const std::string& gbk) {
  std::vector<WCHAR> units(gbk.size() + 1);
  int n = MultiByteToWideChar(CP_ACP, 0, gbk.data(), int(gbk.size()), units.data(), int(units.size()));
  return std::string(reinterpret_cast<const char*>(units.data()), size_t(n) * 2);
}
