#include "platform/ui/FileDialog.h"

#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/Wnd.h"

namespace {

// MFC's "desc|patterns|...||" with NUL separators. A '|' that is the trail byte of a GBK
// character stays as it is.
std::string FilterWithNuls(LPCSTR filter) {
  std::string out;
  if (!filter) return out;
  for (const char* p = filter; *p; ++p) {
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
      out += *p++;
      out += *p;
      continue;
    }
    out += *p == '|' ? '\0' : *p;
  }
  out += '\0';
  out += '\0';
  return out;
}

size_t NameStart(const CString& path) {
  int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return static_cast<size_t>(slash + 1);
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog), m_filter(FilterWithNuls(lpszFilter)), m_defExt(lpszDefExt ? lpszDefExt : "") {
  m_file.assign(MAX_PATH, '\0');
  if (lpszFileName) strncpy(m_file.data(), lpszFileName, MAX_PATH - 1);
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
  m_ofn.lpstrFile = m_file.data();
  m_ofn.nMaxFile = MAX_PATH;
  m_ofn.lpstrDefExt = m_defExt.empty() ? nullptr : m_defExt.c_str();
  m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal() {
  BOOL ok = m_bOpen ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
  POSITION pos = GetStartPosition();
  return pos ? GetNextPathName(pos) : CString();
}

CString CFileDialog::GetFileName() const {
  CString path = GetPathName();
  return path.Mid(static_cast<int>(NameStart(path)));
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  CString path = GetPathName();
  int start = static_cast<int>(NameStart(path));
  return path.Left(start > 1 ? start - 1 : start);
}

// A position is the offset of the next name in the buffer, plus one.
POSITION CFileDialog::GetStartPosition() const {
  if (!m_ofn.lpstrFile || !m_ofn.lpstrFile[0]) return nullptr;
  return reinterpret_cast<POSITION>(static_cast<uintptr_t>(m_ofn.nFileOffset) + 1);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  size_t at = reinterpret_cast<uintptr_t>(pos) - 1;
  const char* buffer = m_ofn.lpstrFile;
  size_t offset = m_ofn.nFileOffset;
  // One file: the buffer holds its whole path.
  if (offset > 0 && buffer[offset - 1] != '\0') {
    pos = nullptr;
    return CString(buffer);
  }
  CString folder(buffer);
  const char* name = buffer + at;
  size_t len = strlen(name);
  size_t next = at + len + 1;
  pos = next < m_ofn.nMaxFile && buffer[next] ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(next) + 1) : nullptr;
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/' && folder[folder.GetLength() - 1] != '\\') folder += '/';
  return folder + CString(name, static_cast<int>(len));
}

CXTPBrowseDialog::CXTPBrowseDialog(CWnd* pParent) : m_owner(pParent ? pParent->GetSafeHwnd() : nullptr) {}

INT_PTR CXTPBrowseDialog::DoModal() {
  CString chosen;
  if (!BrowseForFolder(m_owner, m_title, m_path, &chosen)) return IDCANCEL;
  m_path = chosen;
  return IDOK;
}
