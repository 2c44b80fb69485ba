// The page codec of the login database: what reaches the disk, reading back, wrong keys,
// hot-journal rollback after a killed process, rekeying, and an independent decoder of
// page 1 written only for this test.

#include "store/CppSQLite3.h"
#include "store/LocalDB.h"
#include "store/codec/CodecVfs.h"
#include "store/codec/PageCodec.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* kKey = "login.codec@zarvik.com";
const char* kSecret = "SESSKEY-6102a8f7c1e5d3b9-REFRESH";

// SQLite picks its temporary folder when it initialises: point it at an empty folder of ours
// before that, so the test can show that no temporary file lands there.
const std::string g_tmpDir = [] {
    std::string d = (fs::temp_directory_path() / ("codec_tmp_" + std::to_string(getpid()))).string();
    fs::create_directories(d);
    setenv("SQLITE_TMPDIR", d.c_str(), 1);
    return d;
}();

struct TmpDirCleanup : ::testing::Environment {
    void TearDown() override { fs::remove_all(g_tmpDir); }
};
const auto* g_cleanup = ::testing::AddGlobalTestEnvironment(new TmpDirCleanup);

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PageCodecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("codec_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "tblogin.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A keyed database holding the secret in a few hundred rows (several pages).
    void WriteKeyed(const char* key = kKey)
    {
        CppSQLite3DB db;
        db.Open(path.c_str());
        db.Key(key);
        db.ExecDML("create table userlogin(id integer primary key, username varchar(64), session varchar(64));");
        db.ExecDML("begin transaction;");
        for (int i = 0; i < 300; ++i) {
            char* sql = sqlite3_mprintf("insert into userlogin(username,session) values('seller%d','%q');", i, kSecret);
            db.ExecDML(sql);
            sqlite3_free(sql);
        }
        db.ExecDML("commit;");
    }

    // A child process runs the statements under the key and dies inside their transaction
    // (no commit, no rollback, no close), leaving its journal.
    void KillKeyedWriterIn(const char* sql)
    {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_key(db, kKey, static_cast<int>(strlen(kKey)));
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            _exit(fs::exists(path + "-journal") ? 0 : 3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the child left no journal";
    }

    int CountRows(const char* key)
    {
        CppSQLite3DB db;
        db.Open(path.c_str());
        if (key)
            db.Key(key);
        return db.ExecScalar("select count(*) from userlogin where session like 'SESSKEY-%';");
    }

    fs::path dir;
    std::string path;
};

TEST_F(PageCodecTest, KeyedFileHidesContentButKeepsHeaderBytes16To23)
{
    WriteKeyed();
    std::string file = ReadAll(path);
    ASSERT_GE(file.size(), 4096u * 3);
    EXPECT_NE(file.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
    // Page size 4096, format versions 1/1, no reserved bytes, payload fractions 64/32/32.
    const unsigned char expected[8] = {0x10, 0x00, 0x01, 0x01, 0x00, 0x40, 0x20, 0x20};
    EXPECT_EQ(memcmp(file.data() + 16, expected, 8), 0);
    EXPECT_EQ(file.find(kSecret), std::string::npos);
    EXPECT_EQ(file.find("userlogin"), std::string::npos);
    EXPECT_EQ(CountRows(kKey), 300);
}

TEST_F(PageCodecTest, WrongKeyOrNoKeyIsNotADatabase)
{
    WriteKeyed();
    for (const char* key : {"other.codec@zarvik.com", static_cast<const char*>(nullptr)}) {
        try {
            CountRows(key);
            ADD_FAILURE() << "read without the right key";
        } catch (const CppSQLite3Exception& e) {
            EXPECT_EQ(e.ErrorCode(), SQLITE_NOTADB) << e.ErrorMessage();
        }
    }
    EXPECT_EQ(CountRows(kKey), 300);
}

TEST_F(PageCodecTest, UnkeyedDatabaseStaysPlainSQLite)
{
    {
        CppSQLite3DB db;
        db.Open(path.c_str());
        db.ExecDML("create table t(a); insert into t values('visible text');");
    }
    std::string file = ReadAll(path);
    EXPECT_EQ(file.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
    EXPECT_NE(file.find("visible text"), std::string::npos);
}

// A database without a key may keep a write-ahead log (the user database does); a keyed one
// never gets one, since the log's frames would be plain pages: its journal mode stays, and
// its secret reaches no file in plain.
TEST_F(PageCodecTest, OnlyAnUnkeyedDatabaseTakesAWriteAheadLog)
{
    std::string plain = (dir / "userm312.db").string();
    {
        CppSQLite3DB db;
        db.Open(plain.c_str());
        EXPECT_STREQ(db.ExecQuery("PRAGMA journal_mode=WAL;").GetStringField(0), "wal");
        db.ExecDML("create table t(a); insert into t values('logged text');");
        EXPECT_TRUE(fs::exists(plain + "-wal"));
        EXPECT_STREQ(db.ExecQuery("select a from t;").GetStringField(0), "logged text");
    }
    EXPECT_FALSE(fs::exists(plain + "-wal"));  // checkpointed and removed on close
    {
        CppSQLite3DB db;
        db.Open(plain.c_str());
        EXPECT_STREQ(db.ExecQuery("select a from t;").GetStringField(0), "logged text");
    }

    WriteKeyed();
    {
        CppSQLite3DB db;
        db.Open(path.c_str());
        db.Key(kKey);
        std::string mode;
        try {
            mode = db.ExecQuery("PRAGMA journal_mode=WAL;").GetStringField(0);
        } catch (const CppSQLite3Exception&) {
        }
        EXPECT_NE(mode, "wal");
        db.ExecDML("update userlogin set session='SESSKEY-after-wal-try' where id=1;");
    }
    EXPECT_EQ(CountRows(kKey), 300);
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("userm312", 0) == 0) continue;
        std::string bytes = ReadAll(entry.path());
        EXPECT_EQ(bytes.find("SESSKEY-"), std::string::npos) << entry.path();
    }
}

// A process dies in the middle of a transaction whose changes already reached the file (the
// cache spilled). Its journal holds the old pages, ciphered; the next keyed open rolls back.
TEST_F(PageCodecTest, HotJournalOfKilledProcessIsRolledBackOnKeyedOpen)
{
    WriteKeyed();
    std::string before = ReadAll(path);
    KillKeyedWriterIn("pragma cache_size=2; begin; delete from userlogin where id>20;"
                      "insert into userlogin(username,session) select username,'changed' from userlogin;"
                      "update userlogin set username=username||'x';");

    std::string journal = ReadAll(path + "-journal");
    ASSERT_GT(journal.size(), 4096u);
    EXPECT_EQ(journal.find(kSecret), std::string::npos);
    EXPECT_EQ(journal.find("seller1"), std::string::npos);
    ASSERT_NE(ReadAll(path), before) << "the child's changes never reached the file";

    EXPECT_EQ(CountRows(kKey), 300);
    EXPECT_FALSE(fs::exists(path + "-journal"));
    CppSQLite3DB db;
    db.Open(path.c_str());
    db.Key(kKey);
    CppSQLite3Query q = db.ExecQuery("pragma integrity_check;");
    EXPECT_STREQ(q.FieldValue(0), "ok");
    EXPECT_EQ(db.ExecScalar("select count(*) from userlogin where username like '%x';"), 0);
}

TEST_F(PageCodecTest, TemporaryFilesStayInMemory)
{
    WriteKeyed();
    CppSQLite3DB db;
    db.Open(path.c_str());
    db.Key(kKey);
    // A temp table and a sort far beyond the cache would spill to temporary files on disk.
    db.ExecDML("pragma cache_size=5; create temp table scratch as select * from userlogin;");
    db.ExecDML("insert into scratch select * from scratch; insert into scratch select * from scratch;");
    CppSQLite3Query q = db.ExecQuery("select session from scratch order by username desc, id;");
    EXPECT_FALSE(q.Eof());
    EXPECT_TRUE(fs::is_empty(g_tmpDir));
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "tblogin.db") << e.path();
}

