// The item store: reading and writing item records in the three item tables, upload errors,
// deletion, SKU texts and upstream sources, and the notices that tell the item lists.

#include "store/LocalDB.h"

#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "platform/user/WinUser.h"
#include "store/SqlText.h"
#include "store/StoreHost.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A statement under construction; texts go in as SQL literals with their quotes doubled.
class SqlBuf {
public:
    SqlBuf() { m_s.reserve(1024); }
    // Appends the text exactly as given, with no quoting, so it is for SQL keywords, table and
    // column names and digits. Free text from an item belongs in Text, where a quote cannot end
    // the literal early.
    SqlBuf& Raw(const char* text)
    {
        m_s += text;
        return *this;
    }
    SqlBuf& Text(const char* text)
    {
        m_s += '\'';
        // A null pointer skips the loop and comes out as the empty literal '', so callers need no
        // null check of their own.
        for (const char* p = text; p && *p;) {
            const char* q = strchr(p, '\'');
            if (q == nullptr) {
                m_s += p;
                break;
            }
            // Copies up to and including the quote, then the next line adds a second one. For it's
            // the first pass appends it'' and the second finds no more quotes and appends s,
            // giving 'it''s'.
            m_s.append(p, q + 1);
            m_s += '\'';  // doubled inside the literal
            p = q + 1;
        }
        m_s += '\'';
        return *this;
    }
    SqlBuf& Int(long long value)
    {
        m_s += std::to_string(value);
        return *this;
    }
    // ", name=" and the text value, for the set lists of the updates.
    SqlBuf& SetText(const char* column, const char* text)
    {
        // The comma comes first, so a set list has to be opened with one assignment through Raw
        // before SetText or SetInt is called. The updates of items open with edit_state;
        // UpdateItemSource opens with num_iid=num_iid.
        m_s += ',';
        m_s += column;
        m_s += '=';
        return Text(text);
    }
    SqlBuf& SetInt(const char* column, long long value)
    {
        m_s += ',';
        m_s += column;
        m_s += '=';
        return Int(value);
    }
    CString Str() const { return CString(m_s); }

private:
    std::string m_s;
};

// Base64 form in which title, desc, wireless_desc and errormemo are stored; abc becomes YWJj. An
// empty text stays empty instead of going through the encoder, so an empty column still means no
// text.
CString Encode(const CString& text)
{
    return text.IsEmpty() ? CString() : Base64EncodeString(text.GetString(), text.GetLength());
}

// Packs the extended fields into one XML text and encodes it for column expandiid. The whole text
// is rebuilt on each write, so the record must hold its extended fields before a statement that
// writes this column is built.
CString EncodedExtendedFields(const CGoodsInfo& g)
{
    return Base64EncodeString(BuildExtendedFieldXml(g));
}

// The columns of the item tables, for checking a caller's select list.
const char* const kItemColumns[] = {
    "id", "num_iid", "iid", "detail_url", "title", "nick", "type", "cid", "seller_cids", "props", "desc",
    "pic_path", "pic_md5", "num", "valid_thru", "list_time", "delist_time", "stuff_status", "location_city",
    "location_state", "price", "post_fee", "express_fee", "ems_fee", "has_discount", "freight_payer",
    "has_invoice", "has_warranty", "has_showcase", "modified", "increment", "auto_repost", "approve_status",
    "postage_id", "product_id", "auction_point", "property_alias", "img_num", "propimg_num", "sku_num",
    "item_state", "edit_state", "edit_dt", "picfilepath", "input_pids", "input_str", "sku_outer_ids",
    "sku_prices", "sku_properties", "sku_quantities", "outer_id", "errormemo", "local_groupid", "expandid",
    "expandiid"};

// Compares whole names against the table above. wireless_desc is not in it because it is a field
// name, not a column; CheckedSelectList translates it before asking here.
bool IsItemColumn(const CString& name)
{
    for (const char* c : kItemColumns)
        if (name == c)
            return true;
    return false;
}

// The caller's column list as a select list of known columns only (wireless_desc reads
// column iid, expandiid brings expandid for its fallback); empty when a name is unknown.
CString CheckedSelectList(const char* columns)
{
    CStringArray names;
    SplitString(',', columns ? columns : "", names);
    CString list;
    for (int i = 0; i < names.GetSize(); ++i) {
        CString name = names[i];
        name.Trim();
        // Stray commas and blank entries are skipped. A list with nothing else in it ends up
        // empty, which GetItemColumns treats the same as an unknown name.
        if (name.IsEmpty())
            continue;
        if (name == "wireless_desc")
            name = "iid";
        else if (!IsItemColumn(name))
            return CString();
        if (!list.IsEmpty())
            list += ',';
        list += name;
        if (name == "expandiid")
            list += ",expandid";
    }
    return list;
}

