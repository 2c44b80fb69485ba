// Configuration rows, next free numbers, and single-value lookups of one item.

#include "store/LocalDB.h"

#include "foundation/TextList.h"
#include "store/SqlText.h"
#include "foundation/TimeText.h"

#include <cstdlib>
#include <cstring>

namespace {

CString FirstValue(CSQLite3DBEx& db, const char* table, const char* name)
{
    CString sql;
    sql.Format("select value from %s where name=%s;", table, SqlQuote(name).GetString());
    CppSQLite3Table t = db.GetTable(sql);
    if (t.NumRows() == 0)
        return CString();
    return CString(t.GetStringField(0, ""));
}

CString DecodedOrEmpty(const char* base64)
{
    if (base64 == nullptr || *base64 == '\0')
        return CString();
    return Base64DecodeString(base64);
}

}  // namespace

// Select and write under one lock and one transaction, so two threads storing the same name
// cannot both find it missing and insert it twice.
void CLocalDB::SetConfigRow(CSQLite3DBEx& db, const char* table, const char* name, const char* value, bool withIvalue)
{
    db.RunAtomic([&] {
        CString sql;
        sql.Format("select value from %s where name=%s;", table, SqlQuote(name).GetString());
        CppSQLite3Table t = db.GetTable(sql);
        if (t.Status() != 0)
            return -2;
        if (t.NumRows() == 0) {
            if (withIvalue)
                sql.Format("insert into %s(name,value,ivalue) values (%s, %s, 0);", table, SqlQuote(name).GetString(),
                           SqlQuote(value).GetString());
            else
                sql.Format("insert into %s(name,value) values (%s, %s);", table, SqlQuote(name).GetString(),
                           SqlQuote(value).GetString());
        } else if (CString(t.GetStringField(0, "")) != CString(value ? value : "")) {
            sql.Format("update %s set value=%s where name=%s;", table, SqlQuote(value).GetString(),
                       SqlQuote(name).GetString());
        } else {
            return 0;
        }
        return db.ExecDML(sql);
    });
}

CString CLocalDB::GetSysConfig(const char* name)
{
    return FirstValue(*this, "sysconfig", name);
}

void CLocalDB::SetSysConfig(const char* name, const char* value)
{
    SetConfigRow(*this, "sysconfig", name, value, false);
}

CString CLocalDB::GetUserConfig(const char* name)
{
    return FirstValue(m_userDB, "userconfig", name);
}

void CLocalDB::SetUserConfig(const char* name, const char* value)
{
    SetConfigRow(m_userDB, "userconfig", name, value, true);
}

int CLocalDB::SetLocalItemsCounter(int value)
{
    CString sql;
    sql.Format("update userconfig set ivalue=%d where name='local_items_table_num_iid';", value);
    return m_userDB.ExecDML(sql);
}

int CLocalDB::NextLocalNumIid()
{
    CppSQLite3Table t = m_userDB.GetTable("select max(num_iid)+1 from local_items;");
    int n = t.NumRows() > 0 ? t.GetIntField(0, 0) : 0;
    return n == 0 ? 1 : n;
}

int CLocalDB::NextLocalGroupId()
{
    CppSQLite3Table t = m_userDB.GetTable("select max(cid)+1 from localgroup;");
    int n = t.NumRows() > 0 ? t.GetIntField(0, 0) : 0;
    return n == 0 ? 100 : n;
}

int CLocalDB::HasCategoryProps(const char* cid)
{
    CString sql;
    sql.Format("select count(*) from itemprop where cid=%s;", SqlQuote(cid).GetString());
    CppSQLite3Table t = GetTable(sql);
    if (t.NumRows() > 0 && t.GetIntField(0, 0) > 0)
        return 1;
    sql.Format("select count(*) from propvalue where cid=%s;", SqlQuote(cid).GetString());
    t = GetTable(sql);
    return (t.NumRows() > 0 && t.GetIntField(0, 0) >= 1) ? 1 : 0;
}

int CLocalDB::CountItem(CGoodsNumIID numIid, int itemState)
{
    CString sql;
    sql.Format("select count(num_iid) from %s where num_iid='%lld';", ItemTableOf(itemState),
               static_cast<long long>(numIid.GetValue()));
    CppSQLite3Table t = m_userDB.GetTable(sql);
    return t.NumRows() > 0 ? t.GetIntField(0, 0) : 0;
}

int CLocalDB::GetItemQuantity(CGoodsNumIID numIid, int itemState)
{
    CString sql;
    sql.Format("select iid,num,item_state,sku_quantities from %s where num_iid='%lld';", ItemTableOf(itemState),
               static_cast<long long>(numIid.GetValue()));
    CppSQLite3Table t = m_userDB.GetTable(sql);
    if (t.NumRows() == 0)
        return 0;
    int num = t.GetIntField(1, 0);
    CString skus = t.GetStringField(3, "");
    if (!skus.IsEmpty()) {
        int sum = SumCommaList(skus);
        if (sum > 0)
            return sum;
    }
    return num;
}