TEST_F(PageCodecTest, RekeyReciphersEveryPage)
{
    WriteKeyed();
    {
        CppSQLite3DB db;
        db.Open(path.c_str());
        db.Key(kKey);
        db.Rekey("new.key.1@zarvik.com");
    }
    EXPECT_THROW(CountRows(kKey), CppSQLite3Exception);
    EXPECT_EQ(CountRows("new.key.1@zarvik.com"), 300);
    {
        CppSQLite3DB db;
        db.Open(path.c_str());
        db.Key("new.key.1@zarvik.com");
        db.Rekey("");  // back to a plain file
    }
    EXPECT_EQ(CountRows(nullptr), 300);
    EXPECT_NE(ReadAll(path).find(kSecret), std::string::npos);
}

// ---- wrong keys after a crash ------------------------------------------------------------

void WriteAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Page 1 of the file ciphered again from one key to another, as a rekey that was killed
// after writing it leaves it.
void RecipherPageOne(const std::string& path, const char* from, const char* to)
{
    std::string file = ReadAll(path);
    codec::CPageCodec a, b;
    a.SetPassphrase(from, static_cast<int>(strlen(from)));
    b.SetPassphrase(to, static_cast<int>(strlen(to)));
    auto* page = reinterpret_cast<unsigned char*>(file.data());
    ASSERT_TRUE(a.DecryptPage(1, page, 4096));
    b.EncryptPage(1, page, 4096);
    WriteAll(path, file);
}

