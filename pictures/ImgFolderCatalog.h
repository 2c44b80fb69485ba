// The catalog of the picture folders the folder builder writes below "imagedata": each
// product folder's sub-folders ("m<template id>", "b") as lists of pictures handed out in
// rotation, and the keywords of the registered folders, by which an item's title picks its
// pictures. Loaded once on the user-interface thread; afterwards one thread at a time picks
// from it (each pick moves the rotation).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Collections.h"
#include "platform/base/String.h"

// A list of picture paths with a cursor: the next picture to hand out.
class CImgFolderElement {
 public:
  explicit CImgFolderElement(const CString& folder = CString()) : m_folder(folder) {}
  void AddPicture(const CString& path) { m_pictures.push_back(path); }
  // The folder the pictures were listed from: each is opened beneath it.
  const CString& Folder() const { return m_folder; }
  // The next path, from the first again after the last; empty for an empty list.
  CString NextPicture();
  int GetCount() const { return static_cast<int>(m_pictures.size()); }

 private:
  CString m_folder;
  std::vector<CString> m_pictures;
  int32_t m_nCursor = 0;
};

// One registered folder's keywords: its subname cut at ASCII commas, each piece without the
// white space around it, empty pieces dropped, in the order written.
struct ImgFolderKeywordEntry {
  int32_t id = 0;
  CString text;
  std::vector<CString> keywords;
};

class CImgFolderCatalog {
 public:
  CImgFolderCatalog() = default;
  ~CImgFolderCatalog() = default;
  CImgFolderCatalog(const CImgFolderCatalog&) = delete;
  CImgFolderCatalog& operator=(const CImgFolderCatalog&) = delete;

  // Reads the keywords and scans the folder tree; a missing table or folder leaves the
  // catalog empty. Always TRUE.
  BOOL Load();
  // Fills entries 0 to 4 (sized to five): four pictures of the matching template in the
  // matching product folder and one padded picture of that product folder, empty where there
  // is none; returns the match text ("<template keyword>+<product keyword>", "无" for no
  // match on either side).
  CString PickPictures(const CString& title, CStringArray& entries);
  // The files of a folder (not its sub-folders, hidden or system files), whole paths in the
  // file system's order, as a new list of the caller's.
  static CImgFolderElement* ListFolderFiles(const CString& folder);

  // The element of a key (product folder name "_" sub-folder name), null when none.
  CImgFolderElement* Find(const CString& key) const;
  const std::vector<ImgFolderKeywordEntry>& TemplateEntries() const { return m_templates; }
  const std::vector<ImgFolderKeywordEntry>& ProductEntries() const { return m_products; }
  const CString& Root() const { return m_root; }

  static std::vector<CString> SplitKeywords(const CString& text);

 private:
  void LoadEntries();
  void ScanFolders();

  std::vector<ImgFolderKeywordEntry> m_templates;
  std::vector<ImgFolderKeywordEntry> m_products;
  CString m_root;
  std::map<std::string, std::unique_ptr<CImgFolderElement>> m_elements;
};
