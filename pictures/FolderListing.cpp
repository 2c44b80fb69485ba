#include "pictures/FolderListing.h"

#include <cstring>

#include "platform/base/LastError.h"

namespace {

const int kFolderListingRetries = 1000;

bool IsListingDotEntry(const WIN32_FIND_DATA& entry) {
  return std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0;
}

}  // namespace

CFolderListing::CFolderListing(const CString& folder) : m_folder(folder) {}

CFolderListing::~CFolderListing() {
  if (m_find != INVALID_HANDLE_VALUE) FindClose(m_find);
}

bool CFolderListing::Step(WIN32_FIND_DATA& entry) {
  if (m_first) {
    m_first = false;
    CString pattern = m_folder;
    if (pattern.IsEmpty() || (pattern.Right(1) != "/" && pattern.Right(1) != "\\")) pattern += "/";
    m_find = FindFirstFile(pattern + "*.*", &entry);
    return m_find != INVALID_HANDLE_VALUE;
  }
  if (m_find == INVALID_HANDLE_VALUE) return false;
  for (int failures = 0; failures <= kFolderListingRetries; ++failures) {
    if (FindNextFile(m_find, &entry)) return true;
    if (GetLastError() == ERROR_NO_MORE_FILES) break;
  }
  FindClose(m_find);
  m_find = INVALID_HANDLE_VALUE;
  return false;
}

bool CFolderListing::Next(WIN32_FIND_DATA& entry) {
  while (Step(entry)) {
    if (IsListingDotEntry(entry)) continue;
    if (IsLink(entry))
      ++m_links;
    else if (!IsOneEntryName(entry.cFileName))
      ++m_names;
    else
      return true;
  }
  return false;
}

CString CFolderListing::PathOf(const WIN32_FIND_DATA& entry) const {
  CString path = m_folder;
  if (path.IsEmpty() || (path.Right(1) != "/" && path.Right(1) != "\\")) path += "/";
  return path + entry.cFileName;
}

CString LastPathPart(const CString& path) {
  int cut = -1;
  for (int i = 0; i < path.GetLength(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < path.GetLength()) {
      ++i;  // a double-byte character: its trail byte is no separator
      continue;
    }
    if (c == '/' || c == '\\') cut = i;
  }
  return path.Mid(cut + 1);
}

CString FileTitleOf(const CString& name) {
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}
