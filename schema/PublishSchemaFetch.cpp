/*
 * Requests publish schemas and child properties over HTTP, reads the XML replies into catalogue
 * rows and stores them in the local database. A Post function builds a request object and hands it
 * to PostAsync; the matching callback parses the schema text, a reader fills a CSchemaCatalogue,
 * and WriteSchemaCatalogue replaces the stored rows in one atomic run. The callback then frees the
 * reply tree, sends the notifications and deletes the request. The readers share recursive helpers
 * that append to one catalogue, so nested rows and options gather there together with their
 * parents. Two builders at the end produce XML parameter text.
 */
#include "schema/PublishSchemaFetch.h"

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "foundation/UrlCoding.h"
#include "schema/SchemaHost.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "store/StoreLog.h"
#include "transport/TBHttp.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

const UINT kItemDoneMessage = 12932;  // lParam 1: the request failed
const UINT kFinishedMessage = 12934;  // the last release
const DWORD kFailed = 0x80000000;
const int kGatewayTop = 1;
const char kColourPid[] = "1627207";

// Carries the caller's arguments to the reply callback. It lives on the heap from the Post
// function until the callback deletes it, or until Post does when there is no body to send.
struct CPublishSchemaRequest {
    CString cid;
    int market = 0;
    int runHere = 0;
    CNotifyContext* notify = nullptr;
};

// pid and vid become the parent of the rows read from the reply, and idPrefix selects which of its
// fields are children.
struct CPublishPropsRequest : CPublishSchemaRequest {
    CString pid, vid, idPrefix;
};

// Turns a missing attribute into an empty string, so results can go straight into strcmp or a
// CString.
const char* Att(const CXMLElement& e, const char* name)
{
    const char* v = e.GetAttValue(name);
    return v ? v : "";
}

bool Named(tag_XMLElement* e, const char* name)
{
    return e && e->name && strcmp(e->name, name) == 0;
}

// The element's first own child of that name: a field's rules, options, properties and
// nested fields are its children, never found further down in another field.
CXMLElement OwnChild(const CXMLElement& e, const char* name)
{
    for (tag_XMLElement* c = e.GetFirstChild(); c; c = c->nextSib)
        if (Named(c, name))
            return c;
    return nullptr;
}

// Visits direct children in document order, whatever their element name. Callers pass OwnChild
// results unchecked, so GetFirstChild has to yield null for an element that is not valid.
template <class Visit>
void ForEachChild(const CXMLElement& e, Visit visit)
{
    for (tag_XMLElement* c = e.GetFirstChild(); c; c = c->nextSib)
        visit(CXMLElement(c));
}

// A marketplace name (UTF-8) as stored: program code page, Base64.
CString StoredName(const char* utf8)
{
    return Base64EncodeString(Utf8ToAnsiString(utf8));
}

bool StartsWith(const CString& text, const char* prefix)
{
    return strncmp(text.GetString(), prefix, strlen(prefix)) == 0;
}

// A devTipRule names the child-property method anywhere in its value.
bool NamesChildMethod(const char* value)
{
    return strstr(value, "alibaba.item.publish.props.get") != nullptr ||
           strstr(value, "alibaba.item.publish.props.distribute.get") != nullptr;
}

// Rules only switch things on: a requiredRule whose value is not "true" leaves must as it was. For
// a devTipRule the field's full id, prefix included, is kept as the child template.
void ApplyRules(const CXMLElement& field, const CString& id, CCatalogueProp& row)
{
    ForEachChild(OwnChild(field, "rules"), [&](const CXMLElement& rule) {
        CString name = Att(rule, "name");
        const char* value = Att(rule, "value");
        if (name == "requiredRule" && strcmp(value, "true") == 0)
            row.must = 1;
        else if (name == "valueAttributeRule" && strcmp(value, "inputValue") == 0)
            row.isInput = 1;
        else if (name == "devTipRule" && NamesChildMethod(value))
            row.childTemplate = id;
    });
}

