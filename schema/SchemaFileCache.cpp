#include "schema/SchemaFileCache.h"

#include "foundation/FileUtil.h"
#include "foundation/XmlBuilder.h"

#include <sys/stat.h>

#include <list>
#include <mutex>

namespace TopSchema {

namespace {

struct CStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const CStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

struct CSlot {
  std::string path;
  CStamp stamp;
  std::shared_ptr<const CSchemaFileCache::CEntry> entry;
};

std::mutex g_fileCacheLock;
std::list<CSlot> g_fileCacheSlots;  // most recently used first

bool StampOf(const std::string& path, CStamp& stamp) {
  struct stat st;
  if (stat(xmltree::SystemPath(path.c_str()).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = CStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  return true;
}

std::shared_ptr<const CSchemaFileCache::CEntry> Lookup(const std::string& path, const CStamp& stamp) {
  std::lock_guard<std::mutex> hold(g_fileCacheLock);
  for (auto it = g_fileCacheSlots.begin(); it != g_fileCacheSlots.end(); ++it) {
    if (it->path != path) continue;
    if (!(it->stamp == stamp)) {
      g_fileCacheSlots.erase(it);
      return nullptr;
    }
    g_fileCacheSlots.splice(g_fileCacheSlots.begin(), g_fileCacheSlots, it);
    return g_fileCacheSlots.front().entry;
  }
  return nullptr;
}

void Keep(const std::string& path, const CStamp& stamp, std::shared_ptr<const CSchemaFileCache::CEntry> entry) {
  std::lock_guard<std::mutex> hold(g_fileCacheLock);
  for (auto it = g_fileCacheSlots.begin(); it != g_fileCacheSlots.end(); ++it) {
    if (it->path == path) {
      g_fileCacheSlots.erase(it);
      break;
    }
  }
  g_fileCacheSlots.push_front(CSlot{path, stamp, std::move(entry)});
  if (g_fileCacheSlots.size() > CSchemaFileCache::kEntries) g_fileCacheSlots.pop_back();
}

}  // namespace

std::shared_ptr<const CSchemaFileCache::CEntry> CSchemaFileCache::Read(const std::string& path) {
  CStamp before;
  if (path.empty() || !StampOf(path, before)) return nullptr;
  if (auto cached = Lookup(path, before)) return cached;
  auto entry = std::make_shared<CEntry>();
  entry->text = ReadFileToString(path.c_str());
  if (entry->text.empty()) return nullptr;
  xml::Tree tree = xml::Parse(entry->text.c_str(), long(entry->text.size()), 1);
  entry->tree = std::shared_ptr<const tag_XMLElement>(tree.release(), xml::TreeDeleter());
  // A file rewritten while it was read is kept under the older stamp, so the next look reads
  // the new one.
  Keep(path, before, entry);
  return entry;
}

void CSchemaFileCache::Clear() {
  std::lock_guard<std::mutex> hold(g_fileCacheLock);
  g_fileCacheSlots.clear();
}

}  // namespace TopSchema
