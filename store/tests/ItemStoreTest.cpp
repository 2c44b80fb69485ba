// The item store: item records in and out of the three tables, the update rules, downloaded
// items, notices to a window of another thread, deletion, SKU texts and sources.

#include "store/tests/StoreFixture.h"
#include "store/tests/ParsedExtendedFields.h"

#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "platform/kernel/Kernel.h"
#include "platform/user/WinUser.h"
#include "store/StoreHost.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

namespace item_store_test {

using storetest::ParsedExtendedFields;
using storetest::StoreFixture;

namespace {

// One entry per goods message the window handled. FrameProc copies the values out of the structure
// the message points to, so a test can compare them after the sender's record has changed or gone.
struct Notice {
    UINT message;
    long long num;
    int state;
    LPARAM lParam;
    DWORD thread;
    int readNum;  // 13112 with g_readBack set: the quantity the frame read back, -1 for none
};

// Guards g_notices: window threads append to it while the test thread copies or clears it.
std::mutex g_noticeMutex;
std::vector<Notice> g_notices;
// When set, the frame reads the item from the store before it replies to 13112, as the
// item-list frame does.
std::atomic<CLocalDB*> g_readBack{nullptr};

// Runs on the thread that created the window, so GetCurrentThreadId tells a test where a notice
// arrived. What wp points to depends on the message: a CGoodsErrorNotify for an upload error, a
// CGoodsNumIID for a column update (with the item state in lp), and a CGoodsInfo for the rest.
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The test takes the whole range of message numbers, and the last branch casts wp to
    // CGoodsInfo. A message added inside the range with another payload needs a branch of its own.
    if (msg >= WM_GOODS_INSERTED && msg <= WM_GOODS_COLUMNS_UPDATED) {
        Notice n{msg, 0, 0, lp, GetCurrentThreadId(), -1};
        if (msg == WM_GOODS_UPLOAD_ERROR) {
            auto* e = reinterpret_cast<CGoodsErrorNotify*>(wp);
            n.num = e->num_iid;
            n.state = e->item_state;
        } else if (msg == WM_GOODS_COLUMNS_UPDATED) {
            n.num = *reinterpret_cast<CGoodsNumIID*>(wp);
            if (CLocalDB* db = g_readBack.load()) {
                CGoodsInfo read;
                // lp is the item state, which selects the table to read. If no row is found,
                // readNum keeps its -1.
                if (db->GetItem(n.num, static_cast<int>(lp), &read) == 1)
                    n.readNum = read.num;
                // ReplyMessage lets a sender blocked in SendMessage continue before this handler
                // ends. The read stands before it on purpose: the sender is still waiting while
                // the database is read, so a sender that held a transaction would block the read
                // and both would hang. wp is not touched after this point, because the sender may
                // then drop what it points to.
                ReplyMessage(0);
            }
        } else {
            auto* g = reinterpret_cast<CGoodsInfo*>(wp);
            n.num = g->num_iid;
            n.state = g->item_state;
        }
        // Locked after the database read, so a test asking for the notices does not wait on a read
        // that is itself waiting.
        std::lock_guard<std::mutex> lock(g_noticeMutex);
        g_notices.push_back(n);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The item-list frame: a window on a thread of its own that runs a message loop.
class FrameThread {
public:
    // Returns once the window exists, so Hwnd() and ThreadId() are usable straight away. The
    // thread is started in the body and not in the initialiser list, because its lambda writes
    // m_threadId, a member declared after m_thread.
    FrameThread()
    {
        std::promise<HWND> ready;
        auto hwndFuture = ready.get_future();
        m_thread = std::thread([this, &ready] {
            static std::once_flag once;
            // A window class name can be registered once per process, while several tests, and one
            // test twice, create a FrameThread.
            std::call_once(once, [] {
                WNDCLASSA wc{};
                wc.lpfnWndProc = FrameProc;
                wc.lpszClassName = "StoreTestFrame";
                RegisterClassA(&wc);
            });
            // Stored before the promise is fulfilled, so the constructor cannot return with the id
            // still 0.
            m_threadId = GetCurrentThreadId();
            // Windows delivers a window's messages to the thread that created it, so the window
            // has to be created here and not in the constructor's own thread.
            HWND hwnd = CreateWindowExA(0, "StoreTestFrame", "frame", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            ready.set_value(hwnd);
            MSG msg;
            // GetMessageA returns 0 for WM_QUIT and -1 for an error; "> 0" ends the loop on both.
            // Messages sent from other threads are also delivered inside this call.
            while (GetMessageA(&msg, nullptr, 0, 0) > 0)
                DispatchMessageA(&msg);
            // A window can be destroyed only by the thread that created it, hence here and not in
            // the destructor.
            DestroyWindow(hwnd);
        });
        m_hwnd = hwndFuture.get();
    }
    ~FrameThread()
    {
        // WM_QUIT goes to the thread's queue, not to the window, and ends the GetMessageA loop.
        // The join then waits until the window is destroyed.
        PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Hwnd() const { return m_hwnd; }
    DWORD ThreadId() const { return m_threadId; }

private:
    std::thread m_thread;
    HWND m_hwnd = nullptr;
    // Written by the window thread and read by the test thread.
    std::atomic<DWORD> m_threadId{0};
};

// Stands in for the running program. A test that wants notices sets frame, and sets exiting to act
// out a shutdown. The folder must end in a slash, since MakePicturePath appends the file name
// directly.
class FakeHost : public IStoreHost {
public:
    bool IsExiting() const override { return exiting; }
    HWND GetGoodsFrameWnd() const override { return frame; }
    CString MakePicturePath(int itemState, const char* numIid) const override
    {
        // States above 0x20000 have no picture path; 0x20000 itself still has one. For state 4096
        // and id "12" the result is the folder followed by "12_0.jpg", one of the files the
        // deletion test creates.
        if (itemState > 0x20000)
            return CString();
        return CString(folder.c_str()) + numIid + "_0.jpg";
    }
    CString GetShopType() const override { return "C"; }

    std::atomic<bool> exiting{false};
    HWND frame = nullptr;
    std::string folder;
};

class FakeService : public IStoreService {
public:
    // Fetches nothing. It records "address id state" as one line, so tests can count the requests
    // and compare their arguments. The mutex is needed because the concurrent download test saves
    // from six threads at once.
    int DownloadItemPicture(const char* url, const char* numIid, int itemState, CNotifyContext*, int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        pictures.push_back(std::string(url) + " " + numIid + " " + std::to_string(itemState));
        return 192;
    }
    int GetPublishSchema(const char*, int, const char*) override { return 1; }
    int GetPublishProps(int, const char*, const char*, const char*, const char*, const char*) override { return 0; }

    std::mutex mutex;
    std::vector<std::string> pictures;
};

// Fills the record with values that are awkward to store: apostrophes for the SQL text, "&", "<"
// and ">" for the XML block, and Chinese text for the character set. The SKU lists fit together:
// sku_num is 2, each list has two entries, and the quantities 7 and 10 add up to num, 17.
CGoodsInfo MakeItem(long long num, int state)
{
    CGoodsInfo g;
    g.num_iid = num;
    g.item_state = state;
    g.title = "A&B <新款> 连衣裙 it's";
    g.wireless_desc = "<wapDesc><txt>手机</txt></wapDesc>";
    g.desc = "<p>描述 & 'quote'</p>";
    g.nick = "店'主";
    g.cid = "50010850";
    g.props = "20000:3275069;1627207:28320";
    g.pic_path = "http://img.example/a.jpg";
    g.num = 17;
    g.price = "99.50";
    g.approve_status = "onsale";
    g.property_alias = "1627207:28320:颜色:白色";
    g.sku_num = 2;
    g.sku_properties = "1627207:28320,1627207:28321";
    g.sku_prices = "99.50,109.00";
    g.sku_quantities = "7,10";
    g.sku_outer_ids = "W-1,W-2";
    g.outer_id = "O'Neil-7";
    // Not 0, so that the round trip can show that the insert drops it.
    g.local_groupid = 5;
    // Left empty so that the round trip can see the insert put "0" into the record.
    g.global_stock_type = "";
    g.global_stock_country = "日本";
    g.sell_promise = 1;
    g.sell_point = "卖点 <b>";
    g.barcode = "6901234567890";
    g.newprepay = 1;
    g.violation = 1;
    g.item_weight = "1.5";
    g.item_size = "10x20";
    g.sub_stock = 2;
    g.after_sale_id = "88";
    g.input_custom_cpv = "1:2;3:4";
    g.brand = "Tom & Jerry <品牌> > x";
    g.material = "棉";
    g.qualification = "q&a";
    g.sold_quantity = 42;
    g.delivery_type = 3;
    g.delivery_time = "2024-05-01";
    g.sku_ids = "1,2";
    return g;
}

class ItemStoreTest : public StoreFixture {
protected:
    // The base class goes first because dir and the account files are used right after it.
    // g_notices is global and outlives a test, so it is emptied here. The host and the service are
    // registered as pointers to members of this fixture.
    void SetUp() override
    {
        StoreFixture::SetUp();
        OpenAccount(db);
        host.folder = (dir / "image/").string();
        std::filesystem::create_directories(host.folder);
        SetStoreHost(&host);
        SetStoreService(&service);
        std::lock_guard<std::mutex> lock(g_noticeMutex);
        g_notices.clear();
    }
    // g_readBack, the host and the service all point at objects that may die with the test or its
    // fixture, so they are unset before the base class cleans up.
    void TearDown() override
    {
        g_readBack = nullptr;
        SetStoreHost(nullptr);
        SetStoreService(nullptr);
        StoreFixture::TearDown();
    }
    std::vector<Notice> Notices()
    {
        std::lock_guard<std::mutex> lock(g_noticeMutex);
        return g_notices;
    }

    CLocalDB db;
    FakeHost host;
    FakeService service;
};

TEST_F(ItemStoreTest, RoundTripKeepsEveryField)
{
    // The id is 4294967301, which does not fit into 32 bits; a step that cut it down would turn it
    // into 5. State 4096 puts the item into the items table.
    CGoodsInfo in = MakeItem(4294967296LL + 5, 4096);
    ASSERT_EQ(db.InsertItemAndNotify(&in, 0), 1);
    EXPECT_EQ(in.global_stock_type, CString("0"));  // set on the record itself

    CGoodsInfo out;
    ASSERT_EQ(db.GetItem(in.num_iid, 4096, &out), 1);
    EXPECT_EQ(out.num_iid.GetValue(), in.num_iid.GetValue());
    // Pointers to members let one loop compare all these texts. MakeItem does not set edit_dt, so
    // that entry checks that the insert leaves the caller's record and the stored row with the
    // same value.
    for (auto f : {&CGoodsInfo::title, &CGoodsInfo::wireless_desc, &CGoodsInfo::desc, &CGoodsInfo::nick,
                   &CGoodsInfo::cid, &CGoodsInfo::props, &CGoodsInfo::pic_path, &CGoodsInfo::price,
                   &CGoodsInfo::property_alias, &CGoodsInfo::sku_properties, &CGoodsInfo::sku_prices,
                   &CGoodsInfo::sku_quantities, &CGoodsInfo::sku_outer_ids, &CGoodsInfo::outer_id,
                   &CGoodsInfo::global_stock_type, &CGoodsInfo::global_stock_country, &CGoodsInfo::sell_point,
                   &CGoodsInfo::barcode, &CGoodsInfo::item_weight, &CGoodsInfo::item_size, &CGoodsInfo::after_sale_id,
                   &CGoodsInfo::input_custom_cpv, &CGoodsInfo::brand, &CGoodsInfo::material, &CGoodsInfo::qualification,
                   &CGoodsInfo::delivery_time, &CGoodsInfo::sku_ids, &CGoodsInfo::edit_dt})
        EXPECT_EQ(out.*f, in.*f) << (in.*f).GetString();
    for (auto f : {&CGoodsInfo::num, &CGoodsInfo::sku_num, &CGoodsInfo::item_state, &CGoodsInfo::sell_promise,
                   &CGoodsInfo::newprepay, &CGoodsInfo::violation, &CGoodsInfo::sub_stock, &CGoodsInfo::sold_quantity,
                   &CGoodsInfo::delivery_type})
        EXPECT_EQ(out.*f, in.*f);
    EXPECT_EQ(out.local_groupid, 0);  // an insert never stores a group

    // Read for a list: no description; only chosen columns.
    CppSQLite3Table t = db.UserGetTable("select * from items;");
    CGoodsInfo row;
    // With 0 as last argument the reader leaves desc out, although "select *" has fetched it;
    // RowReaders passes 1.
    ItemFromTableRow(t, &row, 0);
    EXPECT_TRUE(row.desc.IsEmpty());
    EXPECT_EQ(row.brand, in.brand);
    CGoodsInfo some;
    // brand has no column of its own in this list: it comes out of expandiid, which holds the
    // extended fields as one encoded block. price is not listed and stays empty.
    ASSERT_EQ(db.GetItemColumns(in.num_iid, 4096, "seller_cids,title,wireless_desc,expandiid", &some), 1);
    EXPECT_EQ(some.title, in.title);
    EXPECT_EQ(some.wireless_desc, in.wireless_desc);
    EXPECT_EQ(some.brand, in.brand);
    EXPECT_TRUE(some.price.IsEmpty());
}

TEST_F(ItemStoreTest, RowReaders)
{
    // The row contradicts itself on purpose: SKU texts with sku_num 0, and an expandiid that is no
    // encoded block. The reader then takes expandid ("1") as the stock type and the raw expandiid
    // text as the stock country.
    db.UserExecDML("insert into items(num_iid,props,sku_num,sku_properties,sku_prices,expandiid,expandid) "
                   "values(8,'1:2',0,'1:2','9.00','not base64 xml','1');");
    CppSQLite3Table t = db.UserGetTable("select *, props as dynamic_field from items;");
    CGoodsInfo g;
    // Set beforehand to show that a block that does not parse leaves the extended fields of the
    // record as they were.
    g.brand = "kept";
    ASSERT_EQ(ItemFromTableRow(t, &g, 1), 1);
    EXPECT_TRUE(g.sku_properties.IsEmpty());  // sku_num 0: no SKU texts
    EXPECT_TRUE(g.sku_prices.IsEmpty());
    EXPECT_EQ(g.dynamic_field, CString("1:2"));
    EXPECT_EQ(g.global_stock_type, CString("1"));  // a block that does not parse: legacy columns
    EXPECT_EQ(g.global_stock_country, CString("not base64 xml"));
    EXPECT_EQ(g.brand, CString("kept"));
    EXPECT_EQ(ItemFromTableRow(t, nullptr, 1), 0);

    CppSQLite3Table first = db.UserGetTable("select props as dynamic_field, num_iid from items;");
    CGoodsInfo h;
    ItemFromTableRow(first, &h, 0);
    EXPECT_TRUE(h.dynamic_field.IsEmpty());  // only a later column counts
    EXPECT_EQ(h.num_iid.GetValue(), 8);
}

// Blocks as the store writes them are read without the parser: every block reads as the
// parser reads it, whatever its shape.
TEST_F(ItemStoreTest, ExtendedFieldsReadAsTheParserReadsThem)
{
    CGoodsInfo written = MakeItem(1, 4096);  // every field set, "&", "<" and ">" among them
    // This text serves as the place where the variants below are cut in, so it must appear
    // unescaped in the built block.
    written.brand = "优品";
    written.material = "纯棉\t雪纺\n";
    written.delivery_time = " 3 ";
    std::string build = BuildExtendedFieldXml(written).GetString();
    // Swaps the first occurrence of from in the built block. The text must be there: otherwise
    // find returns npos and replace throws std::out_of_range.
    auto replaced = [&](const char* from, const char* to) {
        std::string text = build;
        text.replace(text.find(from), strlen(from), to);
        return text;
    };
    // No expected values are written down: the parser's reading is the measure for each block. The
    // variants cover repeated, unknown and empty elements, numbers with spaces, letters or too
    // many digits, attributes, entities, line ends, bytes that form no GBK character, nesting,
    // other roots and a cut-off end. "a\x01" "b" is split in two because "\x01b" would be read as
    // one hexadecimal escape.
    const std::string blocks[] = {
        build,
        BuildExtendedFieldXml(CGoodsInfo()).GetString(),
        "<xml><brand>优品</brand><brand>second</brand><sold_quantity>7</sold_quantity></xml>",  // first one
        "<xml><unknown>1</unknown><material>丝</material><sell_promise>-3</sell_promise></xml>",
        "<xml><sold_quantity> 12x</sold_quantity><violation>99999999999</violation><newprepay>abc</newprepay></xml>",
        "<xml><brand/><material></material></xml>",
        replaced("<brand>", "<brand a=\"1\">"),
        replaced("优品", "&quot;&#20013;&amp;"),
        replaced("优品", "a\r\nb"),
        replaced("优品", "a\x01" "b"),                // does not parse: the legacy columns
        replaced("优品", "a>b]]>c"),
        replaced("优品", "\x81 lone"),             // not a GBK character
        replaced("优品", "\x80\xff"),
        replaced("优品", "\xa1\x7f"),
        replaced("<brand>", "<brand><b>in</b>"),   // an element inside
        replaced("</brand>", "</brand>\n"),
        replaced("<brand>", "<1brand>"),
        "<?xml version=\"1.0\"?>" + build,
        build + "\n",
        "<root><brand>b</brand></root>",
        build.substr(0, build.size() - 3),
        "<xml></xml>",
    };
    for (const std::string& xml : blocks) {
        SCOPED_TRACE(xml);
        // Leaves the row inserted below as the single one, so row 0 of the result is the block
        // under test.
        db.UserExecDML("delete from items;");
        // Base64 has no quote character, so even the odd bytes pass through the quoted SQL text
        // unharmed.
        CString encoded = Base64EncodeString(xml.c_str(), int(xml.size()));
        CString sql;
        sql.Format("insert into items(num_iid,item_state,expandid,expandiid) values(9,4096,7,'%s');", encoded.GetString());
        ASSERT_EQ(db.UserExecDML(sql), 1);
        CppSQLite3Table t = db.UserGetTable("select * from items;");
        CGoodsInfo read;
        ItemFromTableRow(t, &read, 0);
        // The encoded text is passed along with the XML because a block that does not parse gives
        // the raw column text as the stock country.
        CGoodsInfo parsed = ParsedExtendedFields(xml.c_str(), encoded);
        for (const auto& f : storetest::kExtendedTexts)
            EXPECT_EQ(read.*f.member, parsed.*f.member) << f.name;
        for (const auto& f : storetest::kExtendedNumbers)
            EXPECT_EQ(read.*f.member, parsed.*f.member) << f.name;
    }
    // The block written reads back as it was written.
    CGoodsInfo back = ParsedExtendedFields(build.c_str(), CString());
    // The loop shows that two readers agree with each other; these checks tie the result to the
    // values that were written.
    EXPECT_EQ(back.brand, written.brand);
    EXPECT_EQ(back.material, written.material);
    EXPECT_EQ(back.sold_quantity, 42);
}

// The caller's column list becomes the select list: only item columns may pass.
TEST_F(ItemStoreTest, ColumnListAcceptsOnlyItemColumns)
{
    CGoodsInfo in = MakeItem(7, 1);
    db.InsertItemAndNotify(&in, 0);
    CGoodsInfo out;
    // Pasted between "select" and "from", both lists would form valid SQL: the first gives a
    // subquery the name of an item column, the second ends the statement early. The 0 must
    // therefore come from the check of the list, and the empty log at the end shows that no
    // statement failed.
    EXPECT_EQ(db.GetItemColumns(7, 1, "title,(select group_concat(session) from sqlite_master) as title", &out), 0);
    EXPECT_EQ(db.GetItemColumns(7, 1, "title from local_items;--", &out), 0);
    EXPECT_EQ(db.GetItemColumns(7, 1, "iid", &out), 1);
    EXPECT_TRUE(out.wireless_desc.IsEmpty());  // iid names no field
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ItemStoreTest, TableChoiceAtItsBoundaries)
{
    // Each limit is tested from both sides: 15 is the last state of local_items and 16 the first
    // of items, 0x1FFFF the last of items and 0x20000 the first of tmp_items.
    struct {
        int state;
        const char* table;
    } const cases[] = {{0, "local_items"}, {15, "local_items"}, {16, "items"}, {4080, "items"}, {0x1FFFF, "items"},
                       {0x20000, "tmp_items"}, {0x1000000, "tmp_items"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(CLocalDB::ItemTableOf(c.state), c.table) << c.state;
        CString sql;
        // Each row gets its own id, 1000 plus the state, so state 16 is item 1016. The title is
        // the table's name, encoded as the title column is stored, and so reveals which table
        // GetItem read.
        sql.Format("insert into %s(num_iid,item_state,title) values(%d,%d,'%s');", c.table, 1000 + c.state, c.state,
                   Base64EncodeString(c.table).GetString());
        db.UserExecDML(sql);
        CGoodsInfo g;
        ASSERT_EQ(db.GetItem(1000 + c.state, c.state, &g), 1) << c.state;
        EXPECT_EQ(g.title, CString(c.table));
        // The same id asked for with a state of another table is not found: local states ask with
        // 16, the others with 0.
        EXPECT_EQ(db.GetItem(1000 + c.state, c.state < 16 ? 16 : 0, &g), 0);
    }
    // No row has id 5, so this 8192 does not come from a table. An ordinary state with an unknown
    // id, as in the last check, gives 0.
    EXPECT_EQ(db.GetItemState(5, 0x4000), 8192);
    EXPECT_EQ(db.GetItemState(1000 + 16, 16), 16);
    EXPECT_EQ(db.GetItemState(99, 4080), 0);
}

TEST_F(ItemStoreTest, WholeUpdateRules)
{
    // State 1 lives in local_items and 4096 in items; the two tables treat cid differently.
    for (int state : {1, 4096}) {
        CGoodsInfo in = MakeItem(300 + state, state);
        db.InsertItemAndNotify(&in, 0);
        CGoodsInfo upd;
        // The update gets nothing but the record, so num_iid and item_state must be read along
        // with the title to find the row again.
        db.GetItemColumns(in.num_iid, state, "title,num_iid,item_state", &upd);  // no desc read
        upd.cid = "12345";
        // The count and the text disagree: sku_num 0 has to win over the text in sku_properties.
        upd.sku_num = 0;
        upd.sku_properties = "kept?";
        upd.local_groupid = 9;
        upd.outer_id = "new'id";
        ASSERT_EQ(db.UpdateItemAndNotify(&upd, 0), 1);
        CGoodsInfo out;
        db.GetItem(in.num_iid, state, &out);
        EXPECT_EQ(out.desc, in.desc) << "an empty desc keeps the stored one";
        EXPECT_TRUE(out.sku_properties.IsEmpty());
        // Reads the columns directly, because the row reader blanks SKU texts when sku_num is 0
        // and would hide any text left in the table.
        CppSQLite3Table t = db.UserGetTable(CString("select sku_quantities,cid,local_groupid from ") +
                                            CLocalDB::ItemTableOf(state) + ";");
        EXPECT_STREQ(t.GetStringField(0), "") << "sku_num 0 clears the SKU columns";
        EXPECT_STREQ(t.GetStringField(1), state < 16 ? "12345" : "50010850") << "cid is never changed in items";
        EXPECT_EQ(t.GetIntField(2), 0);
        EXPECT_EQ(out.outer_id, CString("new'id"));
    }
}

TEST_F(ItemStoreTest, ColumnUpdateWritesOnlyWhatIsListed)
{
    CGoodsInfo in = MakeItem(44, 8);
    db.InsertItemAndNotify(&in, 0);
    CGoodsInfo upd;
    upd.num_iid = 44;
    upd.edit_state = 8;
    upd.title = "新标题";
    upd.price = "1.00";
    // This call returns the statement text, so the test can see that desc is left out even when
    // the list names it.
    EXPECT_EQ(db.UpdateItemColumns("desc,title", 8, &upd).Find("desc"), -1);
    EXPECT_EQ(db.UpdateItemColumnsAndNotify("desc,title", 8, &upd, 0), 1);
    CGoodsInfo out;
    db.GetItem(44, 8, &out);
    EXPECT_EQ(out.title, CString("新标题"));
    EXPECT_EQ(out.desc, in.desc);
    // upd holds "1.00", but price is not listed, so the stored "99.50" stays.
    EXPECT_EQ(out.price, in.price);
    EXPECT_EQ(out.edit_dt, upd.edit_dt);
    // State 0 selects local_items for reading, yet this update answers -1 for it, which differs
    // from the 0 of an update that finds no row.
    EXPECT_EQ(db.UpdateItemColumnsAndNotify("title", 0, &upd, 0), -1);
}

TEST_F(ItemStoreTest, DownloadedItems)
{
    CGoodsInfo g = MakeItem(555, 4096);
    // A first save inserts and sets edit_state to 3; the later save of the same item updates and
    // sets it to 2.
    EXPECT_EQ(db.SaveDownloadedItem(&g, 1, nullptr), 1);
    EXPECT_EQ(g.edit_state, 3);
    ASSERT_EQ(service.pictures.size(), 1u);
    EXPECT_EQ(service.pictures[0], "http://img.example/a.jpg 555 4096");

    // By its own state the record would belong to tmp_items. The call with 0 puts the stored 4096
    // into it, and so the save that follows finds the existing row in items.
    CGoodsInfo again = MakeItem(555, 0x1000000);  // asks for the stored state
    EXPECT_EQ(db.SaveDownloadedItem(&again, 0, nullptr), 0);
    EXPECT_EQ(again.item_state, 4096);
    // The fake service brings no file, so the test itself marks the picture as present. Without
    // this mark the unchanged address would not be enough to show that the download is skipped.
    db.SetItemPicMd5("555", 4096, "abc");
    again.price = "1.00";
    EXPECT_EQ(db.SaveDownloadedItem(&again, 1, nullptr), 1);
    EXPECT_EQ(again.edit_state, 2);
    EXPECT_EQ(service.pictures.size(), 1u) << "same address, picture present: no download";
    CGoodsInfo out;
    db.GetItem(555, 4096, &out);
    EXPECT_EQ(out.price, CString("1.00"));
    EXPECT_EQ(out.pic_md5, CString("abc"));

    // A new address asks for the picture again, so the requests go from 1 to 2 while the row count
    // stays at 1.
    again.pic_path = "http://img.example/b.jpg";
    db.SaveDownloadedItem(&again, 1, nullptr);
    EXPECT_EQ(service.pictures.size(), 2u);
    EXPECT_EQ(db.CountItem(555, 4096), 1);
}

TEST_F(ItemStoreTest, ConcurrentDownloadsOfOneItemStoreOneRow)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&] {
            // Sixty saves compete for one id. If looking for the row and inserting it were
            // separate steps, two threads could both find nothing and both insert. The record is
            // made anew each time because a save writes into it.
            for (int k = 0; k < 10; ++k) {
                CGoodsInfo g = MakeItem(777, 4096);
                db.SaveDownloadedItem(&g, 1, nullptr);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(db.CountItem(777, 4096), 1);
}

TEST_F(ItemStoreTest, NoticesReachTheFrameOnItsOwnThread)
{
    FrameThread frame;
    host.frame = frame.Hwnd();
    CGoodsInfo g = MakeItem(901, 4096);
    // Four calls, four kinds of notice: the first save inserts (13108), the second finds the row
    // (13109), the column update gives 13112 and the error text 13110.
    db.SaveDownloadedItem(&g, 1, nullptr);
    g.num = 3;
    db.SaveDownloadedItem(&g, 1, nullptr);
    db.UpdateItemColumnsAndNotify("num", 4096, &g, 1);
    db.SetItemError(901, 4096, "上传失败: 'x'", 14);
    // Read without waiting, so the test also requires that each call returns after the frame has
    // handled its message.
    auto n = Notices();
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0].message, 13108u);
    EXPECT_EQ(n[1].message, 13109u);
    EXPECT_EQ(n[1].lParam, 4096);
    EXPECT_EQ(n[2].message, 13112u);
    EXPECT_EQ(n[2].lParam, 4096);
    EXPECT_EQ(n[3].message, 13110u);
    for (const Notice& x : n) {
        EXPECT_EQ(x.num, 901);
        EXPECT_EQ(x.thread, frame.ThreadId());
    }
    CGoodsInfo out;
    db.GetItem(901, 4096, &out);
    EXPECT_EQ(out.edit_state, 14);
    EXPECT_EQ(out.errormemo, CString("上传失败: 'x'"));

    // While the program exits the writes happen and nobody is told.
    host.exiting = true;
    // The result stays 1 during the exit, so the write itself is not skipped; the final count of
    // four shows the missing notice.
    g.num = 4;
    EXPECT_EQ(db.UpdateItemAndNotify(&g, 1), 1);
    host.exiting = false;
    // A write that failed or changed nothing is not announced.
    db.UserExecDML("drop table tmp_items;");
    CGoodsInfo tmp = MakeItem(902, 0x20000);
    EXPECT_EQ(db.InsertItemAndNotify(&tmp, 1), -2);
    CGoodsInfo missing = MakeItem(903, 4096);
    EXPECT_EQ(db.UpdateItemAndNotify(&missing, 1), 0);
    EXPECT_EQ(db.SetItemError(903, 4096, "x", 14), 0);
    EXPECT_EQ(Notices().size(), 4u);
}

// A worker updates an item inside its own transaction while the frame reads the item back
// before it replies to 13112: the notice waits for the commit (the frame would wait for the
// transaction), and a rolled-back update is not announced at all.
TEST_F(ItemStoreTest, NoticesOfATransactionFollowItsCommit)
{
    FrameThread frame;
    host.frame = frame.Hwnd();
    // Makes the frame read through the same CLocalDB on its own thread, which turns a notice sent
    // too early into a hang instead of a mere difference in order.
    g_readBack = &db;
    CGoodsInfo g = MakeItem(901, 4096);
    ASSERT_EQ(db.InsertItemAndNotify(&g, 0), 1);
    storetest::OtherThread worker([&] {
        CGoodsInfo w = MakeItem(901, 4096);
        db.UserExecDML("begin transaction;");
        w.num = 5;
        db.UpdateItemColumnsAndNotify("num", 4096, &w, 1);
        CGoodsInfo other = MakeItem(902, 4096);
        db.SaveDownloadedItem(&other, 1, nullptr);
        w.num = 6;  // the notice carries what was announced, not what the record holds later
        db.UserExecDML("commit;");

        db.UserExecDML("begin transaction;");
        w.num = 7;
        db.UpdateItemColumnsAndNotify("num", 4096, &w, 1);
        db.UserExecDML("rollback;");
    });
    // The wait is bounded and ends in abort, not in a plain failure: with the two threads blocked
    // on each other, the destructor of frame would wait for its thread without end.
    if (!worker.FinishedWithin(kEventWaitMs)) {
        ADD_FAILURE() << "the writer and the frame wait for each other";
        std::abort();
    }
    auto n = Notices();
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].message, 13112u);
    EXPECT_EQ(n[0].num, 901);
    // 5 is the committed value. The row held 17 before the transaction, and the record held 6 by
    // the time of the commit.
    EXPECT_EQ(n[0].readNum, 5);
    EXPECT_EQ(n[1].message, 13108u);
    EXPECT_EQ(n[1].num, 902);
    CGoodsInfo out;
    db.GetItem(901, 4096, &out);
    // The 7 written by the second transaction went with its rollback.
    EXPECT_EQ(out.num, 5);
}

// Another process holds the write lock: nothing is written and the answer says so.
TEST_F(ItemStoreTest, SkuTextNotStoredWhileAnotherProcessWritesIsAFailure)
{
    // Keeps the wait for the lock short, as the save below is meant to run into it.
    db.UserDB().SetBusyTimeout(100);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(PathOf("userm312.db").c_str(), &other), SQLITE_OK);
    // A second connection has its own locks, so it acts like another process. While it holds this
    // transaction no other connection can write.
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_LT(db.SaveItemSku("42", "<skus/>"), 0);
    sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Checked after the lock is gone: the failed save did not write later either. The repeated
    // save gives 0, the answer for a text stored for the first time, so callers must test for a
    // negative result to see a failure.
    EXPECT_EQ(db.GetItemSku("42"), CString());
    EXPECT_EQ(db.SaveItemSku("42", "<skus/>"), 0);
    EXPECT_EQ(db.GetItemSku("42"), CString("<skus/>"));
}

TEST_F(ItemStoreTest, CollectedItemsAreAnnouncedToTheAskingWindow)
{
    FrameThread frame;
    FrameThread asker;
    host.frame = frame.Hwnd();
    CNotifyContext* ctx = new CNotifyContext();
    ctx->m_hNotifyWnd = asker.Hwnd();
    // Pairs with NotifyAndReleaseContext below; the test does not delete the context itself.
    AddRefContext(ctx);
    CGoodsInfo g = MakeItem(950, 0x20000);
    EXPECT_EQ(db.SaveDownloadedItem(&g, 1, ctx), 1);
    CGoodsInfo h = MakeItem(951, 0x20000);
    // Without a context nobody is told, not even the frame that host.frame names. The one notice
    // expected below is therefore that of item 950, on the asker's thread.
    EXPECT_EQ(db.InsertDownloadedItem(&h, nullptr), 1);
    NotifyAndReleaseContext(ctx, 0);
    auto n = Notices();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].thread, asker.ThreadId());
}