// The plain texts that both updates write, in their order.
const struct {
    // Serves twice: as the column name in the set list, and as the word UpdateItemColumns looks
    // for in its caller's list.
    const char* column;
    // A pointer to member, so one table works for whichever record is being written: g.*t.field
    // reads the field from that record.
    CString CGoodsInfo::*field;
} kUpdatedTexts[] = {
    {"valid_thru", &CGoodsInfo::valid_thru}, {"list_time", &CGoodsInfo::list_time},
    {"delist_time", &CGoodsInfo::delist_time}, {"stuff_status", &CGoodsInfo::stuff_status},
    {"location_city", &CGoodsInfo::location_city}, {"location_state", &CGoodsInfo::location_state},
    {"price", &CGoodsInfo::price}, {"post_fee", &CGoodsInfo::post_fee}, {"express_fee", &CGoodsInfo::express_fee},
    {"ems_fee", &CGoodsInfo::ems_fee}, {"has_discount", &CGoodsInfo::has_discount},
    {"has_invoice", &CGoodsInfo::has_invoice}, {"has_warranty", &CGoodsInfo::has_warranty},
    {"has_showcase", &CGoodsInfo::has_showcase}, {"freight_payer", &CGoodsInfo::freight_payer},
    {"modified", &CGoodsInfo::modified}, {"increment", &CGoodsInfo::increment},
    {"auto_repost", &CGoodsInfo::auto_repost}, {"approve_status", &CGoodsInfo::approve_status},
    {"postage_id", &CGoodsInfo::postage_id}, {"product_id", &CGoodsInfo::product_id},
    {"auction_point", &CGoodsInfo::auction_point}, {"property_alias", &CGoodsInfo::property_alias},
};

// Expects the list with a comma at both ends, so that only whole names match: in ",num_iid,title,"
// the search for ",num," fails although num begins another name. Nothing is trimmed, so a space
// after a comma hides the name behind it.
bool Listed(const CString& wrapped, const char* name)
{
    return wrapped.Find((CString(",") + name + ",").GetString()) >= 0;
}

// The result of unlink is ignored: a picture that was never saved, or is already gone, is no
// reason to stop a deletion.
void DeleteFileQuietly(const CString& path)
{
    if (!path.IsEmpty())
        unlink(path.GetString());
}

}  // namespace

void CLocalDB::SendGoodsNotice(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null target stands for the goods frame window, which DeliverItemNotice looks up at the
    // moment of delivery.
    SendItemNotice(nullptr, message, wParam, lParam);
}

namespace {

// What a notice points at, copied so that the notice can wait for a commit.
struct NoticeCopy {
    CGoodsInfo goods;
    CGoodsNumIID numIid;
    CGoodsErrorNotify error;
    CString errorText;
};

}  // namespace

// A notice goes out only when the writing thread holds no transaction of the user database:
// the item lists answer on their own thread and may read the database first, which waits
// for that transaction. Inside one it waits, with a copy of what it points at, for the
// commit (and goes with a rollback, which takes the row it announces).
void CLocalDB::SendItemNotice(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    IStoreHost* host = GetStoreHost();
    // With neither a target nor a host there is no window to reach, and while the host is exiting
    // notices are dropped.
    if ((target == nullptr && host == nullptr) || (host && host->IsExiting()))
        return;
    // Delivered at once, the notice may use the caller's own pointers, since SendMessage returns
    // only after the window has handled the message. That lets callers pass the address of a local
    // variable.
    if (!m_userDB.HeldByCallingThread()) {
        DeliverItemNotice(target, message, wParam, lParam);
        return;
    }
    auto copy = std::make_shared<NoticeCopy>();
    // The message decides what type wParam points at. Whatever is not one of the two special
    // messages is copied as a CGoodsInfo, so a new message with another payload needs its own
    // branch here, or the cast reads the wrong type.
    if (message == WM_GOODS_COLUMNS_UPDATED) {
        copy->numIid = *reinterpret_cast<const CGoodsNumIID*>(wParam);
        wParam = reinterpret_cast<WPARAM>(&copy->numIid);
    } else if (message == WM_GOODS_UPLOAD_ERROR) {
        copy->error = *reinterpret_cast<const CGoodsErrorNotify*>(wParam);
        wParam = reinterpret_cast<WPARAM>(&copy->error);
        // lParam is a text pointer only for this message, and may be null, in which case it stays
        // null. For the other messages it is a plain number and needs no copy.
        if (lParam) {
            copy->errorText = reinterpret_cast<const char*>(lParam);
            lParam = reinterpret_cast<LPARAM>(copy->errorText.GetString());
        }
    } else {
        copy->goods = *reinterpret_cast<const CGoodsInfo*>(wParam);
        wParam = reinterpret_cast<WPARAM>(&copy->goods);
    }
    // wParam and lParam now point into the copy, and the lambda holds a share of it, so they stay
    // valid until delivery, however long ago the caller's record went away. Dropping copy from the
    // capture list would leave them dangling.
    m_userDB.RunAfterRelease([this, target, message, wParam, lParam, copy] {
        DeliverItemNotice(target, message, wParam, lParam);
    });
}

