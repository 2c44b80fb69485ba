#include "foundation/TextList.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "foundation/Base64.h"
#include "foundation/Md5.h"
#include "foundation/Tokenizer.h"
#include "foundation/XmlBuilder.h"
#include "platform/base/CodePage.h"
#include "platform/base/Com.h"

namespace {

// A decimal number as a count of 10^-9 yuan, read the way atof reads the start of a text
// (leading white space, a sign, digits, a point, digits). Exact, so "4000000.01" stays it.
using Scaled = __int128;
constexpr int kScaleDigits = 9;

Scaled ParseDecimal(const char* text) {
  if (!text) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  Scaled value = 0;
  const Scaled kLimit = Scaled(1) << 100;  // far beyond any price; stops growth only
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value < kLimit) value = value * 10 + (*p - '0');
  int fraction = 0;
  if (*p == '.') {
    for (++p; *p >= '0' && *p <= '9'; ++p)
      if (fraction < kScaleDigits) {
        value = value * 10 + (*p - '0');
        ++fraction;
      }
  }
  for (; fraction < kScaleDigits; ++fraction) value *= 10;
  return negative ? -value : value;
}

// The value in units of 10^-decimals, rounded half away from zero.
long long RoundTo(Scaled value, int decimals) {
  Scaled unit = 1;
  for (int i = decimals; i < kScaleDigits; ++i) unit *= 10;
  Scaled magnitude = value < 0 ? -value : value;
  Scaled rounded = (magnitude + unit / 2) / unit;
  const Scaled kMax = Scaled(LLONG_MAX);
  if (rounded > kMax) rounded = kMax;
  return value < 0 ? -static_cast<long long>(rounded) : static_cast<long long>(rounded);
}

const CStringParserFormat& PropPairFormat() {
  static const CStringParserFormat format = {';', '"', 0, 0, 1, 0};
  return format;
}

const CStringParserFormat& PropKeyFormat() {
  static const CStringParserFormat format = {':', '"', 0, 0, 1, 0};
  return format;
}

// Calls visit(value) for every key:value pair whose key is `key`, in text order, until it
// returns false.
template <class Visit>
void ForEachProp(const char* props, const char* key, Visit visit) {
  if (!props || !key) return;
  CStringParser pairs;
  int count = pairs.Parse(props, PropPairFormat());
  for (int i = 0; i < count; ++i) {
    const char* field = pairs.GetField(i);
    if (!*field) continue;
    CStringParser parts;
    if (parts.Parse(field, PropKeyFormat()) != 2) continue;
    if (strcmp(parts.GetField(0), key) == 0 && !visit(parts.GetField(1))) return;
  }
}

}  // namespace

int SplitString(char separator, const CString& text, CStringArray& out) {
  const std::string& s = text.str();
  size_t pos = 0;
  while (pos < s.size()) {
    size_t found = s.find(separator, pos);
    if (found == std::string::npos) {
      out.Add(CString(s.substr(pos)));
      break;
    }
    out.Add(CString(s.substr(pos, found - pos)));
    pos = found + 1;
  }
  return int(out.GetSize());
}

int SplitToStdList(char separator, const char* text, std::list<std::string>& out) {
  std::string s = text ? text : "";
  size_t pos = 0;
  while (pos < s.size()) {
    size_t found = s.find(separator, pos);
    if (found == std::string::npos) found = s.size();
    if (found > pos) out.push_back(s.substr(pos, found - pos));
    pos = found + 1;
  }
  return int(out.size());
}

