#include "transport/SecurityClient.h"

#include "foundation/Rijndael.h"
#include "foundation/XmlTree.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TextCoding.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsVersionText(const std::string& piece) {
  size_t start = piece.size() > 1 && piece[0] == '-' ? 1 : 0;
  if (start >= piece.size()) return false;
  for (size_t i = start; i < piece.size(); ++i)
    if (piece[i] < '0' || piece[i] > '9') return false;
  return true;
}

}  // namespace

std::string CSecurityUtil::Base64Decode(const std::string& text) {
  std::string out;
  uint32_t group = 0;
  int count = 0;
  for (char c : text) {
    int v = Base64Value(c);
    if (v < 0) break;  // '=' or any character outside the alphabet ends the text
    group = (group << 6) | uint32_t(v);
    if (++count == 4) {
      out += char(group >> 16);
      out += char(group >> 8);
      out += char(group);
      group = 0;
      count = 0;
    }
  }
  if (count >= 2) {
    group <<= 6 * (4 - count);
    out += char(group >> 16);
    if (count == 3) out += char(group >> 8);
  }
  return out;
}

bool CSecurityUtil::ParseEncryptedValue(const std::string& value, EncryptedValue& out) {
  size_t n = value.size();
  if (n <= 3) return false;
  char m = value[0];
  if (value[n - 1] != m || (m != '$' && m != '~' && m != '\x01')) return false;
  std::vector<std::string> pieces;
  size_t pos = 0;
  while (pos < n) {
    size_t next = value.find(m, pos);
    if (next == std::string::npos) next = n;
    if (next > pos) pieces.push_back(value.substr(pos, next - pos));
    pos = next + 1;
  }
  out = EncryptedValue();
  out.marker = m;
  out.searchForm = value[n - 2] == m;
  std::string version;
  if (m == '$') {
    if (pieces.size() != 3) return false;
    if (out.searchForm) {
      out.cipher = pieces[1];
    } else {
      out.prefix = pieces[0];
      out.cipher = pieces[1];
    }
    version = pieces[2];
  } else if (out.searchForm) {
    if (pieces.size() != 3) return false;
    out.cipher = pieces[0];
    version = pieces[2];
  } else {
    if (pieces.size() != 2) return false;
    out.cipher = pieces[0];
    version = pieces[1];
  }
  if (!IsVersionText(version)) return false;
  long v = strtol(version.c_str(), nullptr, 10);
  out.version = int32_t(v < 0 ? -v : v);
  return true;
}

// AES-128-CBC over the whole 16-byte blocks of the decoded cipher text. The key must hold
// the full 16 bytes and the PKCS#7 padding must be well formed; anything else is no text.
bool CSecurityUtil::AesDecryptBase64(const std::string& cipher, const std::string& key,
                                     CString& plain) const {
  if (key.size() < 16 || m_iv.size() < 16) return false;
  std::string bytes = Base64Decode(cipher);
  size_t blocks = bytes.size() / 16;
  if (blocks == 0) return false;
  std::vector<char> buffer(blocks * 16 + 1, 0);
  CRijndael aes;
  aes.MakeKey(key.data(), m_iv.data(), 16, 16);
  aes.Decrypt(bytes.data(), buffer.data(), blocks * 16, CRijndael::CBC);
  size_t length = blocks * 16;
  unsigned char pad = static_cast<unsigned char>(buffer[length - 1]);
  if (pad == 0 || pad > 16) return false;
  for (size_t i = length - pad; i < length; ++i)
    if (static_cast<unsigned char>(buffer[i]) != pad) return false;
  length -= pad;
  std::string text(buffer.data(), strnlen(buffer.data(), length));
  plain = Utf8ToGbk(text).c_str();
  return true;
}

