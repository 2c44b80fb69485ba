#include "platform/base/AtlRegExp.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

namespace {

// ---- reading a pattern ------------------------------------------------------------------

// Groups and negations nest no deeper than this (PCRE2 itself stops at 250 levels, and each
// level here is one call deeper on the stack).
constexpr int kRegExpMaxNesting = 200;

// Reads a pattern in ATL's syntax and writes the PCRE2 pattern that matches the same: every
// literal escaped, "( )" as "(?:...)", "{ }" as a capture, "^" as \G (the start offset is
// where the caller's search begins), "$" as \z, "!X" as (?!X), the abbreviations as classes
// and groups. The reader's recursion follows the nesting of the pattern, which is bounded.
template <typename RECHAR>
class RegExpPatternReader {
 public:
  explicit RegExpPatternReader(const RECHAR* pattern) : m_p(pattern), m_end(pattern) {
    while (*m_end) ++m_end;
  }

  REParseError Read(std::string& out) {
    bool nullable = false;
    REParseError err = ReadAlternatives(out, nullable, 0);
    if (err == REPARSE_ERROR_OK && m_p != m_end) err = REPARSE_ERROR_UNEXPECTED;  // a stray ")" or "}"
    return err;
  }
  int Groups() const { return static_cast<int>(m_groupNullable.size()); }

 private:
  using Unit = std::make_unsigned_t<RECHAR>;

  bool AtEnd() const { return m_p == m_end; }
  unsigned Peek() const { return static_cast<Unit>(*m_p); }
  static bool IsRepeat(unsigned c) { return c == '*' || c == '+' || c == '?'; }

  REParseError ReadAlternatives(std::string& out, bool& nullable, int depth) {
    REParseError err = ReadSequence(out, nullable, depth);
    while (err == REPARSE_ERROR_OK && !AtEnd() && Peek() == '|') {
      ++m_p;
      out += '|';
      bool next = false;
      err = ReadSequence(out, next, depth);
      nullable = nullable || next;
    }
    return err;
  }

  REParseError ReadSequence(std::string& out, bool& nullable, int depth) {
    nullable = true;
    while (!AtEnd() && Peek() != '|' && Peek() != ')' && Peek() != '}') {
      bool element = false;
      REParseError err = ReadElement(out, element, depth);
      if (err != REPARSE_ERROR_OK) return err;
      nullable = nullable && element;
    }
    return REPARSE_ERROR_OK;
  }

  // "!" elements, or an atom with at most one repeat.
  REParseError ReadElement(std::string& out, bool& nullable, int depth) {
    if (Peek() == '!') {
      if (depth >= kRegExpMaxNesting) return REPARSE_ERROR_UNEXPECTED;
      ++m_p;
      if (AtEnd() || Peek() == '|' || Peek() == ')' || Peek() == '}') return REPARSE_ERROR_UNEXPECTED;
      std::string inner;
      bool innerNullable = false;
      REParseError err = ReadElement(inner, innerNullable, depth + 1);
      if (err != REPARSE_ERROR_OK) return err;
      out += "(?!" + inner + ")";
      nullable = true;
      return REPARSE_ERROR_OK;
    }
    if (IsRepeat(Peek())) return REPARSE_ERROR_UNEXPECTED;  // nothing to repeat
    std::string atom;
    bool zeroWidth = false;
    REParseError err = ReadAtom(atom, nullable, zeroWidth, depth);
    if (err != REPARSE_ERROR_OK) return err;
    if (AtEnd() || !IsRepeat(Peek())) {
      out += atom;
      return REPARSE_ERROR_OK;
    }
    const unsigned repeat = Peek();
    ++m_p;
    if (repeat != '?' && nullable) return REPARSE_ERROR_EMPTY_REPEATOP;
    // PCRE2 repeats no assertion: the zero-width atoms repeat as a group.
    out += zeroWidth ? "(?:" + atom + ")" : atom;
    out += static_cast<char>(repeat);
    if (!AtEnd() && Peek() == '?') {
      ++m_p;
      out += '?';
    }
    if (!AtEnd() && IsRepeat(Peek())) return REPARSE_ERROR_UNEXPECTED;  // "a*+", "a**", "a*??"
    if (repeat != '+') nullable = true;
    return REPARSE_ERROR_OK;
  }