CString CLocalDB::SelectItemColumnText(const char* column, CGoodsNumIID numIid, int itemState)
{
    CString sql;
    sql.Format("select %s from %s where num_iid='%lld';", column, ItemTableOf(itemState),
               static_cast<long long>(numIid.GetValue()));
    CppSQLite3Table t = m_userDB.GetTable(sql);
    if (t.NumRows() == 0)
        return CString();
    return CString(t.GetStringField(0, ""));
}

CString CLocalDB::GetItemTitle(CGoodsNumIID numIid, int itemState)
{
    return DecodedOrEmpty(SelectItemColumnText("title", numIid, itemState));
}

CString CLocalDB::GetItemTitle(const char* numIidText, int itemState)
{
    if (!SqlIsDecimal(numIidText))
        return CString();
    CGoodsNumIID numIid;
    numIid.SetFromString(numIidText);
    return GetItemTitle(numIid, itemState);
}

CString CLocalDB::GetItemDesc(CGoodsNumIID numIid, int itemState)
{
    return DecodedOrEmpty(SelectItemColumnText("desc", numIid, itemState));
}

CString CLocalDB::GetItemWirelessDesc(CGoodsNumIID numIid, int itemState)
{
    return DecodedOrEmpty(SelectItemColumnText("iid", numIid, itemState));
}

CString CLocalDB::GetItemIid(CGoodsNumIID numIid, int itemState)
{
    return SelectItemColumnText("iid", numIid, itemState);
}

void CLocalDB::SetItemDesc(CGoodsNumIID numIid, int itemState, const char* desc)
{
    CString sql;
    sql.Format("update %s set desc=%s where num_iid=%lld;", ItemTableOf(itemState),
               SqlQuote(Base64EncodeString(desc ? desc : "")).GetString(), static_cast<long long>(numIid.GetValue()));
    m_userDB.ExecDML(sql);
}

// The number arrives as text from the caller: only a decimal integer may reach the statement.
int CLocalDB::SetItemWirelessDesc(const char* numIidText, int itemState, const char* desc)
{
    if (!SqlIsDecimal(numIidText))
        return -1;
    CString sql;
    sql.Format("update %s set iid=%s where num_iid=%s;", ItemTableOf(itemState),
               SqlQuote(Base64EncodeString(desc ? desc : "")).GetString(), numIidText);
    return m_userDB.ExecDML(sql);
}

CGoodsNumIID CLocalDB::GetNumIidByIid(const char* iid, int itemState)
{
    CString sql;
    sql.Format("select num_iid from %s where iid=%s;", ItemTableOf(itemState), SqlQuote(iid).GetString());
    CppSQLite3Table t = m_userDB.GetTable(sql);
    CGoodsNumIID n;
    if (t.NumRows() > 0)
        n.SetFromString(t.GetStringField(0, ""));
    return n;
}

int CLocalDB::GetItemChangeFlags(int& itemState, CGoodsNumIID numIid, const char* /*iid*/, const char* modified,
                                 const char* approveStatus, const char* listTime, const char* delistTime,
                                 const char* hasShowcase, const char* picUrl, int& editState)
{
    CString sql;
    sql.Format("select modified,approve_status,list_time,delist_time,pic_path,has_showcase,item_state,pic_md5,edit_state "
               "from %s where num_iid='%lld';",
               ItemTableOf(itemState), static_cast<long long>(numIid.GetValue()));
    CppSQLite3Table t = m_userDB.GetTable(sql);
    if (t.NumRows() == 0)
        return 0;
    editState = t.GetIntField(8, 0);
    int flags = 0x100;
    if (picUrl && *picUrl) {
        if (strcmp(picUrl, t.GetStringField(4, "")) != 0 || *t.GetStringField(7, "") == '\0')
            flags |= 0x20;
    }
    if (modified) {
        const char* stored = t.GetStringField(0, "");
        if (*modified == '\0' || *stored == '\0' ||
            std::abs(static_cast<long long>(CompareTimeStrings(modified, stored))) > 60)
            return flags | 1;
    }
    struct {
        const char* given;
        int column;
        int bit;
    } const texts[] = {{approveStatus, 1, 2}, {listTime, 2, 4}, {delistTime, 3, 8}, {hasShowcase, 5, 0x10}};
    for (const auto& c : texts) {
        if (c.given && strcmp(c.given, t.GetStringField(c.column, "")) != 0)
            flags |= c.bit;
    }
    int storedState = t.GetIntField(6, 0);
    if (storedState != itemState) {
        flags |= 0x40;
        itemState = storedState;
    }
    return flags;
}
