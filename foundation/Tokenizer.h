// CStringParser splits one line into fields the way a command line is split: a separator
// ends a field, a quote protects separators, an optional escape character works like the
// backslash before a quote. GBK double-byte characters are stepped over whole, so a trail
// byte equal to the separator or the quote (0x7C '|' is a valid trail byte) never splits one.
// CQueryParamMap is the sorted name-to-value map of a request body split at '&'.
#pragma once

#include <map>
#include <string>

#include "platform/base/WinTypes.h"

struct CStringParserFormat {
  char separator;       // 0: the whole text is one field
  char quote;           // 0: no quoting
  char escape;          // 0: no escape character
  char collapse;        // nonzero: a run of separators counts as one
  char noTrailingEmpty; // nonzero: a separator at the very end opens no empty field
  char keepQuotes;      // nonzero: quotes that open or close a stretch are kept

  CStringParserFormat& Init(char sep, char quoteChar, char escapeChar, int collapseRuns,
                            int dropTrailingEmpty, int keep) {
    separator = sep;
    quote = quoteChar;
    escape = escapeChar;
    collapse = char(collapseRuns ? 1 : 0);
    noTrailingEmpty = char(dropTrailingEmpty ? 1 : 0);
    keepQuotes = char(keep ? 1 : 0);
    return *this;
  }
};

// The three standard records every module of the program uses.
extern const CStringParserFormat g_spaceFormat;      // ' ', '"', collapse, no trailing empty
extern const CStringParserFormat g_semicolonFormat;  // ';', '"', no trailing empty
extern const CStringParserFormat g_tabFormat;        // '\t', '"', no trailing empty

class CStringParser {
public:
  CStringParser() = default;
  CStringParser(const CStringParser&) = delete;
  CStringParser& operator=(const CStringParser&) = delete;
  virtual ~CStringParser() { Clear(); }

  void Clear();
  // Splits the text; the number of fields, 0 for an absent or empty text or without memory
  // (then the last error is ERROR_OUTOFMEMORY). One allocation whatever the field count.
  int Parse(const char* text, const CStringParserFormat& format);
  int GetCount() const { return m_count; }
  // Field i (0 <= i < count), valid until the next Parse or Clear; the index equal to the
  // count gives NULL.
  const char* GetField(int index) const { return m_fields ? m_fields[index] : nullptr; }

private:
  void* m_block = nullptr;
  char** m_fields = nullptr;
  int m_count = 0;
};

class CQueryParamMap {
public:
  using Map = std::map<std::string, std::string>;

  // Adds the pairs of a form body (nothing decoded; a field without a name or without '='
  // is skipped; a name already present keeps its first value). Returns the number of fields.
  int SplitPairs(const char* body);

  std::string GetValue(const std::string& name) const;
  std::string GetNameAt(int index) const;
  std::string GetValueAt(int index) const;
  int GetCount() const { return int(m_pairs.size()); }

  Map& Pairs() { return m_pairs; }
  const Map& Pairs() const { return m_pairs; }

private:
  Map m_pairs;
};
