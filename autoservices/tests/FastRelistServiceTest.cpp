// The fast relist and the list-time change against the fake marketplace, with ticks and the
// cycles' ends driven by the services themselves: alternating cycles whose direction the
// table keeps across a restart, the item-by-item way, the waits between cycles, a pause in the
// middle of a cycle, the set read again while a cycle runs, the refusals of an empty list,
// the changes of list times that no request makes, and the two settings dialogs. Then what
// the fast relist took off sale coming back on sale: listings whose replies break, refused
// listings kept and listed first, stops, a closing window and a restart.
#include "autoservices/tests/MarketServicesFixture.h"

#include "autoservices/AutoSpeedShelfDlg.h"
#include "autoservices/AutoSpeedShelfFrame.h"
#include "autoservices/AutoUpdateListTimeDlg.h"
#include "autoservices/AutoUpdateListTimeFrame.h"
#include "foundation/TextList.h"
#include "itemlists/tests/ShopItems.h"
#include "platform/user/tests/UserTestSupport.h"

#include <map>

namespace fast_relist_service_test {

using namespace autoservices_market;

namespace {

const char kNextRound[] = "任务执行完成，即将开始下一轮";
const char kUp[] = "alibaba.item.operate.upshelf";
const char kDown[] = "alibaba.item.operate.downshelf";

class FastRelistServiceTest : public MarketServicesTest {
 protected:
  void SetUp() override {
    MarketServicesTest::SetUp();
    SetServiceClock(kNow);
  }
  void Configure(int shelfType, int itemState, int curState, int singleWait = 0, int cycleWait = 0) {
    CString sql;
    sql.Format("update autoshelfconfig set shelftype=%d,itemstate=%d,curshelfstate=%d,sleeptimeofsingle=%d,"
               "sleeptime=%d where id=1;",
               shelfType, itemState, curState, singleWait, cycleWait);
    ASSERT_EQ(db.UserExecDML(sql), 1);
  }
  // The set, each item titled "宝贝<number>" and on sale (8192) unless its state is given.
  void SetGoods(const std::vector<const char*>& numbers, const std::map<std::string, int>& states = {}) {
    db.UserExecDML("delete from autoshelfgoods;");
    for (const char* n : numbers) {
      auto state = states.find(n);
      CString sql;
      sql.Format("insert into autoshelfgoods(num_iid,num,item_state,title) values('%s',5,%d,'%s');", n,
                 state == states.end() ? 8192 : state->second, Base64EncodeString(CString("宝贝") + n).GetString());
      ASSERT_EQ(db.UserExecDML(sql), 1);
    }
  }
  static int Count(CAutoServiceFrame* frame, const std::string& line) {
    int n = 0;
    for (const std::string& l : LogLines(frame)) n += l == line;
    return n;
  }
  // One tick and the cycle it posts, to its end (12854 handled).
  static bool Cycle(CAutoServiceFrame* frame) {
    const int before = Count(frame, kNextRound);
    Tick(frame);
    return UiPumpUntil([&] { return Count(frame, kNextRound) > before; }, kEventWaitMs);
  }
  void ClearOperations() {
    std::lock_guard<std::mutex> lock(walks.mutex);
    walks.operations.clear();
  }

