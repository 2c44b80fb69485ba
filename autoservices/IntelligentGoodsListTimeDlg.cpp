/*
 * Turns the items planned in the base dialog into waiting rows of intelligentgoodslisttime.
 * PlaceItem handles one item: it moves the task that is still waiting or inserts a new one.
 */
#include "autoservices/IntelligentGoodsListTimeDlg.h"

#include "autoservices/AutoServicesHost.h"
#include "autoservices/ServiceClock.h"
#include "foundation/TimeText.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreLog.h"

BOOL CIntelligentGoodsListTimeDlg::OnInitDialog() {
  // The base class goes first, so that its controls exist when the title is replaced and the
  // upload button hidden.
  CUpdateGoodsListTimeBaseDlg::OnInitDialog();
  SetWindowText("批量添加线上在售宝贝均匀调整上架时间任务");
  if (CWnd* upload = GetDlgItem(IDC_LISTTIME_UPLOAD)) upload->ShowWindow(SW_HIDE);
  return TRUE;
}

// The look-up and the write are one unit with the item's number bound, so an item never
// gets a second waiting task.
void CIntelligentGoodsListTimeDlg::PlaceItem(CGoodsInfo& record) {
  IAutoServicesHost* host = GetAutoServicesHost();
  CLocalDB* db = host ? host->LocalDB() : nullptr;
  if (!db) return;
  const CString number = record.num_iid.ToString();
  const long long now = ServiceNow();
  const long long listTime = ParseTimeString64(record.list_time);
  CSQLite3DBEx& user = db->UserDB();
  // Set before each statement is compiled, so the handler below can log which one was running when
  // an exception came.
  const char* failed = nullptr;
  user.RunAtomic([&]() -> int {
    try {
      failed = "select id from intelligentgoodslisttime";
      // Only status 0 counts as waiting. An item whose earlier tasks are done or invalid is not
      // found here and gets a fresh row beside them.
      CppSQLite3Statement find =
          user.CompileStatement("select id from intelligentgoodslisttime where num_iid=? and status=0;");
      find.Bind(1, number.GetString());
      CppSQLite3Query waiting = find.ExecQuery();
      const int id = waiting.Eof() ? -1 : waiting.GetIntField(0, 0);
      // Ends the read before the same table is written.
      waiting.Finalize();
      CString sql;
      if (id < 0) {
        failed = "insert into intelligentgoodslisttime";
        sql.Format("insert into intelligentgoodslisttime(num_iid,createtime,listtime,status,result) "
                   "values(?,%lld,%lld,0,0);",
                   now, listTime);
        CppSQLite3Statement insert = user.CompileStatement(sql);
        insert.Bind(1, number.GetString());
        return insert.ExecDML();
      }
      failed = "update intelligentgoodslisttime";
      sql.Format("update intelligentgoodslisttime set createtime=%lld,listtime=%lld where id=%d;", now, listTime, id);
      return user.CompileStatement(sql).ExecDML();
    } catch (...) {
      StoreLogFailedSql(failed);
      return -2;
    }
  });
}
