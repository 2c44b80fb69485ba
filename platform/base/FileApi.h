// Files and folders as the Win32 file functions give them.
//
// Names are GBK (the program's 8-bit text) and are converted to UTF-8 at the system call;
// '\\' is taken as a folder separator too (after the conversion, so a GBK trail byte 0x5C
// is never mistaken for one). Names read back from the system (FindFirstFile,
// GetModuleFileName, GetTempPath) are converted to GBK; a folder entry whose name has no
// GBK spelling is left out of a listing, because its GBK name would name no file.
//
// Share modes are enforced between the opens of this process as Windows enforces them
// (ERROR_SHARING_VIOLATION); other processes are not told about them.
//
// File handles are values of the process-wide HandleTable (kind File); CloseHandle closes
// them. Find handles (kind FindFile) are closed with FindClose, mapping handles (kind
// FileMapping) with CloseHandle.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_APPEND_DATA 0x0004u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
// WIN32_FIND_DATA's dwReserved0 of a reparse point: the kind of the point.
#define IO_REPARSE_TAG_SYMLINK 0xA000000Cu
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_DIRECTORY 267L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_FILE_INVALID 1006L
#define ERROR_MAPPED_ALIGNMENT 1132L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_DIR_NOT_EMPTY 145L

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                  DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// Synchronous only: an OVERLAPPED argument is refused (ERROR_INVALID_PARAMETER).
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                     DWORD dwMoveMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                      PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
BOOL SetEndOfFile(HANDLE hFile);
// Byte-range locks as Windows has them: a range locked through one handle cannot be locked
// through any other handle (of this process or another) until it is unlocked or the handle
// closed; LockFile fails at once with ERROR_LOCK_VIOLATION then.
BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
              DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh);
BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
                DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh);
BOOL FlushFileBuffers(HANDLE hFile);

// Never replaces an existing target (ERROR_ALREADY_EXISTS); moves across file systems by
// copying, as Windows moves files across volumes.
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
BOOL DeleteFile(LPCSTR lpFileName);
BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectory(LPCSTR lpPathName);
DWORD GetFileAttributes(LPCSTR lpFileName);

// Lists the folder of the pattern ("dir/*.*", "dir\\*.jpg", "dir/name") with Windows'
// wildcards ('*', '?', case-insensitive, "*.*" matching every name, "." and ".." included)
// in sorted order: case-insensitive, then byte order, "." and ".." first. Entries whose names
// begin with "." (other than "." and "..") carry FILE_ATTRIBUTE_HIDDEN. A link is listed as
// itself, as Windows lists a reparse point: FILE_ATTRIBUTE_REPARSE_POINT with
// IO_REPARSE_TAG_SYMLINK in dwReserved0, never FILE_ATTRIBUTE_DIRECTORY, whatever it leads to
// (or when it leads nowhere); a walk that takes only folders and files never goes through one.
HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// $TMPDIR (or /tmp) with a trailing '/'.
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer);
// "<path>/<up to 3 prefix characters><hex number>.tmp"; with uUnique 0 the file is created
// empty under a free number and the number is returned; 0 on failure.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique,
                     LPSTR lpTempFileName);

// The running executable's path (hModule must be NULL), or the override below.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// Tests run a scratch copy of the program folder: this makes GetModuleFileName report the
// given GBK path instead of the executable's. NULL returns to the real one.
void SetModuleFileNameOverride(LPCSTR lpFileName);
// Whether GetModuleFileName's GBK path names the program file exactly: false when the
// system's (UTF-8) path holds a character GBK cannot spell, which GetModuleFileName shows as
// '?', so that every path built on it names another file. utf8Path receives the system's path.
bool ModuleFileNameIsExact(std::string* utf8Path);

// Read-only and read-write mappings of files (no page-file sections, no names).
HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                         DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);

// GBK path -> the UTF-8 path handed to the system ('\\' becomes '/').
std::string ToSystemPath(LPCSTR gbkPath);
// Whether a name read from a folder (FindFirstFile) stays one entry of that folder when it is
// joined to the folder's path and read back through ToSystemPath: not empty, "." or "..", and
// holding nothing ToSystemPath reads as a separator. On this system '\\' is an ordinary
// character of a name ("..\\private\\id.jpg", "x\\.." from an archive), which every path of
// the program would split into parts leading elsewhere.
bool IsOneEntryName(LPCSTR gbkName);
// UTF-8 name from the system -> GBK; false when the name has no exact GBK spelling.
bool FromSystemName(const std::string& utf8Name, std::string* gbkName);
