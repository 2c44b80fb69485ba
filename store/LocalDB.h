#pragma once
// The database manager: the account's system database (the base part), its user database and
// the installation's login database, each a locked connection that any thread may call and
// that never throws. Besides the forwards it carries the opening of the three databases, the
// configuration rows and lookups, and the item store.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "store/GoodsInfo.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "store/SQLite3DBEx.h"

// The login database's key when the installation sets none: the key of existing files.
#define LOGIN_DB_DEFAULT_KEY "login.codec@zarvik.com"

class CNotifyContext;

class CLocalDB : public CSQLite3DBEx {
public:
    CLocalDB();
    ~CLocalDB();

    // ---- forwards ------------------------------------------------------------------
    CppSQLite3Table UserGetTable(const char* sql) { return m_userDB.GetTable(sql); }
    CppSQLite3Table SystemGetTable(const char* sql) { return GetTable(sql); }
    CppSQLite3Table LoginGetTable(const char* sql) { return m_loginDB.GetTable(sql); }
    int UserExecDML(const char* sql) { return m_userDB.ExecDML(sql); }
    int SystemExecDML(const char* sql) { return ExecDML(sql); }
    int LoginExecDML(const char* sql) { return m_loginDB.ExecDML(sql); }
    CppSQLite3Query UserExecQuery(const char* sql) { return m_userDB.ExecQuery(sql); }
    CppSQLite3Query SystemExecQuery(const char* sql) { return ExecQuery(sql); }
    sqlite_int64 UserLastRowId() { return m_userDB.LastRowId(); }
    sqlite_int64 SystemLastRowId() { return LastRowId(); }

    CSQLite3DBEx& UserDB() { return m_userDB; }
    CSQLite3DBEx& SystemDB() { return *this; }
    CSQLite3DBEx& LoginDB() { return m_loginDB; }

    // ---- opening -------------------------------------------------------------------
    int OpenSystemDB(const char* utf8Path);
    int OpenUserDB(const char* utf8Path);
    int OpenLoginDB(const char* utf8Path);
    // Each close waits for a statement or transaction another thread runs on that
    // connection, so the exit never cuts a transaction in half.
    void CloseLoginDB() { CloseUnderLock(m_loginDB); }
    void CloseSystemDB() { CloseUnderLock(*this); }
    // Leaves the write-ahead log first, so the file at rest is in rollback-journal mode.
    void CloseUserDB();
    // The login database's key is a setting of the installation; empty means the default.
    void SetLoginDBKey(const char* key);
    // SQLite's code of the last failed open (SQLITE_BUSY: another connection holds the file,
    // which is no reason to move it aside); SQLITE_OK after a successful one.
    int LastOpenError() const { return m_lastOpenError; }

    const CString& GetSystemDBPath() const { return m_systemPath; }
    const CString& GetUserDBPath() const { return m_userPath; }
    // What the seller is told when a write failed with the SQLite code given: that the disk
    // holding the user database's folder is full (SQLITE_FULL or an I/O error), else that
    // the local database could not be written. GBK.
    CString StoreFailureText(int failureCode) const;
    // The same for the calling thread's last failed write.
    CString StoreFailureText() const { return StoreFailureText(CSQLite3DBEx::LastFailureCode()); }

    // ---- login database ------------------------------------------------------------
    void SaveUserLogin(const char* userName, const char* userId, const char* session, const char* refreshToken);
    void TouchUserLogin(const char* userName);
    int GetLoginType();
    void SetLoginType(int type);

    // ---- system database -----------------------------------------------------------
    int UpdateLoginTime();
    void SaveUserRecord(const char* name, const char* userId);
    void SaveAppKey(const char* userName, const char* appKey, const char* appSecret);
    CppSQLite3Table GetRecentUsers();

    // ---- configuration rows and lookups ---------------------------------------------
    CString GetSysConfig(const char* name);
    void SetSysConfig(const char* name, const char* value);
    CString GetUserConfig(const char* name);
    void SetUserConfig(const char* name, const char* value);
    int SetLocalItemsCounter(int value);
    int NextLocalNumIid();
    int NextLocalGroupId();
    int HasCategoryProps(const char* cid);

    int CountItem(CGoodsNumIID numIid, int itemState);
    int GetItemQuantity(CGoodsNumIID numIid, int itemState);
    CString GetItemTitle(CGoodsNumIID numIid, int itemState);
    // The form of the callers that hold the number as text; empty unless it is a decimal number.
    CString GetItemTitle(const char* numIidText, int itemState);
    CString GetItemDesc(CGoodsNumIID numIid, int itemState);
    CString GetItemWirelessDesc(CGoodsNumIID numIid, int itemState);
    CString GetItemIid(CGoodsNumIID numIid, int itemState);
    void SetItemDesc(CGoodsNumIID numIid, int itemState, const char* desc);
    // Returns the write's result; -1 when the number text is not a decimal integer.
    int SetItemWirelessDesc(const char* numIidText, int itemState, const char* desc);
    CGoodsNumIID GetNumIidByIid(const char* iid, int itemState);
    int GetItemChangeFlags(int& itemState, CGoodsNumIID numIid, const char* iid, const char* modified,
                           const char* approveStatus, const char* listTime, const char* delistTime,
                           const char* hasShowcase, const char* picUrl, int& editState);

