#include "csvexchange/EmptiedCells.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"

const char CEmptiedCells::kFileName[] = "导出时留空的单元格.txt";

void CEmptiedCells::Add(LONGLONG numIid, const char* column, int row) {
  m_cells.emplace(numIid, column);
  CString line;
  line.Format("%lld\t%s\t第%d条记录\r\n", static_cast<long long>(numIid), column, row);
  m_text += line.str();
}

bool CEmptiedCells::Has(LONGLONG numIid, const char* column) const {
  return m_cells.count({numIid, std::string(column)}) != 0;
}

bool CEmptiedCells::Save(const CString& folder) const {
  CString path = folder + kFileName;
  if (m_cells.empty()) {
    DeleteFile(path);
    return true;
  }
  HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, m_text.data(), DWORD(m_text.size()), &written, nullptr) && written == m_text.size();
  CloseHandle(file);
  return ok;
}

void CEmptiedCells::Load(const CString& folder) {
  Clear();
  HANDLE file = CreateFile(folder + kFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // One byte past the bound tells a list that is too large: it is not read at all.
  std::string text(kMaxFileBytes + 1, '\0');
  size_t got = 0;
  DWORD read = 0;
  while (got < text.size() && ReadFile(file, text.data() + got, DWORD(std::min<size_t>(text.size() - got, 1u << 20)),
                                       &read, nullptr) && read > 0)
    got += read;
  CloseHandle(file);
  if (got > kMaxFileBytes) return;
  text.resize(got);
  Parse(text);
}

void CEmptiedCells::Parse(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // "number TAB column TAB row"; the number all digits.
    size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string::npos || tab > 19) continue;
    if (line.find_first_not_of("0123456789") < tab) continue;
    size_t next = line.find('\t', tab + 1);
    std::string column = line.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
    if (!column.empty() && column.back() == '\r') column.pop_back();
    if (column != "宝贝名称" && column != "商家编码") continue;
    m_cells.emplace(LONGLONG(strtoll(line.c_str(), nullptr, 10)), column);
  }
}
