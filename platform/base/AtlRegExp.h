// CAtlRegExp: ATL's regular-expression class, for 8-bit text taken byte by byte
// (CAtlRECharTraitsA: GBK text is matched as its bytes, so "." is one byte and a Chinese
// character of a pattern is its two bytes in sequence) and for UTF-16 text (CAtlRECharTraitsW:
// one code unit at a time). Matching runs on PCRE2; the pattern is read here, in ATL's syntax,
// and written out as a PCRE2 pattern, so a pattern is accepted or refused as ATL's parser
// would and PCRE2's own syntax never shows through.
//
// The syntax:
//   .            any character, line breaks included
//   [abc] [a-z]  a character class with ranges; [^...] its negation; "\" inside a class takes
//                the next character literally
//   * + ?        greedy repeats (0 or more, 1 or more, 0 or 1); *? +? ?? the lazy ones
//   |            alternation, the first alternative that lets the whole pattern match wins
//   ( )          grouping without capture
//   { }          a captured group (numbered from 0 in the order of the opening braces);
//                braces never give a repeat count, so "a{2}" is "a" then the group "2"
//   ^ $          the start of the searched text (where Match was asked to start) and its end
//   !X           succeeds where the element X does not match here; consumes nothing
//   \0 - \9      the text the captured group of that number matched
//   \a \b \c \d \h \n \q \w \z
//                [a-zA-Z0-9], a blank or tab, [a-zA-Z], [0-9], [0-9a-fA-F], a line break
//                (CR LF, CR or LF), a text in double or single quotes, [a-zA-Z]+, [0-9]+
//   \ before any other character: that character
// A repeat needs something before it ("*a", "a|+b" and "a*+" are refused) and "*" or "+"
// cannot repeat what may match the empty text ("(a*)*"). Case-insensitive matching folds
// A-Z and a-z only.
//
// A search that would run away (PCRE2's match, depth, heap or stack limits) reports no match
// and says in its match context that it gave up (m_bLimitReached), so a caller can tell "not
// found" from "not searched to the end". A pattern too large for PCRE2 to compile is still
// read when it is one literal text (it is then searched as that text); any other one is
// refused as REPARSE_ERROR_TOO_COMPLEX, never as a syntax error.
// An object parses once and may then be matched from several threads, each with its own
// match context.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

enum REParseError {
  REPARSE_ERROR_OK = 0,           // the pattern was read
  REPARSE_ERROR_OUTOFMEMORY,      // no memory for the compiled pattern
  REPARSE_ERROR_BRACE_EXPECTED,   // a "{" group without its "}"
  REPARSE_ERROR_PAREN_EXPECTED,   // a "(" group without its ")"
  REPARSE_ERROR_BRACKET_EXPECTED, // a "[" class without its "]"
  REPARSE_ERROR_UNEXPECTED,       // a character that cannot stand where it stands
  REPARSE_ERROR_EMPTY_RANGE,      // "[]" or "[^]"
  REPARSE_ERROR_INVALID_GROUP,    // "\n" names a group that was not opened before it
  REPARSE_ERROR_INVALID_RANGE,    // a class range whose end comes before its start
  REPARSE_ERROR_EMPTY_REPEATOP,   // "*" or "+" over something that may match the empty text
  REPARSE_ERROR_INVALID_INPUT,    // no pattern
  REPARSE_ERROR_TOO_COMPLEX,      // a valid pattern larger than the engine can compile
};

class CAtlRECharTraitsA {
 public:
  typedef char RECHARTYPE;
};

class CAtlRECharTraitsW {
 public:
  typedef char16_t RECHARTYPE;
};

// The program is an 8-bit (MBCS) one.
typedef CAtlRECharTraitsA CAtlRECharTraits;

template <class CharTraits = CAtlRECharTraits>
class CAtlRegExp;

// The outcome of one Match: the whole match and each captured group as [start, end) pointers
// into the searched text; a group that took no part in the match has NULL for both.
template <class CharTraits = CAtlRECharTraits>
class CAtlREMatchContext {
 public:
  typedef typename CharTraits::RECHARTYPE RECHAR;

  struct MatchGroup {
    const RECHAR* szStart;
    const RECHAR* szEnd;
  };

  UINT m_uNumGroups = 0;
  MatchGroup m_Match = {nullptr, nullptr};
  // Set by every Match: true when it returned FALSE because the search hit a limit (too
  // complex a pattern for too long a text), not because nothing matched.
  bool m_bLimitReached = false;

  void GetMatch(UINT nIndex, const RECHAR** szStart, const RECHAR** szEnd) const {
    MatchGroup group = {nullptr, nullptr};
    GetMatch(nIndex, &group);
    if (szStart) *szStart = group.szStart;
    if (szEnd) *szEnd = group.szEnd;
  }
  void GetMatch(UINT nIndex, MatchGroup* pGroup) const {
    if (!pGroup) return;
    *pGroup = nIndex < m_groups.size() ? m_groups[nIndex] : MatchGroup{nullptr, nullptr};
  }

 private:
  friend class CAtlRegExp<CharTraits>;
  std::vector<MatchGroup> m_groups;
};

template <class CharTraits>
class CAtlRegExp {
 public:
  typedef typename CharTraits::RECHARTYPE RECHAR;

  CAtlRegExp() = default;
  ~CAtlRegExp();
  CAtlRegExp(const CAtlRegExp&) = delete;
  CAtlRegExp& operator=(const CAtlRegExp&) = delete;

  // Reads a NUL-terminated pattern; a pattern read before is dropped first, also when this
  // one is refused (the object then matches nothing).
  REParseError Parse(const RECHAR* szRE, BOOL bCaseSensitive = TRUE);

  // The leftmost match at or after szIn in the NUL-terminated text that starts there: TRUE
  // with the match in pContext and its end in *ppszEnd. "^" stands for szIn itself, so a
  // caller that searches on from a position passes that position.
  BOOL Match(const RECHAR* szIn, CAtlREMatchContext<CharTraits>* pContext,
             const RECHAR** ppszEnd = nullptr) const;
  // The same over the text [szIn, szLimit), which needs no terminating NUL: a caller that
  // searches a long text again and again spares the search for its end.
  BOOL Match(const RECHAR* szIn, const RECHAR* szLimit, CAtlREMatchContext<CharTraits>* pContext,
             const RECHAR** ppszEnd = nullptr) const;

  // The number of captured ("{ }") groups of the pattern.
  int GetParenCount() const { return m_nGroups; }

 private:
  void Reset();

  BOOL MatchLiteral(const RECHAR* szIn, const RECHAR* szLimit, CAtlREMatchContext<CharTraits>* pContext,
                    const RECHAR** ppszEnd) const;

  void* m_pCode = nullptr;  // the compiled PCRE2 pattern of this width
  int m_nGroups = 0;
  // A literal pattern too large for PCRE2: searched as text (A-Z and a-z folded unless
  // case-sensitive).
  bool m_bLiteral = false;
  bool m_bCaseSensitive = true;
  std::basic_string<RECHAR> m_literal;
};

extern template class CAtlRegExp<CAtlRECharTraitsA>;
extern template class CAtlRegExp<CAtlRECharTraitsW>;
