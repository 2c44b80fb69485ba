#include "csvexchange/EmptiedCells.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"

const char CEmptiedCells::kFileName[] = "导出时留空的单元格.txt";

void CEmptiedCells::Add(LONGLONG numIid, const char* column, int row) {
  Cell cell(numIid, column);
  if (!m_cells.insert(cell).second) {
    for (Line& line : m_lines)
      if (line.cell == cell) line.row = row;
    return;
  }
  m_lines.push_back({cell, row});
}

void CEmptiedCells::Remove(LONGLONG numIid, const char* column) {
  Cell cell(numIid, column);
  if (!m_cells.erase(cell)) return;
  m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.cell == cell; }),
                m_lines.end());
}

void CEmptiedCells::Merge(const CEmptiedCells& other) {
  for (const Line& line : other.m_lines) Add(line.cell.first, line.cell.second.c_str(), line.row);
}

CString CEmptiedCells::AccountFolder(const CString& utf8UserDBPath) {
  CString path = Utf8ToAnsiString(utf8UserDBPath);
  int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash + 1);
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
  std::string text;
  for (const Line& line : m_lines) {
    CString one;
    one.Format("%lld\t%s\t第%d条记录\r\n", static_cast<long long>(line.cell.first), line.cell.second.c_str(), line.row);
    text += one.str();
  }
  DWORD written = 0;
  bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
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
    int row = 0;
    if (next != std::string::npos) sscanf(line.c_str() + next + 1, "第%d", &row);
    Add(LONGLONG(strtoll(line.c_str(), nullptr, 10)), column.c_str(), row);
  }
}
