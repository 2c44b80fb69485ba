#include "transport/TransportLog.h"

#include "foundation/ProgramLog.h"

#include <cctype>
#include <cstring>
#include <strings.h>
#include <mutex>

namespace {

std::mutex gSinkMutex;
TransportLogSink gSink;

TransportLogSink CurrentSink() {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  return gSink;
}

bool IsNameChar(char c) {
  return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

bool MatchAt(const std::string& s, size_t at, const char* token) {
  size_t n = strlen(token);
  return at + n <= s.size() && strncasecmp(s.c_str() + at, token, n) == 0;
}

// The quotes a value can come in: plain, backslash-escaped (JSON inside a JSON string),
// entity-escaped (JSON inside XML text) and percent-encoded (JSON inside a form field).
const char* const kQuotes[] = {"\\\"", "\"", "&quot;", "%5C%22", "%22"};
const char* const kSeparators[] = {":", "=", "%3A", "%3D"};

const char* QuoteAt(const std::string& s, size_t at) {
  for (const char* q : kQuotes)
    if (MatchAt(s, at, q)) return q;
  return nullptr;
}

bool IsHex(char c) { return isxdigit(static_cast<unsigned char>(c)) != 0; }

// The end of a quoted value opened by `quote` at `from`: its closing quote, or the end of
// the text when the text was cut before it.
size_t QuotedValueEnd(const std::string& s, size_t from, const char* quote) {
  for (size_t at = from; at < s.size(); ++at) {
    if (strcmp(quote, "\"") == 0 && s[at] == '\\') {
      ++at;  // an escaped character inside the value
      continue;
    }
    if (MatchAt(s, at, quote)) return at;
  }
  return s.size();
}

// name, its closing quote (if any), a separator, spaces and then the value: in forms and
// fragments (name=value), JSON members in any of the quote forms above, and attributes.
// Each value of a sensitive name becomes "***" up to its end, or the end of the text.
void MaskNamedValues(std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '%' && i + 2 < s.size() && IsHex(s[i + 1]) && IsHex(s[i + 2])) {
      i += 3;  // an encoded byte is never part of a name
      continue;
    }
    if (!IsNameChar(s[i])) {
      ++i;
      continue;
    }
    size_t nameStart = i;
    while (i < s.size() && IsNameChar(s[i]) && s[i] != '%') ++i;
    if (!IsSensitiveParamName(s.substr(nameStart, i - nameStart))) continue;
    size_t p = i;
    if (const char* q = QuoteAt(s, p)) p += strlen(q);
    const char* separator = nullptr;
    for (const char* sep : kSeparators)
      if (MatchAt(s, p, sep)) separator = sep;
    if (!separator) continue;
    p += strlen(separator);
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
    size_t valueStart = p, valueEnd;
    std::string replacement = "***";
    if (const char* q = QuoteAt(s, p)) {
      valueStart = p + strlen(q);
      valueEnd = QuotedValueEnd(s, valueStart, q);
    } else {
      // Inside a percent-encoded text the next encoded byte ends the value too.
      valueEnd = s.find_first_of(separator[0] == '%' ? "&,}<\"' \t\r\n%" : "&,}<\"' \t\r\n", p);
      if (valueEnd == std::string::npos) valueEnd = s.size();
      if (separator[0] == ':') replacement = "\"***\"";  // a JSON number or word
    }
    s.replace(valueStart, valueEnd - valueStart, replacement);
    i = valueStart + replacement.size();
  }
}

// <name attributes>value</name>; a reply cut inside the value is masked to the next tag or
// the end of the text.
void MaskXmlElements(std::string& s) {
  for (size_t lt = s.find('<'); lt != std::string::npos; lt = s.find('<', lt + 1)) {
    size_t nameEnd = lt + 1;
    while (nameEnd < s.size() && IsNameChar(s[nameEnd])) ++nameEnd;
    std::string name = s.substr(lt + 1, nameEnd - lt - 1);
    if (name.empty() || !IsSensitiveParamName(name)) continue;
    size_t gt = s.find('>', nameEnd);
    if (gt == std::string::npos) break;
    if (s[gt - 1] == '/') continue;  // an empty element
    size_t end = s.find("</" + name, gt + 1);
    if (end == std::string::npos) end = s.find('<', gt + 1);
    if (end == std::string::npos) end = s.size();
    s.replace(gt + 1, end - gt - 1, "***");
  }
}

// Content-Disposition: form-data; name="session"\r\n\r\nVALUE\r\n
void MaskMultipartFields(std::string& s) {
  const std::string marker = "name=\"";
  for (size_t p = s.find(marker); p != std::string::npos; p = s.find(marker, p + 1)) {
    size_t nameStart = p + marker.size();
    size_t nameEnd = s.find('"', nameStart);
    if (nameEnd == std::string::npos) break;
    if (!IsSensitiveParamName(s.substr(nameStart, nameEnd - nameStart))) continue;
    size_t body = s.find("\r\n\r\n", nameEnd);
    if (body == std::string::npos) break;
    body += 4;
    size_t end = s.find("\r\n", body);
    if (end == std::string::npos) end = s.size();
    s.replace(body, end - body, "***");
  }
}

}  // namespace

bool IsSensitiveParamName(const std::string& name) {
  std::string n = Lower(name);
  return n == "session" || n == "sign" || n == "random_num" || n == "sessionkey" ||
         n == "session_key" || n == "top_session" || n.find("token") != std::string::npos ||
         n.find("secret") != std::string::npos;
}

CString MaskSecrets(const CString& text) {
  std::string s = text.str();
  MaskMultipartFields(s);
  MaskXmlElements(s);
  MaskNamedValues(s);
  return CString(s);
}

CString CapReplyText(const char* text, int length) {
  if (!text || length <= 0) return CString();
  if (length <= kLoggedReplyLimit) return CString(text, length);
  int cut = kLoggedReplyLimit;
  // Replies and bodies are UTF-8: back up over continuation bytes so no character is split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  CString capped(text, cut);
  CString note;
  note.Format("...(%d bytes in all)", length);
  return capped + note;
}

void SetTransportLogSink(const TransportLogSink& sink) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  gSink = sink;
}

void TransportLogError(const CString& text) {
  TransportLogSink sink = CurrentSink();
  if (sink.write)
    sink.write(300, MaskSecrets(text));
  else
    CProgramLog::ErrorText(MaskSecrets(text));
}

void TransportLogInfo(const CString& text) {
  if (!TransportLogInfoEnabled()) return;
  TransportLogSink sink = CurrentSink();
  if (sink.write)
    sink.write(600, MaskSecrets(text));
  else
    CProgramLog::InfoText(MaskSecrets(text));
}

bool TransportLogInfoEnabled() {
  TransportLogSink sink = CurrentSink();
  if (sink.write) return sink.infoEnabled ? sink.infoEnabled() : false;
  return CProgramLog::IsInfoEnabled();
}
