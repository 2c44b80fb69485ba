// libFuzzer target of the regular-expression class: the input's first byte chooses the width
// and the case sensitivity; the rest, read as bytes or as little-endian UTF-16 units, is the
// pattern up to the first NUL and the text after it. Every search, run as the description
// operations run them (on from the end of each match, one character further after an empty
// one), must stay inside the text, its groups too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/AtlRegExp.h"

namespace {

template <class Traits>
void Search(const std::basic_string<typename Traits::RECHARTYPE>& pattern,
            const std::basic_string<typename Traits::RECHARTYPE>& text, BOOL caseSensitive) {
  CAtlRegExp<Traits> re;
  if (re.Parse(pattern.c_str(), caseSensitive) != REPARSE_ERROR_OK) return;
  CAtlREMatchContext<Traits> context;
  const auto* base = text.data();
  const auto* limit = base + text.size();
  size_t from = 0;
  while (from <= text.size() && re.Match(base + from, limit, &context)) {
    const auto* start = context.m_Match.szStart;
    const auto* end = context.m_Match.szEnd;
    if (start < base + from || end < start || end > limit) abort();
    for (UINT g = 0; g < context.m_uNumGroups; ++g) {
      const typename Traits::RECHARTYPE* gs = nullptr;
      const typename Traits::RECHARTYPE* ge = nullptr;
      context.GetMatch(g, &gs, &ge);
      if (gs && (gs < base || ge < gs || ge > limit)) abort();
    }
    from = static_cast<size_t>(end - base) + (end == start ? 1 : 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const uint8_t mode = data[0];
  const BOOL caseSensitive = (mode & 2) ? FALSE : TRUE;
  if (mode & 1) {
    std::u16string units;
    for (size_t i = 1; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const size_t nul = units.find(u'\0');
    Search<CAtlRECharTraitsW>(units.substr(0, nul), nul == std::u16string::npos ? u"" : units.substr(nul + 1),
                              caseSensitive);
  } else {
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nul = bytes.find('\0');
    Search<CAtlRECharTraitsA>(bytes.substr(0, nul), nul == std::string::npos ? "" : bytes.substr(nul + 1),
                              caseSensitive);
  }
  return 0;
}
