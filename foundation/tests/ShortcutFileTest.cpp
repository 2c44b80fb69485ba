#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/ShortcutFile.h"

namespace shortcut_file_test {

namespace {

class ShortcutFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/merchora-shortcut-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_dir = pattern;
  }
  void TearDown() override {
    unlink(Path().c_str());
    rmdir(m_dir.c_str());
  }
  std::string Path() const { return m_dir + "/Merchora.desktop"; }
  std::string Read() const {
    std::ifstream in(Path());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string m_dir;
};

TEST_F(ShortcutFileTest, ProgramTargetGetsItsFolderAsWorkingFolder) {
  ASSERT_TRUE(CreateShortcutFile("/opt/merchora/merchora", Path().c_str()));
  EXPECT_NE(std::string::npos, Read().find("\nPath=/opt/merchora\n"));
}

TEST_F(ShortcutFileTest, GbkTrailByteBackslashIsNoSeparator) {
  // 0x95 0x5C is one GBK character (U+665E) whose second byte is a backslash.
  ASSERT_TRUE(CreateShortcutFile("/opt/a\x95\x5C" "b", Path().c_str()));
  EXPECT_NE(std::string::npos, Read().find("\nPath=/opt\n"));
  ASSERT_TRUE(CreateShortcutFile("/opt/\x95\x5C\\run", Path().c_str()));
  EXPECT_NE(std::string::npos, Read().find("\nPath=/opt/\xE6\x98\x9E\n"));
}

TEST_F(ShortcutFileTest, WebAddressInCapitalsGetsNoWorkingFolder) {
  ASSERT_TRUE(CreateShortcutFile("HTTP://www.example.com/", Path().c_str()));
  std::string text = Read();
  EXPECT_EQ(std::string::npos, text.find("Path="));
  EXPECT_NE(std::string::npos, text.find("URL=HTTP://www.example.com/"));
}

TEST_F(ShortcutFileTest, CreatingTwiceReplacesAndAFailedWriteIsReported) {
  ASSERT_TRUE(CreateShortcutFile("/opt/old/run", Path().c_str()));
  ASSERT_TRUE(CreateShortcutFile("/opt/new/run", Path().c_str()));
  EXPECT_EQ(std::string::npos, Read().find("/opt/old"));
  EXPECT_FALSE(CreateShortcutFile("/opt/new/run", (m_dir + "/missing/x.desktop").c_str()));
  EXPECT_FALSE(CreateShortcutFile(nullptr, Path().c_str()));
}

}  // namespace

}  // namespace shortcut_file_test
