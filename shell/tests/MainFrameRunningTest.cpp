// The running main window with a seller account and the fake marketplace: the exit while
// transfers are in flight, the rotating notices, the restart of the services and what they
// stored across a restart.
#include "autoservices/AutoServiceFrame.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/tests/MainFrameServiceFixture.h"

namespace main_frame_running_test {

using namespace mainframeservicetest;

namespace {

class MainFrameRunningTest : public MainFrameServiceTest {};

TEST_F(MainFrameRunningTest, ExitWhileTransfersAreInFlightAsksFirst) {
  Watchdog dog;
  WithService();
  Open();
  // The reply stays on the wire until the test lets it go.
  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held));
  TaskWindows row;
  service->GetDeliveryTemplates(row.MakeContext());
  ASSERT_TRUE(UiPumpUntil([&] { return service->InFlightCount() > 0; }, kEventWaitMs));
  {
    UiTestBoxAnswerer no("exit_question", "否");
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
    ASSERT_EQ(no.Texts().size(), 1u);
    EXPECT_EQ(no.Titles()[0], "操作提示");
    EXPECT_EQ(no.Texts()[0], "共有1个网络业务正在处理，你是否要强行关闭？");
  }
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_FALSE(app.IsExiting());
  int asked = 0;
  UiSetMessageBoxHook([&](HWND, const CString&, const CString&, UINT) {
    ++asked;
    return IDYES;
  });
  frame->SendMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(app.IsExiting());
  gateway.ReleaseHeld();
  row.WaitFinished();
}

TEST_F(MainFrameRunningTest, RotatingNoticesThenTheWelcomeLine) {
  Watchdog dog;
  WithService();
  SetServiceHost(&app);
  app.m_supportQQGroup = "12345678";
  app.m_supportEmail = "support@example.com";
  Open();  // the notice interval of 1200 s: timer 1103 never falls due by itself here
  service->SetTexts("0第一条通知;0第二条通知");
  // Texts reach the pane through posted messages; once none is left in the queue the pane
  // holds the last text a tick produced.
  auto paneTextsHandled = [&] {
    MSG msg;
    return !::PeekMessage(&msg, hwnd, WM_SET_PANE_TEXT, WM_SET_PANE_TEXT, PM_NOREMOVE);
  };
  ASSERT_TRUE(UiPumpUntil(paneTextsHandled, kEventWaitMs));
  frame->SendMessage(WM_START_NOTICE_TIMER);
  EXPECT_NE(frame->GetNoticeTimer(), 0u);
  // The timer's ticks by hand, each text read before the next tick.
  auto tick = [&] {
    frame->SendMessage(WM_TIMER, TIMER_NOTICES);
    EXPECT_TRUE(UiPumpUntil(paneTextsHandled, kEventWaitMs));
    return frame->GetPaneText(ID_PANE_NOTICE);
  };
  EXPECT_EQ(tick(), CString("第一条通知"));
  EXPECT_EQ(tick(), CString("第二条通知"));
  EXPECT_NE(frame->GetNoticeTimer(), 0u);
  EXPECT_EQ(tick(), CString("欢迎使用Zarvik网店管理软件  客服联系 旺旺:Zarvik软件 QQ群:12345678  邮箱:support@example.com  "));
  EXPECT_EQ(frame->GetNoticeTimer(), 0u);
  SetServiceHost(&account);
}

TEST_F(MainFrameRunningTest, RestartStartsTheServicesThatWereRunning) {
  Watchdog dog;
  db.UserExecDML("update autoservice set status=1;");  // types 1 to 5, all running at the last stop
  db.UserExecDML("insert into autoservice(servicetype,plantimetype,status,name) values(1,0,0,'stopped');");
  app.m_nOnlineLogin = 1;
  WithService();
  CMainFrame::TimerPeriods periods = Quick();
  periods.restartServices = 1;
  Open(periods);
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetSessionTimer() != 0 && frame->GetRestartTimer() == 0; }, kEventWaitMs));
  EXPECT_TRUE(shop->GetRateFrame()->IsServiceRunning());
  EXPECT_TRUE(shop->GetListTimeFrame()->IsServiceRunning());
  EXPECT_EQ(shop->GetListTimeFrame()->GetArmedPeriod(), 1000u);
}

// Between two runs (the frames destroyed, the user database closed and opened again, the
// restart on its timer) the services keep what they stored: the running one starts again,
// the paused one does not; waiting tasks stay waiting unless more than a minute late by
// then, the history stays; the rating settings and the fast relist's and list-time change's
// tables are as they were.
TEST_F(MainFrameRunningTest, WhatTheServicesStoredOutlivesARestart) {
  Watchdog dog;
  const int64_t start = time(nullptr) / 60 * 60;
  SetServiceClock(start);
  const struct {
    const char* number;
    int64_t listTime;
    int status;
  } tasks[] = {{"1001", start + 3600, 0}, {"1002", start + 30, 0}, {"1003", start - 600, 1}, {"1004", start - 900, 2}};
  for (const auto& t : tasks) {
    CString sql;
    sql.Format("insert into intelligentgoodslisttime(num_iid,createtime,listtime,status,result) values('%s',%lld,%lld,%d,0);",
               t.number, static_cast<long long>(start), static_cast<long long>(t.listTime), t.status);
    db.UserExecDML(sql);
  }
  db.UserExecDML("update autotradescore set period=7,ratetype=0,scoretext='好评' where id=1;");
  db.UserExecDML("update autoshelfconfig set curshelfstate=2 where id=1;");
  db.UserExecDML("insert into autoshelfgoods(num_iid,num) values('1001',3);");
  db.UserExecDML("update autoupdatelisttime set goodsnumiids='1001,1002';");
  app.m_nOnlineLogin = 1;
  WithService();
  Open();
  ASSERT_EQ(shop->GetListTimeFrame()->StartService(), 1);
  ASSERT_EQ(shop->GetRateFrame()->StartService(), 1);
  shop->GetRateFrame()->HaltService(FALSE);
  EXPECT_EQ(shop->GetFastRelistFrame(), nullptr);
  EXPECT_EQ(shop->GetListTimeChangeFrame(), nullptr);
  ::DestroyWindow(hwnd);
  hwnd = nullptr;
  db.CloseUserDB();
  ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);

  SetServiceClock(start + 120);  // 1002 is now 90 seconds late
  CMainFrame::TimerPeriods periods = Quick();
  periods.restartServices = 1;
  Open(periods);
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetSessionTimer() != 0 && frame->GetRestartTimer() == 0; }, kEventWaitMs));
  EXPECT_TRUE(shop->GetListTimeFrame()->IsServiceRunning());
  EXPECT_FALSE(shop->GetRateFrame()->IsServiceRunning());
  std::string statuses;
  CppSQLite3Table t = db.UserGetTable("select num_iid,status from intelligentgoodslisttime order by num_iid;");
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    statuses += std::string(t.GetStringField(0, "")) + ":" + t.GetStringField(1, "") + " ";
  }
  EXPECT_EQ(statuses, "1001:0 1002:2 1003:1 1004:2 ");
  EXPECT_EQ(UserValue("select period||' '||ratetype||' '||scoretext from autotradescore where id=1;"), "7 0 好评");
  EXPECT_EQ(UserValue("select curshelfstate from autoshelfconfig where id=1;"), "2");
  EXPECT_EQ(UserValue("select num_iid||' '||num from autoshelfgoods;"), "1001 3");
  EXPECT_EQ(UserValue("select goodsnumiids from autoupdatelisttime;"), "1001,1002");
}

}  // namespace

}  // namespace main_frame_running_test
