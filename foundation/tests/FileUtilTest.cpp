#include "foundation/FileUtil.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "foundation/FileMap.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "platform/base/FileApi.h"

namespace file_util_test {

namespace {

class FileUtilTest : public ScratchProgramDirTest {
 protected:
  FileUtilTest() : ScratchProgramDirTest("merchora-fileutil-") {}
  void TearDown() override {
    if (!immutable_.empty()) SetImmutable(immutable_, false);
    unsetenv("TMPDIR");
    ScratchProgramDirTest::TearDown();
  }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(dir_ + name, std::ios::binary) << content;
  }
  std::string Get(const std::string& name) const { return ReadWhole(dir_ + name); }
  bool IsDir(const std::string& name) const {
    struct stat st;
    return stat((dir_ + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  bool Exists(const std::string& name) const { return access((dir_ + name).c_str(), F_OK) == 0; }
  // Makes the file one this process may read but not write: its mode for anyone, and for
  // root (whom modes do not stop) the immutable flag. False where that cannot be done.
  bool MakeReadOnly(const std::string& name) {
    std::string path = dir_ + name;
    chmod(path.c_str(), 0444);
    if (geteuid() != 0) return true;
    if (!SetImmutable(path, true)) return false;
    immutable_ = path;
    return true;
  }

 private:
  static bool SetImmutable(const std::string& path, bool on) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
  }
  std::string immutable_;  // cleared again at the end of the test
};

}  // namespace

TEST_F(FileUtilTest, ProgramFolder) {
  EXPECT_EQ(GetModuleDir(), dir_.c_str());
  char small[8] = "x";
  GetModuleDir(small, sizeof(small));  // does not fit: an empty text, never a cut path
  EXPECT_STREQ(small, "");
  GetModuleDir(nullptr, 10);
  // The trail byte 0x5C of a GBK character is not a separator.
  SetModuleFileNameOverride("/opt/\x95\x5Cx/merchora");
  EXPECT_EQ(GetModuleDir(), "/opt/\x95\x5Cx/");
  SetModuleFileNameOverride("C:\\prog\\merchora.exe");
  EXPECT_EQ(GetModuleDir(), "C:\\prog\\");
  SetModuleFileNameOverride(nullptr);
  CString real = GetModuleDir();
  EXPECT_EQ(real.Right(1), "/");
  EXPECT_TRUE(FileExists(real + program_invocation_short_name));
}

TEST_F(FileUtilTest, TemporaryNamesFallBackToTheProgramFolder) {
  setenv("TMPDIR", dir_.c_str(), 1);
  char path[MAX_PATH];
  ASSERT_EQ(MakeTempFileName(path), 1);
  std::string name = std::string(path).substr(dir_.size());
  EXPECT_EQ(name.substr(0, 3), "NEW");
  EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(GetFileSizeByName(path), 0u);

  // Once the system folder fails, the fallback is used for good, even after it works again.
  setenv("TMPDIR", (dir_ + "missing").c_str(), 1);
  const std::regex fallback(dir_ + "temp/(\\d{17})(\\d{3})\\.tmp");
  std::smatch m;
  ASSERT_EQ(MakeTempFileName(path), 1);
  std::string first = path;
  ASSERT_TRUE(std::regex_match(first, m, fallback)) << first;
  int counter = std::stoi(m[2]);
  setenv("TMPDIR", dir_.c_str(), 1);
  for (int i = 1; i <= 1000; ++i) {
    ASSERT_EQ(MakeTempFileName(path), 1);
    std::string p = path;
    ASSERT_TRUE(std::regex_match(p, m, fallback)) << p;
    ASSERT_EQ(std::stoi(m[2]), (counter + i) % 1000);  // counts up and wraps from 999 to 000
  }
  EXPECT_FALSE(Exists(first.substr(dir_.size())));  // fallback names are not created
}

TEST_F(FileUtilTest, MoveFileToBackupName) {
  Put("a.db", "A");
  Put("a.db_1", "old");
  EXPECT_EQ(MoveFileToBackupName((dir_ + "a.db").c_str()), 1);
  EXPECT_EQ(Get("a.db_2"), "A");
  EXPECT_EQ(Get("a.db_1"), "old");
  EXPECT_FALSE(Exists("a.db"));

  EXPECT_EQ(MoveFileToBackupName((dir_ + "missing.db").c_str()), 0);  // fails at once
  // Every name taken: gives up after 1000 names instead of counting for ever.
  Put("b.db", "B");
  for (int n = 1; n <= 1000; ++n) Put("b.db_" + std::to_string(n), "");
  EXPECT_EQ(MoveFileToBackupName((dir_ + "b.db").c_str()), 0);
  EXPECT_EQ(Get("b.db"), "B");
  EXPECT_FALSE(Exists("b.db_1001"));
}

TEST_F(FileUtilTest, WholeFileWritesAndReads) {
  const std::string path = dir_ + "w.bin";
  Put("w.bin", "0123456789");
  WriteFileData("abc", 3, path.c_str(), FALSE);
  EXPECT_EQ(Get("w.bin"), "abc");
  WriteFileData("xy", 2, path.c_str(), TRUE);
  EXPECT_TRUE(std::regex_match(Get("w.bin"), std::regex("abc\r\n\\d\\d:\\d\\d:\\d\\d\r\nxy"))) << Get("w.bin");
  WriteFileData("new", 3, (dir_ + "created").c_str(), FALSE);
  EXPECT_EQ(Get("created"), "new");
  WriteFileData("x", 1, (dir_ + "no/such/file").c_str(), FALSE);  // no trace, no crash

  Put("nul.bin", std::string("a\0b", 3));
  EXPECT_EQ(ReadFileToString((dir_ + "nul.bin").c_str()), std::string("a\0b", 3));
  EXPECT_EQ(ReadFileToString((dir_ + "missing").c_str()), "");
  EXPECT_EQ(GetFileSizeByName((dir_ + "nul.bin").c_str()), 3u);
  EXPECT_EQ(GetFileSizeByName((dir_ + "missing").c_str()), 0u);
}

TEST_F(FileUtilTest, TextFilesInEveryEncodingReadAsGbk) {
  const std::string gbk = "\xD6\xD0\xCE\xC4 abc\r\n";  // the same text in each file
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf16le", std::string("\xFF\xFE\x2D\x4E\x87\x65 \0a\0b\0c\0\r\0\n\0", 18)},
      {"utf16be", std::string("\xFE\xFF\x4E\x2D\x65\x87\0 \0a\0b\0c\0\r\0\n", 18)},
      {"utf8bom", "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87 abc\r\n"},
      {"utf8", "\xE4\xB8\xAD\xE6\x96\x87 abc\r\n"},
      {"gbk", gbk},
      {"gbknul", gbk + std::string("\0tail", 5)},
      {"utf16nul", std::string("\xFF\xFE\x2D\x4E\x87\x65 \0a\0b\0c\0\r\0\n\0\0\0x\0", 22)},
  };
  for (const Case& c : cases) {
    Put(c.name, c.bytes);
    EXPECT_EQ(ReadTextFileAsAnsi((dir_ + c.name).c_str()), gbk.c_str()) << c.name;
  }
  Put("empty", "");
  EXPECT_TRUE(ReadTextFileAsAnsi((dir_ + "empty").c_str()).IsEmpty());
  EXPECT_TRUE(ReadTextFileAsAnsi((dir_ + "missing").c_str()).IsEmpty());
}

TEST_F(FileUtilTest, FoldersAreCreatedAlongAbsolutePaths) {
  CreateDirectoryPath((dir_ + "a/b/c/").c_str());
  EXPECT_TRUE(IsDir("a") && IsDir("a/b") && IsDir("a/b/c"));
  CreateDirectoryPath((dir_ + "d/e/f.txt").c_str());
  EXPECT_TRUE(IsDir("d/e"));
  EXPECT_FALSE(Exists("d/e/f.txt"));
  CreateDirectoryPath((dir_ + "g\\\xD6\xD0\\h\\").c_str());  // either separator, GBK names
  EXPECT_TRUE(IsDir(reinterpret_cast<const char*>(u8"g/中/h")));
  CreateDirectoryPath((dir_ + "a/b/c/").c_str());  // all there already: nothing happens

  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  CreateDirectoryPath("rel/x/");  // relative: nothing
  EXPECT_FALSE(Exists("rel"));
  ASSERT_EQ(chdir(cwd), 0);

  Put("file", "");
  EXPECT_TRUE(CreateDirectoryIfMissing((dir_ + "file").c_str()));
  EXPECT_FALSE(FileExists((dir_ + "a").c_str()));
  EXPECT_TRUE(FileExists((dir_ + "file").c_str()));
  EXPECT_FALSE(CreateDirectoryIfMissing((dir_ + "x/y").c_str()));
}

TEST_F(FileUtilTest, DeleteDirectoryTreeKeepsSubfolders) {
  CreateDirectoryPath((dir_ + "rule/sub/").c_str());
  Put("rule/1.xml", "1");
  Put("rule/2.xml", "2");
  Put("rule/sub/keep.xml", "k");
  EXPECT_EQ(DeleteDirectoryTree((dir_ + "rule").c_str()), 1);
  EXPECT_FALSE(Exists("rule/1.xml"));
  EXPECT_FALSE(Exists("rule/2.xml"));
  EXPECT_TRUE(Exists("rule/sub/keep.xml"));
  EXPECT_EQ(DeleteFilesInFolder((dir_ + "missing").c_str()), 1);
}

// A name holding a backslash is one file of the folder here, but the program's paths would
// read "..\\mine.xml" as the file beside the folder: it is left alone, and so is that file.
TEST_F(FileUtilTest, EmptyingAFolderDeletesNothingANameLeadsTo) {
  CreateDirectoryPath((dir_ + "rule/").c_str());
  Put("mine.xml", "seller");
  Put("rule/..\\mine.xml", "odd");
  Put("rule/1.xml", "1");
  EXPECT_EQ(DeleteDirectoryTree((dir_ + "rule").c_str()), 1);
  EXPECT_TRUE(Exists("mine.xml"));
  EXPECT_TRUE(Exists("rule/..\\mine.xml"));
  EXPECT_FALSE(Exists("rule/1.xml"));
}

TEST_F(FileUtilTest, FileMap) {
  Put("m", "mapped");
  Put("empty", "");
  CFileMap map;
  EXPECT_EQ(map.Open(nullptr), 0);
  EXPECT_EQ(map.Open((dir_ + "empty").c_str()), 0);
  EXPECT_EQ(map.Open((dir_ + "missing").c_str()), 0);
  ASSERT_EQ(map.Open((dir_ + "m").c_str()), 1);
  EXPECT_EQ(map.Open((dir_ + "m").c_str()), 0);  // already open
  DWORD high = 9;
  EXPECT_EQ(map.GetSize(&high), 6u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(std::string(map.GetPointer(0, 0), 6), "mapped");
  EXPECT_EQ(*map.GetPointer(3, 0), 'p');
  map.Close();
  map.Close();
  EXPECT_EQ(map.GetPointer(0, 0), nullptr);
  EXPECT_EQ(map.GetSize(), 0u);
}

// Create maps read-write (a file grown to the size, or an unnamed block); Read and Write are
// cut at the end of the view; a read-only file still maps with OpenReadOnly.
TEST_F(FileUtilTest, FileMapCreateReadWrite) {
  std::string path = dir_ + "created";
  Put("created", "old longer contents");
  CFileMap file;
  EXPECT_TRUE(file.IsClosed());
  ASSERT_EQ(file.Create(8, path.c_str()), 1);
  EXPECT_FALSE(file.IsClosed());
  EXPECT_EQ(file.Write("abcdefghij", 10, DWORD(2)), 6u);
  char out[16] = {};
  EXPECT_EQ(file.Read(out, 16, uint64_t(0)), 8u);
  EXPECT_EQ(std::string(out + 2, 6), "abcdef");
  file.Close();
  EXPECT_TRUE(file.IsClosed());
  EXPECT_EQ(std::string("\0\0abcdef", 8), ReadWhole(path));

  mkdir((dir_ + "temp").c_str(), 0700);  // where temporary files go once the system's failed
  CFileMap block;
  EXPECT_EQ(block.Create(0), 0);
  ASSERT_EQ(block.Create(4096), 1);
  EXPECT_EQ(block.Write("xy", 2, DWORD(4094)), 2u);
  EXPECT_EQ(block.Read(out, 2, DWORD(4094)), 2u);
  EXPECT_EQ(std::string(out, 2), "xy");

  Put("ro", "read only");
  chmod((dir_ + "ro").c_str(), 0444);
  CFileMap ro;
  EXPECT_EQ(ro.Write("z", 1, DWORD(0)), 0u);
  ASSERT_EQ(ro.OpenReadOnly((dir_ + "ro").c_str()), 1);
  EXPECT_EQ(ro.Write("z", 1, DWORD(0)), 0u);
  EXPECT_EQ(std::string(ro.GetPointer(0, 0), 9), "read only");
}

// A title or link file the seller may read but not write (a colleague's, or on a read-only
// share) is read and mapped whole, never taken for an empty one.
TEST_F(FileUtilTest, AFileTheSellerMayOnlyReadIsRead) {
  Put("titles.txt", "\xEF\xBB\xBFtitle one\r\ntitle two\r\n");
  if (!MakeReadOnly("titles.txt")) GTEST_SKIP() << "no immutable flag on this file system";
  EXPECT_EQ(CString("title one\r\ntitle two\r\n"), ReadTextFileAsAnsi((dir_ + "titles.txt").c_str()));
  CFileMap map;
  EXPECT_EQ(1, map.Open((dir_ + "titles.txt").c_str()));
  EXPECT_EQ(25u, map.GetSize());
}

}  // namespace file_util_test