  const int64_t kNow = At(2024, 6, 3, 10, 20);
};

// On-sale items, first start: the first cycle delists all, the next lists them; each tick
// stores the direction of the cycle it starts, and a restart takes it up from there.
TEST_F(FastRelistServiceTest, AlternatingCyclesAndTheirDirectionAcrossARestart) {
  Watchdog dog;
  Configure(1, 1, 0);
  SetGoods({"1001", "1002"});
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  EXPECT_EQ(frame->GetCycleState(), 2);
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=4;"), 1);
  ASSERT_TRUE(Cycle(frame));
  EXPECT_EQ(IntOf("select curshelfstate from autoshelfconfig where id=1;"), 2);
  EXPECT_EQ(frame->GetCycleState(), 1);
  EXPECT_EQ(frame->GetArmedPeriod(), 1000u);
  EXPECT_TRUE(frame->IsServiceRunning());
  ASSERT_TRUE(Cycle(frame));
  EXPECT_EQ(IntOf("select curshelfstate from autoshelfconfig where id=1;"), 1);
  EXPECT_EQ(Operations(), (std::vector<std::string>{"down 1001", "down 1002", "up 1001", "up 1002"}));
  // No line per item, one per cycle.
  EXPECT_EQ(LogLines(frame), (std::vector<std::string>{kNextRound, kNextRound}));

  Restart(frame);
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=4;"), 1);
  auto* again = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(again->StartService(), 1);
  EXPECT_EQ(again->GetCycleState(), 1);
  EXPECT_EQ(again->GetGoods().size(), 2u);
}

// Item by item: each item is listed, then delisted; a refused listing skips its delisting.
TEST_F(FastRelistServiceTest, ItemByItem) {
  Watchdog dog;
  {
    std::lock_guard<std::mutex> lock(walks.mutex);
    walks.refusals.insert({"alibaba.item.operate.upshelf", 1002});
  }
  Configure(0, 0, 0);
  SetGoods({"1001", "1002", "1003"});
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  ASSERT_TRUE(Cycle(frame));
  EXPECT_EQ(Operations(), (std::vector<std::string>{"up 1001", "down 1001", "up 1002", "up 1003", "down 1003"}));
}

// The wait from a cycle's end to the next: the setting, or a second (fast relist) and
// thirty seconds (list-time change) when it is 0.
TEST_F(FastRelistServiceTest, TheWaitBetweenCycles) {
  Watchdog dog;
  SetGoods({"1001"});
  for (int wait : {0, 5}) {
    Configure(1, 1, 0, 0, wait);
    auto* frame = Make<CAutoSpeedShelfFrame>();
    ASSERT_EQ(frame->StartService(), 1);
    ASSERT_TRUE(Cycle(frame));
    EXPECT_EQ(frame->GetArmedPeriod(), wait ? 5000u : 1000u) << wait;
    frame->DestroyWindow();
  }
  const struct {
    int run, wait;
    UINT armed;
  } changes[] = {{0, 0, 30000u}, {60, 300, 360000u}};
  for (const auto& c : changes) {
    CString sql;
    sql.Format("update autoupdatelisttime set runtime=%d,waittime=%d,goodsnumiids='1001';", c.run, c.wait);
    db.UserExecDML(sql);
    auto* frame = Make<CAutoUpdateListTimeFrame>();
    ASSERT_EQ(frame->StartService(), 1);
    ASSERT_TRUE(Cycle(frame));
    EXPECT_EQ(frame->GetArmedPeriod(), c.armed) << c.run + c.wait;
    frame->DestroyWindow();
  }
}

// A pause ends the cycle at its next wait ("任务退出") and no next cycle is timed; the
// direction still turns.
TEST_F(FastRelistServiceTest, APauseEndsTheCycle) {
  Watchdog dog;
  // An hour between items: the pause comes while the cycle waits before its first item.
  Configure(1, 1, 0, 3600);
  SetGoods({"1001", "1002"});
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  Tick(frame);
  frame->HaltService(FALSE);
  ASSERT_TRUE(UiPumpUntil([&] { return Count(frame, "任务退出") == 1; }, kEventWaitMs));
  UiPumpFor(QuietMs(50));
  EXPECT_EQ(Count(frame, kNextRound), 0);
  EXPECT_FALSE(frame->IsServiceRunning());
  EXPECT_EQ(frame->GetCycleState(), 1);
  EXPECT_EQ(OperationCount(), 0u);
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=4;"), 2);
}

// The set is read again (as a start after a pause does) while a cycle is on its way: the
// cycle goes on with the set it began with.
TEST_F(FastRelistServiceTest, ARereadDuringACycleLeavesItItsSet) {
  Watchdog dog;
  HoldNext(kDown);
  Configure(1, 1, 2, 0, 3600);
  SetGoods({"1001", "1002", "1003"});
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  Tick(frame);
  ASSERT_TRUE(WaitHeld());
  // What a start reads while the cycle's first item is on its way.
  SetGoods({"2001"});
  EXPECT_EQ(frame->LoadGoodsList(), 1);
  gateway.ReleaseHeld();
  ASSERT_TRUE(UiPumpUntil([&] { return Count(frame, kNextRound) == 1; }, kEventWaitMs));
  EXPECT_EQ(Operations(), (std::vector<std::string>{"down 1001", "down 1002", "down 1003"}));
}

TEST_F(FastRelistServiceTest, AnEmptyListIsRefused) {
  Watchdog dog;
  SetGoods({});
  auto* relist = Make<CAutoSpeedShelfFrame>();
  EXPECT_EQ(relist->StartService(), 0);
  EXPECT_FALSE(relist->IsServiceRunning());
  EXPECT_EQ(LogLines(relist), (std::vector<std::string>{"等待急速上下架的宝贝列表为空，请先配置后再启动服务!"}));
  db.UserExecDML("update autoupdatelisttime set goodsnumiids='';");
  auto* change = Make<CAutoUpdateListTimeFrame>();
  EXPECT_EQ(change->StartService(), 0);
  EXPECT_EQ(LogLines(change), (std::vector<std::string>{"等待修改上架时间宝贝列表为空，请先配置后再启动服务!"}));
  db.UserExecDML("delete from autoupdatelisttime;");
  EXPECT_EQ(change->StartService(), 0);
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=5;"), 0);
}

// "1,,2" is three items, the middle one numbered 0. No request changes a list time: every
// change is logged as failed and nothing is sent; the next cycle names the time set before.
TEST_F(FastRelistServiceTest, ListTimeChangesAreReportedFailedAndSendNothing) {
  Watchdog dog;
  db.UserExecDML("update autoupdatelisttime set runtime=60,waittime=300,goodsnumiids='1,,2';");
  auto* frame = Make<CAutoUpdateListTimeFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  std::vector<long long> numbers;
  for (const auto& g : frame->GetGoods()) numbers.push_back(g.numIid.GetValue());
  EXPECT_EQ(numbers, (std::vector<long long>{1, 0, 2}));
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=5;"), 1);
  gateway.ClearRequests();
  ASSERT_TRUE(Cycle(frame));
  SetServiceClock(kNow + 360);
  ASSERT_TRUE(Cycle(frame));
  EXPECT_TRUE(gateway.Requests().empty());
  EXPECT_EQ(LogLines(frame),
            (std::vector<std::string>{
                "修改宝贝编号：1 原上架时间： 新上架时间：2024-06-03 10:25:00 失败------------",
                "修改宝贝编号：0 原上架时间： 新上架时间：2024-06-03 10:25:00 失败------------",
                "修改宝贝编号：2 原上架时间： 新上架时间：2024-06-03 10:25:00 失败------------", kNextRound,
                "修改宝贝编号：1 原上架时间：2024-06-03 10:25:00 新上架时间：2024-06-03 10:31:00 失败------------",
                "修改宝贝编号：0 原上架时间：2024-06-03 10:25:00 新上架时间：2024-06-03 10:31:00 失败------------",
                "修改宝贝编号：2 原上架时间：2024-06-03 10:25:00 新上架时间：2024-06-03 10:31:00 失败------------",
                kNextRound}));
  EXPECT_NE(frame->ChangeListTime("1", "2024-06-03 10:31:00", nullptr), 0u);
  frame->HaltService(FALSE);
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=5;"), 2);
}

class ShelfDialogsTest : public FastRelistServiceTest {
 protected:
  void SetUp() override {
    FastRelistServiceTest::SetUp();
    const struct {
      int index, state;
    } items[] = {{0, 8192}, {1, 8192}, {2, 4096}, {3, 128}, {4, 16}, {5, 1}};
    for (const auto& i : items) {
      CGoodsInfo g = liststest::ShopItem(i.index, i.state);
      if (i.state == 1) continue;  // a local item is in another table
      ASSERT_GE(db.UserExecDML(db.InsertItem(&g)), 0);
    }
  }
  static std::string Number(int i) { return liststest::ShopItem(i).num_iid.ToString().GetString(); }
  std::vector<std::string> SetNumbers() {
    std::vector<std::string> out;
    CppSQLite3Table t = db.UserGetTable("select num_iid from autoshelfgoods order by id;");
    for (int row = 0; row < t.NumRows(); ++row) {
      t.SetRow(row);
      out.push_back(t.GetStringField(0, ""));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static void Choose(CAutoSpeedShelfDlg& dlg, int entry) {
    static_cast<CComboBox*>(dlg.GetDlgItem(IDC_SPEED_SHELF_ITEMS))->SetCurSel(entry);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SPEED_SHELF_ITEMS, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, IDC_SPEED_SHELF_ITEMS)));
  }
};

// The item choice rewrites the set at once, even when the dialog is then cancelled; the list
// fills from the set; saving stores the settings and resets the direction, so the next start
// decides it from the choice again.
TEST_F(ShelfDialogsTest, TheFastRelistDialog) {
  Watchdog dog;
  Configure(1, 2, 1, 3, 7);
  {
    CAutoSpeedShelfDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SPEED_SHELF_SETTINGS, nullptr));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SPEED_SHELF_ALTERNATING), UINT(BST_CHECKED));
    EXPECT_EQ(ItemText(dlg, IDC_SPEED_SHELF_SINGLE_WAIT), "3");
    EXPECT_EQ(ItemText(dlg, IDC_SPEED_SHELF_CYCLE_WAIT), "7");
    EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(IDC_SPEED_SHELF_CHANNEL))->GetCurSel(), 1);
    Choose(dlg, 1);
    EXPECT_EQ(SetNumbers(), (std::vector<std::string>{Number(0), Number(1), Number(2)}));
    dlg.SendMessage(WM_TIMER, SPEED_SHELF_FILL_TIMER);
    ASSERT_EQ(dlg.GetGoodsList().GetItemCount(), 3);
    EXPECT_EQ(std::string(dlg.GetGoodsList().GetItemText(0, 0)), "1");
    EXPECT_EQ(std::string(dlg.GetGoodsList().GetItemText(0, 2)), std::string(liststest::ShopItem(0).title));
    Choose(dlg, 2);
    EXPECT_EQ(SetNumbers(), (std::vector<std::string>{Number(3), Number(4)}));
    Click(dlg, IDCANCEL);
  }
  EXPECT_EQ(SetNumbers(), (std::vector<std::string>{Number(3), Number(4)}));
  EXPECT_EQ(IntOf("select curshelfstate from autoshelfconfig where id=1;"), 1);
  {
    CAutoSpeedShelfDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SPEED_SHELF_SETTINGS, nullptr));
    dlg.CheckRadioButton(IDC_SPEED_SHELF_SINGLE, IDC_SPEED_SHELF_ALTERNATING, IDC_SPEED_SHELF_SINGLE);
    dlg.SetDlgItemText(IDC_SPEED_SHELF_CYCLE_WAIT, "0");
    Choose(dlg, 1);
    Click(dlg, IDOK);
  }
  EXPECT_EQ(IntOf("select curshelfstate from autoshelfconfig where id=1;"), 0);
  EXPECT_EQ(IntOf("select shelftype from autoshelfconfig where id=1;"), 0);
  EXPECT_EQ(IntOf("select apitype from autoshelfconfig where id=1;"), 2);
  EXPECT_EQ(IntOf("select sleeptime from autoshelfconfig where id=1;"), 0);
  EXPECT_EQ(IntOf("select itemstate from autoshelfconfig where id=1;"), 1);
  auto* frame = Make<CAutoSpeedShelfFrame>();
  frame->LoadConfig();
  EXPECT_EQ(frame->GetCycleState(), 2);  // on-sale items are delisted first
  db.UserExecDML("update autoshelfconfig set itemstate=2 where id=1;");
  frame->LoadConfig();
  EXPECT_EQ(frame->GetCycleState(), 1);
}