  REParseError ReadAtom(std::string& out, bool& nullable, bool& zeroWidth, int depth) {
    const unsigned c = Peek();
    ++m_p;
    nullable = false;
    zeroWidth = false;
    switch (c) {
      case '(':
      case '{': {
        if (depth >= kRegExpMaxNesting) return REPARSE_ERROR_UNEXPECTED;
        const size_t group = m_groupNullable.size();
        if (c == '{') m_groupNullable.push_back(1);  // open: a reference to it may be empty
        std::string inner;
        REParseError err = ReadAlternatives(inner, nullable, depth + 1);
        if (err != REPARSE_ERROR_OK) return err;
        const unsigned close = c == '(' ? ')' : '}';
        if (AtEnd() || Peek() != close)
          return c == '(' ? REPARSE_ERROR_PAREN_EXPECTED : REPARSE_ERROR_BRACE_EXPECTED;
        ++m_p;
        if (c == '{') m_groupNullable[group] = nullable ? 1 : 0;
        out += (c == '(' ? "(?:" : "(") + inner + ")";
        return REPARSE_ERROR_OK;
      }
      case '[':
        return ReadClass(out);
      case '.':
        out += '.';  // DOTALL: line breaks too
        return REPARSE_ERROR_OK;
      case '^':
      case '$':
        out += c == '^' ? "\\G" : "\\z";
        nullable = true;
        zeroWidth = true;
        return REPARSE_ERROR_OK;
      case '\\':
        return ReadEscape(out, nullable);
      default:
        AppendLiteral(out, c);
        return REPARSE_ERROR_OK;
    }
  }

  REParseError ReadEscape(std::string& out, bool& nullable) {
    if (AtEnd()) return REPARSE_ERROR_UNEXPECTED;
    const unsigned c = Peek();
    ++m_p;
    switch (c) {
      case 'a': out += "[a-zA-Z0-9]"; return REPARSE_ERROR_OK;
      case 'b': out += "[\\x{20}\\x{9}]"; return REPARSE_ERROR_OK;
      case 'c': out += "[a-zA-Z]"; return REPARSE_ERROR_OK;
      case 'd': out += "[0-9]"; return REPARSE_ERROR_OK;
      case 'h': out += "[0-9a-fA-F]"; return REPARSE_ERROR_OK;
      case 'n': out += "(?:\\x{d}\\x{a}|\\x{d}|\\x{a})"; return REPARSE_ERROR_OK;
      case 'q': out += "(?:\\x{22}[^\\x{22}]*\\x{22}|\\x{27}[^\\x{27}]*\\x{27})"; return REPARSE_ERROR_OK;
      case 'w': out += "(?:[a-zA-Z]+)"; return REPARSE_ERROR_OK;
      case 'z': out += "(?:[0-9]+)"; return REPARSE_ERROR_OK;
      default: break;
    }
    if (c >= '0' && c <= '9') {
      const size_t group = c - '0';
      if (group >= m_groupNullable.size()) return REPARSE_ERROR_INVALID_GROUP;
      out += "\\g{" + std::to_string(group + 1) + "}";
      nullable = m_groupNullable[group] != 0;
      return REPARSE_ERROR_OK;
    }
    AppendLiteral(out, c);
    return REPARSE_ERROR_OK;
  }

  // After "[": members and ranges up to "]".
  REParseError ReadClass(std::string& out) {
    out += '[';
    if (!AtEnd() && Peek() == '^') {
      ++m_p;
      out += '^';
    }
    if (!AtEnd() && Peek() == ']') return REPARSE_ERROR_EMPTY_RANGE;
    while (true) {
      if (AtEnd()) return REPARSE_ERROR_BRACKET_EXPECTED;
      if (Peek() == ']') break;
      unsigned first = 0;
      if (!ReadClassUnit(first)) return REPARSE_ERROR_BRACKET_EXPECTED;
      AppendLiteral(out, first);
      // "-" between two members makes a range; first or last in the class it is itself.
      if (m_end - m_p >= 2 && Peek() == '-' && static_cast<Unit>(m_p[1]) != ']') {
        ++m_p;
        unsigned last = 0;
        if (!ReadClassUnit(last)) return REPARSE_ERROR_BRACKET_EXPECTED;
        if (last < first) return REPARSE_ERROR_INVALID_RANGE;
        out += '-';
        AppendLiteral(out, last);
      }
    }
    ++m_p;
    out += ']';
    return REPARSE_ERROR_OK;
  }

  bool ReadClassUnit(unsigned& unit) {
    if (Peek() == '\\') {
      ++m_p;
      if (AtEnd()) return false;
    }
    unit = Peek();
    ++m_p;
    return true;
  }

  static void AppendLiteral(std::string& out, unsigned c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      out += static_cast<char>(c);
      return;
    }
    static const char kHex[] = "0123456789abcdef";
    char digits[8];
    int n = 0;
    do {
      digits[n++] = kHex[c & 0xF];
      c >>= 4;
    } while (c);
    out += "\\x{";
    while (n) out += digits[--n];
    out += '}';
  }

