#include "store/codec/CodecVfs.h"

#include "store/codec/PageCodec.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace codec {

namespace {

// File-control opcodes of this VFS, far above SQLite's own.
constexpr int kFcntlSetKey = 0x4D430001;       // read and write key := the given passphrase
constexpr int kFcntlRekeyBegin = 0x4D430002;   // write key := new passphrase, remember pages
constexpr int kFcntlRekeyEnd = 0x4D430003;     // commit (arg ok) or undo the new-key pages

struct KeyArg {
    const void* key;
    int len;
    int ok;
};

// Keys of one main database file, shared with the journal that the same connection opens.
struct CodecState {
    std::mutex mutex;
    CPageCodec read;   // pages as they are on disk (and in the journal)
    CPageCodec write;  // pages as they are written to the database file
    int pageSize = 0;
    bool tracking = false;
    std::set<uint32_t> rewritten;  // pages written under the new key during a rekey
    int lockLevel = 0;
    sqlite3_file* mainFile = nullptr;  // the real database file while it is open
    int walOpen = 0;                   // write-ahead logs of this database now open
    bool HasKey() const { return read.HasKey() || write.HasKey(); }
};

// The records that follow one journal header: [first, end), and the nonce of their checksums.
struct JournalSegment {
    sqlite3_int64 first;
    sqlite3_int64 end;
    uint32_t nonce;
};

struct JournalLayout {
    int pageSize = 0;
    std::vector<JournalSegment> segments;
    sqlite3_int64 RecordSize() const { return pageSize + 8; }
    const JournalSegment* SegmentOf(sqlite3_int64 record) const
    {
        for (const JournalSegment& g : segments)
            if (record >= g.first && record + RecordSize() <= g.end && (record - g.first) % RecordSize() == 0)
                return &g;
        return nullptr;
    }
};

enum class Kind { Main, Journal, Wal, Memory, Plain };

struct ShimFile {
    sqlite3_file base;  // must be first: SQLite sees this
    Kind kind;
    std::string name;
    std::shared_ptr<CodecState> state;
    std::vector<unsigned char>* memory;  // Kind::Memory
    int64_t pgnoOffset;                  // journal: offset of the last 4-byte write and its value
    uint32_t pgnoValue;
    // Journal: whether this handle wrote it (then it is under the connection's own key) and,
    // for a journal left behind by another connection, whether the key reads it and where
    // its records lie.
    bool ownJournal;
    enum class Trust { Unknown, Readable, Refused } trust;
    std::unique_ptr<JournalLayout> layout;
    bool shm;  // main file: the real file offers shared memory
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + RealOffset()); }
    static size_t RealOffset() { return (sizeof(ShimFile) + 15) & ~size_t(15); }
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

std::mutex g_registryMutex;
std::multimap<std::string, std::weak_ptr<CodecState>> g_registry;

thread_local std::vector<unsigned char> t_page;

unsigned char* PageBuffer(int size)
{
    if (static_cast<int>(t_page.size()) < size)
        t_page.resize(size);
    return t_page.data();
}

bool IsPageSize(int n)
{
    return n >= 512 && n <= 65536 && (n & (n - 1)) == 0;
}

// The state that owns the journal being opened: the connection that writes a journal holds
// at least a RESERVED lock on its database, and only one connection can.
std::shared_ptr<CodecState> StateForJournal(const std::string& dbName)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    std::shared_ptr<CodecState> newest;
    auto range = g_registry.equal_range(dbName);
    for (auto it = range.first; it != range.second;) {
        auto s = it->second.lock();
        if (!s) {
            it = g_registry.erase(it);
            continue;
        }
        if (s->lockLevel >= SQLITE_LOCK_RESERVED)
            return s;
        newest = s;
        ++it;
    }
    return newest;
}

// The state whose connection opens the database's write-ahead log (the newest open one), and
// whether any connection of that file has a key.
std::shared_ptr<CodecState> StateForWal(const std::string& dbName, bool* keyed)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    std::shared_ptr<CodecState> newest;
    auto range = g_registry.equal_range(dbName);
    for (auto it = range.first; it != range.second; ++it) {
        auto s = it->second.lock();
        if (!s)
            continue;
        std::lock_guard<std::mutex> stateLock(s->mutex);
        *keyed = *keyed || s->HasKey();
        newest = s;
    }
    return newest;
}

void Register(const std::string& name, const std::shared_ptr<CodecState>& state)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_registry.emplace(name, state);
}

void Unregister(const std::string& name, const CodecState* state)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto range = g_registry.equal_range(name);
    for (auto it = range.first; it != range.second;) {
        auto s = it->second.lock();
        if (!s || s.get() == state)
            it = g_registry.erase(it);
        else
            ++it;
    }
}

