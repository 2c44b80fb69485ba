// Shortcut files. On this desktop a shortcut is a desktop entry: a program target becomes an
// Application entry (Exec the target, Path its working folder), a web address a Link entry.
// Texts given are GBK; the file is written in UTF-8 with every value escaped as the desktop
// entry format requires, so no target can add lines or keys of its own.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

class CShellLink {
 public:
  HRESULT SetPath(LPCSTR target);
  HRESULT SetWorkingDirectory(LPCSTR folder);
  HRESULT SetDescription(LPCSTR description);
  // Writes the entry to the file (replacing it). The entry's name is the file name without
  // its extension. E_FAIL without a target or when the file cannot be written.
  HRESULT Save(LPCSTR shortcutPath) const;

  // The entry's text, as Save writes it.
  std::string EntryText(const std::string& name) const;

 private:
  std::string m_target;  // UTF-8
  std::string m_folder;
  std::string m_description;
};
