#pragma once
// The update file list as the vendor writes it: the element lookup, one entry's fields, the
// rules that say which files change, and the checks an entry must pass before the updater
// acts on it (a list names files that the program runs next).

#include <cstdint>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

struct tag_XMLElement;

// The longest update list read: real lists are a few kilobytes, and the tree of a list costs
// many times its size, so the list has a bound of its own far below that of a file.
constexpr uint64_t kMaxUpdateListBytes = 4ull * 1024 * 1024;

// The tree of a received list (free it with FreeXmlNodePtr), or NULL when it is empty, longer
// than kMaxUpdateListBytes or not XML.
tag_XMLElement* ReadUpdateList(const char* data, uint64_t length);

// The first element called name (case-sensitive): the node itself, then its descendants
// depth first while depth allows (below 0: no limit), then, with siblings, the following
// siblings with theirs. NULL when there is none.
tag_XMLElement* FindNodeByName(tag_XMLElement* node, const char* name, BOOL withSiblings, int depth);

// One entry of "files", its fields read from the entry alone (a missing field is empty / 0).
struct CUpdateEntry {
  CString name, url, localpath, md5, modifiedDate;
  DWORD type = 0;
  DWORD sizeKb = 0;
  // An entry with neither address nor path names no file: it is passed over, not counted.
  bool NamesFile() const { return !url.IsEmpty() || !localpath.IsEmpty(); }
};
CUpdateEntry ReadUpdateEntry(tag_XMLElement* entry);

// The replacement rule of the entry's type against the installed file's digest (empty when
// the file is missing): type 1 only adds a missing file, type 2 only changes an existing
// one, any other type makes the file match md5. Digests compare without regard to case.
bool NeedsDownload(const CUpdateEntry& entry, const CString& localDigest);

// Checks a localpath against the program folder (GBK, trailing '/'): split at '/' and '\',
// every component a plain name (not empty, ".", ".." or holding ':'), and no component that
// exists below the folder a symbolic link (looked at without following it). On success
// *relative is the path joined with '/'.
bool CheckLocalPath(const CString& programFolder, const CString& localpath, CString* relative);

// The two bars for `received` bytes of the current file: overall (-1: leave it, the total
// is 0) and the file's, each a whole percentage within 0..100.
struct CUpdateProgress {
  int overall;
  int file;
};
CUpdateProgress ComputeProgress(uint64_t received, uint64_t done, uint64_t total, uint64_t current);
