// Figures of the local store's write paths, each against a baseline measured in the same run:
//  1. 100,000 category rows written through CLocalDB::SystemExecDML as the category download
//     writes them (texts of "begin transaction;", up to 2000 inserts, "commit;") against one
//     bare prepared statement in one transaction (target: ratio at least 0.3);
//  2. the same texts on a keyed (ciphered) database against an unkeyed one (target: 0.6);
//  3. CLocalDB::SaveDownloadedItem of 10,000 realistic items (Base64 texts, extended-field XML,
//     SKUs) against inserting the same column values with one bare prepared statement per row
//     (target: 0.25). Both run inside one transaction, so the figure is the store's own work
//     (lookup, encoding, statement text) rather than the disk's.

#include "bench/BenchQuick.h"
#include "foundation/TextList.h"
#include "store/LocalDB.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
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

// The baseline: one bare prepared insert, bound by bind, per row, all in one transaction on
// the database at path. Only the transaction is timed; setup (if given) runs before it.
template <class Row, class Bind>
double TimeBareInserts(const std::string& path, const char* setup, const char* insert, const std::vector<Row>& rows,
                       Bind bind)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    if (setup)
        sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    double start = Now();
    sqlite3_exec(db, "begin transaction;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, insert, -1, &st, nullptr);
    for (const Row& row : rows) {
        bind(st, row);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    double s = Seconds(start);
    sqlite3_close(db);
    return s;
}

double BareInsert(const std::string& path, const std::vector<Category>& cats)
{
    return TimeBareInserts(path, kCreate,
                           "insert into itemcate(cid,parent_cid,name,is_parent,status,sort_order,prop_modified,"
                           "value_modified) values(?,?,?,?,'normal',?,'','');",
                           cats, [](sqlite3_stmt* st, const Category& c) {
                               sqlite3_bind_text(st, 1, c.cid, -1, SQLITE_STATIC);
                               sqlite3_bind_text(st, 2, c.parent, -1, SQLITE_STATIC);
                               sqlite3_bind_text(st, 3, c.name, -1, SQLITE_STATIC);
                               sqlite3_bind_int(st, 4, c.isParent);
                               sqlite3_bind_int(st, 5, c.sortOrder);
                           });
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

CGoodsInfo MakeItem(int i)
{
    CGoodsInfo g;
    g.num_iid = 600000000000LL + i;
    g.item_state = 4096;
    g.title.Format("2024新款春装 韩版宽松显瘦连衣裙女中长款 A&B <%d>", i);
    g.nick = "旗舰店";
    g.type = "fixed";
    g.cid = "50010850";
    g.seller_cids = ",1234,5678,";
    g.props = "20000:3275069;1627207:28320;1627207:28321;20509:28314;20509:28315;20509:28316";
    g.property_alias = "20000:3275069:品牌:耐克;1627207:28320:颜色分类:白色;1627207:28321:颜色分类:黑色";
    g.desc = "<p><img src=\"https://img.alicdn.com/imgextra/i1/desc.jpg\"/></p>";
    for (int k = 0; k < 20; ++k)
        g.desc += "<p>面料舒适，做工精细，款式新颖。Fabric is soft & breathable; 尺码标准。</p>";
    g.wireless_desc = "<wapDesc><img>https://img.alicdn.com/imgextra/i1/wap.jpg</img><txt>手机描述</txt></wapDesc>";
    g.pic_path = "https://img.alicdn.com/bao/uploaded/i1/main.jpg";
    g.num = 100 + i % 50;
    g.valid_thru = "7";
    g.list_time = "2024-05-01 10:00:00";
    g.delist_time = "2024-05-08 10:00:00";
    g.stuff_status = "new";
    g.location_city = "杭州";
    g.location_state = "浙江";
    g.price = "199.00";
    g.post_fee = "0.00";
    g.express_fee = "10.00";
    g.ems_fee = "20.00";
    g.has_discount = "false";
    g.freight_payer = "seller";
    g.has_invoice = "true";
    g.has_warranty = "true";
    g.has_showcase = "false";
    g.modified = "2024-05-02 11:12:13";
    g.approve_status = "onsale";
    g.postage_id = "1234567";
    g.sku_num = 6;
    g.sku_properties = "1627207:28320;20509:28314,1627207:28320;20509:28315,1627207:28320;20509:28316,"
                       "1627207:28321;20509:28314,1627207:28321;20509:28315,1627207:28321;20509:28316";
    g.sku_prices = "199.00,199.00,199.00,209.00,209.00,209.00";
    g.sku_quantities = "10,20,30,10,20,30";
    g.sku_outer_ids = "A1,A2,A3,B1,B2,B3";
    g.sku_ids = "1001,1002,1003,1004,1005,1006";
    g.outer_id = "DRESS-2024";
    g.brand = "耐克";
    g.sell_point = "显瘦百搭";
    g.barcode = "6901234567890";
    g.sold_quantity = i % 500;
    return g;
}

// The column values as the store writes them, computed before the clock starts.
struct ItemRow {
    std::vector<CString> texts;
    std::vector<int> ints;
};

double BareItemInsert(const std::string& path, const std::vector<CGoodsInfo>& items)
{
    CLocalDB setup;
    setup.OpenUserDB(path.c_str());
    setup.UserExecDML("delete from items;");
    std::vector<ItemRow> rows;
    for (const CGoodsInfo& g : items) {
        ItemRow r;
        r.texts = {Base64EncodeString(g.wireless_desc), g.num_iid.ToString(), g.detail_url, Base64EncodeString(g.title),
                   g.nick, g.type, g.cid, g.seller_cids, g.props, Base64EncodeString(g.desc), g.pic_path, g.pic_md5,
                   g.valid_thru, g.list_time, g.delist_time, g.stuff_status, g.location_city, g.location_state, g.price,
                   g.post_fee, g.express_fee, g.ems_fee, g.has_discount, g.freight_payer, g.has_invoice, g.has_warranty,
                   g.has_showcase, g.modified, g.increment, g.auto_repost, g.approve_status, g.postage_id, g.product_id,
                   g.auction_point, g.property_alias, g.edit_dt, g.picfilepath, g.input_pids, g.input_str,
                   g.sku_outer_ids, g.sku_prices, g.sku_properties, g.sku_quantities, g.outer_id,
                   Base64EncodeString(BuildExtendedFieldXml(g))};
        r.ints = {g.num, g.img_num, g.propimg_num, g.sku_num, g.item_state, 3};
        rows.push_back(r);
    }
    setup.UserDB().Close();

    const char* insert =
        "insert into items(iid,num_iid,detail_url,title,nick,type,cid,seller_cids,props,desc,pic_path,"
        "pic_md5,valid_thru,list_time,delist_time,stuff_status,location_city,location_state,price,post_fee,"
        "express_fee,ems_fee,has_discount,freight_payer,has_invoice,has_warranty,has_showcase,modified,"
        "increment,auto_repost,approve_status,postage_id,product_id,auction_point,property_alias,edit_dt,"
        "picfilepath,input_pids,input_str,sku_outer_ids,sku_prices,sku_properties,sku_quantities,outer_id,"
        "expandiid,num,img_num,propimg_num,sku_num,item_state,edit_state,local_groupid,expandid) values("
        "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
        "?,?,?,?,?,?,0,0);";
    return TimeBareInserts(path, nullptr, insert, rows, [](sqlite3_stmt* st, const ItemRow& r) {
        int i = 1;
        for (const CString& t : r.texts)
            sqlite3_bind_text(st, i++, t, t.GetLength(), SQLITE_STATIC);
        for (int n : r.ints)
            sqlite3_bind_int(st, i++, n);
    });
}

double StoreItemInsert(const std::string& path, std::vector<CGoodsInfo>& items)
{
    CLocalDB db;
    db.OpenUserDB(path.c_str());
    double start = Now();
    db.UserExecDML("begin transaction;");
    for (CGoodsInfo& g : items)
        db.SaveDownloadedItem(&g, 1, nullptr);
    db.UserExecDML("commit;");
    return Seconds(start);
}

// The quickest of a few runs of each side, taken in turn, so a stall of the shared machine or
// the first run's warming of caches does not decide a figure. run(i) times both sides once.
template <class Run>
std::pair<double, double> QuickestOf(int runs, Run run)
{
    std::pair<double, double> best;
    for (int i = 0; i < runs; ++i) {
        std::pair<double, double> t = run(i);
        best.first = i == 0 ? t.first : std::min(best.first, t.first);
        best.second = i == 0 ? t.second : std::min(best.second, t.second);
    }
    return best;
}

}  // namespace

int main()
{
    // A memory file system when there is one: the figures are about the store's own work, and
    // a disk shared with other jobs makes fsync times vary more than everything else.
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string dir = (base / ("bench_store_" + std::to_string(getpid()))).string();
    printf("database folder: %s\n", dir.c_str());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const int kRuns = BenchSize(3, 1);
    auto fresh = [&](const char* name, int run) {
        std::string sub = dir + "/" + name + std::to_string(run);
        fs::remove_all(sub);
        fs::create_directories(sub);
        return sub;
    };

    auto cats = MakeCategories(100000);
    auto batches = MakeBatches(cats);
    auto [bare, manager] = QuickestOf(kRuns, [&](int run) {
        double b = BareInsert(fresh("bare", run) + "/bare.db", cats);
        return std::pair(b, ManagerInsert(fresh("manager", run), batches));
    });
    printf("category rows: 100000 in %zu texts (quickest of %d runs)\n", batches.size(), kRuns);
    printf("  bare prepared statement   %.3f s\n", bare);
    printf("  CLocalDB::SystemExecDML   %.3f s\n", manager);
    printf("  ratio %.2f (bare / manager, target >= 0.30)\n", bare / manager);

    auto [plain, keyed] = QuickestOf(kRuns, [&](int run) {
        double p = ConnectionInsert(fresh("plain", run) + "/plain.db", nullptr, batches);
        return std::pair(p, ConnectionInsert(fresh("keyed", run) + "/keyed.db", LOGIN_DB_DEFAULT_KEY, batches));
    });
    printf("page codec, same texts (quickest of %d runs):\n", kRuns);
    printf("  unkeyed                   %.3f s\n", plain);
    printf("  keyed                     %.3f s\n", keyed);
    printf("  ratio %.2f (unkeyed / keyed, target >= 0.60)\n", plain / keyed);

    auto [bareItems, storeItems] = QuickestOf(kRuns, [&](int run) {
        std::vector<CGoodsInfo> items;
        for (int i = 0; i < 10000; ++i)
            items.push_back(MakeItem(i));
        double b = BareItemInsert(fresh("bare_user", run) + "/userm312.db", items);
        return std::pair(b, StoreItemInsert(fresh("user", run) + "/userm312.db", items));
    });
    printf("downloaded items: 10000 (quickest of %d runs)\n", kRuns);
    printf("  bare prepared statement   %.3f s\n", bareItems);
    printf("  SaveDownloadedItem        %.3f s\n", storeItems);
    printf("  ratio %.2f (bare / store, target >= 0.25)\n", bareItems / storeItems);

    fs::remove_all(dir);
    return 0;
}