TEST_F(ItemStoreTest, DeleteItemsTakesRowsAndFiles)
{
    EXPECT_EQ(db.DeleteItems(CArray<CGoodsNumIID>(), 4096), 0);
    CGoodsInfo g = MakeItem(12, 4096);
    db.InsertItemAndNotify(&g, 0);
    db.SaveItemImage("12", "http://i/1.jpg", nullptr, 1, "31");
    db.SaveItemImage("12", "http://i/0.jpg", nullptr, 0, "0");
    db.SaveItemPropImage("12", "http://i/p.jpg", nullptr, 0, "77", "1627207:28320");
    db.SaveItemSku("12", "<skus/>");
    // A row whose id came from a reply that tries to name another file.
    db.UserExecDML("insert into itemimg(id,num_iid,position) values('x/../../victim','12',2);");
    // Gives the odd id a real directory to start from: "12_img_x/../../victim.jpg" under the image
    // folder then leads to victim.jpg in dir. Without it the file could survive merely because the
    // path does not resolve.
    std::filesystem::create_directories(host.folder + "12_img_x");
    for (std::string name : {"12_0.jpg", "12_img_31.jpg", "12_prop_77.jpg"})
        std::ofstream(host.folder + name) << "x";
    std::ofstream(dir / "victim.jpg") << "keep";

    CArray<CGoodsNumIID> ids;
    ids.Add(CGoodsNumIID(12));
    EXPECT_GE(db.DeleteItems(ids, 4096), 0);
    for (std::string name : {"12_0.jpg", "12_img_31.jpg", "12_prop_77.jpg"})
        EXPECT_FALSE(std::filesystem::exists(host.folder + name)) << name;
    // The row with the odd id is deleted like the others, but the file its id points to must stay.
    EXPECT_TRUE(std::filesystem::exists(dir / "victim.jpg"));
    for (const char* t : {"items", "itemimg", "itempropimg", "item_sku"})
        EXPECT_EQ(UserInt(db, (CString("select count(*) from ") + t + ";").GetString()), 0) << t;
}

