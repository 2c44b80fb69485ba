// Rows of the login database (stored logins, login type) and the account rows of the system
// database (login time, user records, application keys).

#include "store/LocalDB.h"

#include "foundation/TextList.h"
#include "store/SqlText.h"
#include "foundation/TimeText.h"

#include <cstdlib>
#include <ctime>

namespace {

// The value of a name/value row as the login type reads it: leading digits, 0 when none.
int LeadingInt(const char* text)
{
    return text ? atoi(text) : 0;
}

}  // namespace

void CLocalDB::SaveUserLogin(const char* userName, const char* userId, const char* session, const char* refreshToken)
{
    CString now = GetNowTimeString();
    m_loginDB.RunAtomic([&] {
        CString sql;
        sql.Format("select id from userlogin where username=%s;", SqlQuote(userName).GetString());
        CppSQLite3Table t = m_loginDB.GetTable(sql);
        if (t.NumRows() == 0) {
            sql.Format("insert into userlogin(username,userid,login_lasttime,session,refreshtoken) values (%s,%s,%s,%s,%s);",
                       SqlQuote(userName).GetString(), SqlQuote(userId).GetString(), SqlQuote(now).GetString(),
                       SqlQuote(session).GetString(), SqlQuote(refreshToken).GetString());
        } else {
            sql.Format("update userlogin set login_lasttime=%s, userid=%s, session=%s, refreshtoken=%s where username=%s;",
                       SqlQuote(now).GetString(), SqlQuote(userId).GetString(), SqlQuote(session).GetString(),
                       SqlQuote(refreshToken).GetString(), SqlQuote(userName).GetString());
        }
        return m_loginDB.ExecDML(sql);
    });
}

void CLocalDB::TouchUserLogin(const char* userName)
{
    CString sql;
    sql.Format("update userlogin set login_lasttime=%s where username=%s;", SqlQuote(GetNowTimeString()).GetString(),
               SqlQuote(userName).GetString());
    m_loginDB.ExecDML(sql);
}

int CLocalDB::GetLoginType()
{
    CppSQLite3Table t = m_loginDB.GetTable("select value from sysconfig where name='logintype';");
    if (t.NumRows() > 0) {
        const char* v = t.GetStringField(0, "");
        if (*v)
            return LeadingInt(v);
    }
    return 2;
}

void CLocalDB::SetLoginType(int type)
{
    m_loginDB.RunAtomic([&] {
        CppSQLite3Table t = m_loginDB.GetTable("select value from sysconfig where name='logintype';");
        bool exists = t.NumRows() > 0;
        int stored = 0;
        if (exists) {
            const char* v = t.GetStringField(0, "");
            stored = *v ? LeadingInt(v) : 2;
        }
        if (stored == type)
            return 0;
        CString sql;
        if (exists)
            sql.Format("update sysconfig set value='%d' where name='logintype';", type);
        else
            sql.Format("insert into sysconfig(name,value) values ('logintype', '%d');", type);
        return m_loginDB.ExecDML(sql);
    });
}

int CLocalDB::UpdateLoginTime()
{
    uint32_t now = static_cast<uint32_t>(time(nullptr));
    uint32_t previous = 0;
    RunAtomic([&] {
        CppSQLite3Table t = GetTable("select value from sysconfig where name='logintime';");
        if (t.NumRows() > 0)
            previous = static_cast<uint32_t>(strtoul(t.GetStringField(0, ""), nullptr, 10));
        CString value, sql;
        value.Format("%u", now);
        sql.Format("update sysconfig set value='%s' where name='logintime';", value.GetString());
        int rc = ExecDML(sql);
        if (rc == 0) {
            sql.Format("insert into sysconfig(name,value) values ('logintime', '%s');", value.GetString());
            rc = ExecDML(sql);
        }
        return rc;
    });
    return static_cast<int>(now - previous);
}

void CLocalDB::SaveUserRecord(const char* name, const char* userId)
{
    CString now = GetNowTimeString();
    RunAtomic([&] {
        CString sql;
        sql.Format("select userid from user where name=%s;", SqlQuote(name).GetString());
        CppSQLite3Table t = GetTable(sql);
        if (t.NumRows() == 0)
            sql.Format("insert into user(name,userid,login_lasttime) values (%s,%s,%s);", SqlQuote(name).GetString(),
                       SqlQuote(userId).GetString(), SqlQuote(now).GetString());
        else
            sql.Format("update user set login_lasttime=%s, userid=%s where name=%s;", SqlQuote(now).GetString(),
                       SqlQuote(userId).GetString(), SqlQuote(name).GetString());
        return ExecDML(sql);
    });
}

// The secret is never kept in the clear: only its digest is recorded, which is enough to
// tell whether a pair changed.
void CLocalDB::SaveAppKey(const char* userName, const char* appKey, const char* appSecret)
{
    CString secret = (appSecret && *appSecret) ? "md5:" + GetMD5String(appSecret) : CString();
    RunAtomic([&] {
        CString sql;
        sql.Format("select id from appkey where username=%s;", SqlQuote(userName).GetString());
        CppSQLite3Table t = GetTable(sql);
        if (t.NumRows() == 0)
            sql.Format("insert into appkey(username,appkey,appsecret,state) values (%s,%s,%s,'');",
                       SqlQuote(userName).GetString(), SqlQuote(appKey).GetString(), SqlQuote(secret).GetString());
        else
            sql.Format("update appkey set appkey=%s, appsecret=%s where username=%s;", SqlQuote(appKey).GetString(),
                       SqlQuote(secret).GetString(), SqlQuote(userName).GetString());
        return ExecDML(sql);
    });
}

CppSQLite3Table CLocalDB::GetRecentUsers()
{
    return GetTable("select name,userid from user order by login_lasttime DESC;");
}
