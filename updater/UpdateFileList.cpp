#include "updater/UpdateFileList.h"

#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/XmlTree.h"
#include "platform/base/CodePage.h"

tag_XMLElement* FindNodeByName(tag_XMLElement* node, const char* name, BOOL withSiblings, int depth) {
  return xmltree::Search(node, name, withSiblings ? 1 : 0, 1, depth < 0 ? INT_MAX : depth);
}

namespace {

CString FieldOf(tag_XMLElement* entry, const char* name) {
  // The entry's own subtree only: a field it lacks must not come from the next entry.
  tag_XMLElement* node = entry ? FindNodeByName(entry->firstChild, name, TRUE, -1) : nullptr;
  return node && node->value ? CString(node->value) : CString();
}

// Components of a GBK path cut at '/' and '\', stepping over double-byte characters (whose
// trail byte may be 0x5C). A lead byte takes only a byte that can trail it, as the
// conversion to the file system's names does: before '/' it is a character of its own and
// the '/' still cuts the path there.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsDBCSLeadByte(c) && i + 1 < path.size() && IsGbkTrailByte(static_cast<unsigned char>(path[i + 1]))) {
      parts.back() += path.substr(i, 2);
      ++i;
    } else if (c == '/' || c == '\\') {
      parts.emplace_back();
    } else {
      parts.back() += char(c);
    }
  }
  return parts;
}

bool PlainName(const std::string& part) {
  return !part.empty() && part != "." && part != ".." && part.find(':') == std::string::npos;
}

}  // namespace

tag_XMLElement* ReadUpdateList(const char* data, uint64_t length) {
  if (!data || length == 0 || length > kMaxUpdateListBytes) return nullptr;
  return XML2Tree(data, int(length), 0);
}

CUpdateEntry ReadUpdateEntry(tag_XMLElement* entry) {
  CUpdateEntry e;
  e.name = FieldOf(entry, "name");
  e.url = FieldOf(entry, "url");
  e.localpath = FieldOf(entry, "localpath");
  e.type = xmltree::ReadUnsigned32(FieldOf(entry, "type"));
  e.modifiedDate = FieldOf(entry, "modifieddate");
  e.sizeKb = xmltree::ReadUnsigned32(FieldOf(entry, "size"));
  e.md5 = FieldOf(entry, "md5");
  return e;
}

bool NeedsDownload(const CUpdateEntry& entry, const CString& localDigest) {
  bool differs = xmltree::AsciiCompareNoCase(localDigest, entry.md5) != 0;
  if (entry.type == 1) return localDigest.IsEmpty();
  if (entry.type == 2) return !localDigest.IsEmpty() && differs;
  return differs;
}

bool CheckLocalPath(const CString& programFolder, const CString& localpath, CString* relative) {
  std::vector<std::string> parts = SplitPath(localpath.GetString());
  std::string joined;
  for (const std::string& part : parts) {
    if (!PlainName(part)) return false;
    joined += (joined.empty() ? "" : "/") + part;
  }
  // Each existing level below the folder must be the thing itself, never a link to
  // somewhere else; the first missing level ends the look (nothing below it exists).
  std::string probe = AnsiToUtf8String(programFolder).GetString();
  for (const std::string& part : parts) {
    probe += AnsiToUtf8String(part.c_str()).GetString();
    struct stat st;
    if (lstat(probe.c_str(), &st) != 0) break;
    if (S_ISLNK(st.st_mode)) return false;
    probe += '/';
  }
  if (relative) *relative = joined.c_str();
  return true;
}

CUpdateProgress ComputeProgress(uint64_t received, uint64_t done, uint64_t total, uint64_t current) {
  auto percent = [](uint64_t part, uint64_t whole) {
    // Whole percentages in 64 bits; sizes are the list's KB figures, so the bytes may pass them.
    uint64_t p = part >= whole ? 100 : part * 100 / whole;
    return int(p > 100 ? 100 : p);
  };
  CUpdateProgress p;
  p.overall = total ? percent(received + done, total) : -1;
  p.file = current ? percent(received, current) : 0;
  return p;
}
