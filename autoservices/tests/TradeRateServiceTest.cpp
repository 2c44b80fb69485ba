// The automatic buyer rating against the fake marketplace, with the clock stopped: the pages
// a check reads for a total, the rate state asked for by type, who is rated (14 days at most,
// one order or several) with what, the log lines with masked nicks, failures of reads and of
// ratings, the refusal without settings, the wait between checks, and the settings dialog.
#include "autoservices/tests/MarketServicesFixture.h"

#include "autoservices/AutoTradeRateDlg.h"
#include "autoservices/AutoTradeRateFrame.h"
#include "platform/user/tests/UserTestSupport.h"

#include <algorithm>
#include <map>

namespace trade_rate_service_test {

using namespace autoservices_market;

namespace {

const char kFields[] = "sid,tid,buyer_nick,title,status,seller_rate,buyer_rate,end_time,orders.oid";

class TradeRateServiceTest : public MarketServicesTest {
 protected:
  void SetUp() override {
    MarketServicesTest::SetUp();
    SetServiceClock(kNow);
    trades.SetClock(kNow);
  }
  static fakes::FakeTrade Trade(const char* tid, long long endedAgo, int orders = 1, const std::string& nick = "buyer",
                                const std::string& title = "T") {
    fakes::FakeTrade t;
    t.tid = tid;
    t.title = title;
    t.buyerNick = nick;
    t.endSecondsAgo = endedAgo;
    for (int i = 0; i < orders; ++i) t.orders.push_back({std::to_string(i + 1), "600" + std::to_string(i), "O"});
    return t;
  }
  void SetSettings(int period, int rateType, const char* comment) {
    CString sql;
    sql.Format("update autotradescore set period=%d,ratetype=%d,scoretext='%s' where id=1;", period, rateType, comment);
    ASSERT_EQ(db.UserExecDML(sql), 1);
  }
  // One check: started, ticked, and its cycle ended with the frame's window.
  CAutoTradeRateFrame* Check(const std::function<bool(CAutoTradeRateFrame*)>& seen) {
    auto* frame = Make<CAutoTradeRateFrame>("自动评价服务");
    EXPECT_EQ(frame->StartService(), 1);
    Tick(frame);
    EXPECT_TRUE(UiPumpUntil([&] { return seen(frame); }, kEventWaitMs));
    return frame;
  }
  // The time text of a trade that ended that long before the test's present.
  std::string EndText(long long ago) { return std::string(FormatServiceTime(kNow - ago)); }

  const int64_t kNow = At(2024, 6, 3, 10, 20);
};

// A page holds 40 trades: a total of 85 reads three pages, 80 two. Each asks for finished
// trades in the rate state of the settings' type.
TEST_F(TradeRateServiceTest, PagesForATotalAndTheRateStateAskedFor) {
  Watchdog dog;
  const struct {
    int total;
    int rateType;
    std::vector<int> pages;
    const char* rateStatus;
  } cases[] = {
      {85, 1, {1, 2, 3}, "RATE_BUYER_UNSELLER"},
      {80, 0, {1, 2}, "RATE_UNSELLER"},
      {3, 2, {1}, "RATE_BUYER_UNSELLER"},
      {3, 7, {1}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    std::vector<fakes::FakeTrade> old;
    for (int i = 0; i < c.total; ++i) old.push_back(Trade(std::to_string(5000 + i).c_str(), 30LL * 86400));
    trades.SetTrades(old);
    trades.ClearCalls();
    SetSettings(15, c.rateType, "x");
    CAutoTradeRateFrame* frame = Check([&](CAutoTradeRateFrame*) { return trades.SoldQueries().size() >= c.pages.size(); });
    frame->DestroyWindow();  // the cycle in hand ends first
    std::vector<fakes::FakeSoldQuery> asked = trades.SoldQueries();
    std::vector<int> pages;
    for (const fakes::FakeSoldQuery& q : asked) {
      pages.push_back(q.pageNo);
      EXPECT_EQ(q.pageSize, 40);
      EXPECT_EQ(q.status, "TRADE_FINISHED");
      EXPECT_EQ(q.rateStatus, c.rateStatus);
      EXPECT_EQ(q.fields, kFields);
    }
    EXPECT_EQ(pages, c.pages);
    EXPECT_TRUE(trades.Ratings().empty());  // all ended a month ago
  }
}

// Trades that ended 14 days ago at most are rated, one order with the single form, several
// with the list form, each with the seller's comment as it stands; a refused rating is logged
// and the next goes on. Buyer nicks arrive decrypted and are logged masked from their second
// half on.
TEST_F(TradeRateServiceTest, WhoIsRatedWithWhatAndTheLog) {
  Watchdog dog;
  const std::string shortNick = U8(u8"张三丰");
  const std::string longNick = U8(u8"买家小王子乐");
  fakes::FakeTrade noOrders = Trade("1005", 60);
  noOrders.hasOrders = false;
  trades.SetTrades({Trade("1001", CAutoTradeRateFrame::kRateWindowSeconds, 1, shortNick, U8(u8"连衣裙")),
                    Trade("1002", 86400, 3, longNick, U8(u8"半身裙")),
                    Trade("1003", CAutoTradeRateFrame::kRateWindowSeconds + 1, 1, "late"),
                    Trade("1004", 3600, 1, "refused"), noOrders});
  trades.RefuseRating("1004");
  const char* comment = "多谢惠顾'\"); drop table items; --";
  SetSettings(15, 1, "x");
  {
    CAutoTradeRateDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TRADE_RATE_SETTINGS, nullptr));
    dlg.SetDlgItemText(IDC_TRADE_RATE_COMMENT, comment);
    Click(dlg, IDOK);
  }
  // The fourth line comes after the last rating.
  CAutoTradeRateFrame* frame = Check([](CAutoTradeRateFrame* f) { return LogLines(f).size() >= 4; });