void CLocalDB::DeliverItemNotice(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    IStoreHost* host = GetStoreHost();
    // Asked again although SendItemNotice has checked it, because a notice that waited for a
    // commit may arrive after the shutdown has begun.
    if (host && host->IsExiting())
        return;
    if (target == nullptr)
        target = host ? host->GetGoodsFrameWnd() : nullptr;
    if (target)
        SendMessage(target, message, wParam, lParam);
}

// ---- reading ------------------------------------------------------------------------

int CLocalDB::GetItem(CGoodsNumIID numIid, int itemState, CGoodsInfo* goods)
{
    CString sql;
    // The cast gives the variadic call the exact type that %lld reads.
    sql.Format("select * from %s where num_iid='%lld';", ItemTableOf(itemState), static_cast<long long>(numIid.GetValue()));
    CppSQLite3Query q = m_userDB.ExecQuery(sql);
    if (q.Eof())
        return 0;
    ItemFromQueryRow(q, goods, 1);
    return 1;
}

// Like GetItem, but for chosen columns. A single unknown name in the list makes it return 0
// without asking the database, so 0 means either no such row or a bad list.
int CLocalDB::GetItemColumns(CGoodsNumIID numIid, int itemState, const char* columns, CGoodsInfo* goods)
{
    CString select = CheckedSelectList(columns);
    if (select.IsEmpty())
        return 0;
    CString sql;
    sql.Format("select %s from %s where num_iid='%lld';", select.GetString(), ItemTableOf(itemState),
               static_cast<long long>(numIid.GetValue()));
    CppSQLite3Query q = m_userDB.ExecQuery(sql);
    if (q.Eof())
        return 0;
    // The row reader gets the caller's list, not the checked one, so it still sees wireless_desc
    // where the statement said iid.
    ItemColumnsFromQueryRow(q, columns, goods);
    return 1;
}

// A hint that names one definite state is returned as it is, with no check that the item exists.
// Other values, such as the 4080 used for downloads, only choose the table, and the state is read
// from the row; 0 means no row was found.
int CLocalDB::GetItemState(CGoodsNumIID numIid, int hint)
{
    switch (hint) {
    case 1: case 2: case 4: case 8: case 32: case 64: case 128: case 256: case 512: case 1024: case 2048:
    case 8192:
        return hint;
    // 0x4000 is answered as 8192, so callers get one value for both.
    case 0x4000:
        return 8192;
    default:
        break;
    }
    CString sql;
    sql.Format("select item_state from %s where num_iid=%lld;", ItemTableOf(hint), static_cast<long long>(numIid.GetValue()));
    CppSQLite3Table t = m_userDB.GetTable(sql);
    return t.NumRows() > 0 ? t.GetIntField(0, 0) : 0;
}

// ---- statements of whole items --------------------------------------------------------

CString CLocalDB::InsertItem(CGoodsInfo* goods)
{
    if (goods == nullptr)
        return CString();
    CGoodsInfo& g = *goods;
    if (g.global_stock_type.IsEmpty())
        g.global_stock_type = "0";
    SqlBuf s;
    s.Raw("insert into ").Raw(ItemTableOf(g.item_state));
    // The values below are matched to these columns purely by position, so a column added here
    // needs its value at the same place in the sequence. errormemo is not in the list: a new row
    // starts without an error text from the record.
    s.Raw("(iid,num_iid,detail_url,title,nick,type,cid,seller_cids,props,desc,pic_path,pic_md5,num,valid_thru,"
          "list_time,delist_time,stuff_status,location_city,location_state,price,post_fee,express_fee,ems_fee,"
          "has_discount,freight_payer,has_invoice,has_warranty,has_showcase,modified,increment,auto_repost,"
          "approve_status,postage_id,product_id,auction_point,property_alias,img_num,propimg_num,sku_num,item_state,"
          "edit_state,edit_dt,picfilepath,input_pids,input_str,sku_outer_ids,sku_prices,sku_properties,"
          "sku_quantities,outer_id,local_groupid,expandid,expandiid) values(");
    s.Text(Encode(g.wireless_desc)).Raw(",").Int(g.num_iid.GetValue()).Raw(",").Text(g.detail_url).Raw(",");
    s.Text(Encode(g.title)).Raw(",").Text(g.nick).Raw(",").Text(g.type).Raw(",").Text(g.cid).Raw(",");
    s.Text(g.seller_cids).Raw(",").Text(g.props).Raw(",").Text(Encode(g.desc)).Raw(",").Text(g.pic_path).Raw(",");
    s.Text(g.pic_md5).Raw(",").Int(g.num);
    // Written out in the column order above. kUpdatedTexts cannot stand in for it, because there
    // freight_payer comes after has_showcase instead of after has_discount.
    for (const CString* t : {&g.valid_thru, &g.list_time, &g.delist_time, &g.stuff_status, &g.location_city,
                             &g.location_state, &g.price, &g.post_fee, &g.express_fee, &g.ems_fee, &g.has_discount,
                             &g.freight_payer, &g.has_invoice, &g.has_warranty, &g.has_showcase, &g.modified,
                             &g.increment, &g.auto_repost, &g.approve_status, &g.postage_id, &g.product_id,
                             &g.auction_point, &g.property_alias})
        s.Raw(",").Text(*t);
    for (int n : {g.img_num, g.propimg_num, g.sku_num, g.item_state, g.edit_state})
        s.Raw(",").Int(n);
    for (const CString* t : {&g.edit_dt, &g.picfilepath, &g.input_pids, &g.input_str, &g.sku_outer_ids, &g.sku_prices,
                             &g.sku_properties, &g.sku_quantities, &g.outer_id})
        s.Raw(",").Text(*t);
    // The two zeros are local_groupid and expandid; the extended fields go into expandiid.
    s.Raw(",0,0,").Text(EncodedExtendedFields(g)).Raw(");");
    return s.Str();
}