std::string CSecurityUtil::Base64Encode(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t g = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += alphabet[(g >> k) & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest) {
    uint32_t g = uint32_t(uint8_t(bytes[i])) << 16 | (rest == 2 ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
    out += alphabet[(g >> 18) & 63];
    out += alphabet[(g >> 12) & 63];
    out += rest == 2 ? alphabet[(g >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string CSecurityUtil::AesEncryptBase64(const CString& plain, const std::string& key) const {
  if (key.size() < 16 || m_iv.size() < 16) return std::string();
  std::string text = GbkToUtf8(plain.str());
  std::vector<unsigned char> out(text.size() + 32);
  int n1 = 0, n2 = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                                      reinterpret_cast<const unsigned char*>(key.data()),
                                      reinterpret_cast<const unsigned char*>(m_iv.data())) == 1 &&
            EVP_EncryptUpdate(ctx, out.data(), &n1, reinterpret_cast<const unsigned char*>(text.data()),
                              int(text.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::string();
  return Base64Encode(std::string(reinterpret_cast<char*>(out.data()), size_t(n1 + n2)));
}

const CSecretContext* CUserSecretContextManage::FindSecretContext(const CString& nick, int32_t version) const {
  for (const CSecretContext& c : m_contexts)
    if (c.secretVersion == version && c.nick == nick) return &c;
  return nullptr;
}

const CSecretContext* CUserSecretContextManage::AddSecretContext(const CSecretContext& context) {
  m_contexts.push_front(context);
  return &m_contexts.front();
}

const CSecretContext* CSecurityClient::GetSecretContext(const char* nick, int32_t version, HANDLE cancel) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  CString who = nick ? nick : "";
  if (const CSecretContext* found = FindSecretContext(who, version)) return found;
  CSecretContext context;
  if (FetchSecretContext(nick, version, cancel, context) != 0) return nullptr;
  // A reply for another version than the one asked is not a key for this value.
  if (context.secretVersion != version) return nullptr;
  context.secret = Base64Decode(context.secret);
  // A secret shorter than the 16-byte key would be read past its end: refused.
  if (context.secret.size() < 16) return nullptr;
  context.nick = who;
  return AddSecretContext(context);
}

CString CSecurityClient::Decrypt(const char* value, int, const char* nick) {
  if (!value) return CString();
  EncryptedValue parsed;
  if (!ParseEncryptedValue(value, parsed)) return CString(value);
  const CSecretContext* context = GetSecretContext(nick, parsed.version, nullptr);
  if (!context) return CString(value);
  CString plain;
  if (!AesDecryptBase64(parsed.cipher, context->secret, plain)) return CString(value);
  if (parsed.marker == '$' && !parsed.searchForm) return CString(parsed.prefix.c_str()) + plain;
  return plain;
}

CString& CSecurityClient::Decrypt(CString& out, const char* value, int kind, const char* nick) {
  out = Decrypt(value, kind, nick);
  return out;
}

CString CSecurityClient::Encrypt(const char* value, int type, const char* nick, int32_t version) {
  if (!value || !*value) return CString();
  const CSecretContext* context;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    context = FindSecretContext(nick ? nick : "", version);
  }
  if (!context) return CString(value);
  if (type == 5) return CString();
  std::string v = value;
  std::string ver = std::to_string(version);
  if (type == 2) {
    if (v.size() <= 10) return CString(value);
    std::string cipher = AesEncryptBase64(CString(v.substr(v.size() - 8)), context->secret);
    return CString(("$" + v.substr(0, 3) + "$" + cipher + "$" + ver + "$").c_str());
  }
  std::string m = type == 3 ? "\x01" : "~";
  return CString((m + AesEncryptBase64(CString(value), context->secret) + m + ver + m).c_str());
}

DWORD CTopSecurityClient::FetchSecretContext(const char* nick, int32_t version, HANDLE cancel,
                                             CSecretContext& context) {
  if (!m_http) return TOP_E_FAILED;
  return GetTopSecret(*m_http, nick, version, cancel, context);
}

DWORD GetTopSecret(CTBHttp& http, const char* nick, int32_t version, HANDLE cancel,
                   CSecretContext& context) {
  CTransportContext& app = CTransportContext::Get();
  CTOPRequestParams params;
  params.InitRequest("taobao.top.secret.get", 1);
  params.AddIntParam("secret_version", version);
  params.AddParam("random_num", app.SecurityRandomCode());
  params.AddParam("customer_user_id", app.SellerUserId());
  CString body = params.BuildQuery();
  if (body.IsEmpty()) return TOP_E_FAILED;
  tag_XMLElement* root = nullptr;
  CString error;
  DWORD code = http.PostSyncRetry(1, body, body.GetLength(), cancel, &root, error);
  if (code == 0 && root) {
    CXMLElement reply(root);
    reply.SetDestroyFlag(1);
    context.interval = int32_t(reply.GetEnumNumberValue("interval", 15));
    context.secretVersion = int32_t(reply.GetEnumNumberValue("secret_version", 15));
    context.maxInterval = int32_t(reply.GetEnumNumberValue("max_interval", 15));
    context.secret = reply.GetEnumValue("secret", 15);
    context.appConfig = reply.GetEnumValue("app_config", 15);
    context.nick = nick ? nick : "";
  }
  return code;
}

CTopSecurityClient& TopSecurityClient() {
  static CTopSecurityClient client;
  return client;
}