  struct Rated {
    std::string method, tid;
  };
  std::vector<fakes::FakeRating> ratings = trades.Ratings();
  ASSERT_EQ(ratings.size(), 4u);
  const Rated expected[] = {{"taobao.traderate.add", "1001"},
                            {"taobao.traderate.list.add", "1002"},
                            {"taobao.traderate.add", "1004"},
                            {"taobao.traderate.add", "1005"}};
  for (size_t i = 0; i < ratings.size(); ++i) {
    EXPECT_EQ(ratings[i].method, expected[i].method);
    EXPECT_EQ(ratings[i].tid, expected[i].tid);
    EXPECT_EQ(ratings[i].role, "seller");
    EXPECT_EQ(ratings[i].result, "good");
    EXPECT_EQ(ratings[i].anony, "false");
    EXPECT_EQ(ratings[i].oid, "");
    EXPECT_EQ(ratings[i].content, U8(u8"多谢惠顾'\"); drop table items; --"));
  }
  EXPECT_EQ(LogLines(frame),
            (std::vector<std::string>{
                "订单:1001 商品:连衣裙 买家:张三丰 交易成功时间:" + EndText(1209600) + " 评价成功",
                "订单:1002 商品:半身裙 买家:买家小*** 交易成功时间:" + EndText(86400) + " 评价成功",
                "订单:1004 商品:T 买家:ref**** 交易成功时间:" + EndText(3600) + " 评价失败",
                "订单:1005 商品:T 买家:bu*** 交易成功时间:" + EndText(60) + " 评价成功"}));
  EXPECT_EQ(std::string(frame->GetLog().GetLogText()).find("买家小王子乐"), std::string::npos);
  EXPECT_EQ(IntOf("select count(*) from items;"), 0);
}

// A check rates every unrated trade though a rated trade leaves the list under it: it reads
// a page again after ratings and moves on past a page with nothing to rate, and it ends once
// it has seen as many trades as it first counted, so trades that stay (too old, refused) do
// not hold it. A rating whose reply broke is logged as unknown; the next check's list settles
// it: one the platform carried out has left, one it never got is rated then.
TEST_F(TradeRateServiceTest, TheRatingPages) {
  Watchdog dog;
  std::vector<fakes::FakeTrade> all;
  for (int i = 0; i < 100; ++i) all.push_back(Trade(std::to_string(70000 + i).c_str(), i < 50 ? 30LL * 86400 : 3600));
  trades.SetTrades(all);
  trades.RefuseRating("70060");
  for (auto kind : {fakes::GatewayFault::Kind::Truncated, fakes::GatewayFault::Kind::Drop}) {
    fakes::GatewayFault broken = fakes::GatewayFault::Of(kind);
    broken.method = "taobao.traderate.add";
    gateway.PushFault(broken);  // the first two ratings: 70050 carried out, 70051 never got
  }
  SetSettings(15, 0, "x");
  auto pages = [&] {
    std::vector<int> out;
    for (const fakes::FakeSoldQuery& q : trades.SoldQueries()) out.push_back(q.pageNo);
    return out;
  };
  // Each logged rating as "<tid> <outcome>".
  auto outcomes = [](CAutoTradeRateFrame* f) {
    std::vector<std::string> out;
    for (const std::string& l : LogLines(f))
      out.push_back(l.substr(std::string("订单:").size(), 5) + " " + l.substr(l.rfind(' ') + 1));
    return out;
  };
  auto ratedTids = [&] {
    std::map<std::string, int> by;
    for (const fakes::FakeRating& r : trades.Ratings()) ++by[r.tid];
    return by;
  };
  CAutoTradeRateFrame* frame = Check([](CAutoTradeRateFrame* f) { return LogLines(f).size() >= 50; });
  ASSERT_TRUE(UiPumpUntil([&] { return pages().size() >= 3; }, kEventWaitMs));
  UiPumpFor(QuietMs(300));  // no further page is read
  EXPECT_EQ(pages(), (std::vector<int>{1, 2, 2}));
  std::vector<std::string> first = outcomes(frame);
  ASSERT_EQ(first.size(), 50u);
  EXPECT_EQ(first[0], "70050 评价结果未知");
  EXPECT_EQ(first[1], "70051 评价结果未知");
  EXPECT_EQ(first[10], "70060 评价失败");
  EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const std::string& o) { return o.find("评价成功") != std::string::npos; }), 47);
  // What the platform got: every young trade but 70051, none of the old ones.
  std::map<std::string, int> rated = ratedTids();
  EXPECT_EQ(rated.size(), 49u);
  EXPECT_EQ(rated.begin()->first, "70050");
  EXPECT_EQ(rated.count("70051"), 0u);

  trades.ClearCalls();
  Tick(frame);
  ASSERT_TRUE(UiPumpUntil([&] { return LogLines(frame).size() >= 52; }, kEventWaitMs));
  UiPumpFor(QuietMs(300));
  EXPECT_EQ(pages(), (std::vector<int>{1, 2}));
  std::vector<std::string> second = outcomes(frame);
  EXPECT_EQ(std::vector<std::string>(second.begin() + 50, second.end()),
            (std::vector<std::string>{"70051 评价成功", "70060 评价失败"}));
  EXPECT_EQ(ratedTids(), (std::map<std::string, int>{{"70051", 1}, {"70060", 1}}));
}