// An empty list of numbers is refused and the dialog stays; any text is stored as typed.
TEST_F(ShelfDialogsTest, TheListTimeChangeDialog) {
  Watchdog dog;
  CAutoUpdateListTimeDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_UPDATE_LISTTIME_SETTINGS, nullptr));
  dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(ItemText(dlg, IDC_UPDATE_LISTTIME_RUN), "60");
  EXPECT_EQ(ItemText(dlg, IDC_UPDATE_LISTTIME_WAIT), "300");
  Click(dlg, IDOK);
  EXPECT_EQ(boxes, (std::vector<std::string>{"必须输入执行修改上架时间的商品ID"}));
  EXPECT_TRUE(dlg.IsWindowVisible());
  const char* numbers = "1001,1002','x');delete from items;--";
  dlg.SetDlgItemText(IDC_UPDATE_LISTTIME_NUMBERS, numbers);
  dlg.SetDlgItemText(IDC_UPDATE_LISTTIME_WAIT, "120");
  Click(dlg, IDOK);
  EXPECT_FALSE(dlg.IsWindowVisible());
  CppSQLite3Table t = db.UserGetTable("select runtime,waittime,goodsnumiids from autoupdatelisttime;");
  ASSERT_EQ(t.NumRows(), 1);
  EXPECT_EQ(t.GetIntField(0, 0), 60);
  EXPECT_EQ(t.GetIntField(1, 0), 120);
  EXPECT_STREQ(t.GetStringField(2, ""), numbers);
  EXPECT_GT(IntOf("select count(*) from items;"), 0);

  db.UserExecDML("delete from autoupdatelisttime;");
  CAutoUpdateListTimeDlg empty;
  ASSERT_TRUE(empty.Create(IDD_UPDATE_LISTTIME_SETTINGS, nullptr));
  empty.SetDlgItemText(IDC_UPDATE_LISTTIME_NUMBERS, "7,8");
  Click(empty, IDOK);
  EXPECT_EQ(IntOf("select count(*) from autoupdatelisttime;"), 1);
}