// Writes the record over the stored row, so most empty fields blank their columns. The exceptions
// are edit_dt, desc and pic_md5, which keep the stored value when empty. detail_url, local_groupid
// and expandid are not written at all.
CString CLocalDB::UpdateItem(CGoodsInfo* goods)
{
    if (goods == nullptr)
        return CString();
    const CGoodsInfo& g = *goods;
    SqlBuf s;
    // The table follows from the record's own item_state, so the row must already be in the table
    // of the state being written; an update does not move an item between tables. edit_state opens
    // the set list without a comma.
    s.Raw("update ").Raw(ItemTableOf(g.item_state)).Raw(" set edit_state=").Int(g.edit_state);
    if (!g.edit_dt.IsEmpty())
        s.SetText("edit_dt", g.edit_dt);
    s.SetInt("item_state", g.item_state);
    s.SetText("iid", Encode(g.wireless_desc)).SetText("title", Encode(g.title));
    s.SetText("nick", g.nick).SetText("type", g.type);
    if (g.item_state < 16)
        s.SetText("cid", g.cid);  // a marketplace item's category is never changed here
    s.SetText("seller_cids", g.seller_cids).SetText("props", g.props);
    if (!g.desc.IsEmpty())
        s.SetText("desc", Encode(g.desc));  // a record read without it keeps the stored one
    s.SetText("pic_path", g.pic_path);
    // A record that carries no hash keeps the stored one. SaveDownloadedItem takes an empty stored
    // hash as a reason to request the picture again.
    if (!g.pic_md5.IsEmpty())
        s.SetText("pic_md5", g.pic_md5);
    s.SetInt("num", g.num);
    for (const auto& t : kUpdatedTexts)
        s.SetText(t.column, g.*t.field);
    s.SetInt("img_num", g.img_num).SetInt("propimg_num", g.propimg_num).SetInt("sku_num", g.sku_num);
    s.SetText("picfilepath", g.picfilepath).SetText("input_pids", g.input_pids).SetText("input_str", g.input_str);
    // An item without SKUs has its four SKU texts blanked, so none remain from a time when it had
    // some.
    bool skus = g.sku_num > 0;
    s.SetText("sku_outer_ids", skus ? g.sku_outer_ids : CString());
    s.SetText("sku_prices", skus ? g.sku_prices : CString());
    s.SetText("sku_properties", skus ? g.sku_properties : CString());
    s.SetText("sku_quantities", skus ? g.sku_quantities : CString());
    // The error text is written even when empty, so a full update with an empty errormemo clears
    // an earlier upload error.
    s.SetText("errormemo", Encode(g.errormemo)).SetText("outer_id", g.outer_id);
    s.SetText("expandiid", EncodedExtendedFields(g));
    s.Raw(" where num_iid=").Int(g.num_iid.GetValue()).Raw(";");
    return s.Str();
}

