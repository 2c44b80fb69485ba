// MFC's file dialog and the toolkit's folder browser over the choosers of platform/shell
// (FileDialog.h there): what they show, and how tests answer them, is the shell's.
#pragma once

#include <string>

#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/shell/FileDialog.h"

class CWnd;

class CFileDialog {
 public:
  // lpszFilter: pairs "description|patterns|", ended by "||", as MFC takes them.
  explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  virtual ~CFileDialog() = default;
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK or IDCANCEL.
  virtual INT_PTR DoModal();

  CString GetPathName() const;   // the first chosen file's whole path
  CString GetFileName() const;   // its name
  CString GetFileExt() const;    // its extension, without the '.'
  CString GetFileTitle() const;  // its name without the extension
  CString GetFolderPath() const;
  // Several chosen files: a position, then each whole path in turn.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  // Filled by the constructor; the program may change it before DoModal (a larger buffer
  // for many files: lpstrFile and nMaxFile).
  OPENFILENAME m_ofn{};

 private:
  BOOL m_bOpen;
  std::string m_filter;    // the filter with NUL separators
  std::string m_defExt;
  std::string m_title;
  std::string m_file;      // the default buffer
};

// The toolkit's folder browser.
class CXTPBrowseDialog {
 public:
  explicit CXTPBrowseDialog(CWnd* pParent = nullptr);
  void SetTitle(LPCSTR title) { m_title = title ? title : ""; }
  void SetOwner(HWND owner) { m_owner = owner; }
  void SetSelPath(LPCSTR path) { m_path = path ? path : ""; }
  // The chosen folder after IDOK (no trailing separator); the initial one before.
  CString GetSelPath() const { return m_path; }
  // IDOK or IDCANCEL.
  INT_PTR DoModal();

 private:
  HWND m_owner = nullptr;
  CString m_title;
  CString m_path;
};