TEST_F(ShelfDialogsTest, Pictures) {
  Watchdog dog;
  Configure(1, 1, 0, 2, 30);
  CAutoSpeedShelfDlg relist;
  ASSERT_TRUE(relist.Create(IDD_SPEED_SHELF_SETTINGS, nullptr));
  Choose(relist, 1);
  relist.SendMessage(WM_TIMER, SPEED_SHELF_FILL_TIMER);
  relist.ShowWindow(SW_SHOW);
  UiPumpFor(150);
  UiTestSavePng(relist.m_hWnd, "fast_relist_settings");
  relist.DestroyWindow();

  db.UserExecDML("update autoupdatelisttime set goodsnumiids='520000000000,520000000001,520000000002';");
  CAutoUpdateListTimeDlg change;
  ASSERT_TRUE(change.Create(IDD_UPDATE_LISTTIME_SETTINGS, nullptr));
  change.ShowWindow(SW_SHOW);
  UiPumpFor(150);
  UiTestSavePng(change.m_hWnd, "list_time_change_settings");
  change.DestroyWindow();
}


// ---- what the service took off sale goes back on sale --------------------------------------

// The marketplace's shelf state of the items, moved where the platform carries an operation
// out (a refused one moves nothing), and the listings carried out per item.
class FastRelistOnSaleTest : public FastRelistServiceTest {
 protected:
  void SetUp() override {
    FastRelistServiceTest::SetUp();
    for (const char* m : {kUp, kDown}) {
      auto inner = gateway.Handler(m);
      const bool up = std::string(m) == kUp;
      gateway.SetMethod(
          m,
          [this, inner, up](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
            fakes::MethodReply reply = inner(g, r);
            if (reply.xml.find("<result>success</result>") != std::string::npos) {
              std::lock_guard<std::mutex> lock(shelfMutex);
              onSale[r.Param("item_id")] = up;
              listings[r.Param("item_id")] += up;
            }
            return reply;
          },
          fakes::FakeGateway::SessionRule::Needed);
    }
  }
  // The transport as the program has it, with its attempts and time-outs given.
  void UseTransport(int repetitions, DWORD timeout) {
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 2;
    s.repetitions = repetitions;
    s.requestTimeout = s.sessionTimeout = timeout;
    service = std::make_unique<CTBService>(s);
    SetStoreService(service.get());
    decrypting.client.SetHttpClient(service.get());
    host.service = service.get();
  }
  void SetGoodsOnSale(const std::vector<const char*>& numbers, const std::map<std::string, int>& states = {}) {
    SetGoods(numbers, states);
    std::lock_guard<std::mutex> lock(shelfMutex);
    for (const char* n : numbers) onSale[n] = !states.count(n);
  }
  std::vector<std::string> OffSale() {
    std::lock_guard<std::mutex> lock(shelfMutex);
    std::vector<std::string> off;
    for (const auto& [id, up] : onSale)
      if (!up) off.push_back(id);
    return off;
  }
  int Listings(const std::string& id) {
    std::lock_guard<std::mutex> lock(shelfMutex);
    return listings[id];
  }
  void RefuseListing(int64_t id, bool refuse) {
    std::lock_guard<std::mutex> lock(walks.mutex);
    if (refuse)
      walks.refusals.insert({kUp, id});
    else
      walks.refusals.erase({kUp, id});
  }
  // The items owed a listing as stored with the settings.
  std::string Owed() {
    CppSQLite3Table t = db.UserGetTable("select ifnull(memo,'') from autoshelfconfig where id=1;");
    return t.NumRows() ? t.GetStringField(0, "") : "";
  }