// Writes only the listed columns, plus edit_state and edit_dt, which are written on every call.
// Names that match nothing here are passed over silently, unlike in CheckedSelectList, where one
// unknown name voids the list.
CString CLocalDB::UpdateItemColumns(const char* columns, int itemState, CGoodsInfo* goods)
{
    // State 0 is refused, and the empty statement becomes -1 in StampAndWriteItem.
    if (goods == nullptr || itemState == 0)
        return CString();
    const CGoodsInfo& g = *goods;
    CString wrapped = CString(",") + (columns ? columns : "") + ",";
    auto listed = [&](const char* name) { return Listed(wrapped, name); };
    SqlBuf s;
    // The table comes from the itemState argument, while a listed item_state column takes its
    // value from the record. The two may differ: the first says where the row is, the second what
    // to store.
    s.Raw("update ").Raw(ItemTableOf(itemState)).Raw(" set edit_state=").Int(g.edit_state);
    s.SetText("edit_dt", g.edit_dt);
    if (listed("item_state"))
        s.SetInt("item_state", g.item_state);
    if (listed("iid"))
        s.SetText("iid", Encode(g.wireless_desc));
    if (listed("title"))
        s.SetText("title", Encode(g.title));
    if (listed("nick"))
        s.SetText("nick", g.nick);
    if (listed("type"))
        s.SetText("type", g.type);
    // The limit of 16 is tested on the argument, the state of the table being written, not on the
    // record's item_state.
    if (listed("cid") && itemState < 16)
        s.SetText("cid", g.cid);
    if (listed("seller_cids"))
        s.SetText("seller_cids", g.seller_cids);
    if (listed("props"))
        s.SetText("props", g.props);
    // Listing desc or pic_md5 is not enough to clear them: an empty value is skipped, as in
    // UpdateItem.
    if (listed("desc") && !g.desc.IsEmpty())
        s.SetText("desc", Encode(g.desc));
    if (listed("pic_path"))
        s.SetText("pic_path", g.pic_path);
    if (listed("pic_md5") && !g.pic_md5.IsEmpty())
        s.SetText("pic_md5", g.pic_md5);
    if (listed("num"))
        s.SetInt("num", g.num);
    // Texts are written in table order, whatever order the caller listed them in.
    for (const auto& t : kUpdatedTexts)
        if (listed(t.column))
            s.SetText(t.column, g.*t.field);
    if (listed("img_num"))
        s.SetInt("img_num", g.img_num);
    if (listed("propimg_num"))
        s.SetInt("propimg_num", g.propimg_num);
    if (listed("sku_num"))
        s.SetInt("sku_num", g.sku_num);
    if (listed("picfilepath"))
        s.SetText("picfilepath", g.picfilepath);
    if (listed("input_pids"))
        s.SetText("input_pids", g.input_pids);
    if (listed("input_str"))
        s.SetText("input_str", g.input_str);
    // With sku_num at 0 the listed SKU columns are left as stored, whereas UpdateItem blanks them.
    // The count is the record's own, so it must be filled in even when only SKU texts are to be
    // written.
    if (g.sku_num > 0) {
        const struct {
            const char* column;
            const CString& value;
        } skus[] = {{"sku_outer_ids", g.sku_outer_ids}, {"sku_prices", g.sku_prices},
                    {"sku_properties", g.sku_properties}, {"sku_quantities", g.sku_quantities}};
        for (const auto& t : skus)
            if (listed(t.column))
                s.SetText(t.column, t.value);
    }
    if (listed("errormemo"))
        s.SetText("errormemo", Encode(g.errormemo));
    if (listed("outer_id"))
        s.SetText("outer_id", g.outer_id);
    // Listing expandiid replaces the whole extended XML, not single fields of it.
    if (listed("expandiid"))
        s.SetText("expandiid", EncodedExtendedFields(g));
    s.Raw(" where num_iid=").Int(g.num_iid.GetValue()).Raw(";");
    return s.Str();
}

// ---- writes that announce themselves ----------------------------------------------------
// A notice follows only a write that changed a row: the list must not show what the
// database does not hold.

// Stamps the item's edit time, then runs the statement buildSql makes from it; -1 for no
// item or no statement. The time goes first because the statement carries it.
template <class BuildSql>
int CLocalDB::StampAndWriteItem(CGoodsInfo* goods, BuildSql buildSql)
{
    if (goods == nullptr)
        return -1;
    // Changes the caller's record, and the new time stays there even if the statement fails
    // afterwards.
    goods->edit_dt = GetNowTimeString();
    // Called only after the null check, so the lambdas passed in can use goods freely. Anything
    // they read from the database is read before the write.
    CString sql = buildSql();
    if (sql.IsEmpty())
        return -1;
    return m_userDB.ExecDML(sql);
}

int CLocalDB::InsertItemAndNotify(CGoodsInfo* goods, int notify)
{
    // A positive result means a row was written; 0 and negative results pass back to the caller
    // without a notice.
    int rc = StampAndWriteItem(goods, [&] { return InsertItem(goods); });
    if (notify && rc > 0)
        SendGoodsNotice(WM_GOODS_INSERTED, reinterpret_cast<WPARAM>(goods), 0);
    return rc;
}

int CLocalDB::UpdateItemAndNotify(CGoodsInfo* goods, int notify)
{
    int rc = StampAndWriteItem(goods, [&] { return UpdateItem(goods); });
    if (notify && rc > 0)
        SendGoodsNotice(WM_GOODS_UPDATED, reinterpret_cast<WPARAM>(goods), 0);
    return rc;
}

