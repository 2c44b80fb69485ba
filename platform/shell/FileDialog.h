// The common file choosers (open, save) and the folder browser, with the Win32 calls.
//
// What the seller sees is up to a provider, as with the clipboard: without one every chooser
// ends as cancelled (a headless process has nobody to ask); the window layer installs one
// that shows Qt's dialogs. Tests answer the choosers through a hook instead of a person.
//
// Providers speak UTF-16 and system paths ('/'); the calls here hand GBK to the program. A
// name that has no GBK spelling would reach the program as '?' and name no file, so it is
// never handed on: the chooser is shown again with "文件名含有无法识别的字符，请重新选择。".
// Nothing is ever written past the caller's buffer: a buffer too small for the answer gives
// FALSE with FNERR_BUFFERTOOSMALL, and its first two bytes hold the size needed (characters,
// terminators included), as Windows does.
//
// Only the Explorer form of OFN_ALLOWMULTISELECT exists: several names come back as the
// folder, NUL, each name, NUL, and a final NUL; one name as its whole path. nFileOffset
// points at the first name either way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

// CommDlgExtendedError.
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of description and patterns ("*.csv;*.txt"), each NUL-ended, then NUL
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; 0 takes the first
  LPSTR lpstrFile;     // in: the initial name (may be empty); out: the answer
  DWORD nMaxFile;      // characters of lpstrFile, terminators included
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;  // appended (with a '.') to a chosen name that has no extension
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};
typedef OPENFILENAMEA OPENFILENAME;
typedef OPENFILENAMEA* LPOPENFILENAMEA;
typedef OPENFILENAMEA* LPOPENFILENAME;

// TRUE when the seller chose; FALSE when cancelled (CommDlgExtendedError 0) or on an error.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA
// The error of this thread's last chooser; 0 after a choice or a cancel.
DWORD CommDlgExtendedError();

// The folder browser: TRUE and the chosen folder (GBK, no trailing separator) on OK.
BOOL BrowseForFolder(HWND owner, LPCSTR title, LPCSTR initialPath, CString* chosen);

// The text shown when the chosen name has no GBK spelling.
#define FILE_CHOOSER_NON_GBK_TEXT "文件名含有无法识别的字符，请重新选择。"

// What a provider is asked to show.
struct FileChooserRequest {
  enum Kind { Open, Save, Folder };
  Kind kind = Open;
  HWND owner = nullptr;
  std::u16string title;
  // Description and patterns ("*.csv;*.txt") of each filter, in order.
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  int filterIndex = 0;          // 0-based, the one shown first
  std::u16string initialDir;    // system path; the caller's, else the folder last chosen, else home
  std::u16string initialName;   // the name shown in the name field
  bool multiSelect = false;
  bool mustExist = false;       // open: the files must exist
  bool overwritePrompt = false; // save: ask before an existing file is replaced
  // Non-empty when the last answer was refused: shown over the chooser before the seller
  // chooses again.
  std::u16string error;
};

struct FileChooserAnswer {
  std::vector<std::u16string> paths;  // absolute system paths ('/'), one folder for several
  int filterIndex = 0;                // 0-based, the filter in use at the end
};

class IFileChooserProvider {
 public:
  virtual ~IFileChooserProvider() = default;
  // Shows the chooser and waits for the seller (the calling thread keeps handling its
  // messages); false when cancelled.
  virtual bool Choose(const FileChooserRequest& request, FileChooserAnswer* answer) = 0;
};

// nullptr: no provider (every chooser is cancelled).
void SetFileChooserProvider(std::shared_ptr<IFileChooserProvider> provider);

// A hook that answers every chooser in place of the seller (called on the calling thread,
// before any provider); NULL removes it. A refused answer calls it again with request.error
// set, as the seller would see the chooser again.
using FileChooserHook = std::function<bool(const FileChooserRequest& request, FileChooserAnswer* answer)>;
void SetFileChooserHook(FileChooserHook hook);
// Forgets the folder last chosen: the next chooser without a folder of its own opens in the
// seller's home.
void ForgetLastChooserFolder();
