/*
 * Finds the desktop or programs folder, creates it if missing and returns its path in GBK.
 * Everything starts from the home folder; XDG variables and the user's folder settings then
 * override the defaults below it. Paths stay UTF-8 for all file system calls, and the GBK form is
 * made last, for the caller.
 */
#include "platform/shell/ShellFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/shell/ShellText.h"

namespace {

// An XDG variable is taken only when it holds an absolute path.
std::string AbsoluteVariable(const char* name) {
  const char* value = getenv(name);
  return (value && value[0] == '/') ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = AbsoluteVariable("HOME");
  if (home.empty()) {
    // Without a usable HOME the user database decides. The entry is in static storage of the
    // library, so the path is copied at once.
    struct passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

// XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute path, as user-dirs.dirs writes it.
std::string DesktopFolder(const std::string& home) {
  std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=\"";
  // The first line with a usable value wins; a commented-out, unclosed or relative one is passed
  // over.
  while (std::getline(dirs, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    size_t close = line.find('"', key.size());
    if (close == std::string::npos) continue;
    std::string value = line.substr(key.size(), close - key.size());
    if (value.compare(0, 5, "$HOME") == 0) return home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return home + "/Desktop";
}

std::string ProgramsFolder(const std::string& home) {
  std::string data = AbsoluteVariable("XDG_DATA_HOME");
  if (data.empty()) data = home + "/.local/share";
  return data + "/applications";
}

// Creates the folder and its missing parents.
bool MakeFolders(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath) {
  int folder = csidl & ~CSIDL_FLAG_CREATE;
  if (!pszPath || (folder != CSIDL_DESKTOP && folder != CSIDL_PROGRAMS)) return E_INVALIDARG;
  pszPath[0] = '\0';
  std::string home = HomeFolder();
  if (home.empty()) return E_FAIL;
  std::string path = folder == CSIDL_DESKTOP ? DesktopFolder(home) : ProgramsFolder(home);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string gbk;
  // The checks come before MakeFolders, so a path that cannot be returned leaves no new folders
  // behind. The length must stay below MAX_PATH to leave room for the terminator.
  if (!ShellGbkFromUtf8(path, &gbk) || gbk.size() >= MAX_PATH || !MakeFolders(path)) return E_FAIL;
  memcpy(pszPath, gbk.c_str(), gbk.size() + 1);
  return S_OK;
}
