/*
 * Wraps one expat parser and forwards its events, either to the callbacks set by the caller or,
 * for an event without one, to a virtual method of the object. InitParser must succeed before a
 * parse call, since both parse calls return 0 without a native parser. Text arrives whole from
 * memory or in pieces from a file, and the handlers run inside those calls. The static helpers
 * need no parser: they look up attributes in expat's array and convert UTF-8 into new[] buffers.
 */
#include "foundation/XmlParser.h"

#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <random>
#include <vector>

#include "foundation/XmlBuilder.h"
#include "platform/base/CodePage.h"

namespace {

inline XML_Parser Native(void* p) { return static_cast<XML_Parser>(p); }

// expat asks the system for a fresh hash salt for every parser, and a reply is parsed for
// every request; one salt drawn once keeps the parser's hash tables as unpredictable from
// outside without a system call each time.
unsigned long ProcessHashSalt() {
  static const unsigned long salt = [] {
    std::random_device device;
    return (static_cast<unsigned long>(device()) << 32) ^ device();
  }();
  return salt;
}

// Without the cast, a byte such as 0xC4 would be negative where char is signed and would pass as
// ASCII.
bool IsAscii(const char* text, int count) {
  for (int i = 0; i < count; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

}  // namespace

CXmlParser::CXmlParser() = default;

CXmlParser::~CXmlParser() {
  if (m_parser) XML_ParserFree(Native(m_parser));
}

int CXmlParser::InitParser(const char* encoding) {
  // A parser that got its final piece takes no more text, so each further document needs a new
  // call here. The callbacks and the caller's user data live in this object and survive it.
  if (m_parser) XML_ParserFree(Native(m_parser));
  m_parser = XML_ParserCreate(encoding ? encoding : "UTF-8");
  if (!m_parser) return 0;
  XML_SetHashSalt(Native(m_parser), ProcessHashSalt());
  // expat carries the object, not the caller's m_userData; the static handlers cast it back and
  // pass m_userData on themselves.
  XML_SetUserData(Native(m_parser), this);
  XML_SetElementHandler(Native(m_parser), OnStart, OnEnd);
  XML_SetCharacterDataHandler(Native(m_parser), OnData);
  return 1;
}

void CXmlParser::OnStart(void* self, const char* name, const char** atts) {
  auto* p = static_cast<CXmlParser*>(self);
  if (!name) return;
  if (p->m_onStart) p->m_onStart(p->m_userData, name, atts);
  else p->StartSection(name, atts);
}

void CXmlParser::OnEnd(void* self, const char* name) {
  auto* p = static_cast<CXmlParser*>(self);
  if (!name) return;
  if (p->m_onEnd) p->m_onEnd(p->m_userData, name);
  else p->EndSection(name);
}

// expat may split one run of text over several calls, and the text has no NUL at its end, so
// receivers must go by length and join the pieces.
void CXmlParser::OnData(void* self, const char* text, int length) {
  auto* p = static_cast<CXmlParser*>(self);
  if (!text) return;
  if (p->m_onData) p->m_onData(p->m_userData, text, length);
  else p->DataSection(text, length);
}

int CXmlParser::ParseBuff(const char* text, int length) {
  if (!m_parser || length < 0) return 0;
  return XML_Parse(Native(m_parser), text, length, 1) == XML_STATUS_OK ? 1 : 0;
}

int CXmlParser::ParseFile(const char* path, long offset, long length) {
  if (!m_parser || !path) return 0;
  FILE* f = fopen(xmltree::SystemPath(path).c_str(), "rb");
  if (!f) return 0;
  int ok = 0;
  do {
    if (fseek(f, 0, SEEK_END) != 0) break;
    long size = ftell(f);
    if (length == -1) length = size;
    // An offset at the end is refused too, so an empty file fails here.
    if (offset < 0 || offset >= size || length < 0) break;
    // With a size of 3000, offset 1000 and length -1, length becomes 3000 and is cut to 2000, read
    // as 1024 and then 976 bytes.
    if (length > size - offset) length = size - offset;
    if (fseek(f, offset, SEEK_SET) != 0) break;
    char piece[1024];
    bool failed = false;
    while (length > 0) {
      size_t want = length < 1024 ? size_t(length) : 1024;
      if (fread(piece, 1, want, f) != want) {
        failed = true;
        break;
      }
      // Must come before the parse call, where length == 0 marks the final piece.
      length -= long(want);
      if (XML_Parse(Native(m_parser), piece, int(want), length == 0) != XML_STATUS_OK) {
        failed = true;
        break;
      }
    }
    ok = failed ? 0 : 1;
  } while (false);
  fclose(f);
  return ok;
}

void CXmlParser::StopParser() {
  if (m_parser) XML_StopParser(Native(m_parser), XML_FALSE);
}

// A parse that failed for want of a parser or a readable file leaves no expat error, so 0 here
// does not prove success.
int CXmlParser::GetErrorCode() const {
  return m_parser ? int(XML_GetErrorCode(Native(m_parser))) : 0;
}

const char* CXmlParser::GetErrorString(int code) const {
  if (code == -1) code = GetErrorCode();
  const char* s = XML_ErrorString(XML_Error(code));
  return s ? s : "";
}

long CXmlParser::GetCurrentLine() const {
  return m_parser ? long(XML_GetCurrentLineNumber(Native(m_parser))) : 0;
}

long CXmlParser::GetCurrentCol() const {
  return m_parser ? long(XML_GetCurrentColumnNumber(Native(m_parser))) : 0;
}

long CXmlParser::GetCurrentByteIndex() const {
  return m_parser ? long(XML_GetCurrentByteIndex(Native(m_parser))) : 0;
}

int CXmlParser::GetCurrentByteCount() const {
  return m_parser ? XML_GetCurrentByteCount(Native(m_parser)) : 0;
}

// A count of 0 or less means up to the NUL; a positive count copies exactly that many bytes, so
// the text then needs no terminator.
char* CXmlParser::AttachStr(const char* text, int count) {
  if (!text) return nullptr;
  size_t n = count > 0 ? size_t(count) : strlen(text);
  char* copy = new (std::nothrow) char[n + 1];
  if (!copy) return nullptr;
  memcpy(copy, text, n);
  copy[n] = 0;
  return copy;
}

void CXmlParser::FreeStr(char*& text) {
  delete[] text;
  text = nullptr;
}

// The array alternates names and values and ends with NULL. The first match wins, ignoring ASCII
// case, and the result points into the caller's array, so it must be copied to outlive the
// callback.
const char* CXmlParser::ReferAttsString(const char** atts, const char* name) {
  if (!atts || !name) return nullptr;
  for (int i = 0; atts[i]; i += 2)
    if (xmltree::AsciiCompareNoCase(atts[i], name) == 0) return atts[i + 1];
  return nullptr;
}

// An empty value gives NULL, just like a missing attribute; the wide variant returns an empty
// string for it.
char* CXmlParser::CloneAttsStringA(const char** atts, const char* name) {
  const char* value = ReferAttsString(atts, name);
  return (value && *value) ? AttachStr(value) : nullptr;
}

WCHAR* CXmlParser::CloneAttsStringW(const char** atts, const char* name) {
  const char* value = ReferAttsString(atts, name);
  if (!value) return nullptr;
  // The length -1 makes n count the terminating NUL, so the buffer needs no extra unit.
  int n = MultiByteToWideChar(CP_ACP, 0, value, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  WCHAR* wide = new (std::nothrow) WCHAR[size_t(n)];
  if (!wide) return nullptr;
  if (MultiByteToWideChar(CP_ACP, 0, value, -1, wide, n) <= 0) {
    delete[] wide;
    return nullptr;
  }
  return wide;
}

long CXmlParser::GetAttsLong(const char** atts, const char* name) {
  const char* value = ReferAttsString(atts, name);
  return value ? strtol(value, nullptr, 10) : 0;
}

char* CXmlParser::Utf8ToMultiByte(const char* text, int count) {
  if (!text) return nullptr;
  if (count < 0) count = int(strlen(text));
  // Plain ASCII is the same bytes in both code pages: the common case in replies.
  if (count == 0) return AttachStr("");
  if (IsAscii(text, count)) return AttachStr(text, count);
  // No piece of UTF-8 gives more bytes in GBK than it has (a character outside the BMP
  // gives "??" for its 4 bytes, an ill-formed piece one '?'), so the result fits in count
  // bytes. The text converts in slices cut where the converter ends a piece, so a slice
  // converts exactly as within the whole, through a buffer on the stack: a long value
  // costs its result and no more.
  char* result = new (std::nothrow) char[size_t(count) + 1];
  if (!result) return nullptr;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  WCHAR wide[512];
  size_t at = 0, written = 0, total = size_t(count);
  // A slice grows only while it is under 508 bytes, so a last piece of 4 bytes ends it at 511 at
  // most. UTF-8 never yields more UTF-16 units than it has bytes, so 512 units suffice.
  while (at < total) {
    size_t end = at;
    while (end < total && end - at < std::size(wide) - 4) end += Utf8UnitLength(bytes + end, total - end);
    int units = MultiByteToWideChar(CP_UTF8, 0, text + at, int(end - at), wide, int(std::size(wide)));
    int n = units > 0 ? WideCharToMultiByte(CP_ACP, 0, wide, units, result + written, int(total - written), nullptr,
                                            nullptr)
                      : 0;
    // A slice that fails to convert adds nothing, and the loop goes on with the next.
    written += size_t(n > 0 ? n : 0);
    at = end;
  }
  result[written] = 0;
  return result;
}

WCHAR* CXmlParser::Utf8ToWideChar(const char* text, int count) {
  if (!text) return nullptr;
  if (count < 0) count = int(strlen(text));
  WCHAR* wide = new (std::nothrow) WCHAR[size_t(count) + 1];
  if (!wide) return nullptr;
  // A count of 0 skips the call, which rejects an empty input. A failed conversion returns an
  // empty string; NULL means no text or no memory.
  int units = count ? MultiByteToWideChar(CP_UTF8, 0, text, count, wide, count) : 0;
  wide[units > 0 ? units : 0] = 0;
  return wide;
}