ShimFile* Shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }

// ---- memory files ---------------------------------------------------------------------

int MemClose(sqlite3_file* f)
{
    ShimFile* s = Shim(f);
    delete s->memory;
    s->~ShimFile();
    return SQLITE_OK;
}

int MemRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off)
{
    auto& m = *Shim(f)->memory;
    if (off >= static_cast<sqlite3_int64>(m.size())) {
        memset(buf, 0, amt);
        return SQLITE_IOERR_SHORT_READ;
    }
    size_t have = std::min<size_t>(amt, m.size() - off);
    memcpy(buf, m.data() + off, have);
    if (have < static_cast<size_t>(amt)) {
        memset(static_cast<char*>(buf) + have, 0, amt - have);
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int MemWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off)
{
    auto& m = *Shim(f)->memory;
    try {
        if (m.size() < static_cast<size_t>(off + amt))
            m.resize(off + amt);
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    }
    memcpy(m.data() + off, buf, amt);
    return SQLITE_OK;
}

int MemTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    auto& m = *Shim(f)->memory;
    if (static_cast<sqlite3_int64>(m.size()) > size)
        m.resize(size);
    return SQLITE_OK;
}

int MemSync(sqlite3_file*, int) { return SQLITE_OK; }
int MemFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    *size = static_cast<sqlite3_int64>(Shim(f)->memory->size());
    return SQLITE_OK;
}
int MemLock(sqlite3_file*, int) { return SQLITE_OK; }
int MemCheckReserved(sqlite3_file*, int* out)
{
    *out = 0;
    return SQLITE_OK;
}
int MemFileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int MemSectorSize(sqlite3_file*) { return 4096; }
int MemDeviceCharacteristics(sqlite3_file*) { return 0; }

const sqlite3_io_methods kMemMethods = {
    1, MemClose, MemRead, MemWrite, MemTruncate, MemSync, MemFileSize, MemLock, MemLock,
    MemCheckReserved, MemFileControl, MemSectorSize, MemDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// ---- files over the real VFS ----------------------------------------------------------

int ShimClose(sqlite3_file* f)
{
    ShimFile* s = Shim(f);
    int rc = SQLITE_OK;
    if (s->real()->pMethods)
        rc = s->real()->pMethods->xClose(s->real());
    if (s->kind == Kind::Main && s->state) {
        Unregister(s->name, s->state.get());
        std::lock_guard<std::mutex> lock(s->state->mutex);
        s->state->mainFile = nullptr;
    }
    if (s->kind == Kind::Wal && s->state) {
        std::lock_guard<std::mutex> lock(s->state->mutex);
        --s->state->walOpen;
    }
    s->~ShimFile();
    return rc;
}

// The page size of the database: learnt from page writes and page reads, otherwise read
// from header bytes 16-17, which stay plain in the ciphered format.
int KnownPageSize(ShimFile* s)
{
    {
        std::lock_guard<std::mutex> lock(s->state->mutex);
        if (s->state->pageSize)
            return s->state->pageSize;
    }
    unsigned char b[2];
    if (s->real()->pMethods->xRead(s->real(), b, 2, 16) != SQLITE_OK)
        return 0;
    int size = (b[0] << 8) | (b[1] << 16);
    return IsPageSize(size) ? size : 0;
}

void NotePageSize(ShimFile* s, int size)
{
    std::lock_guard<std::mutex> lock(s->state->mutex);
    s->state->pageSize = size;
}

// Snapshot of the codec under the state's lock, so a rekey on another thread cannot tear it.
CPageCodec ReadCodec(ShimFile* s)
{
    std::lock_guard<std::mutex> lock(s->state->mutex);
    return s->state->read;
}

int MainRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off)
{
    ShimFile* s = Shim(f);
    sqlite3_file* r = s->real();
    CPageCodec codec = ReadCodec(s);
    if (!codec.HasKey())
        return r->pMethods->xRead(r, buf, amt, off);

    if (IsPageSize(amt) && off % amt == 0) {
        int rc = r->pMethods->xRead(r, buf, amt, off);
        if (rc != SQLITE_OK)
            return rc;  // short reads hand back zeros, which are not ciphered
        NotePageSize(s, amt);
        codec.DecryptPage(static_cast<uint32_t>(off / amt) + 1, static_cast<unsigned char*>(buf), amt);
        return SQLITE_OK;
    }

    // A piece of a page (the header reads of the pager): decipher the whole page.
    int ps = KnownPageSize(s);
    if (ps == 0 || off / ps != (off + amt - 1) / ps)
        return r->pMethods->xRead(r, buf, amt, off);
    sqlite3_int64 pageOff = off - off % ps;
    unsigned char* page = PageBuffer(ps);
    int rc = r->pMethods->xRead(r, page, ps, pageOff);
    if (rc != SQLITE_OK) {
        if (rc == SQLITE_IOERR_SHORT_READ)
            return r->pMethods->xRead(r, buf, amt, off);
        return rc;
    }
    codec.DecryptPage(static_cast<uint32_t>(pageOff / ps) + 1, page, ps);
    memcpy(buf, page + (off - pageOff), amt);
    return SQLITE_OK;
}

int MainWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off)
{
    ShimFile* s = Shim(f);
    sqlite3_file* r = s->real();
    CPageCodec codec;
    {
        std::lock_guard<std::mutex> lock(s->state->mutex);
        codec = s->state->write;
        if (codec.HasKey() || s->state->read.HasKey()) {
            if (s->state->tracking && IsPageSize(amt) && off % amt == 0)
                s->state->rewritten.insert(static_cast<uint32_t>(off / amt) + 1);
        }
    }
    if (!codec.HasKey())
        return r->pMethods->xWrite(r, buf, amt, off);
    if (!IsPageSize(amt) || off % amt != 0)
        return SQLITE_IOERR_WRITE;  // never write plaintext of a keyed database
    NotePageSize(s, amt);
    unsigned char* page = PageBuffer(amt);
    memcpy(page, buf, amt);
    codec.EncryptPage(static_cast<uint32_t>(off / amt) + 1, page, amt);
    return r->pMethods->xWrite(r, page, amt, off);
}

// Journal records are: page number (4 bytes, big endian), the page, a checksum. Headers sit
// at sector boundaries, so a page image is the only page-sized access at an offset of 4 mod 8.
bool IsJournalPage(int amt, sqlite3_int64 off)
{
    return IsPageSize(amt) && off % 8 == 4;
}

uint32_t JournalPageNumber(ShimFile* s, sqlite3_int64 dataOff)
{
    if (s->pgnoOffset == dataOff - 4)
        return s->pgnoValue;
    unsigned char b[4] = {};
    s->real()->pMethods->xRead(s->real(), b, 4, dataOff - 4);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

// ---- journals left behind ----------------------------------------------------------------
// A rollback journal that this handle did not write was left by a connection that died in
// the middle of a transaction. SQLite plays it back into the database and then deletes it;
// played back under another key (or none) it would write garbage over the pages and throw
// away the only good copy of them. So such a journal is read only when the connection's key
// reads its copy of page 1 (or, when it holds none, the database's page 1), and every page
// image read from it must match the checksum SQLite stored beside it. Otherwise the read
// fails with an I/O error: SQLite gives up the open and the journal stays for the right key.

const unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

uint32_t Get32(const unsigned char* b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

// Reads the headers of a journal as SQLite's pager does: the first gives the sector and page
// size; each gives the number of records after it (0 or 0xFFFFFFFF: as many as the file
// holds) and their nonce; the next header begins at the sector boundary after them. False
// when the first header is not usable, so SQLite would find no records either.
bool ReadJournalLayout(sqlite3_file* f, JournalLayout& out)
{
    sqlite3_int64 size = 0;
    unsigned char h[28];
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK || size < 28 || f->pMethods->xRead(f, h, 28, 0) != SQLITE_OK)
        return false;
    uint32_t sector = Get32(h + 20);
    int pageSize = static_cast<int>(Get32(h + 24));
    if (!IsPageSize(pageSize) || sector < 32 || sector > 65536 || (sector & (sector - 1)) != 0)
        return false;
    out.pageSize = pageSize;
    const sqlite3_int64 rec = out.RecordSize();
    for (sqlite3_int64 hdr = 0;;) {
        uint32_t nRec = Get32(h + 8);
        sqlite3_int64 first = hdr + sector;
        sqlite3_int64 held = size > first ? (size - first) / rec : 0;
        bool toEnd = nRec == 0 || nRec == 0xFFFFFFFF;
        sqlite3_int64 count = toEnd ? held : std::min<sqlite3_int64>(nRec, held);
        out.segments.push_back({first, first + count * rec, Get32(h + 12)});
        if (toEnd || count < nRec)
            break;
        hdr = ((first + count * rec - 1) / sector + 1) * sector;
        if (hdr + 28 > size || f->pMethods->xRead(f, h, 28, hdr) != SQLITE_OK || memcmp(h, kJournalMagic, 8) != 0)
            break;
    }
    return true;
}

// SQLite's checksum of a journal record: the nonce plus every 200th byte from the end.
uint32_t RecordChecksum(uint32_t nonce, const unsigned char* page, int pageSize)
{
    uint32_t sum = nonce;
    for (int i = pageSize - 200; i > 0; i -= 200)
        sum += page[i];
    return sum;
}

// The stored image of page 1 among the journal's records, when it holds one.
bool JournalPageOne(sqlite3_file* f, const JournalLayout& layout, std::vector<unsigned char>& page)
{
    const sqlite3_int64 rec = layout.RecordSize();
    for (const JournalSegment& g : layout.segments) {
        for (sqlite3_int64 off = g.first; off + rec <= g.end; off += rec) {
            unsigned char b[4];
            if (f->pMethods->xRead(f, b, 4, off) != SQLITE_OK)
                return false;
            if (Get32(b) != 1)
                continue;
            page.resize(layout.pageSize);
            return f->pMethods->xRead(f, page.data(), layout.pageSize, off + 4) == SQLITE_OK;
        }
    }
    return false;
}

// Page 1 of a database file as stored, up to len bytes (the whole page when the size is
// known). False when the file holds no page yet.
bool StoredPageOne(sqlite3_file* f, int len, std::vector<unsigned char>& page)
{
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK || size < 512)
        return false;
    if (len == 0) {
        // Bytes 16-17 stay readable in the ciphered format; the older scheme ciphered them
        // too, and its check needs only the first cipher blocks.
        unsigned char b[2];
        if (f->pMethods->xRead(f, b, 2, 16) != SQLITE_OK)
            return false;
        len = (b[0] << 8) | (b[1] << 16);
        if (!IsPageSize(len))
            len = 512;
    }
    page.resize(static_cast<size_t>(std::min<sqlite3_int64>(len, size)));
    return f->pMethods->xRead(f, page.data(), static_cast<int>(page.size()), 0) == SQLITE_OK;
}