  const RECHAR* m_p;
  const RECHAR* m_end;
  // Per captured group in order: 1 while it is open or when it may match the empty text.
  std::vector<char> m_groupNullable;
};

// The text a pattern stands for when it is nothing but literal characters (escaped or not):
// such a pattern never needs PCRE2, however long it is.
template <typename RECHAR>
bool LiteralOfPattern(const RECHAR* p, std::basic_string<RECHAR>& literal) {
  static const std::string kSpecial = ".[](){}*+?|^$!";
  static const std::string kEscapeClasses = "abcdhnqwz0123456789";
  literal.clear();
  for (; *p; ++p) {
    const auto unit = static_cast<std::make_unsigned_t<RECHAR>>(*p);
    if (unit == '\\') {
      const auto next = static_cast<std::make_unsigned_t<RECHAR>>(p[1]);
      if (!next || (next < 128 && kEscapeClasses.find(static_cast<char>(next)) != std::string::npos)) return false;
      literal += *++p;
      continue;
    }
    if (unit < 128 && kSpecial.find(static_cast<char>(unit)) != std::string::npos) return false;
    literal += *p;
  }
  return true;
}

// ATL's case folding: A-Z and a-z only.
template <typename RECHAR>
RECHAR FoldAsciiCase(RECHAR c) {
  return c >= 'A' && c <= 'Z' ? static_cast<RECHAR>(c - 'A' + 'a') : c;
}

// ---- PCRE2, one set of calls per code-unit width ------------------------------------------

// Bounds on one search. The match limit stops exponential backtracking within a fraction of
// a second; the depth and heap limits bound the interpreter, which runs where the JIT cannot;
// the JIT's stack (reserved, used as needed) lets a repeated group run over about two million
// characters before the search gives up.
constexpr uint32_t kRegExpMatchLimit = 10000000;
constexpr uint32_t kRegExpDepthLimit = 100000;
constexpr uint32_t kRegExpHeapLimitKiB = 64 * 1024;
constexpr size_t kRegExpJitStackStart = 32 * 1024;
constexpr size_t kRegExpJitStackMax = 64 * 1024 * 1024;

struct RegExpPcre8 {
  using Code = pcre2_code_8;
  using Data = pcre2_match_data_8;
  using Context = pcre2_match_context_8;
  using Stack = pcre2_jit_stack_8;
  using Sptr = PCRE2_SPTR8;
  static Code* Compile(const std::string& p, uint32_t options, int* err, PCRE2_SIZE* at) {
    return pcre2_compile_8(reinterpret_cast<Sptr>(p.data()), p.size(), options, err, at, nullptr);
  }
  static void Jit(Code* code) { pcre2_jit_compile_8(code, PCRE2_JIT_COMPLETE); }
  static void FreeCode(Code* code) { pcre2_code_free_8(code); }
  static Data* NewData(uint32_t pairs) { return pcre2_match_data_create_8(pairs, nullptr); }
  static void FreeData(Data* data) { pcre2_match_data_free_8(data); }
  static PCRE2_SIZE* Ovector(Data* data) { return pcre2_get_ovector_pointer_8(data); }
  static Stack* NewStack() { return pcre2_jit_stack_create_8(kRegExpJitStackStart, kRegExpJitStackMax, nullptr); }
  static void FreeStack(Stack* stack) { pcre2_jit_stack_free_8(stack); }
  static Context* NewContext(Stack* (*stackOfThread)(void*)) {
    Context* c = pcre2_match_context_create_8(nullptr);
    if (!c) return nullptr;
    pcre2_set_match_limit_8(c, kRegExpMatchLimit);
    pcre2_set_depth_limit_8(c, kRegExpDepthLimit);
    pcre2_set_heap_limit_8(c, kRegExpHeapLimitKiB);
    pcre2_jit_stack_assign_8(c, stackOfThread, nullptr);
    return c;
  }
  static int Run(const Code* code, const char* text, size_t length, Data* data, Context* context) {
    return pcre2_match_8(code, reinterpret_cast<Sptr>(text), length, 0, 0, data, context);
  }
};

