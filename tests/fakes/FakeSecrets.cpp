#include "tests/fakes/FakeSecrets.h"

#include <openssl/evp.h>
#include <vector>

namespace fakes {

std::string Base64Encode(const std::string& bytes) {
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  return std::string(reinterpret_cast<char*>(out.data()), size_t(n));
}

std::string AesEncryptBase64(const std::string& plain, const std::string& key, const std::string& iv) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::vector<unsigned char> out(plain.size() + 32);
  int n1 = 0, n2 = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                     reinterpret_cast<const unsigned char*>(iv.data()));
  EVP_EncryptUpdate(ctx, out.data(), &n1, reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  return Base64Encode(std::string(reinterpret_cast<char*>(out.data()), size_t(n1 + n2)));
}

std::string EncryptBuyerField(const std::string& plain, const std::string& key, int version,
                              char marker, bool searchForm) {
  std::string m(1, marker), v = std::to_string(version);
  const std::string index = "c2VhcmNoaW5kZXg";  // decryption ignores the search index
  if (marker == '$') {
    if (searchForm) return m + index + m + AesEncryptBase64(plain, key) + m + v + m + m;
    return m + plain.substr(0, 3) + m + AesEncryptBase64(plain.substr(3), key) + m + v + m;
  }
  if (searchForm) return m + AesEncryptBase64(plain, key) + m + index + m + v + m + m;
  return m + AesEncryptBase64(plain, key) + m + v + m;
}

}  // namespace fakes