// Whether the key (or no key) reads the journal: by its copy of page 1, else by the
// database's page 1, whose key the journal shares when it holds no page 1.
bool KeyReadsJournal(sqlite3_file* journal, const JournalLayout& layout, const CPageCodec& codec,
                     sqlite3_file* mainFile)
{
    std::vector<unsigned char> page;
    if (JournalPageOne(journal, layout, page))
        return codec.OpensPageOne(page.data(), static_cast<int>(page.size()));
    if (mainFile && StoredPageOne(mainFile, layout.pageSize, page))
        return codec.OpensPageOne(page.data(), static_cast<int>(page.size()));
    return true;  // nothing to tell by; the record checksums still guard every page
}

// Judges a journal this handle did not write, once, before its first read.
ShimFile::Trust JudgeJournal(ShimFile* s)
{
    sqlite3_file* r = s->real();
    unsigned char magic[8];
    if (r->pMethods->xRead(r, magic, 8, 0) != SQLITE_OK || memcmp(magic, kJournalMagic, 8) != 0)
        return ShimFile::Trust::Readable;  // not a journal that SQLite plays back
    auto layout = std::make_unique<JournalLayout>();
    if (!ReadJournalLayout(r, *layout))
        return ShimFile::Trust::Readable;
    CPageCodec codec = ReadCodec(s);
    sqlite3_file* mainFile;
    {
        std::lock_guard<std::mutex> lock(s->state->mutex);
        mainFile = s->state->mainFile;
    }
    if (!KeyReadsJournal(r, *layout, codec, mainFile))
        return ShimFile::Trust::Refused;
    s->layout = std::move(layout);
    return ShimFile::Trust::Readable;
}

// A page image of a journal left behind must match its stored checksum once decoded.
bool RecordMatchesChecksum(ShimFile* s, const unsigned char* page, int amt, sqlite3_int64 off)
{
    if (!s->layout || amt != s->layout->pageSize)
        return true;
    const JournalSegment* g = s->layout->SegmentOf(off - 4);
    if (g == nullptr)
        return true;
    unsigned char b[4];
    if (s->real()->pMethods->xRead(s->real(), b, 4, off + amt) != SQLITE_OK)
        return true;  // a torn record: SQLite ends the playback there itself
    return RecordChecksum(g->nonce, page, amt) == Get32(b);
}

int JournalRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off)
{
    ShimFile* s = Shim(f);
    sqlite3_file* r = s->real();
    bool foreign = s->state && !s->ownJournal;
    if (foreign && s->trust == ShimFile::Trust::Unknown)
        s->trust = JudgeJournal(s);
    if (foreign && s->trust == ShimFile::Trust::Refused)
        return SQLITE_IOERR_READ;
    int rc = r->pMethods->xRead(r, buf, amt, off);
    if (rc != SQLITE_OK || !s->state || !IsJournalPage(amt, off))
        return rc;
    CPageCodec codec = ReadCodec(s);
    if (codec.HasKey())
        codec.DecryptPage(JournalPageNumber(s, off), static_cast<unsigned char*>(buf), amt);
    if (foreign && !RecordMatchesChecksum(s, static_cast<unsigned char*>(buf), amt, off))
        return SQLITE_IOERR_READ;
    return SQLITE_OK;
}

int JournalWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off)
{
    ShimFile* s = Shim(f);
    sqlite3_file* r = s->real();
    s->ownJournal = true;
    if (amt == 4) {
        auto b = static_cast<const unsigned char*>(buf);
        s->pgnoOffset = off;
        s->pgnoValue = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    }
    if (!s->state || !IsJournalPage(amt, off))
        return r->pMethods->xWrite(r, buf, amt, off);
    // The journal keeps the pages as they were on disk, so it is ciphered with the read key
    // (the two differ only while a rekey runs).
    CPageCodec codec = ReadCodec(s);
    if (!codec.HasKey())
        return r->pMethods->xWrite(r, buf, amt, off);
    unsigned char* page = PageBuffer(amt);
    memcpy(page, buf, amt);
    codec.EncryptPage(JournalPageNumber(s, off), page, amt);
    return r->pMethods->xWrite(r, page, amt, off);
}

int ShimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xTruncate(r, size);
}
int ShimSync(sqlite3_file* f, int flags)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xSync(r, flags);
}
int ShimFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xFileSize(r, size);
}
// Takes a main file's lock to level through the real file's lock or unlock method, and
// notes the level the file now holds when that succeeded.
int ShimLockTo(sqlite3_file* f, int level, int (*sqlite3_io_methods::*change)(sqlite3_file*, int))
{
    ShimFile* s = Shim(f);
    int rc = (s->real()->pMethods->*change)(s->real(), level);
    if (rc == SQLITE_OK && s->state && s->kind == Kind::Main) {
        std::lock_guard<std::mutex> lock(s->state->mutex);
        s->state->lockLevel = level;
    }
    return rc;
}
int ShimLock(sqlite3_file* f, int level)
{
    return ShimLockTo(f, level, &sqlite3_io_methods::xLock);
}
int ShimUnlock(sqlite3_file* f, int level)
{
    return ShimLockTo(f, level, &sqlite3_io_methods::xUnlock);
}
int ShimCheckReserved(sqlite3_file* f, int* out)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xCheckReservedLock(r, out);
}

// Puts the pages written under the new key back under the old one (a rekey that failed
// and whose transaction was rolled back).
int UndoRekeyPages(ShimFile* s)
{
    sqlite3_file* r = s->real();
    std::set<uint32_t> pages;
    CPageCodec oldKey, newKey;
    int ps;
    {
        std::lock_guard<std::mutex> lock(s->state->mutex);
        pages.swap(s->state->rewritten);
        oldKey = s->state->read;
        newKey = s->state->write;
        ps = s->state->pageSize;
    }
    if (pages.empty() || ps == 0)
        return SQLITE_OK;
    sqlite3_int64 size = 0;
    r->pMethods->xFileSize(r, &size);
    unsigned char* page = PageBuffer(ps);
    for (uint32_t pg : pages) {
        sqlite3_int64 off = sqlite3_int64(pg - 1) * ps;
        if (off + ps > size)
            continue;  // truncated away by the rollback
        int rc = r->pMethods->xRead(r, page, ps, off);
        if (rc != SQLITE_OK)
            return rc;
        if (newKey.HasKey())
            newKey.DecryptPage(pg, page, ps);
        if (oldKey.HasKey())
            oldKey.EncryptPage(pg, page, ps);
        rc = r->pMethods->xWrite(r, page, ps, off);
        if (rc != SQLITE_OK)
            return rc;
    }
    return r->pMethods->xSync(r, SQLITE_SYNC_NORMAL);
}

// Whether page 1 of the hot journal beside the database reads under the codec: after a
// killed rekey the database's own page 1 may already be under the new key while the
// journal, which restores it, is still under the old one.
bool KeyReadsHotJournal(const std::string& dbName, const CPageCodec& codec)
{
    std::unique_ptr<char[]> mem(new char[g_real->szOsFile]());
    auto* j = reinterpret_cast<sqlite3_file*>(mem.get());
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_JOURNAL;
    if (g_real->xOpen(g_real, (dbName + "-journal").c_str(), j, flags, &flags) != SQLITE_OK) {
        if (j->pMethods)
            j->pMethods->xClose(j);
        return false;
    }
    bool reads = false;
    unsigned char magic[8];
    JournalLayout layout;
    std::vector<unsigned char> page;
    if (j->pMethods->xRead(j, magic, 8, 0) == SQLITE_OK && memcmp(magic, kJournalMagic, 8) == 0 &&
        ReadJournalLayout(j, layout) && JournalPageOne(j, layout, page))
        reads = codec.OpensPageOne(page.data(), static_cast<int>(page.size()));
    j->pMethods->xClose(j);
    return reads;
}

