// Files and folders only their owner may read: the seller's session, tokens, secrets and
// databases live in the program and account folders, and another local user must not read
// them. Windows gives such files an owner-only ACL; here they get the modes 0600 (files) and
// 0700 (folders). Paths are GBK, as everywhere in the program.
#pragma once

#include "platform/base/WinTypes.h"

// From now on every file and folder the process creates is its owner's only (the process's
// file-creation mask), whichever call creates it: databases and their journals, logs,
// pictures, temporary files.
void CreateOwnerOnlyFromNowOn();

// Creates the file empty with mode 0600 when it is missing (never through a symbolic link),
// and takes the group's and others' bits from an existing one, so that what is written into
// it afterwards is never readable by others, not even for a moment. FALSE with the last error
// when it cannot be created.
BOOL CreateOwnerOnlyFile(LPCSTR lpFileName);

// Creates the folder and its missing parents (absolute paths only) and makes the folder
// itself 0700. FALSE with the last error when it does not exist afterwards.
BOOL CreateOwnerOnlyFolder(LPCSTR lpPathName);

// Takes the group's and others' bits from the file or folder, and with bTree from everything
// below a folder; symbolic links are neither followed nor changed. A missing path is no
// failure. FALSE when a mode could not be changed (the rest is still done).
BOOL RestrictToOwner(LPCSTR lpPathName, BOOL bTree);
