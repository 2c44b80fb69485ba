#include "service/PictureRowWrites.h"

#include "service/ServiceHost.h"
#include "store/LocalDB.h"

namespace {

thread_local CPictureRowWrites* t_open = nullptr;

CLocalDB* Db() { return GetServiceHost().LocalDB(); }

}  // namespace

CPictureRowWrites::CPictureRowWrites() {
  if (t_open) return;
  t_open = this;
  m_open = true;
}

CPictureRowWrites::~CPictureRowWrites() {
  if (!m_open) return;
  Flush();
  t_open = nullptr;
}

void CPictureRowWrites::Write(const CString& sql) {
  if (t_open) {
    t_open->m_sql.push_back(sql);
    return;
  }
  if (CLocalDB* db = Db()) db->UserExecDML(sql);
}

void CPictureRowWrites::Flush() {
  CLocalDB* db = Db();
  if (!db || m_sql.empty()) {
    m_sql.clear();
    return;
  }
  bool ran = false;
  db->UserDB().RunAtomic([&] {
    ran = true;
    for (const CString& sql : m_sql) db->UserExecDML(sql);
    return 0;
  });
  // No transaction could begin (the file busy with another program): one by one.
  if (!ran)
    for (const CString& sql : m_sql) db->UserExecDML(sql);
  m_sql.clear();
}