// The flags of the four value types, their options stored under the pid; false for another
// type.
bool ApplyValueType(CSchemaCatalogue& out, const CXMLElement& field, const CString& type, const char* cid,
                    CCatalogueProp& row)
{
    if (type == "input") {
        row.isInput = 1;
    } else if (type == "multiInput") {
        row.isInput = 1;
        row.multi = 1;
    } else if (type == "singleCheck" || type == "multiCheck") {
        // isInput is left alone here, so a check field whose valueAttributeRule allows typed
        // values ends up with both isEnum and isInput set.
        row.isEnum = 1;
        row.multi = type == "multiCheck" ? 1 : 0;
        // Options are filed under row.pid, so the row needs its pid before this call.
        if (CXMLElement options = OwnChild(field, "options"); options.IsValid())
            StoreOptionValues(out, options, cid, row.pid, 0);
    } else {
        return false;
    }
    return true;
}

CCatalogueProp NewRow(const char* cid, const CString& pid, const char* utf8Name)
{
    CCatalogueProp row;
    row.cid = cid;
    row.pid = pid;
    row.name = StoredName(utf8Name);
    row.isColor = pid == kColourPid ? 1 : 0;
    return row;
}

// The children of a request's catProp: "p-" for a top-level property (a pid of fewer than
// two characters), else the node's id prefix and "-".
CString ChildIdPrefix(const CPublishPropsRequest& r)
{
    // With pid "20000" and idPrefix "p-20000" the result is "p-20000-"; with pid "0" it is "p-".
    // ParseSchemaFields splits ids on the same two-character limit.
    return r.pid.GetLength() < 2 ? CString("p-") : r.idPrefix + "-";
}

// Sends the item result, lParam 0 for code 0 and 1 for any other code, and then the finishing
// message that gives up the reference taken in Post. Without a notify context it does nothing.
void Report(CPublishSchemaRequest* r, DWORD code)
{
    if (r->notify) {
        CNotifyContext::SendNotify(r->notify, kItemDoneMessage, code != 0 ? 1 : 0);
        NotifyAndReleaseContext(r->notify, kFinishedMessage);
    }
}

// The schema document of a successful reply; empty when the reply holds none.
std::unique_ptr<tag_XMLElement, void (*)(tag_XMLElement*)> ReplySchema(tag_XMLElement* root)
{
    CXMLElement reply(root);
    CXMLElement result = reply.IsValid() ? reply.GetEnum("result", 0, 15) : nullptr;
    // The parsed schema is a tree of its own, apart from root, and is freed when the returned
    // pointer goes out of scope.
    return {ParseSchemaResultText(result.IsValid() ? result.GetValue() : nullptr), FreeXmlNodePtr};
}

// Shared end of both whole-schema callbacks; read is the marketplace's own reader. A reply with
// code 0 but no schema writes nothing and is still reported as a success. The tree and the request
// are released on every path.
template <class Read>
int32_t FinishSchemaReply(DWORD code, tag_XMLElement* root, void* userData, Read read)
{
    auto* r = static_cast<CPublishSchemaRequest*>(userData);
    if (code == 0 && r) {
        auto doc = ReplySchema(root);
        if (doc) {
            CSchemaCatalogue rows;
            read(CXMLElement(doc.get()), r->cid, rows);
            WriteSchemaCatalogue(GetStoreLocalDB(), r->cid, rows, true);
        }
    }
    FreeXmlNodePtr(root);
    if (r) {
        // Report reads r->notify, so it has to run before the delete.
        Report(r, code);
        delete r;
    }
    return int32_t(code);
}

// ---- statements --------------------------------------------------------------------------------

const char kInsertProp[] =
    "insert into itemprop (cid,pid,name,must,multi,is_key_prop,is_sale_prop,is_color_prop,is_enum_prop,"
    "is_input_prop,child_template,parent_pid,parent_vid,status,sort_order) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