bool ReadsTable(CppSQLite3DB& db)
{
    try {
        db.ExecScalar("select count(*) from userlogin;");
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

class HotJournalTest : public PageCodecTest {
protected:
    // A keyed writer dies in the middle of a transaction whose pages already reached the
    // file (page 1 among them): its journal holds the committed pages, under its key.
    void CrashWriterMidTransaction()
    {
        WriteKeyed();
        KillKeyedWriterIn("pragma cache_size=2; begin; pragma user_version=7;"
                          "update userlogin set session=hex(randomblob(300));");
    }
    // Every committed row there under the key, and the file whole.
    void ExpectAllRowsUnder(const char* key)
    {
        CppSQLite3DB db;
        db.Open(path.c_str());
        ASSERT_EQ(db.Key(key), SQLITE_OK);
        CppSQLite3Query q = db.ExecQuery("pragma integrity_check;");
        EXPECT_STREQ(q.FieldValue(0), "ok");
        q.Finalize();
        EXPECT_EQ(db.ExecScalar("select count(*) from userlogin where session like 'SESSKEY-%';"), 300);
        EXPECT_EQ(db.ExecScalar("pragma user_version;"), 0);
        EXPECT_FALSE(fs::exists(path + "-journal"));
    }
};

// Opens that must fail without writing the database or removing its journal.
TEST_F(HotJournalTest, WrongOrMissingKeyLeavesDatabaseAndJournalForTheRightKey)
{
    CrashWriterMidTransaction();
    const std::string db = ReadAll(path), journal = ReadAll(path + "-journal");
    struct {
        const char* what;
        std::function<bool()> open;  // true when it read the table
    } const opens[] = {
        {"wrong key", [&] {
             CppSQLite3DB c;
             c.Open(path.c_str());
             EXPECT_EQ(c.Key("other.codec@zarvik.com"), SQLITE_NOTADB);
             return ReadsTable(c);
         }},
        {"no key", [&] {
             CppSQLite3DB c;
             c.Open(path.c_str());
             return ReadsTable(c);
         }},
        {"empty key", [&] {
             CppSQLite3DB c;
             c.Open(path.c_str());
             EXPECT_EQ(c.Key(""), SQLITE_NOTADB);
             return false;
         }},
        {"changed key setting", [&] {
             CLocalDB m;
             m.SetLoginDBKey("a.new.setting");
             return m.OpenLoginDB(path.c_str()) != 0;
         }},
    };
    for (const auto& o : opens) {
        EXPECT_FALSE(o.open()) << o.what;
        EXPECT_TRUE(ReadAll(path) == db) << o.what << " wrote the database";
        EXPECT_TRUE(ReadAll(path + "-journal") == journal) << o.what << " changed or removed the journal";
    }
    ExpectAllRowsUnder(kKey);
}

// A rekey killed after page 1 went out under the new key: the new key reads page 1 but not
// the journal, which is still under the old key and restores the file under it.
TEST_F(HotJournalTest, KilledRekeyRefusesTheNewKeyAndRecoversUnderTheOld)
{
    CrashWriterMidTransaction();
    RecipherPageOne(path, kKey, "the.new.key");
    const std::string db = ReadAll(path);
    {
        CppSQLite3DB c;
        c.Open(path.c_str());
        EXPECT_EQ(c.Key("the.new.key"), SQLITE_OK);
        EXPECT_THROW(c.ExecScalar("select count(*) from userlogin;"), CppSQLite3Exception);
    }
    EXPECT_TRUE(ReadAll(path) == db);
    ASSERT_TRUE(fs::exists(path + "-journal"));
    ExpectAllRowsUnder(kKey);
}

TEST_F(PageCodecTest, KeyAndRekeyReportSQLitesResult)
{
    CppSQLite3DB closed;
    EXPECT_EQ(closed.Key(kKey), SQLITE_ERROR);
    EXPECT_EQ(closed.Rekey(kKey), SQLITE_ERROR);
    {
        CppSQLite3DB fresh;  // a file without pages takes any key
        fresh.Open(path.c_str());
        EXPECT_EQ(fresh.Key(kKey), SQLITE_OK);
        fresh.ExecDML("create table t(a);");
    }
    CppSQLite3DB db;
    db.Open(path.c_str());
    EXPECT_EQ(db.Key("not.the.key"), SQLITE_NOTADB);
    EXPECT_EQ(db.Key(""), SQLITE_NOTADB);
    EXPECT_EQ(db.Key(kKey), SQLITE_OK);
    db.ExecDML("begin; insert into t values(1);");
    EXPECT_EQ(db.Rekey("second.key"), SQLITE_BUSY);  // nothing is re-ciphered inside a transaction
    db.ExecDML("commit;");
    EXPECT_EQ(db.Rekey("second.key"), SQLITE_OK);
    db.Close();
    db.Open(path.c_str());
    EXPECT_EQ(db.Key(kKey), SQLITE_NOTADB);
    EXPECT_EQ(db.Key("second.key"), SQLITE_OK);
    EXPECT_EQ(db.ExecScalar("select count(*) from t;"), 1);
}

// ---- an independent reading of the format ---------------------------------------------

std::vector<unsigned char> Md5(const std::vector<unsigned char>& in)
{
    std::vector<unsigned char> out(16);
    unsigned int n = 0;
    EVP_Digest(in.data(), in.size(), out.data(), &n, EVP_md5(), nullptr);
    return out;
}

std::vector<unsigned char> Rc4(const std::vector<unsigned char>& key, std::vector<unsigned char> data)
{
    std::vector<int> s(256);
    for (int i = 0; i < 256; ++i)
        s[i] = i;
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) % 256;
        std::swap(s[i], s[j]);
    }
    for (size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        data[n] ^= static_cast<unsigned char>(s[(s[i] + s[j]) % 256]);
    }
    return data;
}