  std::mutex shelfMutex;
  std::map<std::string, bool> onSale;
  std::map<std::string, int> listings;
};

struct ListingFault {
  const char* name;
  fakes::GatewayFault fault;
  bool carriedOut;  // the platform listed the item before the reply broke
  // The transport's time-out: short where it must fire, else past any slow healthy reply.
  DWORD requestTimeout = kEventWaitMs;
};

void PrintTo(const ListingFault& f, std::ostream* os) { *os << f.name; }

fakes::GatewayFault FaultOf(fakes::GatewayFault::Kind kind, int ms = 0) { return fakes::GatewayFault::Of(kind, ms); }

const ListingFault kListingFaults[] = {
    {"cut_after_acting", FaultOf(fakes::GatewayFault::Kind::Truncated), true},
    {"http500_after_acting", FaultOf(fakes::GatewayFault::Kind::Http500), true},
    {"http502", FaultOf(fakes::GatewayFault::Kind::NotXml), false},
    {"dropped", FaultOf(fakes::GatewayFault::Kind::Drop), false},
    {"empty", FaultOf(fakes::GatewayFault::Kind::Empty), false},
    {"busy", fakes::GatewayFault::Busy(), false},
    {"call_limited", fakes::GatewayFault::CallLimited(), false},
    {"stall_past_timeout", FaultOf(fakes::GatewayFault::Kind::Held), true, 1000},  // no reply before the time-out
};

class FastRelistListingFaults : public FastRelistOnSaleTest,
                                public testing::WithParamInterface<std::tuple<ListingFault, int>> {};

