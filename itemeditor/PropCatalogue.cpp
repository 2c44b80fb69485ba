/*
 * Reads a category's properties and their values from the system database, one struct for each
 * row. Both readers format the category id, hand a fixed statement to QueryBound and fill their
 * list in its callback. QueryBound does the shared work: the lock, the binding, the walk and the
 * error handling.
 */
#include "itemeditor/PropCatalogue.h"

#include "foundation/TextList.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "store/StoreLog.h"

#include <initializer_list>

namespace {

const char kPropsSql[] =
    "select pid,name,is_key_prop,is_sale_prop,is_color_prop,is_enum_prop,is_input_prop,child_template,must,multi "
    "from itemprop where cid=? and parent_pid=? and parent_vid=? and status='normal' and is_sale_prop=? "
    "order by sort_order ASC;";
const char kValuesSql[] =
    "select prop_name,vid,name,is_parent from propvalue where cid=? and pid=? and status='normal' "
    "order by sort_order ASC;";

// The callers read the column with "" as its default, so base64 may be empty but must not be null.
CString Decoded(const char* base64) { return *base64 ? Base64DecodeString(base64) : CString(); }

// Runs a query with its parameters under the connection's lock; visit sees each row. A
// failure is logged and ends the walk.
template <class Visit>
void QueryBound(const char* sql, std::initializer_list<const char*> texts, int lastInt, bool withInt, Visit visit)
{
    // Without a database visit never runs, and the readers return an empty list.
    CLocalDB* db = GetStoreLocalDB();
    if (db == nullptr)
        return;
    CSQLite3DBEx& sys = db->SystemDB();
    // Taken before the statement is compiled and released after it is destroyed, so visit runs
    // under the lock too.
    CDBLockGuard lock(sys);
    try {
        CppSQLite3Statement st = sys.CompileStatement(sql);
        // Parameters count from 1. In the property query the three texts take 1 to 3 and the sale
        // flag takes 4; a null text is bound as empty.
        int i = 1;
        for (const char* t : texts)
            st.Bind(i++, t ? t : "");
        if (withInt)
            st.Bind(i, lastInt);
        for (CppSQLite3Query q = st.ExecQuery(); !q.Eof(); q.NextRow())
            visit(q);
    } catch (...) {
        // Rows visited before the failure stay in the caller's list.
        StoreLogFailedSql(sql);
    }
}

}  // namespace

std::vector<CStoredProp> ReadStoredProps(unsigned cid, const char* parentPid, const char* parentVid, int sale)
{
    CString cidText;
    cidText.Format("%u", cid);
    std::vector<CStoredProp> rows;
    QueryBound(kPropsSql, {cidText.GetString(), parentPid, parentVid}, sale, true, [&](CppSQLite3Query& q) {
        CStoredProp p;
        p.pid = q.GetStringFieldByName("pid", "");
        p.name = Decoded(q.GetStringFieldByName("name", ""));
        p.isKeyProp = q.GetIntFieldByName("is_key_prop", 0);
        p.isSaleProp = q.GetIntFieldByName("is_sale_prop", 0);
        p.isColorProp = q.GetIntFieldByName("is_color_prop", 0);
        p.isEnumProp = q.GetIntFieldByName("is_enum_prop", 0);
        p.isInputProp = q.GetIntFieldByName("is_input_prop", 0);
        p.childTemplate = q.GetStringFieldByName("child_template", "");
        p.must = q.GetIntFieldByName("must", 0);
        p.multi = q.GetIntFieldByName("multi", 0);
        rows.push_back(p);
    });
    return rows;
}

std::vector<CStoredPropValue> ReadStoredPropValues(unsigned cid, const char* pid)
{
    CString cidText;
    cidText.Format("%u", cid);
    std::vector<CStoredPropValue> rows;
    // The 0 is not bound, as withInt is false and this statement has only two parameters.
    QueryBound(kValuesSql, {cidText.GetString(), pid}, 0, false, [&](CppSQLite3Query& q) {
        CStoredPropValue v;
        v.vid = q.GetStringFieldByName("vid", "");
        v.name = Decoded(q.GetStringFieldByName("name", ""));
        v.isParent = static_cast<DWORD>(q.GetIntFieldByName("is_parent", 0));
        rows.push_back(v);
    });
    return rows;
}
