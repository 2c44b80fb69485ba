// Picture rows of items, the upload cache of local pictures and the picture-space rows.
// Every upsert is one unit (lock and transaction), and a failed write answers 0, as a write
// that changed nothing does, never the code of a write that happened: the callers fetch or
// upload only on 1 or 2.

#include "store/LocalDB.h"

#include "foundation/TextList.h"
#include "store/SqlText.h"
#include "store/StoreHost.h"

#include <unistd.h>

#include <cstring>

namespace {

// Null is quoted as the empty text, so callers can pass their pointers on unchecked.
CString Quoted(const char* text)
{
    return SqlQuote(text ? text : "");
}

// The filepath columns hold Base64 text: a path passes through here before it is written and
// through DecodePath before it is compared. Null and empty both give the empty text.
CString EncodePath(const char* path)
{
    return (path && *path) ? Base64EncodeString(path) : CString();
}

CString DecodePath(const char* stored)
{
    return (stored && *stored) ? Base64DecodeString(stored) : CString();
}

// The assignments of a marketplace picture row's update: only what the caller gave (an
// empty text clears its column).
CString GivenColumns(const char* url, const char* filePath, const char* id)
{
    // Each piece starts with its comma because the callers put it straight after "set state=0".
    // With all three null the result is empty and the update is still valid, setting only the
    // state.
    CString set;
    if (url)
        set += ", url=" + Quoted(url);
    if (filePath)
        set += ", filepath=" + Quoted(EncodePath(filePath));
    if (id)
        set += ", id=" + Quoted(id);
    return set;
}

// The code of an upsert: what it did when the write changed something; 0 when it changed
// nothing or failed (the failure and its statement are in the program log).
int UpsertCode(int writeResult, int code)
{
    // The code is chosen before the write, so it proves nothing by itself: an insert whose commit
    // fails arrives here as -2 with code 2 and must give 0.
    return writeResult > 0 ? code : 0;
}

// One picture row's upsert as one unit: the row that select finds is updated unless
// unchanged says it already holds what is given; no row, and insert adds it. Answers
// UpsertCode's 1 (updated), 2 (inserted) or 0.
template <class Unchanged>
int UpsertRow(CSQLite3DBEx& db, const CString& select, Unchanged unchanged, const CString& update,
              const CString& insert)
{
    int code = 0;
    // Select and write share one hold of the lock and one transaction, so no other writer can add
    // the row between them. If the calling thread already has a transaction open, the body joins
    // it, and 1 or 2 is answered before that transaction commits.
    int rc = db.RunAtomic([&] {
        CppSQLite3Table t = db.GetTable(select);
        // A failed read comes back as an empty table and would pass for a missing row, leading to
        // an insert. The negative result makes RunAtomic roll back the transaction it began.
        if (t.Status() != 0)
            return -2;
        if (t.NumRows() > 0 && unchanged(t))
            return 0;
        code = t.NumRows() > 0 ? 1 : 2;
        return db.ExecDML(code == 1 ? update : insert);
    });
    return UpsertCode(rc, code);
}

// Null and empty are refused, and so is a sign, dot, slash or blank, so a text that passes cannot
// change the folder when it becomes part of a file name.
bool AllDigits(const char* text)
{
    if (text == nullptr || *text == '\0')
        return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

}  // namespace

// ---- main pictures ----------------------------------------------------------------------

int CLocalDB::SaveItemImage(const char* numIid, const char* url, const char* filePath, int position, const char* id)
{
    // The row's key is num_iid and position. An insert fills every column, null arguments becoming
    // empty texts, while an update leaves alone the columns whose argument is null.
    CString select, where, insert;
    select.Format("select url,filepath from itemimg where num_iid=%s and position=%d;", Quoted(numIid).GetString(),
                  position);
    where.Format(" where num_iid=%s and position=%d;", Quoted(numIid).GetString(), position);
    insert.Format("insert into itemimg(id,num_iid,url,filepath,position,state) values (%s,%s,%s,%s,%d,0);",
                  Quoted(id).GetString(), Quoted(numIid).GetString(), Quoted(url).GetString(),
                  Quoted(EncodePath(filePath)).GetString(), position);
    CString update = "update itemimg set state=0" + GivenColumns(url, filePath, id) + where;
    auto unchanged = [&](const CppSQLite3Table& t) {
        // Fields follow the order of the select: 0 is url, 1 is filepath. A match on either one
        // skips the write; null and empty arguments never match.
        return (url && *url && strcmp(url, t.GetStringField(0, "")) == 0) ||
               (filePath && *filePath && DecodePath(t.GetStringField(1, "")) == filePath);
    };
    return UpsertRow(m_userDB, select, unchanged, update, insert);
}

// The update sets url even when it is null, which stores the empty text. The id is the position as
// text, so position 3 gives '3', and DeletePictureRows later builds the file name from it.
int CLocalDB::SaveLocalItemImage(const char* numIid, const char* url, const char* filePath, int position)
{
    CString path = filePath ? filePath : "";
    CString select, update, insert;
    select.Format("select filepath from local_itemimg where num_iid=%s and position=%d;", Quoted(numIid).GetString(),
                  position);
    update.Format("update local_itemimg set filepath=%s, id='%d', url=%s where num_iid=%s and position=%d;",
                  Quoted(EncodePath(path)).GetString(), position, Quoted(url).GetString(), Quoted(numIid).GetString(),
                  position);
    insert.Format("insert into local_itemimg(id,num_iid,filepath,position,url) values ('%d',%s,%s,%d,%s);", position,
                  Quoted(numIid).GetString(), Quoted(EncodePath(path)).GetString(), position,
                  Quoted(url).GetString());
    // The path alone decides whether the row is written; a null filePath matches a row whose path
    // is empty.
    auto unchanged = [&](const CppSQLite3Table& t) { return DecodePath(t.GetStringField(0, "")) == path; };
    return UpsertRow(m_userDB, select, unchanged, update, insert);
}

// ---- property pictures ----------------------------------------------------------------

int CLocalDB::SaveItemPropImage(const char* numIid, const char* url, const char* filePath, const char* id,
                                const char* properties)
{
    // Together with num_iid, properties is the row's key, so a call without it is turned away with
    // -1 before the database is touched.
    if (properties == nullptr || *properties == '\0')
        return -1;
    CString select, insert;
    select.Format("select url,filepath,id from itempropimg where num_iid=%s and properties=%s;",
                  Quoted(numIid).GetString(), Quoted(properties).GetString());
    insert.Format("insert into itempropimg(id,num_iid,url,filepath,properties,state) values (%s,%s,%s,%s,%s,0);",
                  Quoted(id).GetString(), Quoted(numIid).GetString(), Quoted(url).GetString(),
                  Quoted(EncodePath(filePath)).GetString(), Quoted(properties).GetString());
    CString update = "update itempropimg set state=0" + GivenColumns(url, filePath, id);
    update += " where num_iid=" + Quoted(numIid) + " and properties=" + Quoted(properties) + ";";
    auto unchanged = [&](const CppSQLite3Table& t) {
        return (url && *url && strcmp(url, t.GetStringField(0, "")) == 0) ||
               (filePath && *filePath && DecodePath(t.GetStringField(1, "")) == filePath) ||
               (id && *id && strcmp(id, t.GetStringField(2, "")) == 0);
    };
    return UpsertRow(m_userDB, select, unchanged, update, insert);
}

// The id comes from the caller, not from a position, and GetLocalPropImageId reads it back by the
// same num_iid and properties. As with the local main pictures, only a differing path starts an
// update.
int CLocalDB::SaveLocalItemPropImage(const char* numIid, const char* url, const char* filePath, const char* properties,
                                     const char* id)
{
    CString path = filePath ? filePath : "";
    CString select, update, insert;
    select.Format("select filepath from local_itempropimg where num_iid=%s and properties=%s;",
                  Quoted(numIid).GetString(), Quoted(properties).GetString());
    update.Format("update local_itempropimg set id=%s, filepath=%s, url=%s where num_iid=%s and properties=%s;",
                  Quoted(id).GetString(), Quoted(EncodePath(path)).GetString(), Quoted(url).GetString(),
                  Quoted(numIid).GetString(), Quoted(properties).GetString());
    insert.Format("insert into local_itempropimg(id,num_iid,filepath,properties,url) values (%s,%s,%s,%s,%s);",
                  Quoted(id).GetString(), Quoted(numIid).GetString(), Quoted(EncodePath(path)).GetString(),
                  Quoted(properties).GetString(), Quoted(url).GetString());
    auto unchanged = [&](const CppSQLite3Table& t) { return DecodePath(t.GetStringField(0, "")) == path; };
    return UpsertRow(m_userDB, select, unchanged, update, insert);
}

// The empty text is the answer for a missing row, a failed read and a row with an empty id alike.
CString CLocalDB::GetLocalPropImageId(const char* numIid, const char* properties)
{
    CString sql;
    sql.Format("select id from local_itempropimg where num_iid=%s and properties=%s;", Quoted(numIid).GetString(),
               Quoted(properties).GetString());
    CppSQLite3Table t = m_userDB.GetTable(sql);
    return t.NumRows() > 0 ? CString(t.GetStringField(0, "")) : CString();
}

int CLocalDB::SetItemImagePicMd5(const char* numIid, int itemState, int kind, const char* id, const char* md5)
{
    // States up to 15 use the local tables, higher ones the marketplace tables; kind 1 picks
    // property pictures, any other kind main pictures. Kind 1 with state 15 gives
    // local_itempropimg, kind 0 with state 16 gives itemimg.
    const char* table = kind == 1 ? (itemState <= 15 ? "local_itempropimg" : "itempropimg")
                                  : (itemState <= 15 ? "local_itemimg" : "itemimg");
    CString sql;
    sql.Format("update %s set pic_md5=%s where num_iid=%s and id=%s;", table, Quoted(md5).GetString(),
               Quoted(numIid).GetString(), Quoted(id).GetString());
    // This is ExecDML's own result, not an upsert code, so a failure shows as -2.
    return m_userDB.ExecDML(sql);
}

// ---- deletion ---------------------------------------------------------------------------

// The picture files are named after the item's number and the row's id. Marketplace rows get
// their id from a reply, so only numbers made of digits may name a file: nothing a reply
// sends can make this delete another file.
void CLocalDB::DeletePictureRows(const char* numIid, int itemState, bool propRows)
{
    IStoreHost* host = GetStoreHost();
    // Without a host, or with a number not made of digits, the path stays empty. That turns off
    // all file deletion below, but the rows are still deleted.
    CString mainPath = (host && AllDigits(numIid)) ? host->MakePicturePath(itemState, numIid) : CString();
    // Done before the rows are read, so the main picture's file goes even when the item has no
    // rows.
    if (!propRows && !mainPath.IsEmpty())
        unlink(mainPath.GetString());

    const char* table = propRows ? (itemState <= 15 ? "local_itempropimg" : "itempropimg")
                                 : (itemState <= 15 ? "local_itemimg" : "itemimg");
    CString sql;
    sql.Format("select filepath,id from %s where num_iid=%s;", table, Quoted(numIid).GetString());
    // The rows must be read before they are deleted, because their ids name the files. A failed
    // read looks like no rows and ends the method with the rows kept.
    CppSQLite3Table t = m_userDB.GetTable(sql);
    if (t.NumRows() == 0)
        return;
    // Either separator may end the folder, and one that is not found gives -1, so the larger index
    // is the last separator. For "/pics/12.jpg" cut is 5 and folder is "/pics/".
    int cut = std::max(mainPath.ReverseFind('/'), mainPath.ReverseFind('\\'));
    CString folder = cut >= 0 ? mainPath.Left(cut + 1) : CString();
    for (int r = 0; r < t.NumRows(); ++r) {
        t.SetRow(r);
        const char* id = t.GetStringField(1, "");
        if (folder.IsEmpty() || !AllDigits(id))
            continue;
        CString file;
        // A main picture row with id zero uses the plain name from the host; that file was
        // unlinked above, and the second unlink fails without effect. Otherwise item 12 with id 34
        // gives 12_img_34.jpg, or 12_prop_34.jpg for a property picture.
        if (!propRows && strtoull(id, nullptr, 10) == 0)
            file = mainPath;
        else
            file.Format("%s%s_%s_%s.jpg", folder.GetString(), numIid, propRows ? "prop" : "img", id);
        unlink(file.GetString());
    }
    sql.Format("delete from %s where num_iid=%s;", table, Quoted(numIid).GetString());
    m_userDB.ExecDML(sql);
}

// The answer is 0 whatever happened to the files and rows.
int CLocalDB::DeleteItemImages(const char* numIid, int itemState)
{
    DeletePictureRows(numIid, itemState, false);
    return 0;
}

int CLocalDB::DeleteItemPropImages(const char* numIid, int itemState)
{
    DeletePictureRows(numIid, itemState, true);
    return 0;
}

// ---- upload cache -----------------------------------------------------------------------

void CLocalDB::AddImgFileMap(const char* fileName, const char* url, const char* md5)
{
    // The name is stored as given, not through EncodePath, so FindImgFileMap has to be asked with
    // the same text. A failed insert is only logged.
    CString sql;
    sql.Format("insert into taobaoimgfilemap(filenamesrc,taobaoimgurl,filemd5) values (%s,%s,%s);",
               Quoted(fileName).GetString(), Quoted(url).GetString(), Quoted(md5).GetString());
    m_userDB.ExecDML(sql);
}

// On 0, for an unknown name or a failed read, url and md5 keep what the caller had in them.
int CLocalDB::FindImgFileMap(const char* fileName, CString& url, CString& md5)
{
    CString sql;
    sql.Format("select taobaoimgurl,filemd5 from taobaoimgfilemap where filenamesrc=%s;", Quoted(fileName).GetString());
    CppSQLite3Table t = m_userDB.GetTable(sql);
    if (t.NumRows() == 0)
        return 0;
    url = t.GetStringField(0, "");
    md5 = t.GetStringField(1, "");
    return 1;
}

// ---- picture space ----------------------------------------------------------------------

int CLocalDB::SaveTaobaoPicture(const CTaobaoPictureInfo* p)
{
    if (p == nullptr)
        return -1;
    int code = 0;
    // Works like UpsertRow, except that the update addresses its row by the id read in this same
    // transaction.
    int rc = m_userDB.RunAtomic([&] {
        CString sql;
        sql.Format("select id,modified from taobaopicture where picture_id=%s;", Quoted(p->picture_id).GetString());
        CppSQLite3Table t = m_userDB.GetTable(sql);
        if (t.Status() != 0)
            return -2;
        if (t.NumRows() > 0) {
            // The texts are compared for equality only, so any difference, even an older time,
            // rewrites the row.
            if (p->modified == t.GetStringField(1, ""))
                return 0;
            // md5 is not among the columns set, so an existing row keeps the one it has, while the
            // record_ columns are reset.
            sql.Format("update taobaopicture set picture_category_id=%s, picture_path=%s, title=%s, sizes=%d, pixel=%s, "
                       "status=%s, deleted=%s, created=%s, modified=%s, referenced=%d, client_type=%s, record_type=0, "
                       "record_refcount=0, record_refiids='' where id=%d;",
                       Quoted(p->picture_category_id).GetString(), Quoted(p->picture_path).GetString(),
                       Quoted(p->title).GetString(), p->sizes, Quoted(p->pixel).GetString(), Quoted(p->status).GetString(),
                       Quoted(p->deleted).GetString(), Quoted(p->created).GetString(), Quoted(p->modified).GetString(),
                       p->referenced, Quoted(p->client_type).GetString(), t.GetIntField(0, 0));
            code = 1;
        } else {
            sql.Format("insert into taobaopicture(picture_id,picture_category_id,picture_path,title,sizes,pixel,status,"
                       "deleted,created,modified,referenced,md5,client_type,record_type,record_refcount,record_refiids) "
                       "values (%s,%s,%s,%s,%d,%s,%s,%s,%s,%s,%d,%s,%s,0,0,'');",
                       Quoted(p->picture_id).GetString(), Quoted(p->picture_category_id).GetString(),
                       Quoted(p->picture_path).GetString(), Quoted(p->title).GetString(), p->sizes,
                       Quoted(p->pixel).GetString(), Quoted(p->status).GetString(), Quoted(p->deleted).GetString(),
                       Quoted(p->created).GetString(), Quoted(p->modified).GetString(), p->referenced,
                       Quoted(p->md5).GetString(), Quoted(p->client_type).GetString());
            code = 2;
        }
        return m_userDB.ExecDML(sql);
    });
    return UpsertCode(rc, code);
}
