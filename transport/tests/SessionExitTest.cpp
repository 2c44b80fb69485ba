// A refused session (codes 26, 27, 53) takes the program's orderly exit instead of ending
// the process on the pool thread that read the reply. Here the handler does what the exit
// does to the store: it closes the databases under their locks. Another thread that is in
// the middle of a transaction on the user database at that moment finishes it first, so no
// database is left inside a transaction and nothing written is lost.
#include "platform/kernel/Kernel.h"
#include "store/LocalDB.h"
#include "tests/fakes/FakeGateway.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

struct Reply {
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> code{0};
  ~Reply() { CloseHandle(done); }
};

int32_t OnReply(DWORD code, tag_XMLElement* root, void* user, const char*) {
  FreeXmlNodePtr(root);
  Reply* r = static_cast<Reply*>(user);
  r->code = code;
  SetEvent(r->done);
  return 0;
}

TEST(SessionExitTest, ClosingTheDatabasesWaitsForTheTransactionInProgress) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("session_exit_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string userPath = (dir / "userm312.db").string();

  CLocalDB db;
  ASSERT_EQ(1, db.OpenSystemDB((dir / "tbsystem312.db").string().c_str()));
  ASSERT_EQ(1, db.OpenUserDB(userPath.c_str()));
  ASSERT_EQ(1, db.UserExecDML("insert into userconfig(name,value,ivalue) values('before','0',0);"));

  fakes::FakeGateway gateway;
  gateway.AddApp("21000001", "current-secret");
  ASSERT_NE(0, gateway.Start());
  CTransportContext& ctx = CTransportContext::Get();
  ctx.SetKeyPairs({"21000001", "current-secret"}, {"23000002", "second-secret"});
  ctx.SetSessionKey("6100session");
  ctx.ResetSessionInvalid();

  HANDLE inside = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE exiting = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> handlerRuns{0};
  CString exitText;
  ctx.SetSessionInvalidHandler([&](const CString& text) {
    handlerRuns++;
    exitText = text;
    SetEvent(exiting);
    // The exit closes the databases; each close waits for the transaction in progress.
    db.CloseSystemDB();
    db.CloseUserDB();
  });

  // The writer opens a transaction, lets the refusal arrive, and only goes on once the exit
  // has begun: the exit must wait for it rather than cut it off.
  std::atomic<int> written{0};
  std::thread writer([&] {
    written = db.UserDB().RunAtomic([&] {
      int n = db.UserExecDML("insert into userconfig(name,value,ivalue) values('first','1',1);");
      SetEvent(inside);
      WaitForSingleObject(exiting, kEventWaitMs);
      // Gives an exit that did not wait for the lock every chance to close the connection
      // under this transaction; the exit that waits is unaffected by the pause.
      Sleep(QuietMs(200));
      n += db.UserExecDML("insert into userconfig(name,value,ivalue) values('second','2',2);");
      return n;
    });
  });
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(inside, kEventWaitMs));

  CTBHttpSettings s = SettingsForGateway(gateway.Port());
  s.threads = 1;
  CTBHttp client(s);
  gateway.PushFault(fakes::GatewayFault::Error("27", "Invalid session", "invalid-sessionkey"));
  CTOPRequestParams params;
  params.InitRequest("taobao.items.onsale.get", 1);
  Reply reply;
  EXPECT_EQ(192, client.PostAsync(1, params.BuildQuery(), OnReply, &reply, nullptr, 0));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reply.done, kEventWaitMs));
  writer.join();
  client.StopPools();
  ctx.SetSessionInvalidHandler(nullptr);

  EXPECT_EQ(TOP_E_FAILED, reply.code.load());
  EXPECT_EQ(1, handlerRuns.load());
  EXPECT_EQ(CString("(27)Invalid session(invalid-sessionkey)"), exitText);
  EXPECT_EQ(2, written.load());
  EXPECT_FALSE(db.UserDB().IsOpen());
  EXPECT_FALSE(db.SystemDB().IsOpen());
  // No hot journal is left behind, and everything written, before and during the exit, is
  // in the file.
  EXPECT_FALSE(fs::exists(userPath + "-journal"));
  {
    CSQLite3DBEx check;
    check.Open(userPath.c_str());
    CppSQLite3Table rows =
        check.GetTable("select name from userconfig where name in ('before','first','second') order by name;");
    ASSERT_EQ(3, rows.NumRows());
    EXPECT_FALSE(check.InTransaction());
  }
  CloseHandle(inside);
  CloseHandle(exiting);
  fs::remove_all(dir);
}

}  // namespace
