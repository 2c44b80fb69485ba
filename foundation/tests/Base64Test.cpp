// The Base64 coder: padding, lenient decoding, buffer behaviour, OpenSSL agreement.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/Base64.h"

namespace base64_test {

namespace {

// Checks the coder against fixed texts, then its buffers after reuse, the functions for a single
// group, and finally OpenSSL's output for random bytes. The two helpers build strings from pointer
// and length, so zero bytes inside decoded data take part in the comparisons instead of ending
// them.
std::string Encoded(CBase64& b) { return std::string(b.GetEncoded(), b.GetEncodedLength()); }
std::string Decoded(CBase64& b) {
  return std::string(reinterpret_cast<const char*>(b.GetDecoded()), b.GetDecodedLength());
}

TEST(Base64, PaddingOfTheLastGroup) {
  // The last case reaches both ends of the alphabet: 00 FF FE splits into 0, 15, 63 and 62, which
  // are A, P, / and +.
  struct Case {
    std::string raw;
    const char* text;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
               {std::string("\0\xFF\xFE", 3), "AP/+"}};
  for (const auto& c : cases) {
    CBase64 b;
    b.Encode(reinterpret_cast<const BYTE*>(c.raw.data()), unsigned(c.raw.size()));
    EXPECT_EQ(Encoded(b), c.text) << c.text;
    CBase64 d;
    d.Decode(c.text);
    EXPECT_EQ(Decoded(d), c.raw) << c.text;
  }
  CBase64 fresh;
  fresh.Encode(reinterpret_cast<const BYTE*>(""), 0);
  EXPECT_EQ(fresh.GetEncodedLength(), 0u);
  EXPECT_EQ(fresh.GetEncoded(), nullptr);  // nothing allocated: callers test the length first
  // Null texts carry no expectation: the calls pass by returning.
  fresh.Encode(static_cast<const char*>(nullptr));
  fresh.Decode(static_cast<const char*>(nullptr));
}

TEST(Base64, LenientDecoding) {
  struct Case {
    const char* text;
    std::string raw;
  } cases[] = {
      {"Zm9v\r\nYmFy", "foobar"},
      {" Zm 9v\tYm\vFy\f", "foobar"},
      {"Zg", "f"},            // unpadded 2-character rest: one byte
      {"Zm8", "fo"},          // 3-character rest: two bytes
      {"Z", ""},              // 1-character rest: nothing
      {"Zg==Zm8=", "ffo"},     // decoding goes on after padding
      {"\xDAm9v", "foo"},     // 'Z' with its top bit set decodes like 'Z'
      {"Zm9v\xBD\xBD\xBD\xBD", std::string("foo\0", 4)},  // 0xBD is padding like '='
  };
  for (const auto& c : cases) {
    CBase64 d;
    d.Decode(c.text);
    EXPECT_EQ(Decoded(d), c.raw) << c.text;
  }
  // Text broken into 76-character lines decodes like the unbroken text.
  std::string raw(1000, '\0');
  // The cast wraps at 256, and as 7 is odd the first 256 positions already hold every byte value.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = char(i * 7);
  CBase64 e;
  e.Encode(reinterpret_cast<const BYTE*>(raw.data()), unsigned(raw.size()));
  std::string text = Encoded(e), broken;
  // 76 is a multiple of 4, so these breaks fall between groups; breaks inside a group are in the
  // table above.
  for (size_t i = 0; i < text.size(); i += 76) broken += text.substr(i, 76) + "\r\n";
  CBase64 d;
  d.Decode(broken.c_str());
  EXPECT_EQ(Decoded(d), raw);
}

TEST(Base64, BuffersEndInZerosWhenReusedForShorterValues) {
  CBase64 b;
  std::string big(5000, 'x');
  b.Encode(reinterpret_cast<const BYTE*>(big.data()), unsigned(big.size()));
  EXPECT_EQ(b.GetEncodedLength(), 6668u);
  b.Encode(reinterpret_cast<const BYTE*>("a"), 1);
  EXPECT_STREQ(b.GetEncoded(), "YQ==");
  // Starts behind the four characters of "YQ==" and runs past the 6668 used before, so the buffer
  // must hold at least 8192 bytes, all cleared of the longer text.
  for (unsigned i = 4; i < 8192; ++i) ASSERT_EQ(b.GetEncoded()[i], 0) << i;
  // Leaves twelve 'x' bytes behind, so the zeros expected below at 1, 2 and 5 show that the
  // shorter decode cleared them.
  b.Decode("eHh4eHh4eHh4eHh4");
  b.Decode("YQ");
  EXPECT_EQ(b.GetDecodedLength(), 1u);
  EXPECT_EQ(b.GetDecoded()[1], 0);
  EXPECT_EQ(b.GetDecoded()[2], 0);
  EXPECT_EQ(b.GetDecoded()[5], 0);
  // The encoded input of a decode is kept without its white space.
  b.Decode("Y Q\n==");
  EXPECT_STREQ(b.GetEncoded(), "YQ==");
  b.ReserveEncoded(10);
  EXPECT_EQ(b.GetEncodedLength(), 0u);
  EXPECT_EQ(b.GetEncoded()[0], 0);
}

TEST(Base64, GroupOperations) {
  BYTE six[4];
  const BYTE in[3] = {0x4D, 0x61, 0x6E};
  CBase64::SplitGroup(six, in);
  // 4D 61 6E is 010011 010110 000101 101110 in bits, read six at a time.
  EXPECT_EQ(six[0], 19);
  EXPECT_EQ(six[1], 22);
  EXPECT_EQ(six[2], 5);
  EXPECT_EQ(six[3], 46);
  BYTE back[3];
  CBase64::JoinGroup(back, six);
  EXPECT_EQ(memcmp(back, in, 3), 0);
  char out[5] = {};
  // With a count of 1 only two characters carry data: 4D gives 19 (T) and 01 filled up with zeros,
  // 16 (Q); the rest is padding.
  CBase64::EncodeGroup(Base64Group{{0x4D, 0, 0, 0}, 1}, out);
  EXPECT_STREQ(out, "TQ==");
  // 6 and 14 below are the neighbours just outside the skipped range 7 to 13.
  for (int c : {7, 8, 9, 10, 11, 12, 13, 32}) EXPECT_TRUE(CBase64::IsSkippedChar(BYTE(c))) << c;
  for (BYTE c : {BYTE(6), BYTE(14), BYTE('A'), BYTE('=')}) EXPECT_FALSE(CBase64::IsSkippedChar(c)) << int(c);
}

TEST(Base64, AgreesWithOpenSslInBothDirections) {
  // The fixed seed gives the same bytes in each run, so a failing size can be repeated.
  std::mt19937 rng(3);
  CBase64 coder;  // reused, as the program reuses its objects
  for (unsigned size = 0; size < 300; ++size) {
    std::vector<unsigned char> raw(size);
    for (auto& c : raw) c = static_cast<unsigned char>(rng());
    // One byte more than the text, for the terminating zero that EVP_EncodeBlock writes but leaves
    // out of its result.
    std::vector<unsigned char> expected(4 * ((size + 2) / 3) + 1);
    int n = EVP_EncodeBlock(expected.data(), raw.data(), int(size));
    coder.Encode(raw.data(), size);
    ASSERT_EQ(Encoded(coder), std::string(reinterpret_cast<char*>(expected.data()), size_t(n))) << size;
    // A copy, because Decode keeps its input in the same buffer that GetEncoded returns.
    std::string text = Encoded(coder);
    coder.Decode(text.c_str());
    ASSERT_EQ(Decoded(coder), std::string(raw.begin(), raw.end())) << size;
  }
}

}  // namespace

}  // namespace base64_test