    // ---- item store ----------------------------------------------------------------
    int GetItem(CGoodsNumIID numIid, int itemState, CGoodsInfo* goods);
    // Only item column names (and wireless_desc) are accepted in the list; 0 otherwise.
    int GetItemColumns(CGoodsNumIID numIid, int itemState, const char* columns, CGoodsInfo* goods);
    int GetItemState(CGoodsNumIID numIid, int hint);
    CString InsertItem(CGoodsInfo* goods);
    CString UpdateItem(CGoodsInfo* goods);
    CString UpdateItemColumns(const char* columns, int itemState, CGoodsInfo* goods);
    int InsertItemAndNotify(CGoodsInfo* goods, int notify);
    int UpdateItemAndNotify(CGoodsInfo* goods, int notify);
    int UpdateItemColumnsAndNotify(const char* columns, int itemState, CGoodsInfo* goods, int notify);
    int SaveDownloadedItem(CGoodsInfo* goods, int update, CNotifyContext* notify);
    int InsertDownloadedItem(CGoodsInfo* goods, CNotifyContext* notify);
    int UpdateDownloadedItem(CGoodsInfo* goods, int previousState, CNotifyContext* notify);
    int SetItemError(CGoodsNumIID numIid, int itemState, const char* error, int editState);
    // With a 32-character iid the row is found by it, else by the number.
    int SetItemError(const char* iid, CGoodsNumIID numIid, int itemState, const char* error, int editState);
    // The upload tasks' form, with a value they pass as 0.
    int SetItemError(const char* iid, CGoodsNumIID numIid, int itemState, const char* error, int /*unused*/,
                     int editState)
    {
        return SetItemError(iid, numIid, itemState, error, editState);
    }
    int DeleteItems(const CArray<CGoodsNumIID>& numIids, int itemState);
    int SetItemPicMd5(const char* numIid, int itemState, const char* md5);
    // 0: inserted (or nothing to store), 1: updated, negative: nothing could be written.
    int SaveItemSku(const char* numIid, const char* skus);
    CString GetItemSku(const char* numIid);
    int AddItemSource(const CItemSourceInfo* source);
    int GetItemSource(const char* numIid, CItemSourceInfo* source);
    int UpdateItemSource(const CItemSourceInfo* source);
    int DeleteItemSource(const char* numIid);

    // ---- picture rows --------------------------------------------------------------
    int SaveItemImage(const char* numIid, const char* url, const char* filePath, int position, const char* id);
    int SaveLocalItemImage(const char* numIid, const char* url, const char* filePath, int position);
    int SaveItemPropImage(const char* numIid, const char* url, const char* filePath, const char* id,
                          const char* properties);
    // The form the callers use: a position that is not stored comes before the id.
    int SaveItemPropImage(const char* numIid, const char* url, const char* filePath, int position, const char* id,
                          const char* properties)
    {
        return SaveItemPropImage(numIid, url, filePath, id, properties);
    }
    int SaveLocalItemPropImage(const char* numIid, const char* url, const char* filePath, const char* properties,
                               const char* id);
    CString GetLocalPropImageId(const char* numIid, const char* properties);
    int SetItemImagePicMd5(const char* numIid, int itemState, int kind, const char* id, const char* md5);
    int DeleteItemImages(const char* numIid, int itemState);
    int DeleteItemPropImages(const char* numIid, int itemState);
    void AddImgFileMap(const char* fileName, const char* url, const char* md5);
    int FindImgFileMap(const char* fileName, CString& url, CString& md5);
    int SaveTaobaoPicture(const CTaobaoPictureInfo* picture);

    // The item table that an item_state selects: 15 and below local_items, 16 to 0x1FFFF
    // items, 0x20000 and above tmp_items.
    static const char* ItemTableOf(int itemState);

private:
    // Runs the opening sequence; tables() creates the missing tables or applies fix-ups.
    int OpenDatabase(CSQLite3DBEx& db, const char* utf8Path, const char* key, void (CLocalDB::*tables)(CSQLite3DBEx&));
    void CreateSystemTables(CSQLite3DBEx& db);
    void CreateUserTables(CSQLite3DBEx& db);
    void CreateLoginTables(CSQLite3DBEx& db);
    // Stores name=value in a name/value table of the connection as one atomic step.
    void SetConfigRow(CSQLite3DBEx& db, const char* table, const char* name, const char* value, bool withIvalue);
    CString SelectItemColumnText(const char* column, CGoodsNumIID numIid, int itemState);
    // Sends an item-store notice to the item-list frame unless the program is exiting.
    void SendGoodsNotice(UINT message, WPARAM wParam, LPARAM lParam);
    // The same to a window (null: the item-list frame), held back while the calling thread
    // holds a transaction of the user database until that transaction's commit.
    void SendItemNotice(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
    void DeliverItemNotice(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
    void DeletePictureRows(const char* numIid, int itemState, bool propRows);
    void NotifyInserted(CGoodsInfo* goods, CNotifyContext* notify);
    template <class BuildSql>
    int StampAndWriteItem(CGoodsInfo* goods, BuildSql buildSql);

    CSQLite3DBEx m_userDB;
    CSQLite3DBEx m_loginDB;
    CString m_systemPath;
    DWORD m_systemOpener = 0;
    CString m_userPath;
    DWORD m_userOpener = 0;
    CString m_loginKey;
    int m_lastOpenError = 0;

private:
    static void CloseUnderLock(CSQLite3DBEx& db)
    {
        CDBLockGuard guard(db);
        db.Close();
    }
};
