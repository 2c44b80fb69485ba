// The fast relist's owed listings outside its cycles: the program's start lists them whatever
// the service's stored state or set (a stop cut short by quitting, a set emptied), names in
// the log and in one box what stays off sale, and an item the marketplace says is deleted
// leaves the owed items and the set with one log line.
#include "autoservices/tests/MarketServicesFixture.h"

#include "autoservices/AutoSpeedShelfDlg.h"
#include "autoservices/AutoSpeedShelfFrame.h"
#include "foundation/TextList.h"

#include <map>

namespace fast_relist_owed_items_test {

using namespace autoservices_market;

namespace {

const char kUp[] = "alibaba.item.operate.upshelf";
const char kDown[] = "alibaba.item.operate.downshelf";
const char kNextRound[] = "任务执行完成，即将开始下一轮";
const char kStillOff[] = "以下宝贝仍未上架，下次启动服务或程序时再上架：";

// Alternating cycles over items on sale (the first delists), no waits; the marketplace's
// shelf state of each item, moved where the platform carries an operation out.
class FastRelistOwedItems : public MarketServicesTest {
 protected:
  void SetUp() override {
    MarketServicesTest::SetUp();
    SetServiceClock(At(2024, 6, 3, 10, 20));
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
            }
            return reply;
          },
          fakes::FakeGateway::SessionRule::Needed);
    }
    ASSERT_EQ(db.UserExecDML("update autoshelfconfig set shelftype=1,itemstate=1,curshelfstate=0,"
                             "sleeptimeofsingle=0,sleeptime=0 where id=1;"),
              1);
  }
  void SetGoodsOnSale(const std::vector<const char*>& numbers) {
    db.UserExecDML("delete from autoshelfgoods;");
    for (const char* n : numbers) {
      CString sql;
      sql.Format("insert into autoshelfgoods(num_iid,num,item_state,title) values('%s',5,8192,'%s');", n,
                 Base64EncodeString(CString("宝贝") + n).GetString());
      ASSERT_EQ(db.UserExecDML(sql), 1);
      std::lock_guard<std::mutex> lock(shelfMutex);
      onSale[n] = true;
    }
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
  void Refuse(int64_t id, bool refuse) {
    std::lock_guard<std::mutex> lock(walks.mutex);
    if (refuse)
      walks.refusals.insert({kUp, id});
    else
      walks.refusals.erase({kUp, id});
  }
  // The program's start as the shell makes it: the frame, then the service started only
  // when it was running when the program ended.
  CAutoSpeedShelfFrame* StartProgram() {
    auto* frame = Make<CAutoSpeedShelfFrame>();
    if (IntOf("select status from autoservice where servicetype=4;") == 1) frame->StartService();
    return frame;
  }
  static int Count(CAutoServiceFrame* frame, const std::string& line) {
    int n = 0;
    for (const std::string& l : LogLines(frame)) n += l == line;
    return n;
  }
  static int Containing(CAutoServiceFrame* frame, const std::string& part) {
    int n = 0;
    for (const std::string& l : LogLines(frame)) n += l.find(part) != std::string::npos;
    return n;
  }
  static bool Cycle(CAutoServiceFrame* frame) {
    const int before = Count(frame, kNextRound);
    Tick(frame);
    return UiPumpUntil([&] { return Count(frame, kNextRound) > before; }, kEventWaitMs);
  }
  std::vector<std::string> OffSale() {
    std::lock_guard<std::mutex> lock(shelfMutex);
    std::vector<std::string> off;
    for (const auto& [id, up] : onSale)
      if (!up) off.push_back(id);
    return off;
  }
  std::string Owed() {
    CppSQLite3Table t = db.UserGetTable("select ifnull(memo,'') from autoshelfconfig where id=1;");
    return t.NumRows() ? t.GetStringField(0, "") : "";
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

  std::mutex shelfMutex;
  std::map<std::string, bool> onSale;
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
  Refuse(1002, true);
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
  Refuse(1002, false);
}

// An item whose listing keeps failing is still owed when the seller empties the set; the
// start that is refused for the empty set lists it all the same.
TEST_F(FastRelistOwedItems, EmptyingTheSetStrandsNoOwedItem) {
  Watchdog dog;
  SetGoodsOnSale({"1001", "1002"});
  Refuse(1002, true);
  auto* frame = Make<CAutoSpeedShelfFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  ASSERT_TRUE(Cycle(frame));
  ASSERT_TRUE(Cycle(frame));
  frame->HaltService(FALSE);
  ASSERT_TRUE(UiPumpUntil([&] { return Containing(frame, kStillOff) == 1; }, kEventWaitMs));
  ASSERT_EQ(Owed(), "1002");
  EmptyTheSet();
  Refuse(1002, false);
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
}  // namespace fast_relist_owed_items_test