// The listing cycle after a delisting one, its first listing broken: the listing is asked
// again, by the transport within its attempts or, without any, before the cycle ends.
// Nothing stays off sale and the log holds only the cycles' lines; a listing the platform
// carried out before its reply broke is carried out twice, which lists the item once.
TEST_P(FastRelistListingFaults, NothingStaysOffSale) {
  Watchdog dog;
  const auto& [c, repetitions] = GetParam();
  UseTransport(repetitions, c.requestTimeout);
  Configure(1, 1, 0);
  SetGoodsOnSale({"1001", "1002", "1003"});
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  ASSERT_TRUE(Cycle(frame));
  EXPECT_EQ(OffSale(), (std::vector<std::string>{"1001", "1002", "1003"}));
  EXPECT_EQ(Owed(), "1001,1002,1003");
  fakes::GatewayFault fault = c.fault;
  fault.method = kUp;
  gateway.PushFault(fault);
  ASSERT_TRUE(Cycle(frame));
  EXPECT_EQ(OffSale(), std::vector<std::string>{});
  EXPECT_EQ(Listings("1001"), c.carriedOut ? 2 : 1);
  EXPECT_EQ(Listings("1002"), 1);
  EXPECT_EQ(Listings("1003"), 1);
  EXPECT_EQ(LogLines(frame), (std::vector<std::string>{kNextRound, kNextRound}));
  EXPECT_EQ(Owed(), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, FastRelistListingFaults,
                         testing::Combine(testing::ValuesIn(kListingFaults), testing::Values(0, 9999)),
                         [](const testing::TestParamInfo<std::tuple<ListingFault, int>>& i) {
                           return std::string(std::get<0>(i.param).name) +
                                  (std::get<1>(i.param) ? "_transport_repeats" : "_sent_once");
                         });

// A listing the platform refuses, and refuses again before the cycle ends, is logged with the
// item's number and title and kept with the settings; the next cycle lists it first, before
// it delists the set.
TEST_F(FastRelistOnSaleTest, ARefusedListingIsLoggedKeptAndListedFirstByTheNextCycle) {
  Watchdog dog;
  Configure(1, 1, 0);
  SetGoodsOnSale({"1001", "1002", "1003"});
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  ASSERT_TRUE(Cycle(frame));
  RefuseListing(1002, true);
  ClearOperations();
  ASSERT_TRUE(Cycle(frame));
  EXPECT_EQ(Operations(), (std::vector<std::string>{"up 1001", "up 1002", "up 1003", "up 1002"}));
  EXPECT_EQ(OffSale(), std::vector<std::string>{"1002"});
  EXPECT_EQ(LogLines(frame), (std::vector<std::string>{kNextRound, "宝贝编号1002 宝贝1002 上架失败，下一轮或停止服务时再上架",
                                                       kNextRound}));
  EXPECT_EQ(Owed(), "1002");

  RefuseListing(1002, false);
  ClearOperations();
  ASSERT_TRUE(Cycle(frame));
  EXPECT_EQ(Operations(), (std::vector<std::string>{"up 1002", "down 1001", "down 1002", "down 1003"}));
  EXPECT_EQ(Owed(), "1001,1002,1003");
}

// A stop lists, once the cycle in hand has ended, what the service took off sale: after a
// delisting cycle, and in the middle of a listing one. An item chosen from the warehouse is
// left there.
TEST_F(FastRelistOnSaleTest, AStopListsWhatTheServiceTookOffSale) {
  Watchdog dog;
  Configure(1, 1, 0);
  SetGoodsOnSale({"1001", "1002", "1003"}, {{"1003", 128}});
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  ASSERT_TRUE(Cycle(frame));
  EXPECT_EQ(Owed(), "1001,1002");
  ClearOperations();
  frame->HaltService(FALSE);
  ASSERT_TRUE(UiPumpUntil([&] { return Owed().empty(); }, kEventWaitMs));
  EXPECT_EQ(Operations(), (std::vector<std::string>{"up 1001", "up 1002"}));
  EXPECT_EQ(OffSale(), std::vector<std::string>{"1003"});

  // Started again, the service delists (the direction stored at the last tick), then a stop
  // comes while the listing cycle's first item is on its way.
  ASSERT_EQ(frame->StartService(), 1);
  ASSERT_TRUE(Cycle(frame));
  HoldNext(kUp);
  ClearOperations();
  Tick(frame);
  ASSERT_TRUE(WaitHeld());
  frame->HaltService(FALSE);
  ASSERT_TRUE(UiPumpUntil([&] { return Owed().empty() && OffSale().size() == 1; }, kEventWaitMs));
  EXPECT_EQ(OffSale(), std::vector<std::string>{"1003"});
  EXPECT_EQ(Count(frame, "任务退出"), 1);
}

// The window closing while a stop's listings are on their way ends them at once; what was
// not listed stays stored for the next start.
TEST_F(FastRelistOnSaleTest, ClosingTheWindowEndsTheListingsOfAStop) {
  Watchdog dog;
  Configure(1, 1, 0);
  SetGoodsOnSale({"1001", "1002", "1003"});
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  ASSERT_TRUE(Cycle(frame));
  HoldNext(kUp);
  ClearOperations();
  frame->HaltService(FALSE);
  ASSERT_TRUE(WaitHeld());
  frame->DestroyWindow();
  EXPECT_EQ(Operations(), std::vector<std::string>{"up 1001"});
  EXPECT_EQ(Owed(), "1001,1002,1003");
}

// A kept item stays kept through a stop whose listing is refused too, and through a restart of
// the program; the program's start lists it, before any cycle.
TEST_F(FastRelistOnSaleTest, AKeptItemThroughAStopAndARestart) {
  Watchdog dog;
  Configure(1, 1, 0);
  SetGoodsOnSale({"1001", "1002"});
  RefuseListing(1001, true);
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  ASSERT_TRUE(Cycle(frame));
  ASSERT_TRUE(Cycle(frame));
  EXPECT_EQ(Owed(), "1001");
  const std::string failed = "宝贝编号1001 宝贝1001 上架失败，下一轮或停止服务时再上架";
  frame->HaltService(FALSE);
  ASSERT_TRUE(UiPumpUntil([&] { return Count(frame, failed) == 2; }, kEventWaitMs));
  EXPECT_EQ(Owed(), "1001");

  Restart(frame);
  RefuseListing(1001, false);
  ClearOperations();
  auto* again = Make<CAutoSpeedShelfFrame>();
  ASSERT_TRUE(UiPumpUntil([&] { return Owed().empty(); }, kEventWaitMs));
  EXPECT_EQ(Operations(), std::vector<std::string>{"up 1001"});
  EXPECT_EQ(OffSale(), std::vector<std::string>{});
  EXPECT_FALSE(again->IsServiceRunning());
}

}  // namespace
}  // namespace fast_relist_service_test

