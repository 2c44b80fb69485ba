// Figures of the local store's write paths, each against a baseline measured in the same run:
//  1. 100,000 category rows written through CLocalDB::SystemExecDML as the category download
//     writes them (texts of "begin transaction;", up to 2000 inserts, "commit;") against one
//     bare prepared statement in one transaction (target: ratio at least 0.3);
//  2. the same texts on a keyed (ciphered) database against an unkeyed one (target: 0.6).

#include "foundation/TextList.h"
#include "store/LocalDB.h"

#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Category {
    CString cid, parent, name;
    int isParent, sortOrder;
};

std::vector<Category> MakeCategories(int n)
{
    std::vector<Category> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        Category c;
        c.cid.Format("%d", 50000000 + i);
        c.parent.Format("%d", i < 100 ? 0 : 50000000 + i / 100);
        CString name;
        name.Format("类目%d 女装/男装", i);
        c.name = Base64EncodeString(name);
        c.isParent = i < 1000 ? 1 : 0;
        c.sortOrder = i % 97;
        out.push_back(c);
    }
    return out;
}

// The batches of the category download: up to 2000 inserts between begin and commit.
std::vector<CString> MakeBatches(const std::vector<Category>& cats)
{
    std::vector<CString> batches;
    CString text;
    int inBatch = 0;
    for (const Category& c : cats) {
        if (inBatch == 0)
            text = "begin transaction;";
        CString sql;
        sql.Format("insert into itemcate(cid,parent_cid,name,is_parent,status,sort_order,prop_modified,value_modified) "
                   "values('%s','%s','%s',%d,'normal',%d,'','');",
                   c.cid.GetString(), c.parent.GetString(), c.name.GetString(), c.isParent, c.sortOrder);
        text += sql;
        if (++inBatch == 2000) {
            text += "commit;";
            batches.push_back(text);
            inBatch = 0;
        }
    }
    if (inBatch) {
        text += "commit;";
        batches.push_back(text);
    }
    return batches;
}

// <chrono> cannot be compiled with the GBK execution character set; the C clock serves.
double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double Seconds(double start)
{
    return Now() - start;
}

const char* kCreate =
    "create table itemcate(cid varchar(16), parent_cid varchar(16), name varchar(64), is_parent integer, "
    "status varchar(8), sort_order integer, prop_modified varchar(24), value_modified varchar(24));"
    "create index index_itemcate on itemcate(parent_cid, cid);";

double BareInsert(const std::string& path, const std::vector<Category>& cats)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    double start = Now();
    sqlite3_exec(db, "begin transaction;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into itemcate(cid,parent_cid,name,is_parent,status,sort_order,prop_modified,"
                       "value_modified) values(?,?,?,?,'normal',?,'','');",
                       -1, &st, nullptr);
    for (const Category& c : cats) {
        sqlite3_bind_text(st, 1, c.cid, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, c.parent, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, c.name, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, c.isParent);
        sqlite3_bind_int(st, 5, c.sortOrder);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    double s = Seconds(start);
    sqlite3_close(db);
    return s;
}

double ManagerInsert(const std::string& dir, const std::vector<CString>& batches)
{
    CLocalDB db;
    db.OpenSystemDB((dir + "/tbsystem312.db").c_str());
    double start = Now();
    for (const CString& b : batches)
        db.SystemExecDML(b);
    return Seconds(start);
}

double ConnectionInsert(const std::string& path, const char* key, const std::vector<CString>& batches)
{
    CSQLite3DBEx db;
    db.Open(path.c_str());
    if (key)
        db.Key(key);
    db.ExecDML(kCreate);
    double start = Now();
    for (const CString& b : batches)
        db.ExecDML(b);
    return Seconds(start);
}

}  // namespace

int main()
{
    std::string dir = (fs::temp_directory_path() / ("bench_store_" + std::to_string(getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);

    auto cats = MakeCategories(100000);
    auto batches = MakeBatches(cats);
    double bare = BareInsert(dir + "/bare.db", cats);
    double manager = ManagerInsert(dir, batches);
    printf("category rows: 100000 in %zu texts\n", batches.size());
    printf("  bare prepared statement   %.3f s\n", bare);
    printf("  CLocalDB::SystemExecDML   %.3f s\n", manager);
    printf("  ratio (bare / manager)    %.2f  (target >= 0.30)\n", bare / manager);

    double plain = ConnectionInsert(dir + "/plain.db", nullptr, batches);
    double keyed = ConnectionInsert(dir + "/keyed.db", LOGIN_DB_DEFAULT_KEY, batches);
    printf("page codec, same texts:\n");
    printf("  unkeyed                   %.3f s\n", plain);
    printf("  keyed                     %.3f s\n", keyed);
    printf("  ratio (unkeyed / keyed)   %.2f  (target >= 0.60)\n", plain / keyed);

    fs::remove_all(dir);
    return 0;
}
