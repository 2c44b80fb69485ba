#include "shell/Aes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aes_test {

namespace {

std::vector<BYTE> Hex(const std::string& hex) {
  std::vector<BYTE> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

const char kKeyText[] = "alpha.beta@example.com|gamma.delta@example.org";  // 46 bytes, first 32 used

std::vector<BYTE> Cipher(bool encrypt, const std::vector<BYTE>& in, const char* key = kKeyText) {
  std::vector<BYTE> out(in.size(), 0);
  BOOL ok = encrypt ? AesEncryptBuffer(key, in.data(), out.data(), in.size())
                    : AesDecryptBuffer(key, in.data(), out.data(), in.size());
  EXPECT_TRUE(ok);
  return out;
}

}  // namespace

// FIPS-197 Appendix C: the same plain text under a 128-, 192- and 256-bit key.
TEST(Aes, Fips197ExampleVectorsBothWays) {
  struct Case {
    int mode;
    const char* key;
    const char* cipher;
  } cases[] = {
      {0, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {1, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {2, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  const std::vector<BYTE> plain = Hex("00112233445566778899aabbccddeeff");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    AesKeySchedule* schedule = AesExpandKey(c.mode, Hex(c.key).data());
    ASSERT_NE(nullptr, schedule);
    EXPECT_EQ(4, schedule->blockWords);
    EXPECT_EQ(4 + 2 * c.mode, schedule->keyWords);
    EXPECT_EQ(10 + 2 * c.mode, schedule->rounds);
    std::vector<BYTE> block = plain;
    AesEncryptBlock(schedule, block.data(), block.data());  // in place
    EXPECT_EQ(Hex(c.cipher), block);
    AesDecryptBlock(schedule, block.data(), block.data());
    EXPECT_EQ(plain, block);
    AesFreeKeySchedule(schedule);
  }
  EXPECT_EQ(nullptr, AesExpandKey(3, Hex(cases[2].key).data()));
  EXPECT_EQ(nullptr, AesExpandKey(-1, Hex(cases[2].key).data()));
}

// The buffer routines are AES-256 under the key text's first 32 bytes: the FIPS-197 256-bit
// example through them, with a key text whose 33rd byte onwards must not matter.
TEST(Aes, BufferUsesTheFirst32BytesOfTheKeyText) {
  std::string key;
  for (int i = 0; i < 32; ++i) key += static_cast<char>(i + 1);  // no zero byte inside
  std::vector<BYTE> keyBytes(key.begin(), key.end());
  AesKeySchedule* schedule = AesExpandKey(2, keyBytes.data());
  std::vector<BYTE> plain = Hex("00112233445566778899aabbccddeeff");
  std::vector<BYTE> expected(16);
  AesEncryptBlock(schedule, plain.data(), expected.data());
  AesFreeKeySchedule(schedule);
  EXPECT_EQ(expected, Cipher(true, plain, (key + "tail that is ignored").c_str()));
  EXPECT_EQ(plain, Cipher(false, expected, (key + "other tail").c_str()));
}

TEST(Aes, TailRuleForWholeBlocksPartialBlocksAndShortTexts) {
  for (size_t size : {size_t(16), size_t(48), size_t(16 + 1), size_t(32 + 15), size_t(1), size_t(15), size_t(0)}) {
    SCOPED_TRACE(size);
    std::vector<BYTE> plain(size);
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<BYTE>('a' + i % 26);
    std::vector<BYTE> cipher = Cipher(true, plain);
    ASSERT_EQ(size, cipher.size());
    EXPECT_EQ(plain, Cipher(false, cipher));
    size_t whole = size - size % 16;
    // Whole blocks are AES: each equals the block cipher of its own plain block.
    for (size_t b = 0; b < whole; b += 16) {
      std::vector<BYTE> block(plain.begin() + b, plain.begin() + b + 16);
      EXPECT_EQ(Cipher(true, block), std::vector<BYTE>(cipher.begin() + b, cipher.begin() + b + 16));
    }
    // The tail is only masked: one fixed byte XORed onto every tail byte.
    for (size_t i = whole; i < size; ++i) {
      EXPECT_EQ(cipher[whole] ^ plain[whole], cipher[i] ^ plain[i]);
      EXPECT_EQ(Cipher(true, {0x00})[0], cipher[i] ^ plain[i]);
    }
  }
}

TEST(Aes, KeyTextShorterThan32BytesIsRefused) {
  std::vector<BYTE> in(20, 0x41);
  std::vector<BYTE> out(20, 0xEE);
  EXPECT_FALSE(AesEncryptBuffer("only thirty-one bytes of key tx", in.data(), out.data(), in.size()));
  EXPECT_FALSE(AesDecryptBuffer("short", in.data(), out.data(), in.size()));
  EXPECT_FALSE(AesEncryptBuffer(nullptr, in.data(), out.data(), in.size()));
  EXPECT_EQ(std::vector<BYTE>(20, 0xEE), out);
  EXPECT_TRUE(AesEncryptBuffer("exactly thirty-two bytes of key.", in.data(), out.data(), in.size()));
}

}  // namespace aes_test