const char kInsertValue[] =
    "insert into propvalue (cid,pid,prop_name,vid,name,is_parent,status,sort_order) values (?,?,?,?,?,?,?,?);";

// Fills parameters from index 1 upwards, as SQLite numbers them, so the texts must be listed in
// the order of the question marks.
void BindTexts(CppSQLite3Statement& st, std::initializer_list<const char*> texts)
{
    int i = 1;
    for (const char* t : texts)
        st.Bind(i++, t);
}

// The positions follow kInsertProp's column list: three texts take 1 to 3, seven flags 4 to 10,
// and the rest 11 to 15. A change to the columns must be made here too. Each parameter is bound
// again for every row, so nothing carries over when the statement is reused.
void InsertProp(CppSQLite3Statement& st, const CCatalogueProp& p)
{
    BindTexts(st, {p.cid, p.pid, p.name});
    int i = 4;
    for (int flag : {p.must, p.multi, p.isKey, p.isSale, p.isColor, p.isEnum, p.isInput})
        st.Bind(i++, flag);
    st.Bind(11, p.childTemplate.GetString());
    st.Bind(12, p.parentPid.GetString());
    st.Bind(13, p.parentVid.GetString());
    st.Bind(14, p.status.GetString());
    st.Bind(15, p.sortOrder);
    st.ExecDML();
}

void InsertValue(CppSQLite3Statement& st, const CCatalogueValue& v)
{
    BindTexts(st, {v.cid, v.pid, v.propName, v.vid, v.name});
    st.Bind(6, v.isParent);
    st.Bind(7, v.status.GetString());
    st.Bind(8, v.sortOrder);
    st.ExecDML();
}

void Exec(CSQLite3DBEx& db, const char* sql, std::initializer_list<const char*> texts)
{
    CppSQLite3Statement st = db.CompileStatement(sql);
    BindTexts(st, texts);
    st.ExecDML();
}

}  // namespace

// ---- reading ----------------------------------------------------------------------------------

CCatalogueProp ParseSchemaFields(CSchemaCatalogue& out, int sale, const CXMLElement& field, const char* cid,
                                 const char* parentPid, const char* parentVid)
{
    // Returns the field's own row without appending it, but options and nested rows found on the
    // way go into out directly. The sale flag passes down to nested fields.
    CString id = Att(field, "id"), type = Att(field, "type");
    CString pid = id;
    // A nested id keeps only what follows its last dash: "p-20000-31234" under parent "20000"
    // gives "31234". At the top level, parent "0", just the "p-" is cut, so "p-1627207" gives
    // "1627207".
    if (StartsWith(id, "p-"))
        pid = strlen(parentPid) >= 2 ? id.Mid(id.ReverseFind('-') + 1) : id.Mid(2);
    CCatalogueProp row = NewRow(cid, pid, Att(field, "name"));
    row.isSale = sale;
    row.parentPid = parentPid;
    row.parentVid = parentVid;
    row.sortOrder = 1;
    ApplyRules(field, id, row);
    // ApplyValueType returns false for complex and for unknown types alike; only complex fields
    // are descended into, and an unknown type still yields a row.
    if (!ApplyValueType(out, field, type, cid, row) && type == "complex") {
        CXMLElement fields = OwnChild(field, "fields");
        if (fields.IsValid()) {
            if (sale == 1 && (id == "p-20518" || id == "p-20549" || id == "p-20509")) {
                // These size properties are stored as one multiple-choice property with its
                // options, not as a parent with nested properties.
                StoreSizeGroupOptions(out, fields, cid, id.Mid(2));
                row.isEnum = 1;
                row.multi = 1;
            } else {
                StoreSchemaFieldList(out, sale, fields, cid, pid, "0");
            }
        }
    }
    return row;
}

int StoreSchemaFieldList(CSchemaCatalogue& out, int sale, const CXMLElement& fields, const char* cid,
                         const char* parentPid, const char* parentVid)
{
    // The argument is evaluated before push_back, so a field's nested rows land in out.props ahead
    // of the field itself.
    ForEachChild(fields, [&](const CXMLElement& field) {
        out.props.push_back(ParseSchemaFields(out, sale, field, cid, parentPid, parentVid));
    });
    return 1;
}