// Takes a shared lock on the database file for a look at page 1 when the connection holds
// none, waiting a while for a writer of another process to finish its commit. True when
// it took one (the caller releases it).
bool TakeSharedLockForCheck(ShimFile* s)
{
    {
        std::lock_guard<std::mutex> lock(s->state->mutex);
        if (s->state->lockLevel != SQLITE_LOCK_NONE)
            return false;
    }
    sqlite3_file* r = s->real();
    for (int attempt = 0; attempt < 250; ++attempt) {
        int rc = r->pMethods->xLock(r, SQLITE_LOCK_SHARED);
        if (rc == SQLITE_OK)
            return true;
        if (rc != SQLITE_BUSY)
            return false;
        g_real->xSleep(g_real, 20000);
    }
    return false;
}

// sqlite3_key's check: the key (or no key) must read page 1 of the database, or of the hot
// journal that will restore it. A database without a page yet takes any key.
bool KeyOpensDatabase(ShimFile* s, const CPageCodec& codec)
{
    sqlite3_file* r = s->real();
    bool locked = TakeSharedLockForCheck(s);
    std::vector<unsigned char> page;
    bool opens = !StoredPageOne(r, 0, page) || codec.OpensPageOne(page.data(), static_cast<int>(page.size())) ||
                 KeyReadsHotJournal(s->name, codec);
    if (locked)
        r->pMethods->xUnlock(r, SQLITE_LOCK_NONE);
    return opens;
}

void OfferSharedMemory(ShimFile* s, bool offer);

bool WalInUse(ShimFile* s)
{
    std::lock_guard<std::mutex> lock(s->state->mutex);
    return s->state->walOpen > 0;
}

int ShimFileControl(sqlite3_file* f, int op, void* arg)
{
    ShimFile* s = Shim(f);
    if (s->kind == Kind::Main && (op == kFcntlSetKey || op == kFcntlRekeyBegin || op == kFcntlRekeyEnd)) {
        auto* k = static_cast<KeyArg*>(arg);
        if (op == kFcntlRekeyEnd) {
            int rc = k->ok ? SQLITE_OK : UndoRekeyPages(s);
            std::lock_guard<std::mutex> lock(s->state->mutex);
            if (k->ok)
                s->state->read = s->state->write;
            else
                s->state->write = s->state->read;
            s->state->tracking = false;
            s->state->rewritten.clear();
            OfferSharedMemory(s, !s->state->HasKey());
            return rc;
        }
        CPageCodec codec;
        codec.SetPassphrase(k->key, k->len);
        if (codec.HasKey() && WalInUse(s))
            return SQLITE_MISUSE;  // its write-ahead log would hold plain pages
        if (op == kFcntlSetKey && !KeyOpensDatabase(s, codec))
            return SQLITE_NOTADB;  // the connection keeps the key it had; nothing is written
        std::lock_guard<std::mutex> lock(s->state->mutex);
        s->state->write = codec;
        if (op == kFcntlSetKey) {
            s->state->read = codec;
        } else {
            s->state->tracking = true;
            s->state->rewritten.clear();
        }
        OfferSharedMemory(s, !s->state->HasKey());
        return SQLITE_OK;
    }
    sqlite3_file* r = s->real();
    return r->pMethods->xFileControl(r, op, arg);
}
int ShimSectorSize(sqlite3_file* f)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xSectorSize(r);
}
int ShimDeviceCharacteristics(sqlite3_file* f)
{
    sqlite3_file* r = Shim(f)->real();
    // Batch-atomic writes would bypass the journal that we cipher.
    return r->pMethods->xDeviceCharacteristics(r) & ~SQLITE_IOCAP_BATCH_ATOMIC;
}

// The write-ahead log's shared index, offered to a database without a key only (see
// OfferSharedMemory): the log's frames are page images that the codec does not cipher.
int ShimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xShmMap(r, region, size, extend, out);
}
int ShimShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xShmLock(r, offset, n, flags);
}
void ShimShmBarrier(sqlite3_file* f)
{
    sqlite3_file* r = Shim(f)->real();
    r->pMethods->xShmBarrier(r);
}
int ShimShmUnmap(sqlite3_file* f, int deleteFlag)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xShmUnmap(r, deleteFlag);
}

