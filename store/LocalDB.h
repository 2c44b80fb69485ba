#pragma once
// The database manager: the account's system database (the base part), its user database and
// the installation's login database, each a locked connection that any thread may call and
// that never throws. Besides the forwards it carries the opening of the three databases, the
// configuration rows and lookups, and the item store.

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "store/SQLite3DBEx.h"

// The login database's key when the installation sets none: the key of existing files.
#define LOGIN_DB_DEFAULT_KEY "login.codec@zarvik.com"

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
    void CloseLoginDB() { m_loginDB.Close(); }
    // The login database's key is a setting of the installation; empty means the default.
    void SetLoginDBKey(const char* key);

    const CString& GetSystemDBPath() const { return m_systemPath; }
    const CString& GetUserDBPath() const { return m_userPath; }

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

    CSQLite3DBEx m_userDB;
    CSQLite3DBEx m_loginDB;
    CString m_systemPath;
    DWORD m_systemOpener = 0;
    CString m_userPath;
    DWORD m_userOpener = 0;
    CString m_loginKey;
};
