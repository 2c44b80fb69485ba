// The parsed schema files kept in memory: a file read again unchanged comes from memory, a
// file changed in place or replaced is read anew, and what is no schema file gives nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/tests/ScratchProgramDir.h"
#include "schema/SchemaFileCache.h"
#include "schema/SchemaReader.h"
#include "schema/tests/SchemaTestUtil.h"

namespace schema_schema_file_cache_test {

using TopSchema::CSchemaFileCache;

namespace SchemaFileCacheTest {

const char kOne[] = "<itemRule><field id=\"one\" name=\"1\" type=\"input\"/></itemRule>";
const char kTwo[] = "<itemRule><field id=\"two\" name=\"2\" type=\"input\"/></itemRule>";

class SchemaFileCacheTest : public ScratchProgramDirTest {
 protected:
  SchemaFileCacheTest() : ScratchProgramDirTest("schemafilecache_") {}
  void TearDown() override {
    CSchemaFileCache::Clear();
    ScratchProgramDirTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + name, std::ios::binary | std::ios::trunc) << text;
    return dir_ + name;
  }
  static std::string FieldIdOf(const CSchemaFileCache::CEntry& entry) {
    schematest::MapPtr map(TopSchema::CSchemaReader::ReadXmlForMap(entry.tree.get()));
    return map && !map->empty() ? map->begin()->first : "";
  }
};

TEST_F(SchemaFileCacheTest, UnchangedFilesComeFromMemoryChangedOnesAreReadAgain) {
  std::string path = Write("ai_1.xml", kOne);
  auto first = CSchemaFileCache::Read(path);
  ASSERT_TRUE(first && first->tree);
  EXPECT_EQ(first->text, kOne);
  EXPECT_EQ(FieldIdOf(*first), "one");
  EXPECT_EQ(CSchemaFileCache::Read(path), first);

  // Rewritten in place with a text of the same length, later.
  auto written = std::filesystem::last_write_time(path);
  Write("ai_1.xml", kTwo);
  std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
  auto second = CSchemaFileCache::Read(path);
  ASSERT_TRUE(second);
  EXPECT_EQ(FieldIdOf(*second), "two");

  // Replaced by a renamed file of the same length, as a fetch writes it.
  std::string fresh = Write("fresh.tmp", kOne);
  ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
  auto third = CSchemaFileCache::Read(path);
  ASSERT_TRUE(third);
  EXPECT_EQ(FieldIdOf(*third), "one");
}

TEST_F(SchemaFileCacheTest, NoSchemaFileGivesNothing) {
  std::filesystem::create_directories(dir_ + "folder.xml");
  EXPECT_FALSE(CSchemaFileCache::Read(dir_ + "missing.xml"));
  EXPECT_FALSE(CSchemaFileCache::Read(dir_ + "folder.xml"));
  EXPECT_FALSE(CSchemaFileCache::Read(Write("empty.xml", "")));
  EXPECT_FALSE(CSchemaFileCache::Read(""));
  auto cut = CSchemaFileCache::Read(Write("cut.xml", "<itemRule><field id=\"a\" type=\"in"));
  ASSERT_TRUE(cut);
  EXPECT_FALSE(cut->tree);
}

TEST_F(SchemaFileCacheTest, OnlyTheLatestFilesAreKept) {
  std::string first = Write("ai_0.xml", kOne);
  auto kept = CSchemaFileCache::Read(first);
  for (size_t i = 1; i < CSchemaFileCache::kEntries; ++i) CSchemaFileCache::Read(Write("ai_" + std::to_string(i) + ".xml", kTwo));
  EXPECT_EQ(CSchemaFileCache::Read(first), kept);  // still among the latest, and now the newest
  for (size_t i = 1; i <= CSchemaFileCache::kEntries; ++i)
    CSchemaFileCache::Read(Write("more_" + std::to_string(i) + ".xml", kTwo));
  auto again = CSchemaFileCache::Read(first);
  ASSERT_TRUE(again);
  EXPECT_NE(again, kept);
  EXPECT_EQ(again->text, kOne);
}

}  // namespace SchemaFileCacheTest

}  // namespace schema_schema_file_cache_test
