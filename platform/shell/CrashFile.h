// Files written while the process crashes: opened, written and closed with plain system calls
// (no heap, no handle table, no stdio), so they work inside a signal handler even when the
// crash broke the heap. Names are used as they are given (the crash files have ASCII names).
// Created files are readable by their owner only (0600): a crash report is nobody else's.
#pragma once

#include "platform/base/WinTypes.h"

// The folder that relative crash-file names are taken in: created (0700) when missing and
// opened now, so that a crash later needs no path work. May be called again (the new folder
// replaces the old one atomically). FALSE with the last error when the folder cannot be made
// or opened; later crash files with relative names then fail.
BOOL SetCrashFileFolder(LPCSTR lpPathName);

// Creates a new file for writing: "write access, no sharing, create new". An existing file (or
// link) of the name is left alone: ERROR_FILE_EXISTS. The result is a crash-file handle: it is valid only for MiniDumpWriteDump and
// CloseCrashFile (it is not in the kernel handle table). INVALID_HANDLE_VALUE and the last
// error on failure.
HANDLE CreateCrashFile(LPCSTR lpFileName);
BOOL CloseCrashFile(HANDLE hFile);
// The file descriptor behind a crash-file handle, or -1 when it is none.
int CrashFileDescriptor(HANDLE hFile);

// Appends text and then lineEnd to the file (created when missing) with a single write, so
// two processes appending at once do not mix their lines. FALSE with the last error when the
// file cannot be opened or written.
BOOL AppendCrashFile(LPCSTR lpFileName, LPCSTR text, LPCSTR lineEnd);

// Writes the text to the standard error stream.
void WriteCrashStderr(LPCSTR text);