// For sizePid "20518" this looks for the field "p-20518-sizeValue" and files the options of each
// of its groups under "20518". When there is no such field, the nested fields are stored as
// ordinary sale properties.
int StoreSizeGroupOptions(CSchemaCatalogue& out, const CXMLElement& fields, const char* cid, const char* sizePid)
{
    CString sizeValueId = CString("p-") + sizePid + "-sizeValue";
    CXMLElement sizeValue = fields.FindByAttValue("field", "id", sizeValueId);
    if (!sizeValue.IsValid())
        return StoreSchemaFieldList(out, 1, fields, cid, sizePid, "0");
    ForEachChild(OwnChild(sizeValue, "fields"), [&](const CXMLElement& group) {
        if (CXMLElement options = OwnChild(group, "options"); options.IsValid())
            StoreOptionValues(out, options, cid, sizePid, 0);
    });
    return 1;
}

int StoreOptionValues(CSchemaCatalogue& out, const CXMLElement& options, const char* cid, const char* pid,
                      int isParent)
{
    // Sort order starts at 1 on every call, so options gathered from several size groups under one
    // pid each count from 1 again.
    int position = 0;
    ForEachChild(options, [&](const CXMLElement& option) {
        CCatalogueValue v;
        v.cid = cid;
        v.pid = pid;
        v.name = v.propName = StoredName(Att(option, "displayName"));
        v.vid = Att(option, "value");
        v.isParent = isParent;
        v.sortOrder = ++position;
        out.values.push_back(std::move(v));
    });
    return 1;
}

// Returns null for missing or empty text; otherwise the caller owns the tree and must free it with
// FreeXmlNodePtr.
tag_XMLElement* ParseSchemaResultText(const char* result)
{
    if (result == nullptr || *result == '\0')
        return nullptr;
    // The marketplace sends the document entity-escaped; a result that already is markup is
    // taken as it is (decoding it would break the entities of its own values).
    const char* start = result + strspn(result, " \t\r\n");
    std::string text = *start == '<' ? std::string(result) : HtmlEntityDecode(result);
    // The text is in the program code page at this point, and StoredName later expects UTF-8 from
    // the tree's attributes.
    CString utf8 = AnsiToUtf8String(text.c_str());
    if (utf8.IsEmpty())
        return nullptr;
    return XML2Tree(utf8.GetString(), utf8.GetLength(), 1);
}

// Reads three places in turn: catProp as plain properties, saleProp as sale properties, and the
// props field of sku for what saleProp lacks. The order matters, because the sku step needs the
// ids collected from saleProp.
void ReadTaobaoSchema(const CXMLElement& doc, const char* cid, CSchemaCatalogue& out)
{
    CXMLElement catProp = doc.FindByAttValue("field", "id", "catProp");
    if (catProp.IsValid())
        StoreSchemaFieldList(out, 0, OwnChild(catProp, "fields"), cid, "0", "0");

    CXMLElement saleProp = doc.FindByAttValue("field", "id", "saleProp");
    std::set<std::string> saleIds;
    if (saleProp.IsValid()) {
        CXMLElement saleFields = OwnChild(saleProp, "fields");
        StoreSchemaFieldList(out, 1, saleFields, cid, "0", "0");
        // Full ids are collected, such as "p-1627207", because the sku fields are compared before
        // their prefix is cut.
        ForEachChild(saleFields, [&](const CXMLElement& f) { saleIds.insert(Att(f, "id")); });
        // The first property with a key and a value decides whether sale properties other
        // than the colour must be filled in.
        for (tag_XMLElement* p = OwnChild(saleProp, "properties").GetFirstChild(); p; p = p->nextSib) {
            CXMLElement property(p);
            if (!property.GetAttValue("key") || !property.GetAttValue("value"))
                continue;
            // Runs over the rows gathered so far, so sale rows nested in saleProp are relaxed too,
            // while rows added from sku below are not touched.
            if (strcmp(Att(property, "key"), "isWithoutPair") == 0 && strcmp(Att(property, "value"), "true") == 0)
                for (CCatalogueProp& row : out.props)
                    if (row.isSale && row.pid != kColourPid)
                        row.must = 0;
            break;
        }
    }

    // Properties that stand only in the SKUs are sale properties of their own.
    CXMLElement sku = doc.FindByAttValue("field", "id", "sku");
    CXMLElement props = sku.IsValid() ? OwnChild(sku, "fields").FindByAttValue("field", "id", "props") : nullptr;
    ForEachChild(props.IsValid() ? OwnChild(props, "fields") : CXMLElement(), [&](const CXMLElement& f) {
        CString id = Att(f, "id");
        if (saleIds.count(id.str()))
            return;
        CCatalogueProp row = NewRow(cid, StartsWith(id, "p-") ? id.Mid(2) : id, Att(f, "name"));
        // NewRow marks the colour pid as a colour property; that mark is taken back for rows that
        // come from the sku alone.
        row.isColor = 0;
        row.multi = row.isSale = row.isEnum = row.isInput = 1;
        out.props.push_back(std::move(row));
    });
}

