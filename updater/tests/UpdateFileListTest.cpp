// The update file list's rules: addresses (https only), the element lookup, an entry's own
// fields, the replacement rules by type, the localpath checks and the progress figures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "foundation/XmlTree.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "updater/UpdateFileList.h"
#include "updater/UpverkWork.h"

namespace update_file_list_test {

namespace {

TEST(SplitUrl, TakesHttpsAddressesApart) {
  struct Case {
    const char* address;
    BOOL ok;
    const char* host = "";
    const char* path = "";
    int port = 0;
  } cases[] = {
      {"https://www.merchora.net/soft/update/filelist.xml", TRUE, "www.merchora.net", "/soft/update/filelist.xml", 0},
      {"HTTPS://127.0.0.1:8443/a?b=1", TRUE, "127.0.0.1", "/a?b=1", 8443},
      {"https://host.example", TRUE, "host.example", "/", 0},
      {"https://host.example:443", TRUE, "host.example", "/", 443},
      {"http://www.merchora.net/soft/update/filelist.xml", FALSE},
      {"ftp://host/x", FALSE},
      {"www.merchora.net/filelist.xml", FALSE},
      {"https://", FALSE},
      {"https:///path", FALSE},
      {"https://host:0/x", FALSE},
      {"https://host:65536/x", FALSE},
      {"https://host:/x", FALSE},
      {"https://host:80a/x", FALSE},
      {"https://user@host/x", FALSE},
      {"https://host/a b", FALSE},
      {"https://host/a\\b", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    CString host = "unchanged", path = "unchanged";
    int port = -1;
    ASSERT_EQ(c.ok, CUpverkWork::SplitUrl(c.address, host, path, port));
    if (!c.ok) continue;
    EXPECT_EQ(CString(c.host), host);
    EXPECT_EQ(CString(c.path), path);
    EXPECT_EQ(c.port, port);
  }
}

class ListTree : public testing::Test {
 protected:
  void Parse(const std::string& xml) {
    root = XML2Tree(xml.data(), int(xml.size()), 0);
    ASSERT_NE(nullptr, root);
  }
  ~ListTree() override { FreeXmlNodePtr(root); }
  tag_XMLElement* root = nullptr;
};

TEST_F(ListTree, LookupSearchesSelfDescendantsThenSiblingsWhenAsked) {
  Parse("<r><a><x>1</x></a><b><x>2</x><y>3</y></b><files><f/></files></r>");
  tag_XMLElement* a = root->firstChild;
  EXPECT_EQ(root, FindNodeByName(root, "r", FALSE, -1));
  EXPECT_STREQ("1", FindNodeByName(root, "x", FALSE, -1)->value);
  EXPECT_STREQ("3", FindNodeByName(a, "y", TRUE, -1)->value);  // in a following sibling
  EXPECT_EQ(nullptr, FindNodeByName(a, "y", FALSE, -1));
  EXPECT_EQ(nullptr, FindNodeByName(root, "X", TRUE, -1));    // names are case-sensitive
  EXPECT_EQ(nullptr, FindNodeByName(root, "x", FALSE, 0));    // depth 0: the node alone
  EXPECT_STREQ("files", FindNodeByName(root, "files", FALSE, -1)->name);
}

// An entry's fields are its own: a missing md5 or url is not taken from the next entry.
TEST_F(ListTree, AnEntryReadsOnlyItsOwnFields) {
  Parse("<r><files>"
        "<file><name>a.dll</name><localpath>a.dll</localpath><type>2</type><size>12</size></file>"
        "<file><name>b.dll</name><url>https://h/b</url><localpath>b.dll</localpath><size>3</size>"
        "<md5>0123456789abcdef0123456789abcdef</md5></file>"
        "</files></r>");
  tag_XMLElement* first = FindNodeByName(root, "files", FALSE, -1)->firstChild;
  CUpdateEntry e = ReadUpdateEntry(first);
  EXPECT_EQ(CString("a.dll"), e.name);
  EXPECT_EQ(CString(""), e.url);
  EXPECT_EQ(CString(""), e.md5);
  EXPECT_EQ(2u, e.type);
  EXPECT_EQ(12u, e.sizeKb);
  EXPECT_TRUE(e.NamesFile());
  CUpdateEntry second = ReadUpdateEntry(first->nextSib);
  EXPECT_EQ(CString("https://h/b"), second.url);
  EXPECT_EQ(0u, second.type);
  EXPECT_FALSE(CUpdateEntry().NamesFile());
}

TEST(NeedsDownload, FollowsTheTypeRules) {
  const char* md5 = "0123456789abcdef0123456789abcdef";
  const char* other = "ffffffffffffffffffffffffffffffff";
  struct Case {
    DWORD type;
    const char* local;
    bool download;
  } cases[] = {
      {1, "", true},      // type 1 adds a missing file
      {1, other, false},  // ... and leaves an existing one, whatever its digest
      {2, "", false},     // type 2 never adds
      {2, other, true},
      {2, md5, false},
      {0, "", true},
      {0, other, true},
      {0, "0123456789ABCDEF0123456789ABCDEF", false},  // digests compare without case
      {7, md5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.local);
    CUpdateEntry e;
    e.type = c.type;
    e.md5 = md5;
    EXPECT_EQ(c.download, NeedsDownload(e, c.local));
  }
}

class LocalPaths : public ScratchProgramDirTest {
 protected:
  LocalPaths() : ScratchProgramDirTest("upverk_paths_") {}
};

TEST_F(LocalPaths, OnlyPlainNamesBelowTheFolderWithoutLinks) {
  mkdir((dir_ + "bin").c_str(), 0755);
  std::ofstream(dir_ + "bin/a.so") << "a";
  mkdir((dir_ + "elsewhere").c_str(), 0755);
  ASSERT_EQ(0, symlink((dir_ + "elsewhere").c_str(), (dir_ + "linked").c_str()));
  ASSERT_EQ(0, symlink((dir_ + "bin/a.so").c_str(), (dir_ + "bin/b.so").c_str()));
  struct Case {
    const char* localpath;
    const char* relative;  // nullptr: refused
  } cases[] = {
      {"bin/a.so", "bin/a.so"},
      {"a\\b", "a/b"},
      {"new/deeper/c.dat", "new/deeper/c.dat"},
      {"商品\\图片.dll", "商品/图片.dll"},
      {"../x", nullptr},
      {"..\\x", nullptr},
      {"/etc/x", nullptr},
      {"\\x", nullptr},
      {"a/../../x", nullptr},
      {"./x", nullptr},
      {"a//b", nullptr},
      {"a/", nullptr},
      {"", nullptr},
      {"c:x", nullptr},
      {"\xD0\x5C" "a", "\xD0\x5C" "a"},  // a character whose trail byte is '\\': one name
      {"x\xD0/../linked/y", nullptr},  // a lead byte before '/' takes no separator with it
      {"ab\xD0//c", nullptr},
      {"linked/x", nullptr},  // a folder that is a link
      {"bin/b.so", nullptr},  // a file that is a link
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.localpath);
    CString relative = "unchanged";
    EXPECT_EQ(c.relative != nullptr, CheckLocalPath(dir_.c_str(), c.localpath, &relative));
    if (c.relative) EXPECT_EQ(CString(c.relative), relative);
  }
}

TEST(ComputeProgress, StaysWithinTheBarsAndLeavesTheOverallBarWithoutATotal) {
  const uint64_t kb = 1024, gb = kb * kb * kb;
  struct Case {
    uint64_t received, done, total, current;
    int overall, file;
  } cases[] = {
      {512, 0, 2048, 1024, 25, 50},
      {100, 0, 0, 1024, -1, 9},               // total 0: the overall bar is left alone
      {3 * gb, 2 * gb, 5 * gb, 3 * gb, 100, 100},  // beyond 4 GB in all
      {gb, 2 * gb, 5 * gb, 3 * gb, 60, 33},
      {5000, 1000, 4096, 4096, 100, 100},     // more bytes than the list said
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.received << "/" << c.total);
    CUpdateProgress p = ComputeProgress(c.received, c.done, c.total, c.current);
    EXPECT_EQ(c.overall, p.overall);
    EXPECT_EQ(c.file, p.file);
  }
}

}  // namespace

}  // namespace update_file_list_test
