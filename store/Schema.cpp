// The tables of the three databases, created when missing, with their indexes and seed rows,
// and the fix-ups that every start applies to the user database.

#include "store/LocalDB.h"

#include <cstdio>

namespace {

// One table described as data. EnsureTables probes for name, then takes one of two paths: create
// followed by the more list, or fixup alone. A table created in this run therefore doesn't get its
// fixup until the next open.
struct TableDef {
    const char* name;
    // Executed as written. SQLite gives a varchar column text affinity and doesn't enforce the
    // length, so varchar(64) neither cuts nor rejects a longer value.
    const char* create;
    // EnsureTables walks this without a null check, so a table with nothing to add points to kNone
    // instead of holding null.
    const char* const* more;  // index and seed statements run with the create; null-ended
    // Repeats at every open after the one that created the table, so it has to be a statement that
    // does no harm when run again on its own result.
    const char* fixup;        // run when the table exists; may be null
};

// An empty list: its first entry is already the terminator, so the loop over it ends at once.
const char* const kNone[] = {nullptr};

// Runs the steps in order on the connection's throwing operations.
void EnsureTables(CSQLite3DBEx& db, const TableDef* defs, size_t count)
{
    // A table that exists skips its more list. An index or seed row added to a list later
    // therefore reaches only databases where that table is still absent; an index that older
    // databases need too belongs in a list run at every open, as kItemMatchIndexes is.
    for (size_t i = 0; i < count; ++i) {
        const TableDef& d = defs[i];
        if (!db.TableExists(d.name)) {
            // The CppSQLite3DB:: qualifier calls the base class's ExecDML whatever CSQLite3DBEx
            // declares under that name. It throws on an SQL error, so a failed create ends the
            // whole run before its indexes, its seeds and the later tables.
            db.CppSQLite3DB::ExecDML(d.create);
            for (const char* const* s = d.more; *s; ++s)
                db.CppSQLite3DB::ExecDML(*s);
        } else if (d.fixup) {
            db.CppSQLite3DB::ExecDML(d.fixup);
        }
    }
}

// ---- login database ---------------------------------------------------------------------

const TableDef kLoginTables[] = {
    {"userlogin",
     "create table userlogin(id integer primary key, username varchar(64), userid varchar(32), "
     "login_lasttime varchar(32), session varchar(64), refreshtoken varchar(64));",
     kNone, nullptr},
    {"sysconfig", "create table sysconfig(name varchar(64), value varchar(64));", kNone, nullptr},
};

// ---- system database --------------------------------------------------------------------

const char* const kItemcateMore[] = {"create index index_itemcate on itemcate(parent_cid, cid);", nullptr};
// Both indexes begin with cid and differ in the end: one finds the properties below a given parent
// value, the other finds a given pid below a parent property.
const char* const kItempropMore[] = {"create index index_itemprop_2 on itemprop(cid, parent_pid, parent_vid);",
                                     "create index index_itemprop on itemprop(cid, parent_pid, pid);", nullptr};
// SQLite can use the leading columns of an index alone, so this one serves lookups by cid, by cid
// and pid, and by all three.
const char* const kPropvalueMore[] = {"create index index_propvalue on propvalue(cid, pid, vid);", nullptr};
// Runs only with the create, so a later start leaves the stored value alone. The starting date is
// text in year-first order, which compares as earlier than any later date written the same way.
const char* const kSysconfigMore[] = {
    "insert into sysconfig(name,value) values('itemcatsmodified', '1970-01-01 00:00:00');", nullptr};

// No entry here has a fixup, so an existing table is left as it stands. The login database has a
// sysconfig with the same columns, but only this one gets a seed row.
const TableDef kSystemTables[] = {
    {"itemcate",
     "create table itemcate(cid varchar(16), parent_cid varchar(16), name varchar(64), is_parent integer, "
     "status varchar(8), sort_order integer, prop_modified varchar(24), value_modified varchar(24));",
     kItemcateMore, nullptr},
    {"itemprop",
     "create table itemprop(cid varchar(16), pid varchar(16), name varchar(64), is_key_prop integer, "
     "is_sale_prop integer, is_color_prop integer, is_enum_prop integer, is_input_prop integer, "
     "child_template varchar(64), must integer, multi integer, parent_pid varchar(16), parent_vid varchar(16), "
     "status varchar(8), sort_order integer);",
     kItempropMore, nullptr},
    {"propvalue",
     "create table propvalue(cid varchar(16), pid varchar(16), prop_name varchar(64), vid varchar(16), "
     "name varchar(64), is_parent integer, status varchar(8), sort_order integer);",
     kPropvalueMore, nullptr},
    {"sysconfig", "create table sysconfig(name varchar(64), value varchar(64));", kSysconfigMore, nullptr},
    {"user", "create table user(name varchar(64), userid varchar(32), login_lasttime varchar(32));", kNone, nullptr},
    {"areas",
     "create table areas(area_id varchar(16), area_type varchar(8), area_name varchar(64), parent_id varchar(16), "
     "zip varchar(16));",
     kNone, nullptr},
    {"appkey",
     "create table appkey(id integer primary key, username varchar(64), appkey varchar(32), appsecret varchar(64), "
     "state varchar(16));",
     kNone, nullptr},
};

// ---- user database ----------------------------------------------------------------------

#define ITEM_COLUMNS                                                                                          \
    "(id integer primary key, num_iid integer, iid varchar(32), detail_url varchar(256), title varchar(256), " \
    "nick varchar(64), type varchar(8), cid varchar(16), seller_cids varchar(256), props varchar(256), "       \
    "desc text, pic_path varchar(256), pic_md5 varchar(32), num integer, valid_thru varchar(8), "             \
    "list_time varchar(24), delist_time varchar(24), stuff_status varchar(8), location_city varchar(32), "    \
    "location_state varchar(32), price varchar(16), post_fee varchar(16), express_fee varchar(16), "          \
    "ems_fee varchar(16), has_discount varchar(8), freight_payer varchar(8), has_invoice varchar(8), "        \
    "has_warranty varchar(8), has_showcase varchar(8), modified varchar(24), increment varchar(16), "         \
    "auto_repost varchar(8), approve_status varchar(8), postage_id varchar(16), product_id varchar(16), "     \
    "auction_point varchar(16), property_alias varchar(256), img_num integer, propimg_num integer, "          \
    "sku_num integer, item_state integer, edit_state integer, edit_dt varchar(32), picfilepath varchar(256), " \
    "input_pids varchar(256), input_str varchar(256), sku_outer_ids varchar(256), sku_prices varchar(256), "  \
    "sku_properties varchar(256), sku_quantities varchar(256), outer_id varchar(256), errormemo varchar(256), " \
    "local_groupid integer, expandid integer, expandiid varchar(32));"

// Shared by itemimg and local_itemimg. A column added here appears only in tables created
// afterwards; a database that already has them needs an alter step as well. num_iid is text here
// but integer in ITEM_COLUMNS, so the number 123 is stored as '123' in these tables.
#define IMG_COLUMNS                                                                                    \
    "(id varchar(32), num_iid varchar(32), url varchar(256), position integer, filepath varchar(256), " \
    "state integer, pic_md5 varchar(32));"
// The columns of IMG_COLUMNS with properties placed after url. That moves position, filepath,
// state and pic_md5 one place to the right, so code that reads or inserts by column number can't
// treat the two layouts alike.
#define PROPIMG_COLUMNS                                                                                 \
    "(id varchar(32), num_iid varchar(32), url varchar(256), properties varchar(256), position integer, " \
    "filepath varchar(256), state integer, pic_md5 varchar(32));"

// Index names are unique within an SQLite database, so each table built from ITEM_COLUMNS has a
// list with an index name of its own. The index isn't unique: the schema accepts several rows with
// one num_iid.
const char* const kItemsMore[] = {"create index index_items on items (num_iid);", nullptr};
const char* const kItemSkuMore[] = {"create index index_item_sku on item_sku (num_iid);", nullptr};
const char* const kLocalItemsMore[] = {"create index index_local_items on local_items (num_iid);", nullptr};
const char* const kItemsSourceMore[] = {"create index index_items_source on items_source (num_iid);", nullptr};
// Run by CreateUserTables at every open, hence the "if not exists" that the lists tied to a create
// do without. The statements name items, local_items and goodspic, so they can run only after both
// table lists have been handled.
const char* const kItemMatchIndexes[] = {
    "create index if not exists index_items_title on items (title);",
    "create index if not exists index_items_outer_id on items (outer_id);",
    "create index if not exists index_local_items_title on local_items (title);",
    "create index if not exists index_local_items_outer_id on local_items (outer_id);",
    // The picture-link manager counts each listed item's links.
    "create index if not exists index_goodspic on goodspic (num_iid);", nullptr};
const char* const kTmpItemsMore[] = {"create index index_tmp_items on tmp_items (num_iid);", nullptr};
// With num_iid first, the index finds all pictures of one item as well as a single picture by item
// and id.
const char* const kItemimgMore[] = {"create index index_itemimg on itemimg(num_iid, id);", nullptr};
const char* const kItempropimgMore[] = {"create index index_itempropimg on itempropimg(num_iid, id);", nullptr};
const char* const kLocalItemimgMore[] = {"create index index_local_itemimg on local_itemimg(num_iid, id);", nullptr};
const char* const kLocalItempropimgMore[] = {
    "create index index_local_itempropimg on local_itempropimg(num_iid, id);", nullptr};
// Here id is the integer primary key, not the text id of itemimg, so within one num_iid the index
// keeps the rows in key order.
const char* const kQuenmiraMore[] = {"create index index_quenmira_itemimg on quenmira_itemimg(num_iid, id);", nullptr};
// postage declares no primary key, and this index isn't unique, so the schema itself doesn't stop
// a second row with the same id.
const char* const kPostageMore[] = {"create index index_postage on postage(id);", nullptr};
// Stores the same starting number twice, as text in value and as an integer in ivalue. Since it
// runs only with the create, a number changed later isn't set back to 1 at the next open.
const char* const kUserconfigMore[] = {
    "insert into userconfig(name,value,ivalue) values('local_items_table_num_iid', '1', 1);", nullptr};
// The primary key covers only id; finding a group by its cid needs this index.
const char* const kLocalgroupMore[] = {"create index index_localgroup on localgroup(cid);", nullptr};
const char* const kIntelligentMore[] = {
    "create index index_intelligentgoodslisttime on intelligentgoodslisttime(id);", nullptr};
// The id is left out, so SQLite assigns it, 1 in the new table. The row is written once, and a
// text edited afterwards survives later starts.
const char* const kAutotradescoreMore[] = {
    "insert into autotradescore(period,ratetype,scoretext) values(15,1,'多谢惠顾，欢迎下次光临');", nullptr};
// Names nine columns and gives nine values in the same order, so ischeckcancelinvalid is 1 with
// invalidofday 6, and ischecknotcancel is 1 with notcancelofminute 60. The unnamed columns
// keytext, shopcatids, selshowcasegoodsnumiids and shopshowcasecount start as null, which a reader
// of the row has to expect.
const char* const kAutoshowcaseMore[] = {
    "insert into autoshowcasegoods(seltype,ischeckusekey,ischecknotshowcasekey,ischeckshopcat,"
    "ischeckcancelinvalid,invalidofday,ischecknotcancel,notcancelofminute,ischeckselshowcasegoods) "
    "values(0,0,0,0,1,6,1,60,0);",
    nullptr};
// Only apitype starts at a value other than 0. memo isn't named, so it starts as null.
const char* const kAutoshelfconfigMore[] = {
    "insert into autoshelfconfig(shelftype,apitype,sleeptimeofsingle,sleeptime,itemstate,curshelfstate) "
    "values (0,2, 0, 0,0,0);",
    nullptr};
const char* const kAutoupdateMore[] = {
    "insert into autoupdatelisttime(runtime,waittime,goodsnumiids) values (60, 300, '');", nullptr};
// The rows get ids 1 to 5 in this order, which is not the order of servicetype: servicetype 2 has
// id 1 and servicetype 1 has id 3. A lookup must go by servicetype, not by id. All five start with
// status 0. Of the plantimetype values, 3 and 1 are among the types that SeedPlanTime fills, while
// 0 has no rows there.
const char* const kAutoserviceMore[] = {
    "insert into autoservice(servicetype,plantimetype,status,name) values(2,3,0,'智能调整上架时间');",
    "insert into autoservice(servicetype,plantimetype,status,name) values(3,1,0,'自动橱窗推荐');",
    "insert into autoservice(servicetype,plantimetype,status,name) values(1,0,0,'自动评价');",
    "insert into autoservice(servicetype,plantimetype,status,name) values(4,0,0,'急速上下架');",
    "insert into autoservice(servicetype,plantimetype,status,name) values(5,0,0,'自动修改上架时间');",
    nullptr};
// modeid is a text key beside the integer id, and the primary key doesn't help a search for it.
// The guid of goodsdescmode and the picture_id of taobaopicture are indexed for the same reason.
const char* const kGoodscommendMore[] = {"create index index_goodscommendmode on goodscommendmode(modeid);", nullptr};
const char* const kGoodsdescMore[] = {"create index index_goodsdescmode on goodsdescmode(guid);", nullptr};
const char* const kTaobaopictureMore[] = {"create index index_taobaopicture on taobaopicture(picture_id);", nullptr};

// The plan-time seeds: for each plan type a settings row and thirteen hourly slots from 9:00
// to 23:00 (none for 18:00-19:00).
void SeedPlanTime(CSQLite3DBEx& db)
{
    // Plain "create index" fails if the index exists, so a second call on the same database would
    // throw here, before any seed row could be doubled. CreateUserTables calls this only right
    // after it has created plantime.
    db.CppSQLite3DB::ExecDML("create index index_plantime on plantime(id);");
    struct Slot {
        // start and end are seconds since midnight: 32400 is 9 * 3600, or 9:00.
        int ischeck, start, end;
    };
    // Slots with ischeck 1 cover 10:00-12:00, 14:00-17:00 and 21:00-23:00. The gap shows in the
    // numbers: one slot ends at 64800 (18:00) and the next starts at 68400 (19:00).
    static const Slot kSlots[13] = {{0, 32400, 36000}, {1, 36000, 39600}, {1, 39600, 43200}, {0, 43200, 46800},
                                    {0, 46800, 50400}, {1, 50400, 54000}, {1, 54000, 57600}, {1, 57600, 61200},
                                    {0, 61200, 64800}, {0, 68400, 72000}, {0, 72000, 75600}, {1, 75600, 79200},
                                    {1, 79200, 82800}};
    // Eleven %d for twelve columns, because commitnum is fixed at 1 in the text. A change to the
    // column list must keep the placeholders and the arguments of both snprintf calls in step.
    const char* fmt =
        "insert into plantime(plantype,ischeck,starttime,endtime,commitnum,week0,week1,week2,week3,week4,week5,week6) "
        "values(%d,%d,%d,%d,1,%d,%d,%d,%d,%d,%d,%d);";
    // The longest statement built here stays below 160 characters. snprintf would cut a longer one
    // at the buffer's end, and SQLite would then receive an incomplete statement.
    char sql[320];
    // Each pass writes 14 rows, 42 in all. In the new table type 1 gets ids 1 to 14, type 2 starts
    // at 15 and type 3 at 29.
    for (int type = 1; type <= 3; ++type) {
        // The settings row reuses the slot columns: starttime and endtime are 0, which no slot
        // has, and the week columns carry other values. week0 is 15, week1 and week2 are 32400 and
        // 82800 (9:00 and 23:00), week3 is 3600, one hour. Code that reads slots must leave this
        // row out, or it would take these numbers for week values.
        snprintf(sql, sizeof sql, fmt, type, 0, 0, 0, 15, 32400, 82800, 3600, 0, 0, 0);
        db.CppSQLite3DB::ExecDML(sql);
        for (const Slot& s : kSlots) {
            // All seven week columns get the same 15, and type is the only value that changes
            // between passes, so the three plans start out identical.
            snprintf(sql, sizeof sql, fmt, type, s.ischeck, s.start, s.end, 15, 15, 15, 15, 15, 15, 15);
            db.CppSQLite3DB::ExecDML(sql);
        }
    }
}

// The fixups here settle states at every open of an existing database: edit_state 2 or 3 in items
// becomes 1, edit_state 9 in local_items becomes 10, and tmp_items is emptied, so nothing put
// there lasts beyond the next open. Other states are untouched. items, local_items and tmp_items
// share ITEM_COLUMNS and so have the same column order.
const TableDef kUserTablesBeforePlan[] = {
    {"items", "create table items" ITEM_COLUMNS, kItemsMore, "update items set edit_state=1 where edit_state=2 or edit_state=3;"},
    {"item_sku",
     "create table item_sku(num_iid integer, iid varchar(32), skus varchar(256), expandid integer, expandiid varchar(32));",
     kItemSkuMore, nullptr},
    {"local_items", "create table local_items" ITEM_COLUMNS, kLocalItemsMore,
     "update local_items set edit_state=10 where edit_state=9;"},
    {"items_source",
     "create table items_source(id integer primary key, num_iid integer, item_id varchar(32), "
     "item_highest_price integer, item_lowest_price integer, shop_id varchar(16), type varchar(16), "
     "item_url varchar(256));",
     kItemsSourceMore, nullptr},
    {"tmp_items", "create table tmp_items" ITEM_COLUMNS, kTmpItemsMore, "delete from tmp_items;"},
    {"itemimg", "create table itemimg" IMG_COLUMNS, kItemimgMore, nullptr},
    {"itempropimg", "create table itempropimg" PROPIMG_COLUMNS, kItempropimgMore, nullptr},
    {"local_itemimg", "create table local_itemimg" IMG_COLUMNS, kLocalItemimgMore, nullptr},
    {"local_itempropimg", "create table local_itempropimg" PROPIMG_COLUMNS, kLocalItempropimgMore, nullptr},
    {"quenmira_itemimg",
     "create table quenmira_itemimg(id integer primary key, imgid varchar(32), num_iid varchar(32), url varchar(256), "
     "properties varchar(256), propname varchar(128), position integer, filepath varchar(256), state integer, "
     "pic_md5 varchar(32), ispropimg integer);",
     kQuenmiraMore, nullptr},
    {"postage",
     "create table postage(id varchar(16), name varchar(256), memo text, created varchar(24), modified varchar(24));",
     kPostageMore, nullptr},
    {"shopcat", "create table shopcat(cid varchar(16), parent_cid varchar(16), name varchar(256), is_parent integer);",
     kNone, nullptr},
    {"shop",
     "create table shop(title varchar(512), desc text, bulletin text, pic_path varchar(256), created varchar(24), "
     "modified varchar(24), picfilepath varchar(256));",
     kNone, nullptr},
    {"userconfig", "create table userconfig(name varchar(64), value varchar(64), ivalue integer);", kUserconfigMore,
     nullptr},
};

// Kept out of the TableDef lists because its seed rows are formatted in a loop, while a TableDef
// can hold only fixed statements. That is also why the user tables are split into a list before
// and a list after it.
const char* const kPlantimeCreate =
    "create table plantime(id integer primary key, plantype integer, ischeck integer, starttime integer, "
    "endtime integer, commitnum integer, week0 integer, week1 integer, week2 integer, week3 integer, week4 integer, "
    "week5 integer, week6 integer);";

// Only taobaoimgfilemap is emptied at later opens. The tables whose names end in tmp have no fixup
// here and keep their rows. In publishsent num_iid is the primary key, so there is one row per
// number and a plain insert of the same number fails. Its columns from kind onward are repeated in
// kLaterUserColumns; type and default must agree in both places, or new and upgraded databases
// would differ.
const TableDef kUserTablesAfterPlan[] = {
    {"localgroup",
     "create table localgroup(id integer primary key, cid integer, parent_cid integer, name varchar(64), "
     "createtime varchar(32));",
     kLocalgroupMore, nullptr},
    {"intelligentgoodslisttime",
     "create table intelligentgoodslisttime(id integer primary key, num_iid varchar(32), createtime integer, "
     "listtime integer, status integer, result integer);",
     kIntelligentMore, nullptr},
    {"autotradescore",
     "create table autotradescore(id integer primary key, period integer, ratetype integer, scoretext varchar(256));",
     kAutotradescoreMore, nullptr},
    {"autoshowcasegoods",
     "create table autoshowcasegoods(id integer primary key, seltype integer, ischeckusekey integer, "
     "ischecknotshowcasekey integer, keytext varchar(512), ischeckshopcat integer, shopcatids varchar(256), "
     "ischeckcancelinvalid integer, invalidofday integer, ischecknotcancel integer, notcancelofminute, "
     "ischeckselshowcasegoods integer, selshowcasegoodsnumiids varchar(512), shopshowcasecount integer);",
     kAutoshowcaseMore, nullptr},
    {"autoshelfgoods",
     "create table autoshelfgoods(id integer primary key, num_iid varchar(32), num integer, item_state integer, "
     "modified varchar(32), title varchar(64), memo varchar(256));",
     kNone, nullptr},
    {"autoshelfconfig",
     "create table autoshelfconfig(id integer primary key, shelftype integer, apitype integer, "
     "sleeptimeofsingle integer, sleeptime integer, itemstate integer, curshelfstate integer, memo varchar(256));",
     kAutoshelfconfigMore, nullptr},
    {"autoupdatelisttime",
     "create table autoupdatelisttime(id integer primary key, runtime integer, waittime integer, "
     "goodsnumiids varchar(256));",
     kAutoupdateMore, nullptr},
    {"autoservice",
     "create table autoservice(id integer primary key, servicetype integer, plantimetype integer, status integer, "
     "name varchar(64));",
     kAutoserviceMore, nullptr},
    {"goodspic",
     "create table goodspic(id integer primary key, num_iid varchar(32), name varchar(64), pic_url varchar(256), "
     "type integer, position integer);",
     kNone, nullptr},
    {"goodscommendmode",
     "create table goodscommendmode(id integer primary key, modeid varchar(64), name varchar(128), title varchar(256), "
     "picsize integer, isviewgoodstitle integer, isviewgoodsprice integer, modehtml text, goodsnumiids varchar(256), "
     "type integer, isfilterkey integer, filterkeys varchar(256), isviewpicofkey integer, "
     "iscontinueviewmulpic integer, formwidth integer, picleftwidth integer, picrightwidth integer, "
     "pictopwidth integer, picbottomwidth integer, isnotviewtbpic integer, content varchar(256));",
     kGoodscommendMore, nullptr},
    {"goodsdescmode",
     "create table goodsdescmode(id integer primary key, title varchar(64), value text, guid varchar(64), type integer);",
     kGoodsdescMore, nullptr},
    {"picturecategory",
     "create table picturecategory(id integer primary key, categoryid varchar(32), parentid varchar(32), "
     "categoryname varchar(64));",
     kNone, nullptr},
    {"taobaoimgfilemap",
     "create table taobaoimgfilemap(id integer primary key, filenamesrc varchar(256), taobaoimgurl varchar(256), "
     "filemd5 varchar(32), created varchar(16));",
     kNone, "delete from taobaoimgfilemap;"},
    {"plugliebianitemstmp",
     "create table plugliebianitemstmp(id integer primary key, num_iid varchar(64), title varchar(128));", kNone,
     nullptr},
    {"plugliebianitemimgstmp",
     "create table plugliebianitemimgstmp(id integer primary key, num_iid varchar(64), type integer, url varchar(256), "
     "position integer, properties varchar(256), picid varchar(64));",
     kNone, nullptr},
    {"updategoodsitemstmp",
     "create table updategoodsitemstmp(id integer primary key, local_id integer, local_num_iid integer, "
     "local_title varchar(256), local_cid varchar(16), state integer, num_iid integer, cid varchar(16));",
     kNone, nullptr},
    {"updategoodsitemsfromsel",
     "create table updategoodsitemsfromsel(id integer primary key,num_iid_src varchar(64),num_iid_des varchar(64), "
     "title_src varchar(256), title_des varchar(256),cid_src varchar(16),cid_des varchar(16),state integer);",
     kNone, nullptr},
    {"updateitem324img",
     "create table updateitem324img(id integer primary key,num_iid varchar(64),title varchar(128),"
     "filepath1 varchar(256),filepath2 varchar(256),filepath3 varchar(256),filepath4 varchar(256),"
     "filepath5 varchar(256),state integer);",
     kNone, nullptr},
    {"taobaopicture",
     "create table taobaopicture(id integer primary key, picture_id varchar(32), picture_category_id varchar(16), "
     "picture_path varchar(256), title varchar(64), sizes integer, pixel varchar(32), status varchar(16), "
     "deleted varchar(16), created varchar(16), modified varchar(16), referenced integer, md5 varchar(32), "
     "client_type varchar(32), record_type intger, record_refcount intger, record_refiids varchar(256));",
     kTaobaopictureMore, nullptr},
    {"tbpicturecategory",
     "create table tbpicturecategory(id integer primary key, picture_category_id varchar(16), "
     "picture_category_name varchar(64), type varchar(16), created varchar(16), modified varchar(16), "
     "position integer, parent_id varchar(16), total integer, record_type intger);",
     kNone, nullptr},
    // Publish submits whose outcome is not yet known (see the publishing service).
    {"publishsent",
     "create table publishsent(num_iid integer primary key, title varchar(256), outer_id varchar(64), "
     "senttime varchar(24), kind integer default 0, source varchar(32) default '', itemid varchar(32) default '', "
     "heldbefore text default '', looked integer default 0, cid varchar(32) default '', "
     "price varchar(32) default '', waiting integer default 0);",
     kNone, nullptr},
    // Package imports: the package by its digest and the last row committed from it.
    {"csvimport",
     "create table csvimport(id integer primary key, path varchar(256), size integer, mtime integer, "
     "digest varchar(32), lastrow integer, totalrows integer);",
     kNone, nullptr},
};

// Columns that tables made by earlier versions lack, added at the next open with their
// defaults; the older rows read as the defaults say.
const struct LaterColumn {
    // Must be a table that the lists above create: AddLaterColumns alters it without checking that
    // it exists.
    const char* table;
    // Has to be the same name that definition starts with. If they differed, the probe would go on
    // finding nothing, and the next open would try to add the column again and fail on the
    // duplicate name.
    const char* column;
    // SQLite adds a column to a table with rows only under limits: it can't be a primary key or
    // unique, and a "not null" needs a default other than null.
    const char* definition;
} kLaterUserColumns[] = {
    // Marks of new items without a local record (renewals, fissions) beside the local items'.
    {"publishsent", "kind", "kind integer default 0"},
    {"publishsent", "source", "source varchar(32) default ''"},
    {"publishsent", "itemid", "itemid varchar(32) default ''"},
    // What the shop held of a mark's title before its submit left; older marks never looked.
    {"publishsent", "heldbefore", "heldbefore text default ''"},
    {"publishsent", "looked", "looked integer default 0"},
    // What a submit set beside its title that the lists show; older marks compare neither.
    {"publishsent", "cid", "cid varchar(32) default ''"},
    {"publishsent", "price", "price varchar(32) default ''"},
    // A mark stored whose submit has not left yet; older marks may have been sent.
    {"publishsent", "waiting", "waiting integer default 0"},
};

// Compares the table as it is now with the list and adds what it lacks, so it needs no stored
// schema number. On a publishsent created in this run every probe finds its column and nothing is
// altered.
void AddLaterColumns(CSQLite3DBEx& db)
{
    // New columns go to the end of a table, and this list has the order of the create statement,
    // so upgraded and new tables end up with the same column order. A further column belongs at
    // the end of both.
    for (const LaterColumn& c : kLaterUserColumns) {
        CString probe;
        probe.Format("select count(*) from pragma_table_info('%s') where name='%s';", c.table, c.column);
        if (db.CppSQLite3DB::ExecScalar(probe) > 0)
            continue;
        CString add;
        // For a table that ends at senttime, the first pass builds "alter table publishsent add
        // column kind integer default 0;". At the next open the probe for kind returns 1 and the
        // step is skipped.
        add.Format("alter table %s add column %s;", c.table, c.definition);
        db.CppSQLite3DB::ExecDML(add);
    }
}

}  // namespace