int CLocalDB::UpdateItemColumnsAndNotify(const char* columns, int itemState, CGoodsInfo* goods, int notify)
{
    int rc = StampAndWriteItem(goods, [&] { return UpdateItemColumns(columns, itemState, goods); });
    // Only the item's number and the table's state are sent, not the record, which may hold no
    // more than the listed columns. goods cannot be null here, since that gives -1.
    if (notify && rc > 0)
        SendGoodsNotice(WM_GOODS_COLUMNS_UPDATED, reinterpret_cast<WPARAM>(&goods->num_iid), itemState);
    return rc;
}

// ---- downloaded items -----------------------------------------------------------------

int CLocalDB::SaveDownloadedItem(CGoodsInfo* goods, int update, CNotifyContext* notify)
{
    if (goods == nullptr)
        return -1;
    // 0x1000000 means the caller does not know the state, so the stored one is fetched first; the
    // table for the lookup and the write depends on it.
    if (goods->item_state == 0x1000000)
        goods->item_state = GetItemState(goods->num_iid, 4080);

    // The lookup and the write are one unit, so two downloads of the same item cannot both
    // insert it. Notices and picture requests go out after the lock is released: the item
    // lists answer a notice on their own thread and may read the database meanwhile.
    enum { None, Inserted, Updated } done = None;
    bool wantPicture = false;
    int previousState = 0;
    int rc = m_userDB.RunAtomic([&] {
        CString sql;
        sql.Format("select pic_path,item_state,pic_md5 from %s where num_iid='%lld';", ItemTableOf(goods->item_state),
                   static_cast<long long>(goods->num_iid.GetValue()));
        CppSQLite3Table t = m_userDB.GetTable(sql);
        // Checked before the row count: a failed lookup must not pass for an item that is not
        // there, which would lead to an insert.
        if (t.Status() != 0)
            return -2;
        if (t.NumRows() == 0) {
            // The edit state goes into the record before the statement is built: 3 for a row
            // inserted here, 2 for one updated.
            goods->edit_state = 3;
            int r = StampAndWriteItem(goods, [&] { return InsertItem(goods); });
            done = r > 0 ? Inserted : None;
            wantPicture = r > 0 && !goods->pic_path.IsEmpty();
            return r;
        }
        if (!update)
            return 0;
        goods->edit_state = 2;
        // Taken from the row before the update overwrites it; the lists get it as lParam next to
        // the new record.
        previousState = t.GetIntField(1, 0);
        // A picture is requested when the path differs from the stored one, or when no hash is
        // stored. With the same path and a hash on file, nothing is fetched; the same path with an
        // empty hash is fetched again.
        wantPicture = !goods->pic_path.IsEmpty() &&
                      (goods->pic_path != t.GetStringField(0, "") || *t.GetStringField(2, "") == '\0');
        int r = StampAndWriteItem(goods, [&] { return UpdateItem(goods); });
        done = r > 0 ? Updated : None;
        wantPicture = wantPicture && r >= 0;
        return r;
    });
    // A negative result ends the call before any picture request or notice, even if done or
    // wantPicture was set in the lambda.
    if (rc < 0)
        return rc;
    if (wantPicture) {
        if (IStoreService* service = GetStoreService())
            service->DownloadItemPicture(goods->pic_path, goods->num_iid.ToString(), goods->item_state, notify, 1);
    }
    if (done == Inserted)
        NotifyInserted(goods, notify);
    else if (done == Updated)
        SendGoodsNotice(WM_GOODS_UPDATED, reinterpret_cast<WPARAM>(goods), previousState);
    return rc;
}

void CLocalDB::NotifyInserted(CGoodsInfo* goods, CNotifyContext* notify)
{
    // State 0x20000 is that of collected items; items of other states are announced to the goods
    // frame window. A collected item without a context or a window in it is inserted with no
    // notice.
    if (goods->item_state != 0x20000) {
        SendGoodsNotice(WM_GOODS_INSERTED, reinterpret_cast<WPARAM>(goods), 0);
        return;
    }
    // Collected items are announced to the window that asked for them.
    if (notify && notify->m_hNotifyWnd)
        SendItemNotice(notify->m_hNotifyWnd, WM_GOODS_INSERTED, reinterpret_cast<WPARAM>(goods), 0);
}

// Inserts without looking for an existing row, so the caller must know that the item is new.
// edit_state is written as the caller set it, and no picture is requested; SaveDownloadedItem does
// both itself.
int CLocalDB::InsertDownloadedItem(CGoodsInfo* goods, CNotifyContext* notify)
{
    int rc = StampAndWriteItem(goods, [&] { return InsertItem(goods); });
    if (rc > 0)
        NotifyInserted(goods, notify);
    return rc;
}