namespace {

std::string TrimmedId(const char* id) {
  std::string s = id ? id : "";
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The ids of a comma-separated list, each trimmed of blanks, empty entries left out.
std::vector<std::string> ListIds(const CString& list) {
  std::list<std::string> entries;
  SplitToStdList(',', list, entries);
  std::vector<std::string> ids;
  for (const std::string& entry : entries)
    if (std::string id = TrimmedId(entry.c_str()); !id.empty()) ids.push_back(id);
  return ids;
}

// The list's own form: outer commas when it begins with one (blanks aside) or holds no id.
bool HasOuterCommas(const CString& list) {
  const std::string& s = list.str();
  size_t first = s.find_first_not_of(" \t");
  return first == std::string::npos || s[first] == ',';
}

CString JoinIds(const std::vector<std::string>& ids, bool outerCommas) {
  std::string out;
  for (const std::string& id : ids) out += (out.empty() && !outerCommas ? "" : ",") + id;
  if (outerCommas && !out.empty()) out += ',';
  return CString(out.c_str());
}

}  // namespace

BOOL AddIdToList(CString& list, const char* id) {
  const std::string wanted = TrimmedId(id);
  if (wanted.empty() || wanted.find(',') != std::string::npos) return FALSE;
  std::vector<std::string> ids = ListIds(list);
  for (const std::string& held : ids)
    if (held == wanted) return FALSE;
  ids.push_back(wanted);
  list = JoinIds(ids, HasOuterCommas(list));
  return TRUE;
}

BOOL RemoveIdFromList(CString& list, const char* id) {
  const std::string unwanted = TrimmedId(id);
  std::vector<std::string> ids = ListIds(list);
  const size_t before = ids.size();
  ids.erase(std::remove(ids.begin(), ids.end(), unwanted), ids.end());
  if (unwanted.empty() || ids.size() == before) return FALSE;
  list = JoinIds(ids, HasOuterCommas(list));
  return TRUE;
}

int StringArrayToULongArray(const CStringArray& in, CDWordArray& out) {
  if (in.GetSize() == 0) return 0;
  out.SetSize(in.GetSize());
  for (INT_PTR i = 0; i < in.GetSize(); ++i)
    out[i] = xmltree::ReadUnsigned32(in[i]);  // strtoul of a 32-bit run time
  return int(in.GetSize());
}

int SumCommaList(const CString& text) {
  CStringArray parts;
  SplitString(',', text, parts);
  CDWordArray values;
  StringArrayToULongArray(parts, values);
  DWORD sum = 0;
  for (DWORD v : values) sum += v;
  return int(sum);
}

void RemoveBlankStrings(CStringArray& strings) {
  for (INT_PTR i = strings.GetSize() - 1; i >= 0; --i)
    if (strings[i].str().find_first_not_of(' ') == std::string::npos) strings.RemoveAt(i);
}

int ParseNumIIDArray(const CStringArray& in, CArray<CGoodsNumIID>& out) {
  if (in.GetSize() == 0) return 0;
  out.SetSize(in.GetSize());
  int count = 0;
  for (INT_PTR i = 0; i < in.GetSize(); ++i) {
    if (in[i].IsEmpty()) continue;
    out[i].SetFromString(in[i]);
    ++count;
  }
  return count;
}

CString& JoinNumIIDs(CString& out, const CArray<CGoodsNumIID>& ids) {
  out.Empty();
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
    if (i) out += ',';
    out += ids[i].ToString();
  }
  return out;
}

CString JoinNumIIDs(const CArray<CGoodsNumIID>& ids) {
  CString out;
  return JoinNumIIDs(out, ids);
}

CString MinPositivePrice(const CString& prices) {
  if (prices.IsEmpty()) return CString();
  CStringArray parts;
  if (SplitString(',', prices, parts) == 0) return CString();
  bool found = false;
  Scaled best = 0;
  for (const CString& part : parts) {
    Scaled v = ParseDecimal(part);
    if (v > 0 && (!found || v < best)) {
      best = v;
      found = true;
    }
  }
  long long cents = found ? RoundTo(best, 2) : 0;
  CString out;
  out.Format("%lld.%02lld", cents / 100, cents % 100);
  return out;
}

CString PriceToFen(const char* price) {
  long long fen = RoundTo(ParseDecimal(price), 2);
  CString out;
  out.Format("%lld", fen);
  return out;
}

// Cuts the run of digits after the point to `digits`, and only that: a value may carry a
// unit after its digits ("0.5公斤", "1.256立方米"), which stays whole.
void TruncateDecimals(CString& text, int digits) {
  int dot = text.Find('.');
  if (dot <= 0) return;
  const std::string& s = text.str();
  size_t first = size_t(dot) + 1;
  size_t end = first;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  if (end - first <= size_t(digits)) return;
  text = CString(s.substr(0, first + size_t(digits)) + s.substr(end));
}

