// The block cipher against NIST SP 800-38A's CBC vectors and OpenSSL.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/Rijndael.h"

namespace rijndael_test {

namespace {

std::string Bytes(const char* hex) {
  std::string out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) out += char(std::stoi(std::string(hex + i, 2), nullptr, 16));
  return out;
}

const char kIv[] = "000102030405060708090a0b0c0d0e0f";
const char kPlain[] =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

TEST(Rijndael, Nist80038aCbcVectorsDecrypt) {
  struct Case {
    const char* name;
    const char* key;
    const char* cipher;
  } cases[] = {
      {"CBC-AES128", "2b7e151628aed2a6abf7158809cf4f3c",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {"CBC-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
       "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
       "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
      {"CBC-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
  };
  for (const auto& c : cases) {
    std::string key = Bytes(c.key), iv = Bytes(kIv), cipher = Bytes(c.cipher);
    std::string out(cipher.size(), '\0');
    CRijndael aes;
    aes.MakeKey(key.data(), iv.data(), int(key.size()), 16);
    aes.Decrypt(cipher.data(), out.data(), cipher.size(), CRijndael::CBC);
    EXPECT_EQ(out, Bytes(kPlain)) << c.name;
  }
}

TEST(Rijndael, ChainCarriesOverAndPartialBlocksAreLeftAlone) {
  std::string key = Bytes("2b7e151628aed2a6abf7158809cf4f3c"), iv = Bytes(kIv);
  std::string cipher = Bytes("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2") + "12345678";
  // 40 bytes: two whole blocks, the last 8 output bytes stay as they were.
  std::string out(40, '#');
  CRijndael whole;
  whole.MakeKey(key.data(), iv.data());
  whole.Decrypt(cipher.data(), out.data(), 40, CRijndael::CBC);
  EXPECT_EQ(out.substr(0, 32), Bytes(kPlain).substr(0, 32));
  EXPECT_EQ(out.substr(32), "########");
  // Two calls of 16 bytes equal one of 32; a new MakeKey resets the chain.
  std::string pieces(32, '\0');
  CRijndael split;
  split.MakeKey(key.data(), iv.data());
  split.Decrypt(cipher.data(), pieces.data(), 16, CRijndael::CBC);
  split.Decrypt(cipher.data() + 16, pieces.data() + 16, 16, CRijndael::CBC);
  EXPECT_EQ(pieces, out.substr(0, 32));
  split.MakeKey(key.data(), iv.data());
  std::string again(16, '\0');
  split.Decrypt(cipher.data(), again.data(), 16, CRijndael::CBC);
  EXPECT_EQ(again, out.substr(0, 16));
  // Decrypting in place works too.
  std::string inPlace = cipher.substr(0, 32);
  CRijndael same;
  same.MakeKey(key.data(), iv.data());
  same.Decrypt(inPlace.data(), inPlace.data(), 32, CRijndael::CBC);
  EXPECT_EQ(inPlace, out.substr(0, 32));
  // Unkeyed objects write nothing.
  std::string untouched(16, '#');
  CRijndael none;
  none.Decrypt(cipher.data(), untouched.data(), 16, CRijndael::CBC);
  EXPECT_EQ(untouched, std::string(16, '#'));
}

TEST(Rijndael, MatchesOpenSslOnRandomKeysAndTexts) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    unsigned char key[16], iv[16], plain[160], cipher[176];
    for (auto& b : key) b = static_cast<unsigned char>(rng());
    for (auto& b : iv) b = static_cast<unsigned char>(rng());
    for (auto& b : plain) b = static_cast<unsigned char>(rng());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    EVP_EncryptUpdate(ctx, cipher, &n, plain, sizeof(plain));
    EVP_CIPHER_CTX_free(ctx);
    ASSERT_EQ(n, int(sizeof(plain)));
    char out[160];
    CRijndael aes;
    aes.MakeKey(reinterpret_cast<char*>(key), reinterpret_cast<char*>(iv));
    aes.Decrypt(reinterpret_cast<char*>(cipher), out, sizeof(plain), CRijndael::CBC);
    EXPECT_EQ(memcmp(out, plain, sizeof(plain)), 0) << round;
  }
}

}  // namespace

}  // namespace rijndael_test