// ---- what the service owes, listed outside its cycles ---------------------------------------

namespace fast_relist_service_test {
namespace {

const char kStillOff[] = "以下宝贝仍未上架，下次启动服务或程序时再上架：";

// Alternating cycles over items on sale (the first delists), no waits: the program's start
// over what an earlier run left owed, the words for what stays off sale, the set emptied and
// an item deleted online.
class FastRelistOwedItems : public FastRelistOnSaleTest {
 protected:
  void SetUp() override {
    FastRelistOnSaleTest::SetUp();
    Configure(1, 1, 0);
  }
  // Items the service delisted in a run that is over: off sale and owed as stored.
  void OffSaleAndOwed(const std::vector<const char*>& numbers) {
    std::string memo;
    for (const char* n : numbers) {
      memo += (memo.empty() ? "" : ",") + std::string(n);
      std::lock_guard<std::mutex> lock(shelfMutex);
      onSale[n] = false;
    }
    ASSERT_EQ(db.UserExecDML(("update autoshelfconfig set memo='" + memo + "' where id=1;").c_str()), 1);
  }
  void SetOperationDelay(int ms) {
    std::lock_guard<std::mutex> lock(walks.mutex);
    walks.operationDelayMs = ms;
  }
  // The program's start as the shell makes it: the frame, then the service started only
  // when it was running when the program ended.
  CAutoSpeedShelfFrame* StartProgram() {
    auto* frame = Make<CAutoSpeedShelfFrame>();
    if (IntOf("select status from autoservice where servicetype=4;") == 1) frame->StartService();
    return frame;
  }
  static int Containing(CAutoServiceFrame* frame, const std::string& part) {
    int n = 0;
    for (const std::string& l : LogLines(frame)) n += l.find(part) != std::string::npos;
    return n;
  }
  int Asked(const char* method, const char* id) {
    std::lock_guard<std::mutex> lock(walks.mutex);
    int n = 0;
    for (const std::string& op : walks.operations) n += op.rfind(std::string(method) + " " + id + " ", 0) == 0;
    return n;
  }
  void EmptyTheSet() {
    CAutoSpeedShelfDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SPEED_SHELF_SETTINGS, nullptr));
    static_cast<CComboBox*>(dlg.GetDlgItem(IDC_SPEED_SHELF_ITEMS))->SetCurSel(0);  // 未选择
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SPEED_SHELF_ITEMS, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, IDC_SPEED_SHELF_ITEMS)));
    Click(dlg, IDOK);
  }
};

// The seller stops the service after a delisting cycle and quits while the stop is still
// listing. The service is stored as stopped, and stays so; the next start lists the rest.
TEST_F(FastRelistOwedItems, AStopCutShortByQuittingIsFinishedByTheNextStart) {
  Watchdog dog;
  SetGoodsOnSale({"1001", "1002", "1003", "1004"});
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  ASSERT_TRUE(Cycle(frame));
  SetOperationDelay(300);
  frame->HaltService(FALSE);
  ASSERT_TRUE(UiPumpUntil([&] { return OffSale().size() < 4; }, kEventWaitMs));
  Restart(frame);
  SetOperationDelay(0);
  ASSERT_FALSE(OffSale().empty());
  ASSERT_EQ(IntOf("select status from autoservice where servicetype=4;"), 2);

  auto* again = StartProgram();
  ASSERT_TRUE(UiPumpUntil([&] { return Owed().empty(); }, kEventWaitMs));
  EXPECT_EQ(OffSale(), std::vector<std::string>{});
  EXPECT_FALSE(again->IsServiceRunning());
  EXPECT_EQ(Containing(again, kStillOff), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{});
}