// A read that fails and a page without trades end the check with their line; without
// settings the service does not start; the wait between checks is at least a minute.
TEST_F(TradeRateServiceTest, FailuresRefusalAndTheWait) {
  Watchdog dog;
  fakes::GatewayFault refused = fakes::GatewayFault::Error("41", "Invalid arguments:page_size");
  refused.method = "taobao.trades.sold.get";
  gateway.PushFault(refused);
  CAutoTradeRateFrame* frame = Check([](CAutoTradeRateFrame* f) { return !LogLines(f).empty(); });
  EXPECT_EQ(LogLines(frame), (std::vector<std::string>{"读取订单列表失败"}));
  Tick(frame);
  EXPECT_TRUE(UiPumpUntil([&] { return LogLines(frame).size() >= 2; }, kEventWaitMs));
  EXPECT_EQ(LogLines(frame)[1], "检测到没有评价需要回复");
  frame->HaltService(FALSE);
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=1;"), 2);
  EXPECT_EQ(Panes(), (std::vector<std::string>{"33070 自动评价运行中...", "33070 自动评价关闭"}));

  const struct {
    int period;
    UINT armed;
    const char* shown;
  } waits[] = {{15, 900000u, "下个任务时间:2024-06-03 10:35:00"},
               {0, 60000u, "下个任务时间:2024-06-03 10:21:00"},
               {-5, 60000u, "下个任务时间:2024-06-03 10:21:00"}};
  for (const auto& w : waits) {
    SCOPED_TRACE(w.period);
    SetSettings(w.period, 1, "x");
    auto* waiting = Make<CAutoTradeRateFrame>();
    ASSERT_EQ(waiting->StartService(), 1);
    EXPECT_EQ(waiting->GetPeriod(), w.period);
    Tick(waiting);
    EXPECT_EQ(waiting->GetArmedPeriod(), w.armed);
    EXPECT_EQ(std::string(waiting->GetStatusText()), w.shown);
    waiting->DestroyWindow();
  }

  db.UserExecDML("delete from autotradescore;");
  auto* refusedStart = Make<CAutoTradeRateFrame>();
  EXPECT_EQ(refusedStart->StartService(), 0);
  EXPECT_FALSE(refusedStart->IsServiceRunning());
  EXPECT_EQ(LogLines(refusedStart), (std::vector<std::string>{"没有找到配置信息"}));
}