// Here properties are direct children of itemSchema and carry the prefix "prop_", so "prop_20000"
// is stored under pid "20000". Other fields of the item are skipped.
void ReadTmallSchema(const CXMLElement& doc, const char* cid, CSchemaCatalogue& out)
{
    CXMLElement schema = doc.GetChild("itemSchema");
    ForEachChild(schema, [&](const CXMLElement& field) {
        CString id = Att(field, "id");
        if (!Named(field, "field") || !StartsWith(id, "prop_"))
            return;
        CString type = Att(field, "type");
        CCatalogueProp row = NewRow(cid, id.Mid(5), Att(field, "name"));
        ApplyRules(field, id, row);
        // A sale property is not nested in a saleProp field here; it names that parent in a key
        // and value pair of its own.
        ForEachChild(OwnChild(field, "properties"), [&](const CXMLElement& p) {
            if (strcmp(Att(p, "key"), "parentProp") == 0 && strcmp(Att(p, "value"), "saleProp") == 0)
                row.isSale = 1;
        });
        // Nested fields are passed sale 0 even when the enclosing row has been marked as a sale
        // property.
        if (!ApplyValueType(out, field, type, cid, row) && type == "complex")
            StoreSchemaFieldList(out, 0, OwnChild(field, "fields"), cid, row.pid, "0");
        out.props.push_back(std::move(row));
    });
}

// Reads the children that one chosen value brings with it. They are stored with that pid and vid
// as parent, so the children of different values stay apart.
void ReadPublishProps(const CXMLElement& doc, const char* cid, const char* pid, const char* vid,
                      const char* idPrefix, CSchemaCatalogue& out)
{
    CPublishPropsRequest r;
    r.pid = pid;
    r.idPrefix = idPrefix;
    CString prefix = ChildIdPrefix(r);
    CXMLElement catProp = doc.FindByAttValue("field", "id", "catProp");
    ForEachChild(catProp.IsValid() ? OwnChild(catProp, "fields") : CXMLElement(), [&](const CXMLElement& f) {
        // With prefix "p-20000-" the field "p-20000-123" is taken, while "p-20000" itself and
        // "p-200001-5" are passed over.
        if (StartsWith(Att(f, "id"), prefix))
            out.props.push_back(ParseSchemaFields(out, 0, f, cid, pid, vid));
    });
}

// ---- writing ----------------------------------------------------------------------------------