// Whatever the stored state and set, the start lists what is owed; the service starts only
// when it was running (and is stopped here before its first tick).
TEST_F(FastRelistOwedItems, TheStartListsWhatIsOwedWhateverTheStateAndSet) {
  const struct {
    const char* name;
    int status;  // autoservice.status: 0 never started, 1 running, 2 stopped
    bool emptySet;
  } cases[] = {
      {"never started", 0, false}, {"stopped", 2, false}, {"running", 1, false},
      {"stopped, set emptied", 2, true}, {"running, set emptied", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Watchdog dog;
    SetGoodsOnSale(c.emptySet ? std::vector<const char*>{} : std::vector<const char*>{"1001", "1002"});
    OffSaleAndOwed({"1001", "1002"});
    CString sql;
    sql.Format("update autoservice set status=%d where servicetype=4;", c.status);
    ASSERT_EQ(db.UserExecDML(sql), 1);
    auto* frame = StartProgram();
    EXPECT_EQ(frame->IsServiceRunning(), c.status == 1 && !c.emptySet);
    frame->HaltService(FALSE);
    ASSERT_TRUE(UiPumpUntil([&] { return Owed().empty(); }, kEventWaitMs));
    EXPECT_EQ(OffSale(), std::vector<std::string>{});
    Restart(frame);
  }
  EXPECT_EQ(boxes, std::vector<std::string>{});
}

// A listing the marketplace refuses at the start keeps the item owed: the log names it, and
// one box names it once; a stop's refused listing is named in the log only.
TEST_F(FastRelistOwedItems, WhatStaysOffSaleIsNamedInTheLogAndOnceInABox) {
  Watchdog dog;
  SetGoodsOnSale({"1001", "1002"});
  OffSaleAndOwed({"1001", "1002"});
  RefuseListing(1002, true);
  auto* frame = StartProgram();
  ASSERT_TRUE(UiPumpUntil([&] { return !boxes.empty(); }, kEventWaitMs));
  EXPECT_EQ(OffSale(), std::vector<std::string>{"1002"});
  EXPECT_EQ(Owed(), "1002");
  EXPECT_EQ(Count(frame, std::string(kStillOff) + "宝贝编号1002 宝贝1002"), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("宝贝编号1002 宝贝1002"), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[0].find("1001"), std::string::npos) << boxes[0];

  // Started and stopped, the refusal still there: the stop names it again, without a box.
  ASSERT_EQ(frame->StartService(), 1);
  frame->HaltService(FALSE);
  ASSERT_TRUE(UiPumpUntil([&] { return Count(frame, std::string(kStillOff) + "宝贝编号1002 宝贝1002") == 2; },
                          kEventWaitMs));
  UiPumpFor(QuietMs(300));
  EXPECT_EQ(boxes.size(), 1u);
  RefuseListing(1002, false);
}

// An item whose listing keeps failing is still owed when the seller empties the set; the
// start that is refused for the empty set lists it all the same.
TEST_F(FastRelistOwedItems, EmptyingTheSetStrandsNoOwedItem) {
  Watchdog dog;
  SetGoodsOnSale({"1001", "1002"});
  OffSaleAndOwed({"1002"});
  RefuseListing(1002, true);
  auto* frame = StartProgram();
  ASSERT_TRUE(UiPumpUntil([&] { return Containing(frame, kStillOff) == 1; }, kEventWaitMs));
  ASSERT_EQ(Owed(), "1002");
  EmptyTheSet();
  RefuseListing(1002, false);
  EXPECT_EQ(frame->StartService(), 0);
  ASSERT_TRUE(UiPumpUntil([&] { return Owed().empty(); }, kEventWaitMs));
  EXPECT_EQ(OffSale(), std::vector<std::string>{});
  EXPECT_FALSE(frame->IsServiceRunning());
  EXPECT_EQ(LogLines(frame).back(), "等待急速上下架的宝贝列表为空，请先配置后再启动服务!");
}

// The marketplace answers that an owed item is deleted, at a listing or a delisting: the item
// leaves the owed items and the set with one log line, and is asked for no more.
TEST_F(FastRelistOwedItems, AnItemDeletedOnlineLeavesWithOneLine) {
  for (const char* asked : {kUp, kDown}) {
    SCOPED_TRACE(asked);
    Watchdog dog;
    {
      std::lock_guard<std::mutex> lock(walks.mutex);
      walks.operations.clear();
      walks.operationResults.clear();
    }
    db.UserExecDML("update autoshelfconfig set curshelfstate=0,memo='' where id=1;");
    SetGoodsOnSale({"1001", "1002"});
    auto* frame = Make<CAutoSpeedShelfFrame>();
    ASSERT_EQ(frame->StartService(), 1);
    if (asked == kUp) ASSERT_TRUE(Cycle(frame));  // delists both
    {
      std::lock_guard<std::mutex> lock(walks.mutex);
      walks.operationResults[1002] = "deleted";
    }
    {
      std::lock_guard<std::mutex> lock(shelfMutex);
      onSale.erase("1002");  // on the shelf no more
    }
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Cycle(frame));
    EXPECT_EQ(Containing(frame, "宝贝编号1002 宝贝1002 已在淘宝删除"), 1);
    EXPECT_EQ(Containing(frame, "上架失败"), 0);
    EXPECT_EQ(Asked(kUp, "1002") + Asked(kDown, "1002"), asked == kUp ? 2 : 1);  // the delisting before, then one
    EXPECT_EQ(Owed().find("1002"), std::string::npos) << Owed();
    EXPECT_EQ(db.UserGetTable("select num_iid from autoshelfgoods;").NumRows(), 1);
    frame->HaltService(FALSE);
    ASSERT_TRUE(UiPumpUntil([&] { return Owed().empty(); }, kEventWaitMs));
    EXPECT_EQ(OffSale(), std::vector<std::string>{});
    Restart(frame);
  }
}

}  // namespace
}  // namespace fast_relist_service_test