struct RegExpPcre16 {
  using Code = pcre2_code_16;
  using Data = pcre2_match_data_16;
  using Context = pcre2_match_context_16;
  using Stack = pcre2_jit_stack_16;
  using Sptr = PCRE2_SPTR16;
  static Code* Compile(const std::string& p, uint32_t options, int* err, PCRE2_SIZE* at) {
    const std::u16string wide(p.begin(), p.end());  // the translation is ASCII
    return pcre2_compile_16(reinterpret_cast<Sptr>(wide.data()), wide.size(), options, err, at, nullptr);
  }
  static void Jit(Code* code) { pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE); }
  static void FreeCode(Code* code) { pcre2_code_free_16(code); }
  static Data* NewData(uint32_t pairs) { return pcre2_match_data_create_16(pairs, nullptr); }
  static void FreeData(Data* data) { pcre2_match_data_free_16(data); }
  static PCRE2_SIZE* Ovector(Data* data) { return pcre2_get_ovector_pointer_16(data); }
  static Stack* NewStack() { return pcre2_jit_stack_create_16(kRegExpJitStackStart, kRegExpJitStackMax, nullptr); }
  static void FreeStack(Stack* stack) { pcre2_jit_stack_free_16(stack); }
  static Context* NewContext(Stack* (*stackOfThread)(void*)) {
    Context* c = pcre2_match_context_create_16(nullptr);
    if (!c) return nullptr;
    pcre2_set_match_limit_16(c, kRegExpMatchLimit);
    pcre2_set_depth_limit_16(c, kRegExpDepthLimit);
    pcre2_set_heap_limit_16(c, kRegExpHeapLimitKiB);
    pcre2_jit_stack_assign_16(c, stackOfThread, nullptr);
    return c;
  }
  static int Run(const Code* code, const char16_t* text, size_t length, Data* data, Context* context) {
    return pcre2_match_16(code, reinterpret_cast<Sptr>(text), length, 0, 0, data, context);
  }
};

template <typename RECHAR>
using RegExpPcre = std::conditional_t<std::is_same_v<RECHAR, char>, RegExpPcre8, RegExpPcre16>;

// What each thread keeps for its searches: a match block (PCRE2 keeps the interpreter's
// frames in it between calls) and the JIT's stack, both freed when the thread ends.
template <typename Pcre>
struct RegExpThreadScratch {
  typename Pcre::Data* data = nullptr;
  uint32_t pairs = 0;
  typename Pcre::Stack* stack = nullptr;

  ~RegExpThreadScratch() {
    if (data) Pcre::FreeData(data);
    if (stack) Pcre::FreeStack(stack);
  }
  static RegExpThreadScratch& OfThisThread() {
    thread_local RegExpThreadScratch scratch;
    return scratch;
  }
  // Called by PCRE2 in the searching thread; NULL lets the JIT use its small built-in stack.
  static typename Pcre::Stack* StackOfThisThread(void*) {
    RegExpThreadScratch& s = OfThisThread();
    if (!s.stack) s.stack = Pcre::NewStack();
    return s.stack;
  }
  typename Pcre::Data* DataFor(uint32_t needed) {
    if (data && pairs >= needed) return data;
    if (data) Pcre::FreeData(data);
    data = Pcre::NewData(needed);
    pairs = data ? needed : 0;
    return data;
  }
};

// The limits, shared by every search of the width; made once, never changed, never freed.
template <typename Pcre>
typename Pcre::Context* RegExpSharedContext() {
  static typename Pcre::Context* const context = Pcre::NewContext(&RegExpThreadScratch<Pcre>::StackOfThisThread);
  return context;
}

}  // namespace

template <class CharTraits>
CAtlRegExp<CharTraits>::~CAtlRegExp() {
  Reset();
}

template <class CharTraits>
void CAtlRegExp<CharTraits>::Reset() {
  if (m_pCode) RegExpPcre<RECHAR>::FreeCode(static_cast<typename RegExpPcre<RECHAR>::Code*>(m_pCode));
  m_pCode = nullptr;
  m_nGroups = 0;
  m_bLiteral = false;
  m_literal.clear();
}

template <class CharTraits>
REParseError CAtlRegExp<CharTraits>::Parse(const RECHAR* szRE, BOOL bCaseSensitive) {
  using Pcre = RegExpPcre<RECHAR>;
  Reset();
  if (!szRE) return REPARSE_ERROR_INVALID_INPUT;
  m_bCaseSensitive = bCaseSensitive != FALSE;
  RegExpPatternReader<RECHAR> reader(szRE);
  std::string translated;
  REParseError err = reader.Read(translated);
  if (err != REPARSE_ERROR_OK) return err;
  // Never UTF: GBK bytes and UTF-16 units are matched one unit at a time.
  uint32_t options = PCRE2_DOTALL | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
  if (!bCaseSensitive) options |= PCRE2_CASELESS;
  int code = 0;
  PCRE2_SIZE at = 0;
  typename Pcre::Code* compiled = Pcre::Compile(translated, options, &code, &at);
  if (!compiled) {
    if (code == PCRE2_ERROR_NOMEMORY) return REPARSE_ERROR_OUTOFMEMORY;
    // The pattern was read as valid: what PCRE2 refuses now is its size (the compiled code,
    // the groups, the nesting), never its syntax. A long literal text is searched as text.
    if (!LiteralOfPattern(szRE, m_literal)) return REPARSE_ERROR_TOO_COMPLEX;
    m_bLiteral = true;
    return REPARSE_ERROR_OK;
  }
  Pcre::Jit(compiled);  // where the JIT cannot run, PCRE2 interprets the pattern
  m_pCode = compiled;
  m_nGroups = reader.Groups();
  return REPARSE_ERROR_OK;
}

