/*
 * Checks which folders SHGetFolderPath names for the desktop and the programs, and that missing
 * ones are made with access for the user alone. SetUp points HOME at an empty scratch folder and
 * removes the XDG variables, so a test starts from the defaults and adds its own settings.
 * WriteUserDirs supplies the desktop setting, Get makes the call and checks its result code, and
 * IsPrivateFolder looks at the disk. Paths come back in GBK while the disk holds UTF-8, so one
 * folder can appear here in two spellings.
 */
#include "platform/shell/ShellFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace shell_folder_test {

namespace {

// A scratch home with the XDG variables pointed into it; the old values come back after.
class ShellFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/merchora-home-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_home = pattern;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* value = getenv(name);
      // The value is copied before unsetenv can invalidate it. The flag keeps an unset variable
      // apart from an empty one, so TearDown can restore either.
      m_saved.push_back({name, value ? value : "", value != nullptr});
      unsetenv(name);
    }
    setenv("HOME", m_home.c_str(), 1);
  }
  void TearDown() override {
    for (const Saved& s : m_saved) {
      if (s.set)
        setenv(s.name, s.value.c_str(), 1);
      else
        unsetenv(s.name);
    }
    system(("rm -rf '" + m_home + "'").c_str());
  }
  void WriteUserDirs(const std::string& configDir, const std::string& line) {
    system(("mkdir -p '" + configDir + "'").c_str());
    // Opening the stream truncates the file, so a second call replaces the earlier setting. The
    // '#' line makes the reader skip a comment first.
    std::ofstream(configDir + "/user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << line << "\n";
  }
  std::string Get(int csidl, HRESULT expected = S_OK) {
    // The filler shows what a failed call did to the buffer: "junk" means it was left alone, an
    // empty string that it was cleared.
    char path[MAX_PATH] = "junk";
    EXPECT_EQ(expected, SHGetFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path));
    return path;
  }
  static bool IsPrivateFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700;
  }
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::string m_home;
  std::vector<Saved> m_saved;
};

TEST_F(ShellFolderTest, DesktopFollowsTheUserDirsFile) {
  // Without a user-dirs file the answer falls back to Desktop in the home. The home was empty, so
  // the call itself made the folder.
  EXPECT_EQ(m_home + "/Desktop", Get(CSIDL_DESKTOP));
  EXPECT_TRUE(IsPrivateFolder(m_home + "/Desktop"));

  // "桌面" is written in UTF-8 by the desktop and comes back in GBK.
  WriteUserDirs(m_home + "/.config", "XDG_DESKTOP_DIR=\"$HOME/\xe6\xa1\x8c\xe9\x9d\xa2\"");
  EXPECT_EQ(m_home + "/\xd7\xc0\xc3\xe6", Get(CSIDL_DESKTOP));
  EXPECT_TRUE(IsPrivateFolder(m_home + "/\xe6\xa1\x8c\xe9\x9d\xa2"));

  std::string other = m_home + "/elsewhere";
  // The earlier file in .config still exists, but it must no longer be read once this variable
  // names another folder.
  setenv("XDG_CONFIG_HOME", other.c_str(), 1);
  WriteUserDirs(other, "XDG_DESKTOP_DIR=\"" + m_home + "/abs/desk\"");
  // The flag is combined with the folder's number and must not change which folder is meant.
  EXPECT_EQ(m_home + "/abs/desk", Get(CSIDL_DESKTOP | CSIDL_FLAG_CREATE));
}

TEST_F(ShellFolderTest, ProgramsIsTheUsersApplicationsFolder) {
  EXPECT_EQ(m_home + "/.local/share/applications", Get(CSIDL_PROGRAMS));
  EXPECT_TRUE(IsPrivateFolder(m_home + "/.local/share/applications"));
  setenv("XDG_DATA_HOME", (m_home + "/data").c_str(), 1);
  EXPECT_EQ(m_home + "/data/applications", Get(CSIDL_PROGRAMS));
  // A relative path in an XDG variable counts as not set, so the default returns.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(m_home + "/.local/share/applications", Get(CSIDL_PROGRAMS));
}

TEST_F(ShellFolderTest, Failures) {
  EXPECT_EQ("junk", Get(0x0005, E_INVALIDARG));  // CSIDL_PERSONAL is not offered
  EXPECT_EQ(E_INVALIDARG, SHGetFolderPath(nullptr, CSIDL_DESKTOP, nullptr, 0, nullptr));
  // A folder name GBK cannot spell would name no folder to the program.
  WriteUserDirs(m_home + "/.config", "XDG_DESKTOP_DIR=\"$HOME/\xf0\x9f\x98\x80\"");
  // Here the buffer is cleared, unlike for the unknown number above, so the program cannot go on
  // with an old path.
  EXPECT_EQ("", Get(CSIDL_DESKTOP, E_FAIL));
  // A file where the folder should be.
  WriteUserDirs(m_home + "/.config", "XDG_DESKTOP_DIR=\"$HOME/file\"");
  // The plain file occupies the name, so no folder can be made there.
  std::ofstream(m_home + "/file") << "x";
  Get(CSIDL_DESKTOP, E_FAIL);
}

}  // namespace

}  // namespace shell_folder_test