int WriteSchemaCatalogue(CLocalDB* db, const char* cid, const CSchemaCatalogue& rows, bool stampCategory)
{
    // No properties means nothing is deleted, so a reply without usable fields leaves the stored
    // catalogue and its time stamps as they were.
    if (db == nullptr || rows.props.empty())
        return 0;
    // Each parent pid and vid pair present in the new rows is replaced as a whole. Stored children
    // of other parents, such as those fetched for a single value, stay in place.
    std::set<std::pair<std::string, std::string>> groups;
    for (const CCatalogueProp& p : rows.props)
        groups.insert({p.parentPid.str(), p.parentVid.str()});
    // Stored values are dropped only for pids that bring new ones; a property that arrives without
    // options keeps its old values.
    std::set<std::string> valuePids;
    for (const CCatalogueValue& v : rows.values)
        valuePids.insert(v.pid.str());
    CSQLite3DBEx& sys = db->SystemDB();
    CString now = GetFutureTimeString(TopSchema::CSchemaHost::GetServerTimeOffset());
    // Names the statement in progress, so the catch block can log which one failed.
    const char* failed = nullptr;
    int rc = sys.RunAtomic([&]() -> int {
        try {
            failed = "delete from itemprop";
            CppSQLite3Statement dropProps =
                sys.CompileStatement("delete from itemprop where cid=? and parent_pid=? and parent_vid=?;");
            // All deletes come before the first insert. Deleting group by group between inserts
            // could remove rows that this same run had just written.
            for (const auto& [parentPid, parentVid] : groups) {
                BindTexts(dropProps, {cid, parentPid.c_str(), parentVid.c_str()});
                dropProps.ExecDML();
            }
            failed = "delete from propvalue";
            CppSQLite3Statement dropValues = sys.CompileStatement("delete from propvalue where cid=? and pid=?;");
            for (const std::string& pid : valuePids) {
                BindTexts(dropValues, {cid, pid.c_str()});
                dropValues.ExecDML();
            }
            failed = kInsertProp;
            CppSQLite3Statement prop = sys.CompileStatement(kInsertProp);
            for (const CCatalogueProp& p : rows.props)
                InsertProp(prop, p);
            failed = kInsertValue;
            CppSQLite3Statement value = sys.CompileStatement(kInsertValue);
            for (const CCatalogueValue& v : rows.values)
                InsertValue(value, v);
            // Only a whole category schema updates the category's time stamps; the children of one
            // value do not make the category current.
            if (stampCategory) {
                failed = "update itemcate";
                Exec(sys, "update itemcate set prop_modified=?, value_modified=? where cid=?;", {now, now, cid});
            }
            // The result is the number of properties, without the values; an exception gives -2
            // instead.
            return static_cast<int>(rows.props.size());
        } catch (...) {
            StoreLogFailedSql(failed);
            return -2;
        }
    });
    return rc;
}

// Empties the template on every itemprop row with this cid and pid, whatever its parent. Returns
// the result of ExecDML, or -2 without a database or after an exception.
int ClearChildTemplate(CLocalDB* db, const char* cid, const char* pid)
{
    if (db == nullptr)
        return -2;
    CSQLite3DBEx& sys = db->SystemDB();
    return sys.RunAtomic([&]() -> int {
        try {
            CppSQLite3Statement st = sys.CompileStatement("update itemprop set child_template='' where cid=? and pid=?;");
            BindTexts(st, {cid, pid});
            return st.ExecDML();
        } catch (...) {
            StoreLogFailedSql("update itemprop set child_template");
            return -2;
        }
    });
}

// ---- requests ---------------------------------------------------------------------------------

namespace {

int32_t Post(CTBHttp& http, const char* body, HttpReplyCallback callback, CPublishSchemaRequest* r)
{
    // Taken before the body is checked, because Report gives up a reference on the early exit as
    // well as in the callback.
    AddRefContext(r->notify);
    // An empty body sends no request, but the caller still gets both messages, with the item
    // marked as failed.
    if (body == nullptr || *body == '\0') {
        Report(r, kFailed);
        delete r;
        return int32_t(kFailed);
    }
    HANDLE cancel = r->notify ? r->notify->m_hCancelEvent : nullptr;
    // From here on the request belongs to the callback, which deletes it, so it must not be used
    // after this call.
    return http.PostAsync(kGatewayTop, body, callback, r, cancel, r->runHere);
}

}  // namespace