bool IsIntegerString(const CString& text) {
  const std::string& s = text.str();
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool IsHexString(const CString& text) {
  const std::string& s = text.str();
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

CString EscapeCsvQuotes(const CString& text) {
  // Byte by byte, as the doubling below goes: CString::Find steps over a lead byte and the
  // byte after it, which may be the quote.
  if (text.str().find('"') == std::string::npos) return text;
  std::string out;
  for (char c : text.str()) {
    out += c;
    if (c == '"') out += '"';
  }
  return CString(out);
}

CString GetPropValue(const char* props, const char* key, int occurrence) {
  CString result;
  int matches = 0;
  ForEachProp(props, key, [&](const char* value) {
    if (matches++ < occurrence) return true;
    result = value;
    return false;
  });
  return result;
}

int GetPropValues(const char* props, const char* key, CStringArray& out) {
  int added = 0;
  ForEachProp(props, key, [&](const char* value) {
    out.Add(CString(value));
    ++added;
    return true;
  });
  return added;
}

CString LookupParallelListValue(const CString& values, const CString& keys, const CString& key) {
  CStringArray keyList;
  SplitString(',', keys, keyList);
  for (INT_PTR i = 0; i < keyList.GetSize(); ++i) {
    if (keyList[i] != key) continue;
    CStringArray valueList;
    SplitString(',', values, valueList);
    return i < valueList.GetSize() ? valueList[i] : CString();
  }
  return CString();
}

CString CreateGuidString() {
  CString out;
  GUID guid;
  if (CoCreateGuid(&guid) == S_OK) {
    out.Format("%08X%04X%04X", guid.Data1, guid.Data2, guid.Data3);
    for (BYTE b : guid.Data4) out.AppendFormat("%02X", b);
    return out;
  }
  srand(unsigned(time(nullptr)));
  out.Format("%08X%08X%08X%08X", unsigned(rand()), unsigned(rand()), unsigned(rand()), unsigned(rand()));
  return out;
}

CString Base64EncodeString(const char* bytes, int count) {
  if (!bytes) return CString();
  if (count < 1) count = int(strlen(bytes));
  if (count == 0) return CString();
  CBase64 coder;
  coder.Encode(reinterpret_cast<const BYTE*>(bytes), unsigned(count));
  return CString(coder.GetEncoded(), int(coder.GetEncodedLength()));
}

CString Base64DecodeString(const char* text) {
  if (!text) return CString();
  CBase64 coder;
  coder.Decode(text);
  const char* decoded = reinterpret_cast<const char*>(coder.GetDecoded());
  return decoded ? CString(decoded) : CString();
}

CString Base64DecodeToBuffer(const char* text) {
  CString out;
  if (!text) return out;
  CBase64 coder;
  coder.Decode(text);
  unsigned n = coder.GetDecodedLength();
  std::string& bytes = out.str();
  bytes.assign(n + 1, '\0');
  if (n) memcpy(bytes.data(), coder.GetDecoded(), n);
  return out;
}

CString GetMD5String(const char* text) {
  char* hex = MD5String(text ? text : "", 1);
  CString out(hex);
  delete[] hex;
  return out;
}

CString GetFileMD5String(const char* path) {
  char* hex = MD5File(path);
  CString out(hex);
  delete[] hex;
  return out;
}

CString XmlTreeToString(const tag_XMLElement* node) {
  if (!node) return CString();
  int length = CXmlBuilder::CalcXmlNodeLength(node);
  CString out;
  std::string& text = out.str();
  text.assign(size_t(length) + 1, '\0');
  CXmlBuilder::BuildXmlNode(text.data(), node);
  text.resize(size_t(length));
  return out;
}

CString XmlElementToString(const tag_XMLElement* node) {
  if (!node) return CString();
  // A shallow copy cut from its siblings: the serialiser stops after it.
  tag_XMLElement alone = *node;
  alone.nextSib = nullptr;
  return XmlTreeToString(&alone);
}

void JsonSetString(Json::Value& object, const char* name, const char* text) {
  if (!text || !*text || !name) return;
  // Only \\ and \" are kept as written; any other backslash would start an escape the
  // receiver cannot read, so it becomes a space.
  std::string cleaned;
  for (const char* p = text; *p; ++p) {
    if (*p != '\\') {
      cleaned += *p;
    } else if (p[1] == '\\' || p[1] == '"') {
      cleaned += p[0];
      cleaned += p[1];
      ++p;
    } else {
      cleaned += ' ';
    }
  }
  object[name] = Json::Value(cleaned);
}

void JsonSetValue(Json::Value& object, const char* name, const Json::Value& value) {
  if (name) object[name] = value;
}