template <class CharTraits>
BOOL CAtlRegExp<CharTraits>::Match(const RECHAR* szIn, CAtlREMatchContext<CharTraits>* pContext,
                                   const RECHAR** ppszEnd) const {
  if (!szIn) return FALSE;
  const RECHAR* end = szIn;
  while (*end) ++end;
  return Match(szIn, end, pContext, ppszEnd);
}

template <class CharTraits>
BOOL CAtlRegExp<CharTraits>::Match(const RECHAR* szIn, const RECHAR* szLimit, CAtlREMatchContext<CharTraits>* pContext,
                                   const RECHAR** ppszEnd) const {
  using Pcre = RegExpPcre<RECHAR>;
  if (pContext) pContext->m_bLimitReached = false;
  if (!szIn || !szLimit || szLimit < szIn || !pContext) return FALSE;
  if (m_bLiteral) return MatchLiteral(szIn, szLimit, pContext, ppszEnd);
  if (!m_pCode) return FALSE;
  typename Pcre::Context* context = RegExpSharedContext<Pcre>();
  const uint32_t pairs = static_cast<uint32_t>(m_nGroups) + 1;
  typename Pcre::Data* data = RegExpThreadScratch<Pcre>::OfThisThread().DataFor(pairs);
  if (!context || !data) return FALSE;
  // Anything but a match is no match; anything but "no match" (a limit reached, no memory)
  // means the search gave up.
  const int rc = Pcre::Run(static_cast<const typename Pcre::Code*>(m_pCode), szIn, static_cast<size_t>(szLimit - szIn),
                           data, context);
  if (rc < 0) {
    pContext->m_bLimitReached = rc != PCRE2_ERROR_NOMATCH;
    return FALSE;
  }
  const PCRE2_SIZE* ov = Pcre::Ovector(data);
  pContext->m_uNumGroups = static_cast<UINT>(m_nGroups);
  pContext->m_Match = {szIn + ov[0], szIn + ov[1]};
  pContext->m_groups.assign(static_cast<size_t>(m_nGroups), {nullptr, nullptr});
  for (int g = 0; g < m_nGroups && g + 1 < rc; ++g) {
    const PCRE2_SIZE start = ov[2 * (g + 1)];
    const PCRE2_SIZE stop = ov[2 * (g + 1) + 1];
    if (start != PCRE2_UNSET) pContext->m_groups[static_cast<size_t>(g)] = {szIn + start, szIn + stop};
  }
  if (ppszEnd) *ppszEnd = szIn + ov[1];
  return TRUE;
}

template <class CharTraits>
BOOL CAtlRegExp<CharTraits>::MatchLiteral(const RECHAR* szIn, const RECHAR* szLimit,
                                          CAtlREMatchContext<CharTraits>* pContext, const RECHAR** ppszEnd) const {
  const RECHAR* found = szLimit;
  if (m_bCaseSensitive) {
    found = std::search(szIn, szLimit, std::boyer_moore_horspool_searcher(m_literal.begin(), m_literal.end()));
  } else {
    const auto hash = [](RECHAR c) { return std::hash<RECHAR>()(FoldAsciiCase(c)); };
    const auto same = [](RECHAR a, RECHAR b) { return FoldAsciiCase(a) == FoldAsciiCase(b); };
    found = std::search(szIn, szLimit, std::boyer_moore_horspool_searcher(m_literal.begin(), m_literal.end(), hash, same));
  }
  if (found == szLimit && !m_literal.empty()) return FALSE;
  pContext->m_uNumGroups = 0;
  pContext->m_groups.clear();
  pContext->m_Match = {found, found + m_literal.size()};
  if (ppszEnd) *ppszEnd = pContext->m_Match.szEnd;
  return TRUE;
}

template class CAtlRegExp<CAtlRECharTraitsA>;
template class CAtlRegExp<CAtlRECharTraitsW>;