// Version 2 methods: shared memory for the write-ahead log of a database without a key, and
// no memory mapping, which would hand SQLite the file's bytes without passing the codec.
const sqlite3_io_methods kMainMethods = {
    2, ShimClose, MainRead, MainWrite, ShimTruncate, ShimSync, ShimFileSize, ShimLock, ShimUnlock,
    ShimCheckReserved, ShimFileControl, ShimSectorSize, ShimDeviceCharacteristics,
    ShimShmMap, ShimShmLock, ShimShmBarrier, ShimShmUnmap, nullptr, nullptr};
// The main methods of a file system without shared memory: no write-ahead log.
const sqlite3_io_methods kMainMethodsNoShm = {
    1, ShimClose, MainRead, MainWrite, ShimTruncate, ShimSync, ShimFileSize, ShimLock, ShimUnlock,
    ShimCheckReserved, ShimFileControl, ShimSectorSize, ShimDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const sqlite3_io_methods kJournalMethods = {
    1, ShimClose, JournalRead, JournalWrite, ShimTruncate, ShimSync, ShimFileSize, ShimLock,
    ShimUnlock, ShimCheckReserved, ShimFileControl, ShimSectorSize, ShimDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int PlainRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xRead(r, buf, amt, off);
}
int PlainWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off)
{
    sqlite3_file* r = Shim(f)->real();
    return r->pMethods->xWrite(r, buf, amt, off);
}
const sqlite3_io_methods kPlainMethods = {
    1, ShimClose, PlainRead, PlainWrite, ShimTruncate, ShimSync, ShimFileSize, ShimLock, ShimUnlock,
    ShimCheckReserved, ShimFileControl, ShimSectorSize, ShimDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// A keyed file offers no shared memory, so SQLite never puts it in write-ahead-log mode.
void OfferSharedMemory(ShimFile* s, bool offer)
{
    s->base.pMethods = offer && s->shm ? &kMainMethods : &kMainMethodsNoShm;
}

// ---- the VFS --------------------------------------------------------------------------

// The database's name for a companion file's name ending in suffix, empty otherwise.
std::string WithoutSuffix(const std::string& name, const std::string& suffix)
{
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    return name.substr(0, name.size() - suffix.size());
}

const int kMemoryFlags = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL |
                         SQLITE_OPEN_TRANSIENT_DB;

int VfsOpen(sqlite3_vfs*, sqlite3_filename zName, sqlite3_file* f, int flags, int* outFlags)
{
    ShimFile* s = new (f) ShimFile();
    s->base.pMethods = nullptr;
    s->memory = nullptr;
    s->pgnoOffset = -1;
    s->pgnoValue = 0;
    s->ownJournal = false;
    s->trust = ShimFile::Trust::Unknown;
    s->shm = false;

    if (zName == nullptr || (flags & kMemoryFlags) != 0) {
        s->kind = Kind::Memory;
        s->memory = new (std::nothrow) std::vector<unsigned char>();
        if (s->memory == nullptr) {
            s->~ShimFile();
            return SQLITE_NOMEM;
        }
        if (outFlags)
            *outFlags = flags;
        s->base.pMethods = &kMemMethods;
        return SQLITE_OK;
    }

    sqlite3_file* r = s->real();
    memset(r, 0, g_real->szOsFile);
    int rc = g_real->xOpen(g_real, zName, r, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (r->pMethods)
            r->pMethods->xClose(r);
        s->~ShimFile();
        return rc;
    }
    s->name = zName;
    if (flags & SQLITE_OPEN_MAIN_DB) {
        s->kind = Kind::Main;
        s->state = std::make_shared<CodecState>();
        s->state->mainFile = r;
        Register(s->name, s->state);
        s->shm = r->pMethods->iVersion >= 2 && r->pMethods->xShmMap;
        OfferSharedMemory(s, true);
    } else if (flags & SQLITE_OPEN_WAL) {
        // Only a database without a key writes a log (see ShimShmMap).
        s->kind = Kind::Wal;
        bool refused = false;
        s->state = StateForWal(WithoutSuffix(s->name, "-wal"), &refused);
        if (s->state && !refused) {
            std::lock_guard<std::mutex> lock(s->state->mutex);
            ++s->state->walOpen;
        }
        if (refused) {
            r->pMethods->xClose(r);
            s->~ShimFile();
            return SQLITE_CANTOPEN;
        }
        s->base.pMethods = &kPlainMethods;
    } else if (flags & SQLITE_OPEN_MAIN_JOURNAL) {
        s->kind = Kind::Journal;
        if (std::string db = WithoutSuffix(s->name, "-journal"); !db.empty())
            s->state = StateForJournal(db);
        s->base.pMethods = &kJournalMethods;
    } else {
        s->kind = Kind::Plain;
        s->base.pMethods = &kPlainMethods;
    }
    return SQLITE_OK;
}

int VfsDelete(sqlite3_vfs*, const char* z, int sync) { return g_real->xDelete(g_real, z, sync); }
int VfsAccess(sqlite3_vfs*, const char* z, int flags, int* out) { return g_real->xAccess(g_real, z, flags, out); }
int VfsFullPathname(sqlite3_vfs*, const char* z, int n, char* out) { return g_real->xFullPathname(g_real, z, n, out); }
void* VfsDlOpen(sqlite3_vfs*, const char* z) { return g_real->xDlOpen(g_real, z); }
void VfsDlError(sqlite3_vfs*, int n, char* z) { g_real->xDlError(g_real, n, z); }
void (*VfsDlSym(sqlite3_vfs*, void* h, const char* z))(void) { return g_real->xDlSym(g_real, h, z); }
void VfsDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int VfsRandomness(sqlite3_vfs*, int n, char* z) { return g_real->xRandomness(g_real, n, z); }
int VfsSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int VfsCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int VfsGetLastError(sqlite3_vfs*, int n, char* z) { return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, z) : 0; }
int VfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t)
{
    if (g_real->iVersion >= 2 && g_real->xCurrentTimeInt64)
        return g_real->xCurrentTimeInt64(g_real, t);
    double d = 0;
    int rc = g_real->xCurrentTime(g_real, &d);
    *t = static_cast<sqlite3_int64>(d * 86400000.0);
    return rc;
}