int CLocalDB::UpdateDownloadedItem(CGoodsInfo* goods, int previousState, CNotifyContext* /*notify*/)
{
    // The lambda captures previousState by reference, so a state looked up inside it reaches the
    // notice below. It runs before StampAndWriteItem executes the statement, so the lookup still
    // sees the old row.
    int rc = StampAndWriteItem(goods, [&] {
        CString sql = UpdateItem(goods);
        // The state the lists knew is read before the write changes it.
        if (!sql.IsEmpty() && previousState == 0x1000000)
            previousState = GetItemState(goods->num_iid, 4080);
        return sql;
    });
    if (rc > 0)
        SendGoodsNotice(WM_GOODS_UPDATED, reinterpret_cast<WPARAM>(goods), previousState);
    return rc;
}

// ---- errors, deletion, hashes ----------------------------------------------------------

int CLocalDB::SetItemError(CGoodsNumIID numIid, int itemState, const char* error, int editState)
{
    // A null iid selects the row by its number.
    return SetItemError(nullptr, numIid, itemState, error, editState);
}

// Stores an upload error and the new edit state without needing the whole record. A null error
// text clears the stored memo.
int CLocalDB::SetItemError(const char* iid, CGoodsNumIID numIid, int itemState, const char* error, int editState)
{
    SqlBuf s;
    s.Raw("update ").Raw(ItemTableOf(itemState)).Raw(" set edit_dt=").Text(GetNowTimeString());
    s.SetInt("edit_state", editState).SetText("errormemo", Encode(CString(error ? error : "")));
    if (iid && *iid)
        s.Raw(" where iid=").Text(iid).Raw(";");
    else
        s.Raw(" where num_iid=").Int(numIid.GetValue()).Raw(";");
    int rc = m_userDB.ExecDML(s.Str());
    if (rc > 0) {
        // A local is enough here: the notice is either handled before SendGoodsNotice returns or
        // copied to wait for the commit. The error text goes along as plain text, not in its
        // encoded form.
        CGoodsErrorNotify notice;
        notice.num_iid = numIid;
        notice.item_state = itemState;
        notice.edit_state = editState;
        SendGoodsNotice(WM_GOODS_UPLOAD_ERROR, reinterpret_cast<WPARAM>(&notice), reinterpret_cast<LPARAM>(error));
    }
    return rc;
}

// Removes each item's picture file and image data along with its rows, and returns the result of
// the combined statement. It sends no notice to the lists. An empty array returns 0 without
// opening a transaction.
int CLocalDB::DeleteItems(const CArray<CGoodsNumIID>& numIids, int itemState)
{
    if (numIids.GetSize() == 0)
        return 0;
    IStoreHost* host = GetStoreHost();
    SqlBuf s;
    // The row deletions of all items are collected into one text between begin and commit, and run
    // by a single call at the end.
    s.Raw("begin transaction;");
    for (int i = 0; i < numIids.GetSize(); ++i) {
        CString n = numIids[i].ToString();
        if (host)
            DeleteFileQuietly(host->MakePicturePath(itemState, n));
        DeleteItemImages(n, itemState);
        DeleteItemPropImages(n, itemState);
        const char* const* tables;
        // Each list ends with nullptr, which stops the loop below; a table added here must go
        // before it.
        static const char* const kLocal[] = {"local_items", "local_itemimg", "local_itempropimg", "items_source", nullptr};
        static const char* const kShop[] = {"items", "itemimg", "itempropimg", "item_sku", nullptr};
        static const char* const kTmp[] = {"tmp_items", nullptr};
        // States below 16 use the local tables, 16 up to 0x1FFFF the shop tables, and 0x20000 and
        // above the temporary one. So 8 deletes from local_items and its companions, 8192 from
        // items, and 0x20000 from tmp_items alone.
        tables = itemState < 16 ? kLocal : itemState < 0x20000 ? kShop : kTmp;
        for (; *tables; ++tables)
            s.Raw("delete from ").Raw(*tables).Raw(" where num_iid='").Raw(n).Raw("';");
    }
    s.Raw("commit;");
    return m_userDB.ExecDML(s.Str());
}

// Records the picture's hash. A null or empty md5 stores an empty text, which makes the next
// updating download of the item request its picture again.
int CLocalDB::SetItemPicMd5(const char* numIid, int itemState, const char* md5)
{
    SqlBuf s;
    s.Raw("update ").Raw(ItemTableOf(itemState)).Raw(" set pic_md5=").Text(md5);
    s.Raw(" where num_iid=").Text(numIid).Raw(";");
    return m_userDB.ExecDML(s.Str());
}

// ---- SKU text -------------------------------------------------------------------------

