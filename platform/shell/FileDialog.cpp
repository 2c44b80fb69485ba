/*
 * Runs the open, save and folder choosers: the caller's GBK arguments become a UTF-16 request, a
 * hook or provider answers it, and the answer goes back as GBK. The open and save calls meet in
 * RunFileChooser, which fills the request, while BrowseForFolder builds a smaller one; both then
 * go through Ask, which picks the starting folder and repeats the question while a path has no GBK
 * spelling. Hook, provider and last folder are shared by all threads under one mutex, whereas the
 * error code is kept per thread.
 */
#include "platform/shell/FileDialog.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"

namespace {

struct ChooserState {
  std::mutex lock;
  std::shared_ptr<IFileChooserProvider> provider;
  FileChooserHook hook;
  std::u16string lastFolder;  // of the last answer taken, system path
};

// Allocated once and never deleted, so a chooser or setter called while static objects are being
// destroyed still finds a live mutex.
ChooserState& Chooser() {
  static ChooserState* state = new ChooserState();
  return *state;
}

thread_local DWORD t_error = 0;

// Converts in two passes, the first only measuring. With a length of -1 the count includes the
// terminator: "ab" gives 3, and the final resize leaves 2. A count of 0 (failure) or 1 (only the
// terminator) yields an empty string.
std::u16string Utf16(LPCSTR text, UINT codePage) {
  if (!text || !*text) return std::u16string();
  int n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::u16string();
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(codePage, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::u16string FromGbk(LPCSTR gbk) { return Utf16(gbk, CP_GBK); }

// A program path (GBK, '\\' or '/') as the system path a provider shows.
std::u16string SystemPath(LPCSTR gbk) {
  if (!gbk || !*gbk) return std::u16string();
  return Utf16(ToSystemPath(gbk).c_str(), CP_UTF8);
}

// The GBK spelling of a chosen path; false when a character has none.
bool ToGbk(const std::u16string& text, std::string* out) {
  out->clear();
  if (text.empty()) return true;
  int len = static_cast<int>(text.size());
  int n = WideCharToMultiByte(CP_GBK, 0, text.data(), len, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  out->resize(static_cast<size_t>(n));
  BOOL usedDefault = FALSE;
  WideCharToMultiByte(CP_GBK, 0, text.data(), len, out->data(), n, nullptr, &usedDefault);
  return !usedDefault;
}

// "desc\0patterns\0...\0\0" as pairs.
std::vector<std::pair<std::u16string, std::u16string>> ParseFilter(LPCSTR filter) {
  std::vector<std::pair<std::u16string, std::u16string>> out;
  if (!filter) return out;
  while (*filter) {
    LPCSTR desc = filter;
    LPCSTR patterns = desc + strlen(desc) + 1;
    out.emplace_back(FromGbk(desc), FromGbk(patterns));
    // Empty patterns may be the list's own closing NUL, and stepping past it would read beyond the
    // caller's string. The description is kept with empty patterns.
    if (!*patterns) break;
    filter = patterns + strlen(patterns) + 1;
  }
  return out;
}

// The seller's home folder: the chooser never opens in whatever folder the process runs in.
std::u16string DialogHomeFolder() {
  const char* home = getenv("HOME");
  if (!home || !*home) {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : nullptr;
  }
  return home && *home ? Utf16(home, CP_UTF8) : std::u16string(u"/");
}

// Where a chooser told nothing of a folder opens, as Windows does: the folder last used, else
// the seller's home.
void ChooseFirstFolder(FileChooserRequest* request) {
  // An initial name holding a '/' already says where to open, so no folder is imposed on it.
  if (!request->initialDir.empty() || request->initialName.find(u'/') != std::u16string::npos) return;
  {
    ChooserState& s = Chooser();
    std::lock_guard<std::mutex> lock(s.lock);
    request->initialDir = s.lastFolder;
  }
  if (request->initialDir.empty()) request->initialDir = DialogHomeFolder();
}

// For files the folder is what precedes the last slash: "/home/u/a.csv" gives "/home/u", and
// "/a.csv" gives "/" because the root slash is kept. A folder answer is stored whole, less
// trailing slashes.
void RememberFolder(const FileChooserRequest& request, const std::u16string& chosen) {
  std::u16string folder = chosen;
  if (request.kind != FileChooserRequest::Folder) {
    size_t slash = folder.rfind(u'/');
    folder = slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash == 0 ? 1 : slash);
  }
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  // A file name without a slash tells no folder, so the earlier one stays remembered.
  if (folder.empty()) return;
  ChooserState& s = Chooser();
  std::lock_guard<std::mutex> lock(s.lock);
  s.lastFolder = folder;
}

// Asks the hook or the provider until the answer is one the program can use (every path
// spelled in GBK) or the seller cancels. The GBK paths come back in *paths.
bool Ask(FileChooserRequest request, std::vector<std::string>* paths, int* filterIndex) {
  ChooseFirstFolder(&request);
  FileChooserHook hook;
  std::shared_ptr<IFileChooserProvider> provider;
  {
    // Copied out so that the lock is not held while the chooser is open: a hook or provider may
    // call the setters here, and RememberFolder locks the same mutex again. The shared pointer
    // also keeps a provider alive if it is replaced meanwhile.
    ChooserState& s = Chooser();
    std::lock_guard<std::mutex> lock(s.lock);
    hook = s.hook;
    provider = s.provider;
  }
  for (;;) {
    FileChooserAnswer answer;
    // Set beforehand, so an answer that leaves the filter alone reports the one shown first.
    answer.filterIndex = request.filterIndex;
    // A hook's false is final and does not fall through to the provider.
    bool chosen = hook ? hook(request, &answer) : provider && provider->Choose(request, &answer);
    if (!chosen || answer.paths.empty()) return false;
    paths->clear();
    bool spelled = true;
    for (const std::u16string& p : answer.paths) {
      std::string gbk;
      if (!ToGbk(p, &gbk)) spelled = false;
      paths->push_back(gbk);
    }
    if (spelled) {
      RememberFolder(request, answer.paths.front());
      *filterIndex = answer.filterIndex;
      return true;
    }
    // Shown again where the seller was, with the reason.
    const std::u16string& first = answer.paths.front();
    size_t slash = first.rfind(u'/');
    if (slash != std::u16string::npos) request.initialDir = first.substr(0, slash == 0 ? 1 : slash);
    request.initialName.clear();
    request.error = FromGbk(FILE_CHOOSER_NON_GBK_TEXT);
  }
}

size_t NameStart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// Looks for a dot only from the name onwards, so "/v1.2/report" with "csv" becomes
// "/v1.2/report.csv". A leading dot in defExt is dropped, making ".csv" and "csv" equal.
void AddDefaultExtension(std::string* path, LPCSTR defExt) {
  if (!defExt || !*defExt) return;
  if (path->find('.', NameStart(*path)) != std::string::npos) return;
  if (*defExt == '.') ++defExt;
  *path += '.';
  *path += defExt;
}

// The answer in lpstrFile's layout (terminators included) and the offset of the first name.
bool Layout(const std::vector<std::string>& paths, bool multi, std::string* out, size_t* nameOffset) {
  if (paths.size() == 1 || !multi) {
    *out = paths.front();
    *out += '\0';
    *nameOffset = NameStart(paths.front());
    // A multi-select caller reads names until an empty one, so a single path needs the second NUL
    // too.
    if (multi) *out += '\0';
    return true;
  }
  size_t start = NameStart(paths.front());
  std::string folder = paths.front().substr(0, start > 1 ? start - 1 : start);
  *out = folder;
  *out += '\0';
  *nameOffset = out->size();
  for (const std::string& p : paths) {
    size_t s = NameStart(p);
    // The names share one folder entry, so a path from another folder cannot be expressed and the
    // whole answer is refused.
    if (p.compare(0, s, paths.front(), 0, start) != 0) return false;  // one folder only
    out->append(p, s, std::string::npos);
    *out += '\0';
  }
  *out += '\0';
  return true;
}

BOOL FailDialog(DWORD error) {
  t_error = error;
  return FALSE;
}

BOOL RunFileChooser(LPOPENFILENAMEA ofn, FileChooserRequest::Kind kind) {
  // Cleared first, so that a cancel, which returns FALSE without setting an error, is told apart
  // from a failure.
  t_error = 0;
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FailDialog(CDERR_DIALOGFAILURE);
  FileChooserRequest request;
  request.kind = kind;
  request.owner = ofn->hwndOwner;
  request.title = FromGbk(ofn->lpstrTitle);
  request.filters = ParseFilter(ofn->lpstrFilter);
  // The structure counts filters from 1 and the request from 0; both 0 and 1 select the first. The
  // way back adds the 1 again.
  request.filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  request.initialDir = SystemPath(ofn->lpstrInitialDir);
  // Bounded by nMaxFile, since the caller's buffer need not hold a terminator.
  std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  request.initialName = FromGbk(initial.c_str());
  bool multi = kind == FileChooserRequest::Open && (ofn->Flags & OFN_ALLOWMULTISELECT);
  request.multiSelect = multi;
  request.mustExist = (ofn->Flags & OFN_FILEMUSTEXIST) != 0;
  request.overwritePrompt = (ofn->Flags & OFN_OVERWRITEPROMPT) != 0;

  std::vector<std::string> paths;
  int filterIndex = request.filterIndex;
  if (!Ask(request, &paths, &filterIndex)) return FALSE;
  for (std::string& p : paths) AddDefaultExtension(&p, ofn->lpstrDefExt);

  std::string text;
  size_t nameOffset = 0;
  if (!Layout(paths, multi, &text, &nameOffset)) return FailDialog(FNERR_INVALIDFILENAME);
  // The text already counts its terminators: "/d/a.csv" needs 9 characters, so a buffer of exactly
  // 9 passes.
  if (text.size() > ofn->nMaxFile) {
    // Windows tells the size needed in the buffer's first two bytes.
    if (ofn->nMaxFile >= 2) {
      // The size is reported in a WORD, so larger needs are capped at 65535 instead of wrapping to
      // a small number.
      WORD needed = static_cast<WORD>(std::min<size_t>(text.size(), 0xFFFF));
      memcpy(ofn->lpstrFile, &needed, sizeof(needed));
    }
    return FailDialog(FNERR_BUFFERTOOSMALL);
  }
  memcpy(ofn->lpstrFile, text.data(), text.size());
  ofn->nFileOffset = static_cast<WORD>(nameOffset);
  const std::string& first = paths.front();
  size_t dot = first.rfind('.');
  // A dot before the name belongs to a folder and does not count. "/d/a.csv" has its dot at 4, so
  // the extension offset is 5; with several paths it is 0.
  bool hasExtension = dot != std::string::npos && dot >= NameStart(first) && paths.size() == 1;
  ofn->nFileExtension = hasExtension ? static_cast<WORD>(dot + 1) : 0;
  ofn->nFilterIndex = static_cast<DWORD>(filterIndex + 1);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    std::string title = first.substr(NameStart(first));
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = '\0';
  }
  return TRUE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileChooser(ofn, FileChooserRequest::Open); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileChooser(ofn, FileChooserRequest::Save); }
DWORD CommDlgExtendedError() { return t_error; }

void ForgetLastChooserFolder() {
  ChooserState& s = Chooser();
  std::lock_guard<std::mutex> lock(s.lock);
  s.lastFolder.clear();
}

BOOL BrowseForFolder(HWND owner, LPCSTR title, LPCSTR initialPath, CString* chosen) {
  FileChooserRequest request;
  request.kind = FileChooserRequest::Folder;
  request.owner = owner;
  request.title = FromGbk(title);
  request.initialDir = SystemPath(initialPath);
  std::vector<std::string> paths;
  int filterIndex = 0;
  if (!Ask(request, &paths, &filterIndex)) return FALSE;
  // Trailing separators are stripped down to one character at the least, so the root stays "/".
  std::string folder = paths.front();
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  if (chosen) *chosen = folder.c_str();
  return TRUE;
}

void SetFileChooserProvider(std::shared_ptr<IFileChooserProvider> provider) {
  ChooserState& s = Chooser();
  std::lock_guard<std::mutex> lock(s.lock);
  s.provider = std::move(provider);
}

void SetFileChooserHook(FileChooserHook hook) {
  ChooserState& s = Chooser();
  std::lock_guard<std::mutex> lock(s.lock);
  s.hook = std::move(hook);
}
