#include "foundation/Tokenizer.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/base/LastError.h"

#ifndef ERROR_OUTOFMEMORY
#define ERROR_OUTOFMEMORY 14L  // Win32 "not enough storage"; not in the shared list yet
#endif

const CStringParserFormat g_spaceFormat = {' ', '"', 0, 1, 1, 0};
const CStringParserFormat g_semicolonFormat = {';', '"', 0, 0, 1, 0};
const CStringParserFormat g_tabFormat = {'\t', '"', 0, 0, 1, 0};

namespace {

inline bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

// One pass over the text. Without a table it only measures (fields and text bytes); with
// one it writes the fields. Both passes take exactly the same steps.
struct Scanner {
  char** table = nullptr;
  char* out = nullptr;
  int fields = 0;
  size_t bytes = 0;

  void Put(char c) {
    if (out) *out++ = c;
    ++bytes;
  }
  void StartField() {
    if (table) table[fields] = out;
    ++fields;
  }
  void EndField() { Put(0); }

  void Run(const char* text, const CStringParserFormat& f) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (!p || !*p) return;
    const unsigned char sep = static_cast<unsigned char>(f.separator);
    const unsigned char quote = static_cast<unsigned char>(f.quote);
    const unsigned char esc = static_cast<unsigned char>(f.escape);
    bool quoting = false;
    if (quote && *p == quote && p[1]) {
      quoting = true;
      ++p;
    }
    bool lastWasSeparator = false;
    for (;;) {
      if (!*p) {
        if (lastWasSeparator && !f.noTrailingEmpty) {
          StartField();
          EndField();
        }
        break;
      }
      StartField();
      for (;;) {
        int escapes = 0;
        if (esc)
          while (*p == esc) ++escapes, ++p;
        bool copy = true;
        if (quote && *p == quote) {
          if (escapes % 2 == 0) {
            // Two quotes inside quoting: the first is dropped, the second copied below.
            if (quoting && p[1] == quote) ++p;
            else copy = f.keepQuotes != 0;
            quoting = !quoting;
          }
          escapes /= 2;
        }
        for (int i = 0; i < escapes; ++i) Put(char(esc));
        if (!*p) break;
        if (!quoting && sep && *p == sep) {
          ++p;
          if (f.collapse)
            while (*p == sep) ++p;
          lastWasSeparator = true;
          break;
        }
        // A double-byte character is copied whole: its trail byte is never a separator.
        const int width = (IsLead(*p) && IsTrail(p[1])) ? 2 : 1;
        if (copy)
          for (int i = 0; i < width; ++i) Put(char(p[i]));
        p += width;
        lastWasSeparator = false;
      }
      EndField();
    }
  }
};

}  // namespace

void CStringParser::Clear() {
  free(m_block);
  m_block = nullptr;
  m_fields = nullptr;
  m_count = 0;
}

int CStringParser::Parse(const char* text, const CStringParserFormat& format) {
  Clear();
  if (!text || !*text) return 0;
  Scanner measure;
  measure.Run(text, format);
  const size_t entries = size_t(measure.fields) + 1;
  const size_t tableBytes = entries * sizeof(char*);
  m_block = malloc(tableBytes + measure.bytes);
  if (!m_block) {
    SetLastError(ERROR_OUTOFMEMORY);
    return 0;
  }
  Scanner fill;
  fill.table = static_cast<char**>(m_block);
  fill.out = static_cast<char*>(m_block) + tableBytes;
  fill.Run(text, format);
  fill.table[fill.fields] = nullptr;
  m_fields = fill.table;
  m_count = fill.fields;
  return m_count;
}

int CQueryParamMap::SplitPairs(const char* body) {
  CStringParserFormat format;
  format.Init('&', '"', 0, 0, 1, 0);
  CStringParser parser;
  int count = parser.Parse(body, format);
  for (int i = 0; i < count; ++i) {
    const char* field = parser.GetField(i);
    const char* eq = strchr(field, '=');
    if (!eq || eq == field) continue;
    m_pairs.emplace(std::string(field, size_t(eq - field)), std::string(eq + 1));
  }
  return count;
}

std::string CQueryParamMap::GetValue(const std::string& name) const {
  auto it = m_pairs.find(name);
  return it == m_pairs.end() ? std::string() : it->second;
}

std::string CQueryParamMap::GetNameAt(int index) const {
  if (index < 0 || index >= GetCount()) return std::string();
  return std::next(m_pairs.begin(), index)->first;
}

std::string CQueryParamMap::GetValueAt(int index) const {
  if (index < 0 || index >= GetCount()) return std::string();
  return std::next(m_pairs.begin(), index)->second;
}