int CLocalDB::SaveItemSku(const char* numIid, const char* skus)
{
    if (skus == nullptr || *skus == '\0')
        return 0;
    CString encoded = Base64EncodeString(skus);
    int code = 0;
    // A write that did not happen (the database busy with another process's write, say) is
    // answered as the failure it is, never as "inserted".
    int rc = m_userDB.RunAtomic([&] {
        SqlBuf s;
        s.Raw("select num_iid from item_sku where num_iid=").Text(numIid).Raw(";");
        CppSQLite3Table t = m_userDB.GetTable(s.Str());
        // As in SaveDownloadedItem, a failed lookup must not count as a missing row, or an insert
        // would follow.
        if (t.Status() != 0)
            return -2;
        SqlBuf w;
        if (t.NumRows() == 0) {
            // Both num_iid and iid get the item's number; the lookups here go by num_iid.
            w.Raw("insert into item_sku(num_iid,iid,skus) values(").Text(numIid).Raw(",").Text(numIid).Raw(",");
            w.Text(encoded).Raw(");");
            code = 0;
        } else {
            w.Raw("update item_sku set skus=").Text(encoded).Raw(" where num_iid=").Text(numIid).Raw(";");
            code = 1;
        }
        return m_userDB.ExecDML(w.Str());
    });
    // code says which statement was chosen, not whether it worked, so it counts only when the
    // atomic step did not fail.
    return rc < 0 ? rc : code;
}

// Returns the decoded text, or an empty one when there is no row or the row holds nothing; the
// caller cannot tell these apart.
CString CLocalDB::GetItemSku(const char* numIid)
{
    SqlBuf s;
    s.Raw("select skus from item_sku where num_iid=").Text(numIid).Raw(";");
    CppSQLite3Table t = m_userDB.GetTable(s.Str());
    if (t.NumRows() == 0 || *t.GetStringField(0, "") == '\0')
        return CString();
    return Base64DecodeString(t.GetStringField(0, ""));
}

// ---- upstream sources -----------------------------------------------------------------

int CLocalDB::AddItemSource(const CItemSourceInfo* src)
{
    if (src == nullptr)
        return -1;
    SqlBuf s;
    s.Raw("insert into items_source(num_iid,item_id,item_highest_price,item_lowest_price,shop_id,type,item_url) values(");
    // The quotes around the two prices are part of the Raw pieces, because Int writes bare digits.
    // Each opening quote needs its partner in the next piece.
    s.Text(src->num_iid).Raw(",").Text(src->item_id).Raw(",'").Int(src->item_highest_price).Raw("','");
    s.Int(src->item_lowest_price).Raw("',").Text(src->shop_id).Raw(",").Text(src->type).Raw(",");
    s.Text(src->item_url).Raw(");");
    return m_userDB.ExecDML(s.Str());
}

// Fills src from the newest row and returns 1, or returns 0 with src unchanged. num_iid is not
// selected, so src keeps whatever it held there.
int CLocalDB::GetItemSource(const char* numIid, CItemSourceInfo* src)
{
    if (src == nullptr)
        return 0;
    SqlBuf s;
    s.Raw("select id,item_id,item_highest_price,item_lowest_price,shop_id,type,item_url from items_source where "
          "num_iid=")
        .Text(numIid)
        .Raw(" order by id desc limit 1;");
    CppSQLite3Table t = m_userDB.GetTable(s.Str());
    if (t.NumRows() == 0)
        return 0;
    src->id = t.GetIntField(0, 0);
    src->item_id = t.GetStringField(1, "");
    src->item_highest_price = t.GetIntField(2, 0);
    src->item_lowest_price = t.GetIntField(3, 0);
    src->shop_id = t.GetStringField(4, "");
    src->type = t.GetStringField(5, "");
    src->item_url = t.GetStringField(6, "");
    return 1;
}

// Empty texts and prices of 0 or less mean "leave as stored", so a caller can fill in only what
// changed, but cannot blank a field this way. The update reaches every source row of the item, not
// just the newest.
int CLocalDB::UpdateItemSource(const CItemSourceInfo* src)
{
    if (src == nullptr)
        return -1;
    SqlBuf s;
    // Assigns the column to itself, to open the set list: the later parts bring their own leading
    // commas, and the statement stays valid even when none of them is added.
    s.Raw("update items_source set num_iid=num_iid");
    if (!src->item_id.IsEmpty())
        s.SetText("item_id", src->item_id);
    if (src->item_highest_price > 0)
        s.SetInt("item_highest_price", src->item_highest_price);
    if (src->item_lowest_price > 0)
        s.SetInt("item_lowest_price", src->item_lowest_price);
    if (!src->shop_id.IsEmpty())
        s.SetText("shop_id", src->shop_id);
    if (!src->type.IsEmpty())
        s.SetText("type", src->type);
    if (!src->item_url.IsEmpty())
        s.SetText("item_url", src->item_url);
    s.Raw(" where num_iid=").Text(src->num_iid).Raw(";");
    return m_userDB.ExecDML(s.Str());
}

// Removes every source row of the item. DeleteItems does the same itself for states below 16, so
// this is for dropping the source while the item stays.
int CLocalDB::DeleteItemSource(const char* numIid)
{
    SqlBuf s;
    s.Raw("delete from items_source where num_iid=").Text(numIid).Raw(";");
    return m_userDB.ExecDML(s.Str());
}
