#pragma once
// An SQLite VFS over the system's default one that ciphers the pages of a keyed database
// and of its rollback journal with CPageCodec, and keeps every temporary file in memory so
// that no plaintext of a keyed database reaches the disk. It is registered as the default
// VFS; a connection without a key passes straight through (a write-ahead log included: a keyed
// database never gets one, since its frames would be plain pages). Keys arrive through a file
// control of the main database file, which is how sqlite3_key / sqlite3_rekey reach it. A
// journal left behind by a dead connection is read only under the key it was written with.

#include <sqlite3.h>

namespace codec {

// Registers the VFS as the process default (idempotent, thread-safe). Call after
// sqlite3_config and before the first sqlite3_open.
void RegisterCodecVfs();

constexpr const char* kCodecVfsName = "merchora-codec";

}  // namespace codec

extern "C" {
// The codec entry points SQLite builds with SQLITE_HAS_CODEC provide; Debian's lacks them.
// An empty key means "not encrypted". The key must read page 1 of the file (or of the hot
// journal that restores it): otherwise SQLITE_NOTADB, and the connection keeps its key.
int sqlite3_key(sqlite3* db, const void* pKey, int nKey);
int sqlite3_key_v2(sqlite3* db, const char* zDbName, const void* pKey, int nKey);
// Re-ciphers every page under the new key (an empty key decrypts the file).
int sqlite3_rekey(sqlite3* db, const void* pKey, int nKey);
int sqlite3_rekey_v2(sqlite3* db, const char* zDbName, const void* pKey, int nKey);
}
