#pragma once
// The schema cache files lately read, kept parsed: publishing item after item of one category
// reads the category's file once instead of once an item. An entry holds while the file on
// disk keeps its inode, size and modification time; a file rewritten (a new fetch) is read
// again. Trees are shared read-only between threads.

#include <memory>
#include <string>

#include "schema/XmlUtil.h"

namespace TopSchema {

class CSchemaFileCache {
 public:
  struct CEntry {
    std::string text;                             // the file as UTF-8
    std::shared_ptr<const tag_XMLElement> tree;  // NULL when the text does not parse
  };
  // The file's text and tree; NULL when it is missing, not a plain file or empty.
  static std::shared_ptr<const CEntry> Read(const std::string& path);
  // Forgets every entry.
  static void Clear();

  static constexpr size_t kEntries = 8;  // categories worked on at once, with room to spare
};

}  // namespace TopSchema
