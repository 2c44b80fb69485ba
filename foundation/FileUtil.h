// The program's file-system vocabulary: the program folder, temporary names, whole-file
// reads and writes, text files in any common encoding read as GBK, folder creation and
// clearing, and moving a damaged file aside.
//
// Paths are GBK text. We write '/' where the Windows design writes '\\'; every function
// here that cuts a path at a separator accepts both (stepping over GBK characters, whose
// trail byte may be 0x5C). Tests point the program folder at a scratch copy with
// SetModuleFileNameOverride (platform/base/FileApi.h).
#pragma once

#include <string>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// The folder of the running program, with its trailing '/', into buf (size bytes).
void GetModuleDir(char* buf, int size);
CString GetModuleDir();

// A new temporary file path into out (at least MAX_PATH bytes); always 1. First choice: a
// new empty file "NEW*.tmp" in the system temporary folder; once that fails, for the rest of
// the run: "<program folder>temp/<local time with ms><counter % 1000>.tmp", not created.
int MakeTempFileName(char* out);

// Renames the file to "<path>_1", "<path>_2", ... (the first free name, never replacing);
// 1 on success. Gives up with 0 after 1000 taken names, or at once when the rename fails
// for another reason (missing or locked file).
int MoveFileToBackupName(const char* path);

// Writes count bytes to the file (created when missing). Without append the file then holds
// exactly those bytes; with append, "\r\n", the local time "HH:MM:SS" and "\r\n" come
// first, at the end of the file. Failures leave no trace.
void WriteFileData(const void* data, DWORD count, const char* path, BOOL append);

// The file's bytes; empty when it cannot be opened or is empty.
std::string ReadFileToString(const char* path);

// The file's text in GBK: UTF-16 LE/BE and UTF-8 by their byte-order marks, unmarked text
// that is valid UTF-8 converted, anything else taken as GBK up to the first NUL. Empty when
// the file cannot be mapped.
CString ReadTextFileAsAnsi(const char* path);

// True when the path exists (as anything) or the folder was created.
bool CreateDirectoryIfMissing(const char* path);
// Creates every missing folder of an absolute path that is followed by a separator; the
// part after the last separator is a file name and is not created. A relative path creates
// nothing.
void CreateDirectoryPath(const char* path);
// Deletes the plain files directly inside the folder; subfolders and the folder stay, and so
// does a file whose name the program's paths would split (IsOneEntryName). 1.
int DeleteDirectoryTree(const char* folder);
int DeleteFilesInFolder(const char* folder);

// True when the path exists and is not a folder.
bool FileExists(const CString& path);
// True when the text names a local file: an absolute POSIX path (where the Windows design
// looks for a drive letter). Addresses and relative names are no local files.
bool IsLocalFilePath(const char* text);
// The file's size (low 32 bits); 0 when it cannot be opened.
DWORD GetFileSizeByName(const char* path);