std::vector<unsigned char> FileKeyOf(const std::string& pass)
{
    const std::vector<unsigned char> pad = {
        0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
        0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
    std::vector<unsigned char> user(pass.begin(), pass.end());
    user.insert(user.end(), pad.begin(), pad.begin() + (32 - user.size()));
    auto h = Md5(pad);
    for (int k = 0; k < 50; ++k)
        h = Md5(h);
    auto owner = user;
    for (int i = 0; i < 20; ++i) {
        std::vector<unsigned char> k(16);
        for (int j = 0; j < 16; ++j)
            k[j] = h[j] ^ i;
        owner = Rc4(k, owner);
    }
    auto both = user;
    both.insert(both.end(), owner.begin(), owner.end());
    h = Md5(both);
    for (int k = 0; k < 50; ++k)
        h = Md5(h);
    return h;
}

TEST_F(PageCodecTest, IndependentDecoderRestoresPage1Header)
{
    WriteKeyed();
    std::string file = ReadAll(path);
    std::vector<unsigned char> page(file.begin(), file.begin() + 4096);

    auto fileKey = FileKeyOf(kKey);
    std::vector<unsigned char> seed = fileKey;
    for (int b : {1, 0, 0, 0, int('s'), int('A'), int('l'), int('T')})
        seed.push_back(b);
    auto pageKey = Md5(seed);
    std::vector<unsigned char> ivSeed;
    long z = 2;  // page number + 1
    for (int j = 0; j < 4; ++j) {
        long q = z / 52774;
        z = 40692 * (z - 52774 * q) - 3791 * q;
        if (z < 0)
            z += 2147483399L;
        for (int b = 0; b < 4; ++b)
            ivSeed.push_back((z >> (8 * b)) & 0xFF);
    }
    auto iv = Md5(ivSeed);

    // Bytes 8-15 hold the ciphertext of bytes 16-23; the cipher text runs from byte 16.
    std::vector<unsigned char> cipher(page.begin() + 16, page.end());
    std::copy(page.begin() + 8, page.begin() + 16, cipher.begin());
    std::vector<unsigned char> plain(cipher.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, m = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, pageKey.data(), iv.data());
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_DecryptUpdate(ctx, plain.data(), &n, cipher.data(), static_cast<int>(cipher.size()));
    EVP_DecryptFinal_ex(ctx, plain.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    ASSERT_EQ(n, 4096 - 16);
    ASSERT_EQ(memcmp(plain.data(), page.data() + 16, 8), 0) << "bytes 16-23 do not decrypt to themselves";

    std::vector<unsigned char> restored(4096);
    memcpy(restored.data(), "SQLite format 3", 16);
    memcpy(restored.data() + 16, plain.data(), 4096 - 16);
    EXPECT_EQ(memcmp(restored.data(), "SQLite format 3\0", 16), 0);
    // The rest decodes to a real b-tree page: the schema table's leaf with our table in it.
    std::string body(restored.begin(), restored.end());
    EXPECT_EQ(restored[100], 0x0D);
    EXPECT_NE(body.find("userlogin(id integer primary key"), std::string::npos);
}

}  // namespace
