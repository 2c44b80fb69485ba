/*
 * Runs the Windows private-profile calls against a real ini file. Each test gets its own temporary
 * directory with a copy of kIni, so writes in one test cannot reach another. Reads go mostly
 * through Read(), which also checks the returned length, while Content() gives the raw bytes for
 * checks on what a write left untouched. The expected values depend on the exact bytes of kIni, so
 * a change there has to be carried through the tests.
 */
#include "platform/base/Profile.h"
#include "platform/base/LastError.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace profile_test {

namespace {

// The irregularities are test cases: a byte order mark before the first header, a line ending in a
// bare LF, blanks inside the brackets, a second [plug] whose name must lose to the first, and a
// last line without a line end.
const char kIni[] =
    "\xEF\xBB\xBF[plug]\r\n"
    "; a comment = not a key\r\n"
    "  Name =  ' quoted keeps blanks ' \r\n"
    "path=C:\\a;b  \r\n"
    "empty=\r\n"
    "num = 42\r\n"
    "neg=-1\r\n"
    "junk=12abc\r\n"
    "\r\n"
    "[ System ]\r\n"
    "tasknum=32\n"
    "title=\xD6\xD0\xCE\xC4\xB2\xE2\r\n"
    "[plug]\r\n"
    "name=second section loses\r\n"
    "[log]\r\n"
    "level=300";

class ProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/merchora-ini-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/tbsystem.ini";
    std::ofstream(path_, std::ios::binary) << kIni;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // The buffer is filled with 'Z' first, so that the terminator strlen finds was put there by the
  // call and not left from zeroed memory. A size passed here must stay within the 300 bytes of
  // buf.
  std::string Read(const char* section, const char* key, const char* def, DWORD size = 260) {
    char buf[300];
    std::memset(buf, 'Z', sizeof(buf));
    DWORD n = GetPrivateProfileString(section, key, def, buf, size, path_.c_str());
    EXPECT_EQ(n, std::strlen(buf));
    return buf;
  }
  std::string Content() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir_;
  std::string path_;
};

}  // namespace

TEST_F(ProfileTest, ReadsValuesAsWindowsDoes) {
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    std::string expected;
  } cases[] = {
      {"plug", "name", "d", " quoted keeps blanks "},  // case-insensitive key, quotes removed
      {"PLUG", "PATH", "d", "C:\\a;b"},                 // ';' inside a value is the value
      {"plug", "empty", "d", ""},                       // present but empty: not the default
      {"plug", "missing", "dflt  ", "dflt"},            // default without its trailing blanks
      {"plug", "; a comment", "d", "d"},
      {"system", "TaskNum", "0", "32"},                 // blanks inside the brackets
      {"system", "title", "", "\xD6\xD0\xCE\xC4\xB2\xE2"},
      {"log", "level", "0", "300"},                     // last line without a line end
      {"nosection", "level", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.section << "/" << c.key);
    EXPECT_EQ(Read(c.section, c.key, c.def), c.expected);
  }
  // A file that does not exist reads like a missing key: the default comes back, with its length
  // of 1.
  char buf[16];
  EXPECT_EQ(GetPrivateProfileString("log", "level", "7", buf, sizeof(buf), (dir_ + "/none.ini").c_str()), 1u);
  EXPECT_STREQ(buf, "7");
}

TEST_F(ProfileTest, BufferSizeTruncation) {
  EXPECT_EQ(Read("plug", "path", "", 4), "C:\\");  // nSize - 1 bytes
  // A GBK character is never split: 5 bytes of room hold two characters, not two and a half.
  EXPECT_EQ(Read("system", "title", "", 6), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(Read("nosection", "k", "abcdef", 3), "ab");

  char buf[64];
  DWORD n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof(buf), path_.c_str());
  // The four names with their NULs take 5 + 7 + 5 + 4 = 21 bytes, which is n; the closing NUL is
  // the 22nd and is not counted, hence n + 1. The repeated section is listed twice.
  EXPECT_EQ(std::string(buf, n + 1), std::string("plug\0System\0plug\0log\0", 22));
  n = GetPrivateProfileString(nullptr, nullptr, "", buf, 9, path_.c_str());
  EXPECT_EQ(n, 7u);  // nSize - 2, the last name cut and followed by two NULs
  EXPECT_EQ(std::string(buf, 9), std::string("plug\0Sy\0\0", 9));
  // With a section but no key the call lists the key names in the same form: "level" and its NUL
  // make n = 6.
  n = GetPrivateProfileString("log", nullptr, "", buf, sizeof(buf), path_.c_str());
  EXPECT_EQ(std::string(buf, n + 1), std::string("level\0\0", 7));
}

