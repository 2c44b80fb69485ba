#pragma once
// The property both CSV readers' fuzz targets hold: a NUL is no part of a CSV text, so the
// rows and cells read do not change when NULs are put anywhere, in any encoding the reader
// takes (GBK, UTF-16LE, UTF-8 with or without mark). The places are picked from the input, so
// the fuzzer reaches each of them: beside a quote, in a bare cell, after the last line, inside
// a character (between a GBK or UTF-8 character's bytes, between a surrogate pair's units).
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "csvexchange/CSVFile.h"
#include "platform/base/CodePage.h"

namespace nul_placement {

// Every row and cell, each cell with its length, so that no text can pass for another.
inline std::string RowsAndCells(const CSVFile& csv) {
  std::string out;
  for (size_t r = 0; r < csv.m_rows.size(); ++r) {
    CSVFile::Row row = csv.m_rows[r];
    out += "\n" + std::to_string(row.size()) + ":";
    for (size_t i = 0; i < row.size(); ++i) {
      CString cell = row[i];
      out += std::to_string(cell.GetLength()) + "=" + std::string(cell.GetString(), size_t(cell.GetLength()));
    }
  }
  return out;
}

inline std::string Parsed(const std::string& bytes) {
  CSVFile csv;
  csv.Parse(bytes.data(), int(bytes.size()));
  return RowsAndCells(csv);
}

inline std::string Loaded(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  CSVFile csv;
  if (!csv.Load(path.c_str())) return "unread";
  return RowsAndCells(csv);
}

// Whether a NUL goes before unit i of n: at the start, at the end, and where the seed picks.
inline bool NulBefore(size_t i, size_t n, unsigned seed) {
  return i == 0 || i == n || ((i * 2654435761u) ^ seed) % 7 == 0;
}

template <typename Unit>
std::basic_string<Unit> WithNuls(const std::basic_string<Unit>& text, unsigned seed) {
  std::basic_string<Unit> out;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (NulBefore(i, text.size(), seed)) out.append(1 + seed % 3, Unit(0));
    if (i < text.size()) out += text[i];
  }
  return out;
}

inline std::string Utf16LeBytes(const std::u16string& units) {
  std::string out = "\xFF\xFE";
  for (char16_t u : units) {
    out += char(u & 0xFF);
    out += char(u >> 8);
  }
  return out;
}

inline std::string Utf8Bytes(const std::u16string& units) {
  std::string out(units.size() * 3 + 1, '\0');
  int m = units.empty() ? 0
                        : WideCharToMultiByte(CP_UTF8, 0, units.data(), int(units.size()), out.data(), int(out.size()),
                                              nullptr, nullptr);
  out.resize(size_t(m > 0 ? m : 0));
  return out;
}

// The units' rows as UTF-16LE and UTF-8 files (with and without mark) read them, against the
// same with NULs put in: in UTF-16 NUL units, between the units of a surrogate pair too; in
// UTF-8 NUL bytes, inside characters too (NULs come out before the encoding is judged).
inline void CheckUnicodeFiles(const std::u16string& wide, unsigned seed, const std::string& path) {
  if (wide.empty()) return;
  const std::string unicode = Loaded(path, Utf16LeBytes(wide));
  if (Loaded(path, Utf16LeBytes(WithNuls(wide, seed))) != unicode) abort();
  const std::string utf8 = Utf8Bytes(wide);
  for (const std::string mark : {std::string("\xEF\xBB\xBF"), std::string()}) {
    const std::string expected = Loaded(path, mark + utf8);
    if (Loaded(path, mark + WithNuls(utf8, seed)) != expected) abort();
    if (Loaded(path, mark + WithNuls(utf8, seed * 7u + 1u)) != expected) abort();
  }
}

inline std::u16string Widened(const std::string& bytes, UINT codePage) {
  std::vector<WCHAR> units(bytes.size() + 1);
  int n = bytes.empty() ? 0
                        : MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), units.data(), int(units.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(units.data()), size_t(n > 0 ? n : 0));
}

// The bytes' rows as the reader reads them, against the same without their NULs and with NULs
// put in elsewhere (inside a GBK character too); then the same text in UTF-16LE and UTF-8
// files (in `folder`), and the bytes read as UTF-8 (which reach characters beyond the BMP).
inline void CheckNulsChangeNothing(const std::string& bytes, const std::string& folder) {
  std::string plain;
  for (char c : bytes)
    if (c != '\0') plain += c;
  const unsigned seed = unsigned(bytes.size()) * 31u + (bytes.empty() ? 0u : unsigned(uint8_t(bytes[0])));
  const std::string expected = Parsed(plain);
  if (Parsed(bytes) != expected || Parsed(WithNuls(plain, seed)) != expected) abort();

  const std::string path = folder + "nuls.csv";
  // The same as a file without a mark: judged after its NULs are out (a text that begins
  // with a UTF-16 mark is such a file only when the mark is its first two bytes).
  const bool utf16Mark = plain.size() >= 2 && ((plain[0] == '\xFF' && plain[1] == '\xFE') ||
                                               (plain[0] == '\xFE' && plain[1] == '\xFF'));
  if (!plain.empty() && !utf16Mark && Loaded(path, WithNuls(plain, seed)) != Loaded(path, plain)) abort();
  CheckUnicodeFiles(Widened(plain, CP_ACP), seed, path);
  CheckUnicodeFiles(Widened(plain, CP_UTF8), seed, path);
  unlink(path.c_str());
}

}  // namespace nul_placement
