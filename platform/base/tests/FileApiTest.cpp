/*
 * Exercises a Win32-style file API on a POSIX file system: opening, sharing, searching, moving,
 * temporary names and mapping. The fixture gives each of its tests a new folder under /tmp and
 * removes it afterwards. Files are prepared and inspected mostly with standard streams and POSIX
 * calls, so the API is not judged by its own answers alone. Errors come through GetLastError,
 * which must be read before another API call can change it. Many tests are tables of cases run
 * through one loop.
 */
#include "platform/base/FileApi.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/HandleTable.h"
#include "platform/base/LastError.h"

namespace file_api_test {

namespace {

// Holds the scratch folder and the helpers that work in it. Names given to the helpers are
// relative to that folder.
class FileApiTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the template must be a writable
    // array, not a pointer to a literal.
    char tmpl[] = "/tmp/merchora-fileapi-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  // Removes recursively because tests leave files, subfolders and links behind. rm deletes a
  // symbolic link itself and does not follow it.
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& content) const {
    // The temporary stream is flushed and closed at the end of the statement, so the content is on
    // the file before any API call opens it.
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  // A missing file reads as an empty string, just like an empty file. Where the difference
  // matters, callers also ask Exists.
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& name) const { return access(Path(name).c_str(), F_OK) == 0; }
  // Returns names in the order the search yields them, so callers can check sorting too. A search
  // that cannot start gives an empty list; tests that need its error code call FindFirstFile
  // themselves.
  std::vector<std::string> List(const std::string& pattern) const {
    std::vector<std::string> names;
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile(Path(pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(fd.cFileName);
    while (FindNextFile(h, &fd));
    // Tells a search that ran out of entries from one that broke off. It is read before FindClose,
    // which could change the last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }

  std::string dir_;
};

}  // namespace

// Runs the five dispositions against a missing and an existing file. A row fixes the result, the
// last error and what is left on disk.
TEST_F(FileApiTest, CreationDispositions) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool ok;
    // Checked on success as well: opening an existing file with CREATE_ALWAYS or OPEN_ALWAYS
    // succeeds and still reports ERROR_ALREADY_EXISTS.
    DWORD error;
    const char* contentAfter;  // nullptr: no file
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    // A new name for each row, f0 to f9, keeps one row's file from deciding the next row's
    // outcome.
    std::string name = "f" + std::to_string(i++);
    if (c.exists) Put(name, "old");
    // A marker no row expects. Rows with ERROR_SUCCESS pass only if CreateFile itself resets the
    // last error; if it left the old value alone, 12345 would show up here.
    SetLastError(12345);
    HANDLE h = CreateFile(Path(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    // Also catches a refused open that creates the file as a side effect, as the OPEN_EXISTING row
    // without a file would show.
    EXPECT_EQ(Exists(name), c.contentAfter != nullptr);
    if (c.contentAfter) {
      EXPECT_EQ(Get(name), c.contentAfter);
    }
  }
  SetLastError(0);
  // A missing folder on the way is reported as path not found, unlike the missing last name in the
  // table, which is file not found.
  EXPECT_EQ(CreateFile(Path("no/such/file").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(CreateFile(dir_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Two opens can coexist only if each one's access is allowed by the other's share mode. With RW/SR
// then R/SR, the first allows the second's reading, but the second does not allow the first's
// writing, so the second open is refused.
TEST_F(FileApiTest, ShareModesBetweenOpens) {
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
  const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  struct Case {
    DWORD access1, share1, access2, share2;
    bool secondOk;
  } cases[] = {
      {R, SR, R, SR, true},        // two readers sharing reads
      {R, 0, R, SR, false},        // the first shares nothing
      {R, SR, W, SR, false},       // writing is not shared
      {RW, SR, R, SR | SW, true},  // a reader next to a writer that shares reads
      {RW, SR, R, SR, false},      // ... but the reader must share writing
      {R, SR | SW, RW, SR | SW, true},
      {0, 0, RW, 0, true},         // an open for attributes only conflicts with nothing
  };
  // One file serves all rows, which works only because both handles are closed at the end of each
  // pass; a handle left open would make later rows fail.
  Put("shared", "0123456789");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2);
    HANDLE a = CreateFile(Path("shared").c_str(), c.access1, c.share1, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    SetLastError(0);
    HANDLE b = CreateFile(Path("shared").c_str(), c.access2, c.share2, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.secondOk);
    if (!c.secondOk) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    CloseHandle(a);
  }
  // A refused CREATE_ALWAYS leaves the content alone; closing releases the file.
  HANDLE a = CreateFile(Path("shared").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The sharing check has to come before the truncation. An open that emptied the file first and
  // looked for conflicts afterwards would fail with the same result but lose the ten digits.
  EXPECT_EQ(CreateFile(Path("shared").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(Get("shared"), "0123456789");
  // The open handle does not share deletion, so the file cannot be deleted until it is closed.
  EXPECT_FALSE(DeleteFile(Path("shared").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(a);
  HANDLE b = CreateFile(Path("shared").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(b, INVALID_HANDLE_VALUE);
  CloseHandle(b);
}

// Follows one handle through writing, seeking, reading and cutting, with each step starting from
// the file position the last one left.
TEST_F(FileApiTest, ReadWriteSeekSizeAndStaleHandles) {
  HANDLE h = CreateFile(Path("data").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  // Starts at a nonzero value so that the zero expected below proves GetFileSize wrote the high
  // half.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 11u);
  EXPECT_EQ(high, 0u);
  // Five back from the end of 11 bytes is 6, the start of "world". The return value is the new
  // position.
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  char buf[16] = {};
  EXPECT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");
  EXPECT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));  // at the end: TRUE and 0 bytes
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  // The end goes to the current position, 5, which cuts "hello world" to "hello"; the content
  // check further down relies on it.
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 5u);
  EXPECT_TRUE(CloseHandle(h));

  // The closed handle fails everywhere, never touches another file.
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(Get("data"), "hello");

  HANDLE ro = CreateFile(Path("data").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(WriteFile(ro, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(ro);
}

TEST_F(FileApiTest, GbkNamesBecomeUtf8AndBackslashesSeparate) {
  // "\x81\x5C" is one GBK character whose trail byte is '\\': it must not split the name.
  const std::string gbkName = "\xD6\xD0\xCE\xC4\x81\x5C.txt";
  // The folder is joined with a real backslash while the name holds 0x5C as a trail byte, so
  // splitting must go by GBK characters, not by bytes.
  HANDLE h = CreateFile((dir_ + "\\" + gbkName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // Looks past the API at the name on disk, which is UTF-8. The cast is needed where u8 literals
  // are char8_t, as from C++20 on.
  EXPECT_EQ(access((dir_ + "/" + reinterpret_cast<const char*>(u8"中文\u4E57.txt")).c_str(), F_OK), 0);
  EXPECT_EQ(List("*.txt"), std::vector<std::string>{gbkName});
  EXPECT_NE(GetFileAttributes(Path(gbkName).c_str()), INVALID_FILE_ATTRIBUTES);
  // A name with no GBK spelling is left out of listings rather than handed out mangled.
  Put(reinterpret_cast<const char*>(u8"\U0001F600.txt"), "");
  EXPECT_EQ(List("*.txt"), std::vector<std::string>{gbkName});
}

// Every name is its GBK text in UTF-8 with '/' for '\\': names all in ASCII, which take a
// shorter way, and names with GBK characters alike.
TEST(FileApiPaths, SystemPathsAreTheNamesInUtf8) {
  // The long way round, used as the reference: GBK to UTF-16 to UTF-8, then the separators.
  // Replacing must come last, since 0x5C in UTF-8 is always a real backslash but in GBK may be
  // half of a character.
  auto throughUnicode = [](const std::string& gbk) {
    std::u16string wide(gbk.size() + 1, u'\0');
    // A GBK text never has more UTF-16 units than bytes, so size plus one for the NUL is enough.
    // Length -1 makes the count include the NUL, which the subtraction takes off again.
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, gbk.c_str(), -1, wide.data(), static_cast<int>(wide.size()))) - 1);
    // One UTF-16 unit takes at most three UTF-8 bytes; a surrogate pair takes four for two units.
    std::string utf8(wide.size() * 3 + 1, '\0');
    utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)) - 1);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return utf8;
  };
  std::string ascii;
  // Starts at 1 because a zero byte would end the C string passed on.
  for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
  // Besides plain ASCII, the names cover a pair between ASCII letters, a 0x5C trail byte directly
  // followed by a real separator, and the single high byte 0x80 at the end.
  for (const std::string& name : {ascii, std::string("C:\\shop\\image\\1_0.jpg"), std::string("a\xD6\xD0b\\c"),
                                  std::string("\x81\x5C\\x"), std::string("abc\x80")})
    EXPECT_EQ(ToSystemPath(name.c_str()), throughUnicode(name)) << name;
  EXPECT_EQ(ToSystemPath(""), "");
  EXPECT_EQ(ToSystemPath(nullptr), "");
}

TEST_F(FileApiTest, ListingsAreSortedAndFiltered) {
  for (const char* name : {"b.txt", "A.jpg", "c.JPG", "a2.jpg", "noext"}) Put(name, "x");
  ASSERT_TRUE(CreateDirectory(Path("sub").c_str(), nullptr));
  // "*.*" also finds names without a dot, such as "noext" and "sub", and "noext.*" below matches
  // "noext" itself. Letter case does not count: "*.jpg" finds "c.JPG".
  EXPECT_EQ(List("*.*"), (std::vector<std::string>{".", "..", "A.jpg", "a2.jpg", "b.txt", "c.JPG", "noext", "sub"}));
  EXPECT_EQ(List("*.jpg"), (std::vector<std::string>{"A.jpg", "a2.jpg", "c.JPG"}));
  EXPECT_EQ(List("?.txt"), (std::vector<std::string>{"b.txt"}));
  EXPECT_EQ(List("noext.*"), (std::vector<std::string>{"noext"}));

  WIN32_FIND_DATA fd;
  // An existing folder with no match gives file not found; a folder that is missing gives path not
  // found.
  EXPECT_EQ(FindFirstFile(Path("*.png").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFile(Path("missing/*.*").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // Without a wildcard the search finds the folder's own entry, not what is inside it.
  HANDLE h = FindFirstFile(Path("sub").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
  EXPECT_FALSE(FindNextFile(h, &fd));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileApiTest, NamesBeginningWithADotAreHidden) {
  Put(".hidden", "x");
  Put("shown.jpg", "x");
  ASSERT_TRUE(CreateDirectory(Path(".cache").c_str(), nullptr));
  std::vector<std::pair<std::string, DWORD>> found;
  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(Path("*.*").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Only the two bits under test are kept, so other attributes cannot upset the comparison. "."
  // and ".." begin with a dot too but must not come out hidden.
  do found.emplace_back(fd.cFileName, fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
  while (FindNextFile(h, &fd));
  FindClose(h);
  std::vector<std::pair<std::string, DWORD>> want = {
      {".", FILE_ATTRIBUTE_DIRECTORY},
      {"..", FILE_ATTRIBUTE_DIRECTORY},
      {".cache", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
      {".hidden", FILE_ATTRIBUTE_HIDDEN},
      {"shown.jpg", 0},
  };
  EXPECT_EQ(found, want);
}

// A link is listed as itself, as Windows lists a reparse point: never as the folder or file it
// leads to, and a dangling one too, so a walk that enters folders never goes through one.
TEST_F(FileApiTest, LinksAreListedAsLinks) {
  Put("plain.jpg", "x");
  ASSERT_TRUE(CreateDirectory(Path("sub").c_str(), nullptr));
  // Relative targets are resolved from the folder the link lies in, so these lead to entries of
  // the scratch folder.
  ASSERT_EQ(0, symlink("sub", Path("to-folder").c_str()));
  // Leads back to its own folder: a walk that took it for a folder would go round in it again and
  // again.
  ASSERT_EQ(0, symlink(".", Path("to-itself").c_str()));
  ASSERT_EQ(0, symlink("plain.jpg", Path("to-file.jpg").c_str()));
  ASSERT_EQ(0, symlink("missing.jpg", Path("dangling.jpg").c_str()));
  std::vector<std::tuple<std::string, DWORD, DWORD>> found;
  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(Path("*.*").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // For a link dwReserved0 carries the reparse tag; for other entries the test expects 0. The
  // directory bit is kept in the mask to show that links to folders do not have it.
  do found.emplace_back(fd.cFileName, fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
                        fd.dwReserved0);
  while (FindNextFile(h, &fd));
  FindClose(h);
  const DWORD link = FILE_ATTRIBUTE_REPARSE_POINT, tag = IO_REPARSE_TAG_SYMLINK;
  std::vector<std::tuple<std::string, DWORD, DWORD>> want = {
      {".", FILE_ATTRIBUTE_DIRECTORY, 0}, {"..", FILE_ATTRIBUTE_DIRECTORY, 0}, {"dangling.jpg", link, tag},
      {"plain.jpg", 0, 0}, {"sub", FILE_ATTRIBUTE_DIRECTORY, 0}, {"to-file.jpg", link, tag},
      {"to-folder", link, tag}, {"to-itself", link, tag},
  };
  EXPECT_EQ(found, want);
  // Naming the link itself finds the link, as on Windows.
  h = FindFirstFile(Path("to-folder").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_REPARSE_POINT);
  FindClose(h);
}

TEST_F(FileApiTest, MoveDeleteAndFolders) {
  Put("a", "A");
  Put("b", "B");
  EXPECT_FALSE(MoveFile(Path("a").c_str(), Path("b").c_str()));  // never replaces
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(Get("a"), "A");
  EXPECT_EQ(Get("b"), "B");
  EXPECT_TRUE(MoveFile(Path("a").c_str(), Path("c").c_str()));
  EXPECT_FALSE(Exists("a"));
  EXPECT_EQ(Get("c"), "A");
  // "a" was moved to "c" just above, so now the source is what is missing.
  EXPECT_FALSE(MoveFile(Path("a").c_str(), Path("d").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(MoveFileEx(Path("c").c_str(), Path("b").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Get("b"), "A");
  // TRUE as the last argument forbids overwriting: the first copy creates "e" and the same call
  // again must fail.
  EXPECT_TRUE(CopyFile(Path("b").c_str(), Path("e").c_str(), TRUE));
  EXPECT_FALSE(CopyFile(Path("b").c_str(), Path("e").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

  // Rows run in order and build on each other: "b" can be deleted once, and the second row expects
  // it gone. The error column holds for successes too, where the last error must still be the 0
  // set before the call.
  struct DeleteCase {
    std::string name;
    bool ok;
    DWORD error;
  } deletes[] = {
      {"b", true, 0},
      {"b", false, ERROR_FILE_NOT_FOUND},
      {"nofolder/b", false, ERROR_PATH_NOT_FOUND},
      {".", false, ERROR_ACCESS_DENIED},
  };
  for (const DeleteCase& c : deletes) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(DeleteFile(Path(c.name).c_str()) != FALSE, c.ok);
    EXPECT_EQ(GetLastError(), c.error);
  }

  EXPECT_TRUE(CreateDirectory(Path("d1").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectory(Path("d1").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last level is created, so a missing parent "x" makes the call fail.
  EXPECT_FALSE(CreateDirectory(Path("x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributes(Path("d1").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  // Tests just the folder bit, since a plain file may carry other attributes.
  EXPECT_EQ(GetFileAttributes(Path("e").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributes(Path("zz").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileApiTest, TempNamesAndModulePath) {
  setenv("TMPDIR", dir_.c_str(), 1);
  char tempDir[MAX_PATH];
  // On success the length leaves out the NUL: the folder plus one slash. When the buffer is too
  // small, the size returned below counts the NUL as well, hence one more.
  EXPECT_EQ(GetTempPath(MAX_PATH, tempDir), dir_.size() + 1);
  EXPECT_EQ(std::string(tempDir), dir_ + "/");
  EXPECT_EQ(GetTempPath(3, tempDir), dir_.size() + 2);  // too small: the size needed
  // The variable belongs to the whole process and names a folder that TearDown deletes, so it must
  // not outlive this part.
  unsetenv("TMPDIR");

  char a[MAX_PATH], b[MAX_PATH];
  // Unique number 0 asks for a free name and creates the file, which is why the same call again
  // yields another name. Only the first three letters of the prefix are used.
  EXPECT_NE(GetTempFileName(dir_.c_str(), "NEWER", 0, a), 0u);
  EXPECT_NE(GetTempFileName(dir_.c_str(), "NEWER", 0, b), 0u);
  EXPECT_STRNE(a, b);
  for (const char* p : {a, b}) {
    std::string name = std::string(p).substr(dir_.size() + 1);
    EXPECT_EQ(name.substr(0, 3), "NEW");
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    struct stat st;
    ASSERT_EQ(stat(p, &st), 0);
    EXPECT_EQ(st.st_size, 0);
  }
  EXPECT_EQ(GetTempFileName(Path("missing").c_str(), "NEW", 0, a), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  char module[MAX_PATH];
  DWORD n = GetModuleFileName(nullptr, module, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_NE(std::string(module).find(program_invocation_short_name), std::string::npos);
  SetModuleFileNameOverride("/opt/\xD6\xD0/merchora");
  // Counted in bytes: 5 for "/opt/", 2 for the one GBK character and 9 for the rest make 16.
  EXPECT_EQ(GetModuleFileName(nullptr, module, MAX_PATH), 16u);
  EXPECT_STREQ(module, "/opt/\xD6\xD0/merchora");
  // Room for five bytes means four characters and the NUL, yet the return value is the buffer
  // size, 5. A caller sees the cut by comparing the result with the size it passed.
  EXPECT_EQ(GetModuleFileName(nullptr, module, 5), 5u);  // cut as Windows cuts
  EXPECT_STREQ(module, "/opt");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The override stays in force from call to call, so it is passed null here rather than left for
  // tests that run later.
  SetModuleFileNameOverride(nullptr);
}

TEST_F(FileApiTest, ReadOnlyMapping) {
  Put("map", "mapped bytes");
  Put("empty", "");
  // Compared with the count at the end, so a handle leaked by any step between, refused mappings
  // included, fails the test.
  size_t handles = HandleTable::Instance().Count();
  HANDLE f = CreateFile(Path("map").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE m = CreateFileMapping(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  CloseHandle(f);  // the mapping keeps the file
  const char* view = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  CloseHandle(m);  // and the view outlives the mapping handle
  // The length is given because the view is the bare 12 bytes of the file; the content has no NUL
  // of its own.
  EXPECT_EQ(std::string(view, 12), "mapped bytes");
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The first call gave the address up, so a second one must be refused instead of unmapping
  // whatever lies there.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));

  HANDLE e = CreateFile(Path("empty").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Size 0, 0 asks for the file's own size, and an empty file leaves nothing to map. Failure here
  // is a null handle, not INVALID_HANDLE_VALUE as with CreateFile.
  EXPECT_EQ(CreateFileMapping(e, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  HANDLE e2 = CreateFile(Path("map").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The protection may not exceed the access of the file handle, which was opened for reading
  // only.
  EXPECT_EQ(CreateFileMapping(e2, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(e);
  CloseHandle(e2);
  EXPECT_EQ(HandleTable::Instance().Count(), handles);
}

}  // namespace file_api_test
