// MD5 against the RFC 1321 test suite, OpenSSL, and its file forms.
#include <gtest/gtest.h>
#include <openssl/md5.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/Md5.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"

namespace md5_test {

namespace {

// Takes over the digest text and frees it with delete[], so a result must not be used after being
// passed in. A null result becomes "<null>", which makes a failed digest an ordinary mismatch
// instead of a crash.
std::string Hex(char* text) {
  std::string out = text ? text : "<null>";
  delete[] text;
  return out;
}

// Binary mode keeps the bytes exactly as given, and the process id in the name keeps parallel test
// runs from sharing a file.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  std::string path = testing::TempDir() + name + "_" + std::to_string(getpid());
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return path;
}

TEST(Md5, Rfc1321TestSuite) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    // The second argument picks the letter case of the hex digits: 1 gives lower case, 0 upper
    // case.
    EXPECT_EQ(Hex(MD5String(c.text, 1)), c.digest) << c.text;
    std::string upper = c.digest;
    for (char& ch : upper) ch = char(toupper(ch));
    EXPECT_EQ(Hex(MD5String(c.text, 0)), upper) << c.text;
  }
}

TEST(Md5, PiecewiseUpdatesMatchOpenSslAcrossBlockBoundaries) {
  // The fixed seed gives the same data and the same piece sizes on each run, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  std::vector<unsigned char> data(5000);
  for (auto& b : data) b = static_cast<unsigned char>(rng());
  // MD5 pads with one byte 0x80 and an 8-byte length. 55 bytes just fill a 64-byte block (55 + 1 +
  // 8), while 56 need a second one; 119 and 120 are the same edge one block later.
  for (size_t length : {0u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u, 5000u}) {
    unsigned char expected[16];
    MD5(data.data(), length, expected);
    CMD5Context ctx;
    size_t pos = 0;
    while (pos < length) {  // uneven pieces
      // Pieces are 1 to 100 bytes, capped at what is left, so some end inside a block and others
      // cross into the next. For length 0 the loop does not run, and Final is tested without any
      // Update.
      size_t piece = std::min<size_t>(length - pos, 1 + rng() % 100);
      ctx.Update(data.data() + pos, uint32_t(piece));
      pos += piece;
    }
    ctx.Final();
    EXPECT_EQ(memcmp(ctx.GetDigest(), expected, 16), 0) << length;
  }
}

TEST(Md5, FilesDigestTheirBytes) {
  // An empty file has a valid digest, that of the empty string, which keeps it apart from the null
  // returned for a file that cannot be opened.
  std::string empty = WriteFile("md5_empty", "");
  EXPECT_EQ(Hex(MD5File(empty.c_str())), "d41d8cd98f00b204e9800998ecf8427e");
  // 1024 bytes are sixteen whole blocks, so the padding needs a block of its own.
  std::string kb(1024, 'x');
  std::string exact = WriteFile("md5_1024", kb);
  EXPECT_EQ(Hex(MD5File(exact.c_str())), Hex(MD5String(kb.c_str(), 1)));
  std::string text = WriteFile("md5_text", "message digest");
  EXPECT_EQ(Hex(MD5File(text.c_str())), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(MD5File("/nonexistent/md5"), nullptr);  // not the digest of nothing
  EXPECT_EQ(MD5File(nullptr), nullptr);
}

TEST(Md5, FileNamedInGbkIsFound) {
  // Picture files carry Chinese names; the program hands their paths over in GBK.
  const std::string gbkPath = testing::TempDir() + "宝贝主图" + std::to_string(getpid()) + ".jpg";
  // fopen needs the converted path, whereas MD5File below is given the GBK path and has to convert
  // it itself.
  FILE* f = fopen(ToSystemPath(gbkPath.c_str()).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("message digest", f);
  fclose(f);
  EXPECT_EQ(Hex(MD5File(gbkPath.c_str())), "f96b697d7cb7938d525a2f31aaf161d0");
  remove(ToSystemPath(gbkPath.c_str()).c_str());
}

TEST(Md5, OpenFileHandleIsRewoundAndDigestedWhole) {
  std::string path = WriteFile("md5_handle", "message digest");
  HANDLE file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Leaves the position at the end: digesting from there would give the digest of no bytes, so the
  // right answer proves the rewind.
  SetFilePointer(file, 0, nullptr, FILE_END);
  EXPECT_EQ(Hex(MD5FileHandle(file)), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(Hex(MD5FileHandle(file)), "f96b697d7cb7938d525a2f31aaf161d0");  // the handle stays usable
  CloseHandle(file);
  EXPECT_EQ(MD5FileHandle(file), nullptr);  // a closed handle cannot be rewound
}

}  // namespace

}  // namespace md5_test
