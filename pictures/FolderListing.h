// The entries of one folder as every tool and picker walks a folder the seller chose:
// FindFirstFile over "<folder>/*.*" and FindNextFile, in the file system's order, without "."
// and "..". A failed step other than the listing's end is tried again, up to 1000 times in a
// row; then the listing ends.
//
// A link is never handed on, whether it leads to a folder, a file or nowhere: a supplier's
// archive may bring "more -> ../../Pictures" or "b.jpg -> ../../private/id-card.jpg", and a
// walk that followed it would rewrite or send the seller's files outside the folder he chose
// (a link back to the folder itself would have every level walked again). The links left out
// are counted for the tool's log.
//
// Nor is a name that the program's own path reading would split (IsOneEntryName: a '\\',
// which is an ordinary character of a name here): joined to the folder's path, "x\\.." is
// the folder again and "..\\mine" or "\\..\\private\\id.jpg" a file beside it. Such names
// are left out and counted as the links are.
#pragma once

#include "platform/base/FileApi.h"
#include "platform/base/String.h"

class CFolderListing {
 public:
  explicit CFolderListing(const CString& folder);
  ~CFolderListing();
  CFolderListing(const CFolderListing&) = delete;
  CFolderListing& operator=(const CFolderListing&) = delete;

  // The next entry; false once there is none (or the folder could not be listed).
  bool Next(WIN32_FIND_DATA& entry);
  // The entry's whole path: the folder, a separator and the name.
  CString PathOf(const WIN32_FIND_DATA& entry) const;

  // The links the listing left out so far.
  int LinksLeftOut() const { return m_links; }
  // The names left out so far because a path joined with them would lead elsewhere.
  int NamesLeftOut() const { return m_names; }

  static bool IsFolder(const WIN32_FIND_DATA& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  static bool IsLink(const WIN32_FIND_DATA& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
  static bool IsHiddenOrSystem(const WIN32_FIND_DATA& entry) {
    return (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
  }

 private:
  bool Step(WIN32_FIND_DATA& entry);

  CString m_folder;
  HANDLE m_find = INVALID_HANDLE_VALUE;
  bool m_first = true;
  int m_links = 0;
  int m_names = 0;
};

// The name after the last '/' or '\' of a path (the whole text when it has neither); a GBK
// trail byte 0x5C is no separator.
CString LastPathPart(const CString& path);
// The file name without its extension (the text before its last '.').
CString FileTitleOf(const CString& name);