int KeyControl(sqlite3* db, const char* zDbName, int op, const void* key, int len, int ok)
{
    if (db == nullptr)
        return SQLITE_MISUSE;
    KeyArg arg{key, len, ok};
    return sqlite3_file_control(db, zDbName ? zDbName : "main", op, &arg);
}

}  // namespace

void RegisterCodecVfs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_real = sqlite3_vfs_find(nullptr);
        memset(&g_vfs, 0, sizeof g_vfs);
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = static_cast<int>(ShimFile::RealOffset()) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = kCodecVfsName;
        g_vfs.xOpen = VfsOpen;
        g_vfs.xDelete = VfsDelete;
        g_vfs.xAccess = VfsAccess;
        g_vfs.xFullPathname = VfsFullPathname;
        g_vfs.xDlOpen = VfsDlOpen;
        g_vfs.xDlError = VfsDlError;
        g_vfs.xDlSym = VfsDlSym;
        g_vfs.xDlClose = VfsDlClose;
        g_vfs.xRandomness = VfsRandomness;
        g_vfs.xSleep = VfsSleep;
        g_vfs.xCurrentTime = VfsCurrentTime;
        g_vfs.xGetLastError = VfsGetLastError;
        g_vfs.xCurrentTimeInt64 = VfsCurrentTimeInt64;
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

}  // namespace codec

extern "C" int sqlite3_key_v2(sqlite3* db, const char* zDbName, const void* pKey, int nKey)
{
    return codec::KeyControl(db, zDbName, codec::kFcntlSetKey, pKey, nKey, 0);
}

extern "C" int sqlite3_key(sqlite3* db, const void* pKey, int nKey)
{
    return sqlite3_key_v2(db, "main", pKey, nKey);
}

// Re-ciphering runs as a VACUUM: SQLite rewrites every page of the file inside one journaled
// transaction while the VFS writes them under the new key. A crash leaves a journal under the
// old key, so the old key still opens the file; a failure puts the new-key pages back.
extern "C" int sqlite3_rekey_v2(sqlite3* db, const char* zDbName, const void* pKey, int nKey)
{
    if (db == nullptr)
        return SQLITE_MISUSE;
    if (!sqlite3_get_autocommit(db))
        return SQLITE_BUSY;
    int rc = codec::KeyControl(db, zDbName, codec::kFcntlRekeyBegin, pKey, nKey, 0);
    if (rc != SQLITE_OK)
        return rc;
    std::string sql = "VACUUM";
    if (zDbName && strcmp(zDbName, "main") != 0) {
        char* q = sqlite3_mprintf("VACUUM \"%w\"", zDbName);
        sql = q;
        sqlite3_free(q);
    }
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    int end = codec::KeyControl(db, zDbName, codec::kFcntlRekeyEnd, nullptr, 0, rc == SQLITE_OK);
    return rc != SQLITE_OK ? rc : end;
}

extern "C" int sqlite3_rekey(sqlite3* db, const void* pKey, int nKey)
{
    return sqlite3_rekey_v2(db, "main", pKey, nKey);
}