int32_t PostPublishSchemaGet(CTBHttp& http, const char* body, const char* cid, int market, CNotifyContext* notify,
                             int runHere)
{
    auto* r = new CPublishSchemaRequest;
    r->cid = cid ? cid : "";
    r->market = market;
    r->runHere = runHere;
    r->notify = notify;
    // Market 2 selects the Tmall reader and every other value the Taobao one. The choice is fixed
    // when the request is sent, not read from the reply.
    return Post(http, body, market == 2 ? OnTmallPublishSchemaGet : OnPublishSchemaGet, r);
}

int32_t PostPublishPropsGet(CTBHttp& http, const char* body, const char* cid, int market, const char* pid,
                            const char* vid, const char* idPrefix, CNotifyContext* notify, int runHere)
{
    auto* r = new CPublishPropsRequest;
    r->cid = cid ? cid : "";
    r->market = market;
    r->pid = pid ? pid : "";
    r->vid = vid ? vid : "";
    r->idPrefix = idPrefix ? idPrefix : "";
    r->runHere = runHere;
    r->notify = notify;
    return Post(http, body, OnPublishPropsGet, r);
}

int32_t OnPublishSchemaGet(DWORD code, tag_XMLElement* root, void* userData, const char*)
{
    return FinishSchemaReply(code, root, userData, ReadTaobaoSchema);
}

int32_t OnTmallPublishSchemaGet(DWORD code, tag_XMLElement* root, void* userData, const char*)
{
    return FinishSchemaReply(code, root, userData, ReadTmallSchema);
}

// Returns 1 only when child rows were written. A successful reply that brought none returns 0, and
// a failed one returns its code; the notification depends on the code alone.
int32_t OnPublishPropsGet(DWORD code, tag_XMLElement* root, void* userData, const char*)
{
    auto* r = static_cast<CPublishPropsRequest*>(userData);
    int32_t result = int32_t(code);
    if (code == 0 && r) {
        // A reply without a schema says nothing about the value's children; one whose schema
        // names none tells the property to stop asking.
        if (auto doc = ReplySchema(root)) {
            CSchemaCatalogue rows;
            // The parent and prefix are those given when the request was posted, since the reply
            // is matched against them.
            ReadPublishProps(CXMLElement(doc.get()), r->cid, r->pid, r->vid, r->idPrefix, rows);
            if (rows.props.empty())
                ClearChildTemplate(GetStoreLocalDB(), r->cid, r->pid);
            else if (WriteSchemaCatalogue(GetStoreLocalDB(), r->cid, rows, false) > 0)
                result = 1;
        }
    }
    FreeXmlNodePtr(root);
    if (r) {
        Report(r, code);
        delete r;
    }
    return result;
}

// Both arguments are entity-encoded because one goes into an attribute and the other into element
// text; null is written as empty.
CString BuildValueItemParamXml(const char* fieldId, const char* vid)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam><field id=\"catProp\" type=\"complex\">"
           "<complex-value><field id=\"" +
           HtmlEntityEncode(fieldId ? fieldId : "") + "\" type=\"singleCheck\"><value>" +
           HtmlEntityEncode(vid ? vid : "") + "</value></field></complex-value></field></itemParam>";
}

// Unlike BuildValueItemParamXml, this writes no XML declaration, uses itemSchema as the root and
// gives the inner field no type.
CString BuildCatPropItemSchemaXml(const char* fieldId, const char* value)
{
    return "<itemSchema><field id=\"catProp\" type=\"complex\"><complex-value><field id=\"" +
           HtmlEntityEncode(fieldId ? fieldId : "") + "\"><value>" + HtmlEntityEncode(value ? value : "") +
           "</value></field></complex-value></field></itemSchema>";
}
