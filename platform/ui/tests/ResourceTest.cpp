// String tables and the program file's version block: lookups, callers' buffers that are too
// small, files without a block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/FileApi.h"
#include "platform/base/LastError.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/VersionInfo.h"

namespace resource_test {

namespace {

const StringTableEntry kStrings[] = {{7601, "宝贝标题"}, {7602, "Price"}};
REGISTER_STRING_TABLE(kStrings);

TEST(ResourceTest, LoadStringFillsOnlyWhatTheBufferHolds) {
  struct Case {
    UINT id;
    int size;
    const char* expected;
    int copied;
  } cases[] = {
      {7601, 64, "宝贝标题", 8}, {7601, 8, "宝贝标", 6},  // 7 bytes of room: no half character
      {7601, 2, "", 0},          {7602, 3, "Pr", 2},    {7699, 16, "", 0},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(static_cast<size_t>(c.size) + 4, 'x');
    EXPECT_EQ(LoadString(nullptr, c.id, buffer.data(), c.size), c.copied) << c.id << "/" << c.size;
    EXPECT_STREQ(buffer.data(), c.expected);
    EXPECT_EQ(buffer[static_cast<size_t>(c.size)], 'x');  // nothing past the buffer
  }
  LPCSTR direct = nullptr;
  EXPECT_EQ(LoadString(nullptr, 7602, reinterpret_cast<LPSTR>(&direct), 0), 5);
  EXPECT_STREQ(direct, "Price");
  CString text;
  EXPECT_TRUE(AfxLoadString(7601, text));
  EXPECT_EQ(text, "宝贝标题");
  EXPECT_FALSE(AfxLoadString(7699, text));
}

std::string ModulePath() {
  char path[1024] = {0};
  GetModuleFileName(nullptr, path, sizeof(path));
  return path;
}

// What the about box does: the translations, then FileVersion of each.
TEST(ResourceTest, ProgramFileVersionQueries) {
  std::string path = ModulePath();
  DWORD handle = 7;
  DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<char> block(size + 1);
  ASSERT_TRUE(GetFileVersionInfo(path.c_str(), 0, size + 1, block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  auto* translation = static_cast<WORD*>(value);
  char query[64];
  std::snprintf(query, sizeof(query), "\\StringFileInfo\\%04x%04x\\FileVersion", translation[0], translation[1]);
  ASSERT_TRUE(VerQueryValue(block.data(), query, &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "3,8,1,0");
  EXPECT_EQ(length, 8u);
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
  auto* fixed = static_cast<VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (3u << 16) | 8u);
  EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\04090000\\FileVersion", &value, &length));
  EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\080403a8\\CompanyName", &value, &length));
}

TEST(ResourceTest, TooSmallBufferAndOtherFilesGetNothing) {
  std::string path = ModulePath();
  DWORD size = GetFileVersionInfoSize(path.c_str(), nullptr);
  std::vector<char> small(size, 'x');
  EXPECT_FALSE(GetFileVersionInfo(path.c_str(), 0, size - 1, small.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(small[0], 'x');
  LPVOID value = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValue(small.data(), "\\", &value, &length));
  EXPECT_EQ(GetFileVersionInfoSize("/usr/bin/env", nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

}  // namespace

}  // namespace resource_test