TEST_F(ItemStoreTest, SkuTextAndSources)
{
    // An empty text leaves no row behind: the next save still answers 0, as for a first one, and
    // the one after it answers 1 because it replaces a text.
    EXPECT_EQ(db.SaveItemSku("88", ""), 0);
    EXPECT_EQ(db.SaveItemSku("88", "<skus><sku>1</sku></skus>"), 0);
    EXPECT_EQ(db.SaveItemSku("88", "<skus/>"), 1);
    EXPECT_EQ(db.GetItemSku("88"), CString("<skus/>"));
    EXPECT_EQ(UserInt(db, "select count(*) from item_sku;"), 1);

    CItemSourceInfo src;
    src.num_iid = "5";
    src.item_id = "abc'1";
    src.item_highest_price = 300;
    src.item_lowest_price = 100;
    src.item_url = "http://x/?a=1&b='2'";
    db.AddItemSource(&src);
    src.item_id = "newer";
    // A second source for the same num_iid; the read must return this later one.
    db.AddItemSource(&src);
    CItemSourceInfo out;
    ASSERT_EQ(db.GetItemSource("5", &out), 1);
    EXPECT_EQ(out.item_id, CString("newer"));
    EXPECT_EQ(out.item_highest_price, 300);
    EXPECT_EQ(out.item_url, src.item_url);
    EXPECT_EQ(db.GetItemSource("6", &out), 0);
}

}  // namespace

}  // namespace item_store_test
