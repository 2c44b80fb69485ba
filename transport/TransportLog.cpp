#include "transport/TransportLog.h"

#include "foundation/ProgramLog.h"

#include <cctype>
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

// The name that ends right before position `end` (exclusive).
std::string NameBefore(const std::string& text, size_t end) {
  size_t start = end;
  while (start > 0 && IsNameChar(text[start - 1])) --start;
  return text.substr(start, end - start);
}

void MaskFormPairs(std::string& s) {
  for (size_t eq = s.find('='); eq != std::string::npos; eq = s.find('=', eq + 1)) {
    std::string name = NameBefore(s, eq);
    if (name.empty() || !IsSensitiveParamName(name)) continue;
    size_t start = name.size() <= eq ? eq - name.size() : 0;
    if (start > 0 && s[start - 1] != '&' && s[start - 1] != '?' && s[start - 1] != '\n') continue;
    size_t end = s.find_first_of("&\r\n", eq + 1);
    if (end == std::string::npos) end = s.size();
    s.replace(eq + 1, end - eq - 1, "***");
  }
}

void MaskXmlElements(std::string& s) {
  for (size_t lt = s.find('<'); lt != std::string::npos; lt = s.find('<', lt + 1)) {
    size_t gt = s.find('>', lt);
    if (gt == std::string::npos) break;
    std::string name = s.substr(lt + 1, gt - lt - 1);
    if (name.empty() || name[0] == '/' || !IsSensitiveParamName(name)) continue;
    std::string close = "</" + name + ">";
    size_t end = s.find(close, gt + 1);
    if (end == std::string::npos) continue;
    s.replace(gt + 1, end - gt - 1, "***");
  }
}

void MaskJsonMembers(std::string& s) {
  for (size_t q = s.find("\":"); q != std::string::npos; q = s.find("\":", q + 1)) {
    std::string name = NameBefore(s, q);
    if (name.empty() || !IsSensitiveParamName(name)) continue;
    size_t v = s.find_first_not_of(" \t", q + 2);
    if (v == std::string::npos) break;
    size_t end;
    if (s[v] == '"' || (s[v] == '\\' && v + 1 < s.size() && s[v + 1] == '"')) {
      bool escaped = s[v] == '\\';
      size_t open = v + (escaped ? 2 : 1);
      end = s.find(escaped ? "\\\"" : "\"", open);
      if (end == std::string::npos) break;
      s.replace(open, end - open, "***");
    } else {
      end = s.find_first_of(",}", v);
      if (end == std::string::npos) end = s.size();
      s.replace(v, end - v, "\"***\"");
    }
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
  MaskFormPairs(s);
  MaskXmlElements(s);
  MaskJsonMembers(s);
  return CString(s);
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