// Neither login table has seeds or a fixup, so on an existing database this only probes for the
// two names.
void CLocalDB::CreateLoginTables(CSQLite3DBEx& db)
{
    EnsureTables(db, kLoginTables, std::size(kLoginTables));
}

// Repeating the call on a complete database changes nothing, since existing tables have no fixup
// to run.
void CLocalDB::CreateSystemTables(CSQLite3DBEx& db)
{
    EnsureTables(db, kSystemTables, std::size(kSystemTables));
}

// The order matters: both lists and plantime first, then the added columns, then the indexes for
// matching, because the last two steps alter or index tables that the earlier ones create. An SQL
// error throws and skips the remaining steps; the next open probes again from the start.
void CLocalDB::CreateUserTables(CSQLite3DBEx& db)
{
    EnsureTables(db, kUserTablesBeforePlan, std::size(kUserTablesBeforePlan));
    // The table's existence decides about the seeds too, so plan rows that were changed or deleted
    // later aren't put back.
    if (!db.TableExists("plantime")) {
        db.CppSQLite3DB::ExecDML(kPlantimeCreate);
        SeedPlanTime(db);
    }
    EnsureTables(db, kUserTablesAfterPlan, std::size(kUserTablesAfterPlan));
    // Has to follow the second list, which creates publishsent; on a new database the alter would
    // otherwise find no table.
    AddLaterColumns(db);
    // Imports find existing items by title or outer id row after row, and the picture-link
    // manager counts links item by item; databases made before these indexes get them at
    // their next open.
    for (const char* const* s = kItemMatchIndexes; *s; ++s)
        db.CppSQLite3DB::ExecDML(*s);
}
