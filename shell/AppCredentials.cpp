// The application's credentials: the built-in authorisation and service pairs (build
// settings), the credential key file beside the program that may replace the pair signing
// marketplace requests, and the reader and writer of tbsystem.ini's [app] section.
#include "foundation/Base64.h"
#include "foundation/FileUtil.h"
#include "foundation/TimeText.h"
#include "platform/base/OwnerOnly.h"
#include "platform/base/Profile.h"
#include "shell/Aes.h"
#include "shell/MerchoraApp.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace {

const size_t kMaxKeyFileBytes = 1023;

// The Base64 text decoded, cut at its first zero byte.
CString DecodeToText(const char* text) {
  CBase64 coder;
  coder.Decode(text);
  const BYTE* bytes = coder.GetDecoded();
  unsigned n = coder.GetDecodedLength();
  unsigned end = 0;
  while (end < n && bytes[end]) ++end;
  return CString(reinterpret_cast<const char*>(bytes), int(end));
}

// The service secret is kept as two texts, each Base64-encoded five times over.
CString AssembleServiceSecret(const char* first, const char* second) {
  CString a = first, b = second;
  for (int round = 0; round < 5; ++round) {
    a = DecodeToText(a);
    b = DecodeToText(b);
  }
  return a + b;
}

// The key file's cipher text of a plain text: AES under the passphrase, then Base64. Empty
// when the text is too long for the file.
CString EncryptToBase64(const CString& plain) {
  size_t n = size_t(plain.GetLength());
  if (n > kMaxKeyFileBytes) return CString();
  BYTE out[kMaxKeyFileBytes + 1] = {0};
  if (!AesEncryptBuffer(MERCHORA_KEYFILE_PASSPHRASE, reinterpret_cast<const BYTE*>(plain.GetString()), out, n))
    return CString();
  CBase64 coder;
  coder.Encode(out, unsigned(n));
  return CString(coder.GetEncoded());
}

// The plain text of a key-file text; false for a text that is not one. The decoded size is
// checked before anything is copied into the fixed buffer.
bool DecryptFromBase64(const char* text, CString& plain) {
  CBase64 coder;
  coder.Decode(text);
  unsigned n = coder.GetDecodedLength();
  if (n == 0 || n > kMaxKeyFileBytes) return false;
  BYTE out[kMaxKeyFileBytes + 1] = {0};
  if (!AesDecryptBuffer(MERCHORA_KEYFILE_PASSPHRASE, coder.GetDecoded(), out, n)) return false;
  plain = reinterpret_cast<const char*>(out);
  return true;
}

}  // namespace

void CMerchoraApp::InitAppCredentials() {
  m_authAppKey = MERCHORA_AUTH_APP_KEY;
  m_authAppSecret = DecodeToText(MERCHORA_AUTH_APP_SECRET_B64);
  m_serviceAppKey = MERCHORA_SERVICE_APP_KEY;
  m_serviceAppSecret = AssembleServiceSecret(MERCHORA_SERVICE_SECRET_1, MERCHORA_SERVICE_SECRET_2);
  if (!LoadCredentialFile()) {
    m_requestAppKey = m_serviceAppKey;
    m_requestAppSecret = m_serviceAppSecret;
  }
  m_login.appKey = m_requestAppKey.GetString();
  m_bKeyFileCredentials = m_customCredential != 0;
  m_appKey = m_requestAppKey;
  m_login.appSecret = m_requestAppSecret.GetString();
}

int CMerchoraApp::LoadCredentialFile() {
  CString path = GetModuleDir() + CREDENTIAL_FILE_NAME;
  std::string content = ReadFileToString(path);
  if (content.empty()) return 0;
  CString plain;
  if (!DecryptFromBase64(content.c_str(), plain)) return 0;
  int colon = plain.Find(':');
  if (colon < 0) return 0;
  m_requestAppKey = plain.Left(colon);
  int second = plain.Find(':', colon + 1);
  m_requestAppSecret = second < 0 ? plain.Mid(colon + 1) : plain.Mid(colon + 1, second - colon - 1);
  m_customCredential = 1;
  return 1;
}

// A key or secret holding ':' could not be read back as written, so it is refused.
BOOL CMerchoraApp::SaveCredentialFile(const char* appKey, const char* appSecret) {
  if (!appKey || !appSecret || strchr(appKey, ':') || strchr(appSecret, ':')) return FALSE;
  CString plain;
  plain.Format("%s:%s:%s:%s", appKey, appSecret, GetNowTimeString().GetString(), MERCHORA_MAKER_URL);
  CString text = EncryptToBase64(plain);
  if (text.IsEmpty()) return FALSE;
  CString path = GetModuleDir() + CREDENTIAL_FILE_NAME;
  if (!CreateOwnerOnlyFile(path)) return FALSE;
  WriteFileData(text.GetString(), DWORD(text.GetLength()), path, FALSE);
  return ReadFileToString(path) == text.GetString();
}

BOOL CMerchoraApp::ReadAppSection(CString& appKey, CString& appSecret) const {
  CString ini = GetModuleDir() + "tbsystem.ini";
  char key[MAX_PATH] = {0}, secret[2048] = {0};
  GetPrivateProfileString("app", "AppKey", "", key, sizeof key, ini);
  GetPrivateProfileString("app", "AppSecret", "", secret, sizeof secret, ini);
  CString plain;
  if (!*key || !DecryptFromBase64(secret, plain)) return FALSE;
  appKey = key;
  appSecret = plain;
  return TRUE;
}

BOOL CMerchoraApp::WriteAppSection(const char* appKey, const char* appSecret) const {
  if (!appKey || !*appKey || !appSecret || !*appSecret) return FALSE;
  CString sealed = EncryptToBase64(appSecret);
  if (sealed.IsEmpty()) return FALSE;
  CString ini = GetModuleDir() + "tbsystem.ini";
  if (!CreateOwnerOnlyFile(ini)) return FALSE;
  return WritePrivateProfileString("app", "AppKey", appKey, ini) &&
         WritePrivateProfileString("app", "AppSecret", sealed, ini);
}