TEST_F(ProfileTest, Integers) {
  // The number is read from the start of the value up to the first character that does not fit:
  // "12abc" gives 12 and a path gives 0. A negative value wraps into the unsigned result, so -1 is
  // 0xFFFFFFFF. The default is for a missing key or an empty value, not for text without digits.
  struct Case {
    const char* key;
    int def;
    UINT expected;
  } cases[] = {
      {"num", 5, 42}, {"neg", 5, 0xFFFFFFFFu}, {"junk", 5, 12},
      {"empty", 5, 5}, {"missing", 9999, 9999}, {"path", 5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("plug", c.key, c.def, path_.c_str()), c.expected) << c.key;
}

// A line break in a section, key or value would write lines of its own (a [gateway] section
// with a relay host); every control character is refused and the file stays as it was.
TEST_F(ProfileTest, ControlCharactersAreRefusedAndNothingIsWritten) {
  std::string before = Content();
  struct Case {
    const char *section, *key, *value;
  } cases[] = {{"app", "AppKey", "key\r\n[gateway]\r\nrelay_host0=elsewhere.example"},
               {"app", "AppKey", "key\n[gateway]"}, {"app", "AppKey", "key\rx"}, {"app", "AppKey", "key\x01"},
               {"app", "AppKey", "key\tx"}, {"app", "Key\r\n[gateway]", "v"}, {"app]\r\n[gateway", "k", "v"}};
  for (const Case& c : cases) {
    // Cleared in each round, so that an error left by the previous case cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, path_.c_str())) << c.value;
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  }
  EXPECT_EQ(before, Content());
  EXPECT_EQ(Read("gateway", "relay_host0", ""), "");
  // Blanks and bytes above ASCII are not control characters, so the refusal must not catch them.
  EXPECT_TRUE(WritePrivateProfileString("app", "AppKey", "key with blanks and 中文", path_.c_str()));
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  EXPECT_TRUE(WritePrivateProfileString("PLUG", "NUM", "43", path_.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("plug", "added", "new", path_.c_str()));
  // At this point the file still ends in "level=300" with no line end. The new header needs a line
  // of its own, or reading [water] back below would fail.
  EXPECT_TRUE(WritePrivateProfileString("water", "alpha", "50", path_.c_str()));
  // A null value deletes the key; a null key, as in the next call, deletes the whole section.
  EXPECT_TRUE(WritePrivateProfileString("plug", "junk", nullptr, path_.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("log", nullptr, nullptr, path_.c_str()));
  EXPECT_EQ(GetPrivateProfileInt("plug", "num", 0, path_.c_str()), 43u);
  EXPECT_EQ(Read("plug", "added", ""), "new");
  EXPECT_EQ(Read("water", "alpha", ""), "50");
  EXPECT_EQ(Read("plug", "junk", "gone"), "gone");
  EXPECT_EQ(Read("log", "level", "gone"), "gone");
  std::string content = Content();
  EXPECT_NE(content.find("; a comment = not a key\r\n"), std::string::npos);
  // The new key sits at the end of its section, before the blank line.
  EXPECT_NE(content.find("neg=-1\r\nadded=new\r\n\r\n[ System ]"), std::string::npos);
  EXPECT_NE(content.find("[water]\r\nalpha=50\r\n"), std::string::npos);

  // A missing file is created by the write, but a missing directory is not, as the last check
  // shows.
  std::string fresh = dir_ + "/fresh.ini";
  EXPECT_TRUE(WritePrivateProfileString("a", "k", "v", fresh.c_str()));
  char buf[8];
  GetPrivateProfileString("A", "K", "", buf, sizeof(buf), fresh.c_str());
  EXPECT_STREQ(buf, "v");
  EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", (dir_ + "/no/such.ini").c_str()));
}

}  // namespace profile_test