// The dialog shows row 1 and stores what is typed (a period of 0 too); without the row it
// starts from nothing and writes row 1; cancelling writes nothing.
TEST_F(TradeRateServiceTest, TheSettingsDialog) {
  Watchdog dog;
  SetSettings(20, 1, "谢谢");
  {
    CAutoTradeRateDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TRADE_RATE_SETTINGS, nullptr));
    EXPECT_EQ(ItemText(dlg, IDC_TRADE_RATE_PERIOD), "20");
    EXPECT_EQ(ItemText(dlg, IDC_TRADE_RATE_COMMENT), "谢谢");
    CComboBox* type = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_TRADE_RATE_TYPE));
    EXPECT_EQ(type->GetCount(), 2);
    EXPECT_EQ(type->GetCurSel(), 1);
    EXPECT_EQ(type->GetItemData(1), DWORD_PTR(1));
    dlg.SetDlgItemText(IDC_TRADE_RATE_PERIOD, "0");
    type->SetCurSel(0);
    Click(dlg, IDOK);
  }
  EXPECT_EQ(IntOf("select period from autotradescore where id=1;"), 0);
  EXPECT_EQ(IntOf("select ratetype from autotradescore where id=1;"), 0);
  {
    CAutoTradeRateDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TRADE_RATE_SETTINGS, nullptr));
    dlg.SetDlgItemText(IDC_TRADE_RATE_PERIOD, "99");
    Click(dlg, IDCANCEL);
  }
  EXPECT_EQ(IntOf("select period from autotradescore where id=1;"), 0);

  db.UserExecDML("delete from autotradescore;");
  {
    CAutoTradeRateDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TRADE_RATE_SETTINGS, nullptr));
    EXPECT_EQ(ItemText(dlg, IDC_TRADE_RATE_PERIOD), "0");
    EXPECT_EQ(ItemText(dlg, IDC_TRADE_RATE_COMMENT), "");
    dlg.SetDlgItemText(IDC_TRADE_RATE_PERIOD, "30");
    Click(dlg, IDOK);
  }
  EXPECT_EQ(IntOf("select period from autotradescore where id=1;"), 30);
}

TEST_F(TradeRateServiceTest, Pictures) {
  Watchdog dog;
  trades.SetTrades({Trade("3301", 3600, 1, U8(u8"张三丰"), U8(u8"夏季新款雪纺连衣裙")),
                    Trade("3302", 7200, 3, U8(u8"买家小王子乐"), U8(u8"纯棉短袖T恤男")),
                    Trade("3303", 9000, 1, "tb_buyer_2024", U8(u8"复古牛仔半身裙"))});
  CAutoTradeRateFrame* frame = Check([](CAutoTradeRateFrame* f) { return LogLines(f).size() >= 3; });
  frame->MoveWindow(0, 0, 960, 420);
  frame->ShowWindow(SW_SHOW);
  UiPumpFor(150);
  UiTestSavePng(frame->m_hWnd, "trade_rate_frame");

  CAutoTradeRateDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_TRADE_RATE_SETTINGS, nullptr));
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(150);
  UiTestSavePng(dlg.m_hWnd, "trade_rate_settings");
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace trade_rate_service_test
