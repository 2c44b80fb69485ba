// Decryption of the buyer fields that the marketplace returns encrypted (buyer nick,
// receiver name, phone numbers): the seller's secret for the value's secret version is
// fetched once per run with "taobao.top.secret.get" and kept; the value is Base64 text of
// AES-128-CBC ciphertext. Anything that is not an encrypted value, or does not decrypt
// cleanly, is returned unchanged.
#pragma once

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

#include <list>
#include <mutex>
#include <string>

class CTBHttp;

struct CSecretContext {
  int32_t interval = 0;
  std::string secret;      // Base64 text on arrival, the key bytes once cached
  int32_t secretVersion = 0;
  int32_t maxInterval = 0;
  CString appConfig;
  CString nick;
};

class CSecurityUtil {
 public:
  // An encrypted value cut into its pieces.
  struct EncryptedValue {
    char marker = 0;
    bool searchForm = false;
    std::string prefix;   // "$" plain form: the number's first digits in clear
    std::string cipher;
    int32_t version = 0;  // absolute value
  };
  static bool ParseEncryptedValue(const std::string& value, EncryptedValue& out);
  // Decoding stops at the first '=' or character outside the alphabet; a last group of k
  // characters gives k - 1 bytes.
  static std::string Base64Decode(const std::string& text);
  // The decrypted text in GBK; false when the key is short, the cipher holds no whole block
  // or the padding is not well formed.
  bool AesDecryptBase64(const std::string& cipher, const std::string& key, CString& plain) const;

  // GBK text to Base64 of its AES-128-CBC encryption (UTF-8, PKCS#7 padding); empty when the
  // key is short.
  std::string AesEncryptBase64(const CString& plain, const std::string& key) const;
  static std::string Base64Encode(const std::string& bytes);

  // The initialisation vector, 16 ASCII digits; the marketplace's encryption fixes its value.
  void SetInitVector(const std::string& iv) { m_iv = iv; }
  const std::string& InitVector() const { return m_iv; }

 private:
  std::string m_iv = "9786543129786543";
};

class CUserSecretContextManage {
 public:
  const CSecretContext* FindSecretContext(const CString& nick, int32_t version) const;
  const CSecretContext* AddSecretContext(const CSecretContext& context);
  size_t CachedCount() const { return m_contexts.size(); }

 private:
  std::list<CSecretContext> m_contexts;  // newest first; entries live as long as the client
};

class CSecurityClient : public CSecurityUtil, public CUserSecretContextManage {
 public:
  virtual ~CSecurityClient() = default;
  // kind: 0 receiver name, 1 buyer nick, 2 phone number (the result does not depend on it).
  CString Decrypt(const char* value, int kind, const char* nick);
  // The same into the caller's text, which it returns.
  CString& Decrypt(CString& out, const char* value, int kind, const char* nick);
  // The encrypted form of a value with a cached secret (type 2 phone, 3 the 0x01 text kind,
  // others text; type 5 gives nothing); the value unchanged when no secret is cached.
  CString Encrypt(const char* value, int type, const char* nick, int32_t version);
  const CSecretContext* GetSecretContext(const char* nick, int32_t version, HANDLE cancel);
  virtual DWORD FetchSecretContext(const char* nick, int32_t version, HANDLE cancel,
                                   CSecretContext& context) = 0;

 private:
  std::recursive_mutex m_mutex;
};

// The program's client: fetches secrets through the marketplace HTTP client.
class CTopSecurityClient : public CSecurityClient {
 public:
  void SetHttpClient(CTBHttp* http) { m_http = http; }
  CTBHttp* HttpClient() const { return m_http; }
  DWORD FetchSecretContext(const char* nick, int32_t version, HANDLE cancel,
                           CSecretContext& context) override;

 private:
  CTBHttp* m_http = nullptr;
};

// "taobao.top.secret.get" for the version, synchronously with retries (gateway kind 1).
DWORD GetTopSecret(CTBHttp& http, const char* nick, int32_t version, HANDLE cancel,
                   CSecretContext& context);

// The program's one security client.
CTopSecurityClient& TopSecurityClient();
