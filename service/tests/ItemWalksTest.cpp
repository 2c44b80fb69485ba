// The item-list walks against the fake marketplace: windows and pages, totals, busy pages,
// the state table, the comparing walk's decisions and the walks of the other commands.
#include "service/tests/ItemDownloadFixture.h"

#include "tests/fakes/FakeDemo.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace item_walks_test {

namespace {

const char kNewest[] = "2026-03-01 12:00:00";

class ItemWalks : public ItemDownloadTest {
 protected:
  // Runs a walk to the end of its task row.
  template <class Start>
  void Walk(Start start) {
    CTBService& s = WalkService();
    CNotifyContext* c = task.MakeContext();
    start(s, c);
    ASSERT_TRUE(task.WaitEnded());
  }
  static fakes::GatewayFault Busy(const char* method) {
    fakes::GatewayFault f = fakes::GatewayFault::CallLimited();
    f.method = method;
    return f;
  }
};

// 450 items with distinct times and pages of 200: the window moves to the 200th and then
// the 399th item's time; those two come again on the next window but are fetched and
// counted once, the total reported once, all stored.
TEST_F(ItemWalks, DistinctTimesMoveTheWindowAndEachItemIsStored) {
  walks.Add(450, 700000000001LL, kNewest, false);
  Walk([](CTBService& s, CNotifyContext* c) { s.GetItemsList(8192, 1, nullptr, c, 1); });
  std::vector<std::string> ends = ParamsOf("taobao.items.onsale.get", "end_modified");
  ASSERT_EQ(3u, ends.size());
  EXPECT_EQ("", ends[0]);
  EXPECT_EQ(fakes::TimeBefore(kNewest, 199), ends[1]);
  EXPECT_EQ(fakes::TimeBefore(kNewest, 398), ends[2]);
  EXPECT_EQ((std::vector<std::string>{"1", "1", "1"}), ParamsOf("taobao.items.onsale.get", "page_no"));
  EXPECT_EQ((std::vector<std::string>{"200", "200", "200"}), ParamsOf("taobao.items.onsale.get", "page_size"));
  EXPECT_EQ(1, task.Count("notify 12931 450"));
  EXPECT_EQ(0, task.Count("notify 12931 251") + task.Count("notify 12931 52"));
  std::map<std::string, int> asks = DetailAsks();
  EXPECT_EQ(450u, asks.size());
  int twice = 0;
  for (const auto& [id, n] : asks) twice += n == 2;
  EXPECT_EQ(0, twice);
  EXPECT_EQ(1, asks["700000000200"]);
  EXPECT_EQ(1, asks["700000000399"]);
  EXPECT_EQ(450, UserCount("select count(*) from items where item_state=8192;"));
  EXPECT_EQ(450, task.Count("notify 12932 0"));
  EXPECT_EQ(0, task.Count("notify 12932 1"));
}

// 210 items of one time and 40 older: the window moves to that time, its page 1 ends with
// it again, so page 2 of the same window follows.
TEST_F(ItemWalks, AFullPageOfTheWindowsEndTimeReadsTheNextPage) {
  walks.Add(210, 700000001001LL, kNewest, true);
  walks.Add(40, 700000002001LL, fakes::TimeBefore(kNewest, 10), false);
  Walk([](CTBService& s, CNotifyContext* c) { s.GetItemsList(8192, 1, nullptr, c, 1); });
  std::vector<std::string> pages = ParamsOf("taobao.items.onsale.get", "page_no");
  std::vector<std::string> ends = ParamsOf("taobao.items.onsale.get", "end_modified");
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ("1", pages[0]);
  EXPECT_EQ("", ends[0]);
  EXPECT_EQ("1", pages[1]);
  EXPECT_EQ(kNewest, ends[1]);
  EXPECT_EQ("2", pages[2]);
  EXPECT_EQ(kNewest, ends[2]);
  EXPECT_EQ(250, UserCount("select count(*) from items;"));
}

// More than a page of items of one time and nothing older: every item is stored and the
// walk ends (the empty page 2 of the window no longer restarts it).
TEST_F(ItemWalks, OneTimeOnlyEndsAfterTheWindowsLastPage) {
  walks.Add(450, 700000003001LL, kNewest, true);
  Walk([](CTBService& s, CNotifyContext* c) { s.GetItemsList(8192, 1, nullptr, c, 1); });
  EXPECT_EQ(450, UserCount("select count(*) from items;"));
  EXPECT_EQ(1, task.Count("owner 12934 4"));
  EXPECT_LE(ParamsOf("taobao.items.onsale.get", "page_no").size(), 6u);
}

// A busy first page is asked again: the detail walk without reporting the total, the
// comparing walk with it.
TEST_F(ItemWalks, ABusyFirstPageIsAskedAgain) {
  walks.Add(3, 700000004001LL, kNewest, false);
  gateway.PushFault(Busy("taobao.items.onsale.get"));
  Walk([](CTBService& s, CNotifyContext* c) { s.GetItemsList(8192, 1, nullptr, c, 1); });
  EXPECT_EQ(2u, ParamsOf("taobao.items.onsale.get", "page_no").size());
  EXPECT_EQ(0, task.Count("notify 12931 3"));
  EXPECT_EQ(3, UserCount("select count(*) from items;"));

  TaskWindows second;
  gateway.PushFault(Busy("taobao.items.onsale.get"));
  CNotifyContext* c = second.MakeContext();
  service->RefreshItemStates(8192, 0x23, 1, nullptr, c, 1);
  ASSERT_TRUE(second.WaitEnded());
  EXPECT_EQ(1, second.Count("notify 12931 3"));
}

// A page answered busy is asked again five times at most, with pauses, then its walk ends
// with the reply's text on the task row; a page busy twice comes on the third ask.
TEST_F(ItemWalks, BusyPagesAreAskedAgainFiveTimesAtMost) {
  using Start = std::function<void(CTBService&, CNotifyContext*)>;
  const Start detail = [](CTBService& s, CNotifyContext* c) { s.GetItemsList(256, 1, nullptr, c, 1); };
  const Start comparing = [](CTBService& s, CNotifyContext* c) { s.RefreshItemStates(256, 0x23, 1, nullptr, c, 1); };
  const Start listOnly = [](CTBService& s, CNotifyContext* c) { s.DownloadItemListOnly(256, 1, nullptr, c, 1); };
  struct Case {
    const char* walk;
    Start start;
    int busy;  // busy replies before the page
    size_t asks;
    int errorRows;
    int stored;
  } const cases[] = {
      {"detail", detail, fakes::FakeGateway::kForever, 6, 1, 0},
      {"detail", detail, 2, 3, 0, 3},
      {"comparing", comparing, fakes::FakeGateway::kForever, 6, 1, 0},
      {"list only", listOnly, fakes::FakeGateway::kForever, 6, 1, 0},
      {"list only", listOnly, 2, 3, 0, 3},
  };
  walks.Add(3, 700000004101LL, kNewest, false, "instock", "regular_shelved");
  CTBService& s = WalkService();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.walk) + " " + std::to_string(k.busy));
    db.UserExecDML("delete from items;");
    gateway.ClearRequests();
    gateway.ClearFaults();
    fakes::GatewayFault busy = fakes::GatewayFault::Busy();
    busy.method = "taobao.items.inventory.get";
    gateway.PushFault(busy, k.busy);
    TaskWindows row;
    k.start(s, row.MakeContext());
    ASSERT_TRUE(row.WaitEnded());
    EXPECT_EQ(k.asks, ParamsOf("taobao.items.inventory.get", "page_no").size());
    EXPECT_EQ(k.errorRows, row.Count("notify 12936 (15)Remote service error(isp.top-remote-connection-timeout)系统超时"));
    EXPECT_EQ(k.stored, UserCount("select count(*) from items;"));
  }
  gateway.ClearFaults();
}

// A warehouse window that stays busy after its first page: what that page brought stays,
// and the walk of the items on sale, started on the same row, goes on to its end.
TEST_F(ItemWalks, AWalkThatStaysBusyKeepsWhatItStoredAndTheOthersGoOn) {
  walks.Add(250, 700000004201LL, kNewest, false, "instock", "regular_shelved");
  walks.Add(3, 700000004501LL, kNewest, false);
  std::atomic<int> pages{0};
  gateway.SetMethod("taobao.items.inventory.get", [&](fakes::FakeGateway&, const fakes::GatewayRequest& r) {
    if (++pages == 1) return fakes::MethodReply{walks.ListXml(r)};
    fakes::GatewayFault b = fakes::GatewayFault::Busy();
    return fakes::MethodReply{fakes::FakeGateway::ErrorXml(b.code, b.msg, b.subCode, b.subMsg)};
  }, fakes::FakeGateway::SessionRule::Needed);
  Walk([](CTBService& s, CNotifyContext* c) {
    AddRefContext(c);
    s.GetItemsList(256, 1, nullptr, c, 1);
    s.GetItemsList(8192, 1, nullptr, c, 1);
    NotifyAndReleaseContext(c, WM_TASK_FINISHED);
  });
  EXPECT_EQ(7, pages.load());
  EXPECT_EQ(1, task.Count("notify 12936 (15)Remote service error(isp.top-remote-connection-timeout)系统超时"));
  EXPECT_EQ(200, UserCount("select count(*) from items where item_state=256;"));
  EXPECT_EQ(3, UserCount("select count(*) from items where item_state=8192;"));
}

// The demo shop in the platform's shape: every item, SKU and picture is stored, each item's
// SKU text one XML document of its own SKUs.
TEST_F(ItemWalks, TheDemoShopDownloadsWhole) {
  fakes::FakeDemo demo(gateway);
  gateway.SetSession("6100session");  // the fixture's seller keeps his session
  demo.Started();
  CItemsDownloadFilter f;
  f.picture_mode = 0;
  CTBService& s = WalkService();
  for (int state : {8192, 512}) {
    TaskWindows row;
    s.GetItemsList(state, 1, &f, row.MakeContext(), 1);
    ASSERT_TRUE(row.WaitEnded());
  }
  const std::vector<fakes::FakeItem>& items = demo.Seed().items;
  EXPECT_EQ(int(items.size()), UserCount("select count(*) from items;"));
  EXPECT_EQ(int(items.size()), UserCount("select count(*) from itemimg where id='0' and position=0;"));
  int withSkus = 0;
  for (const fakes::FakeItem& it : items) {
    std::string number = std::to_string(it.numIid);
    CString text = db.GetItemSku(number.c_str());
    if (text.IsEmpty()) {
      EXPECT_EQ(it.outerId, ItemValue(it.numIid, "outer_id"));
      continue;
    }
    ++withSkus;
    CXMLElement skus(XML2Tree(text.GetString(), text.GetLength(), 0));
    skus.SetDestroyFlag(1);
    ASSERT_TRUE(skus.IsValid()) << number << " " << text.GetString();
    EXPECT_STREQ("skus", skus.GetName());
    EXPECT_EQ(6, skus.GetChildCount());
    EXPECT_EQ(nullptr, skus.GetNextSib());
    EXPECT_EQ(0u, ItemValue(it.numIid, "sku_outer_ids").find(it.outerId + "-1,"));
    EXPECT_EQ("", ItemValue(it.numIid, "outer_id"));
  }
  EXPECT_EQ(18, withSkus);
}

// A continuation reply without a total while the walk holds one: its items are processed
// and the walk ends after it.
TEST_F(ItemWalks, AContinuationWithoutTotalEndsTheWalk) {
  walks.Add(250, 700000005001LL, kNewest, false);
  int calls = 0;
  gateway.SetMethod("taobao.items.onsale.get", [&](fakes::FakeGateway&, const fakes::GatewayRequest& r) {
    std::string xml = walks.ListXml(r);
    if (++calls == 2) {
      size_t a = xml.find("<total_results>"), b = xml.find("</total_results>");
      xml.erase(a, b + 16 - a);
    }
    return fakes::MethodReply{xml};
  }, fakes::FakeGateway::SessionRule::Needed);
  Walk([](CTBService& s, CNotifyContext* c) { s.GetItemsList(8192, 1, nullptr, c, 1); });
  EXPECT_EQ(2, calls);
  EXPECT_EQ(250, UserCount("select count(*) from items;"));
}

// The state table: method and banner by item_state; a local state is refused at once.
TEST_F(ItemWalks, StatesChooseMethodAndBanner) {
  struct Case {
    int state;
    const char* method;
    const char* banner;
  } const cases[] = {
      {8192, "taobao.items.onsale.get", ""},   {4096, "taobao.items.onsale.get", ""},
      {32, "taobao.items.inventory.get", "unsold"},          {64, "taobao.items.inventory.get", "partly_sold"},
      {128, "taobao.items.inventory.get", "off_shelf"},      {256, "taobao.items.inventory.get", "regular_shelved"},
      {512, "taobao.items.inventory.get", "never_on_shelf"}, {1024, "taobao.items.inventory.get", "sold_out"},
      {2048, "taobao.items.inventory.get", "violation_off_shelf"}, {4080, "taobao.items.inventory.get", ""},
  };
  CTBService& s = WalkService();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.state);
    gateway.ClearRequests();
    TaskWindows row;
    s.GetItemsList(k.state, 1, nullptr, row.MakeContext(), 1);
    ASSERT_TRUE(row.WaitEnded());
    auto sent = gateway.Requests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(k.method, sent[0].Param("method"));
    EXPECT_EQ(k.banner, sent[0].Param("banner"));
    EXPECT_EQ(0u, sent[0].params.count("banner") && !*k.banner ? 1u : 0u);
    EXPECT_EQ("modified:desc", sent[0].Param("order_by"));
  }
  gateway.ClearRequests();
  TaskWindows row;
  EXPECT_EQ(int32_t(0x80000000), s.GetItemsList(15, 1, nullptr, row.MakeContext(), 1));
  EXPECT_EQ((std::vector<std::string>{"12934 4"}), row.Of("owner"));
  EXPECT_TRUE(gateway.Requests().empty());
  EXPECT_EQ(32, FreeSlots(s));
}

// The filter's keys go with every request; the window only once set.
TEST_F(ItemWalks, TheFilterTravelsWithEveryPage) {
  walks.Add(3, 700000006001LL, kNewest, false);
  CItemsDownloadFilter f;
  f.q = "x";
  f.cid = "50010850";
  f.seller_cids = "7";
  f.start_modified = "2026-01-01 00:00:00";
  f.end_modified = "2026-12-01 00:00:00";
  Walk([&](CTBService& s, CNotifyContext* c) { s.GetItemsList(8192, 1, &f, c, 1); });
  auto r = LastOf("taobao.items.onsale.get");
  EXPECT_EQ("x", r.Param("q"));
  EXPECT_EQ("50010850", r.Param("cid"));
  EXPECT_EQ("7", r.Param("seller_cids"));
  EXPECT_EQ(0u, r.params.count("start_modified"));
  EXPECT_EQ("num_iid,iid,modified", r.Param("fields"));
}

// ---- the comparing walk --------------------------------------------------------------------

// The dialog's defaults (options 1, 2 and 0x20; mark_synced 0) over stored items.
TEST_F(ItemWalks, ComparingWalkDecidesByTheStoredRow) {
  const char* t = "2026-02-01 10:00:00";
  walks.Add(1, 710000000001LL, fakes::TimeBefore(t, -61), false);  // moved 61 s: fetched
  walks.Add(1, 710000000002LL, fakes::TimeBefore(t, -60), false);  // moved 60 s: unchanged
  walks.Add(1, 710000000003LL, t, false);                          // approve_status only
  walks.Add(1, 710000000004LL, t, false);                          // new
  walks.Add(1, 710000000005LL, fakes::TimeBefore(t, -3600), false);  // local edit: counted
  {
    std::lock_guard<std::mutex> lock(walks.mutex);
    for (auto& it : walks.items) it.listTime = "2026-01-01 10:00:00", it.delistTime = "2026-01-08 10:00:00";
  }
  StoreItem(710000000001LL, t);
  StoreItem(710000000002LL, t);
  StoreItem(710000000003LL, t, 256, 1, "instock");
  StoreItem(710000000005LL, t, 8192, 8);
  CItemsDownloadFilter f;
  f.mark_synced = 0;
  f.picture_mode = 0;
  Walk([&](CTBService& s, CNotifyContext* c) { s.RefreshItemStates(8192, 0x20 | 0x2 | 0x1, 1, &f, c, 1); });
  std::map<std::string, int> asks = DetailAsks();
  EXPECT_EQ(1, asks["710000000001"]);
  EXPECT_EQ(0, asks.count("710000000002"));
  EXPECT_EQ(0, asks.count("710000000003"));
  EXPECT_EQ(1, asks["710000000004"]);
  EXPECT_EQ(1, asks["710000000005"]);  // 0x20: local edits are judged like the others
  EXPECT_EQ("1", ItemValue(710000000002LL, "edit_state"));  // no write with mark_synced 0
  EXPECT_EQ("2", ItemValue(710000000003LL, "edit_state"));
  EXPECT_EQ("onsale", ItemValue(710000000003LL, "approve_status"));
  EXPECT_EQ("8192", ItemValue(710000000003LL, "item_state"));
  EXPECT_EQ("3", ItemValue(710000000004LL, "edit_state"));
}

// A shop downloaded whole by the comparing walk: an item that a new window repeats before its
// first store is done is not fetched again; it stays 淘宝(新增), as every other item does, and
// a second download with nothing changed changes no item.
TEST_F(ItemWalks, RepeatedItemsOfANewShopStayNewAndNothingChangedChangesNothing) {
  walks.Add(450, 730000000001LL, kNewest, false);
  // The first detail reply naming the window's last item comes only once the next window's
  // page is judged (the page after it asked for), so that page meets the item not yet stored.
  std::atomic<bool> heldOnce{false};
  gateway.SetMethod("taobao.items.seller.list.get", [&](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
    if (r.Param("num_iids").find("730000000200") != std::string::npos && !heldOnce.exchange(true)) {
      auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
      while (g.CountMethod("taobao.items.onsale.get") < 3 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return fakes::MethodReply{walks.SellerListXml(r)};
  }, fakes::FakeGateway::SessionRule::Needed);
  CItemsDownloadFilter f;
  f.mark_synced = 0;
  f.picture_mode = 0;
  Walk([&](CTBService& s, CNotifyContext* c) { s.RefreshItemStates(8192, 0x20 | 0x2 | 0x1, 1, &f, c, 1); });
  EXPECT_EQ(1, DetailAsks()["730000000200"]);  // the repeat was not fetched again
  EXPECT_EQ(450, UserCount("select count(*) from items where edit_state=3;"));
  gateway.ClearRequests();
  Walk([&](CTBService& s, CNotifyContext* c) { s.RefreshItemStates(8192, 0x20 | 0x2 | 0x1, 1, &f, c, 1); });
  EXPECT_TRUE(DetailAsks().empty());
  EXPECT_EQ(450, UserCount("select count(*) from items where edit_state=3;"));
}

TEST_F(ItemWalks, ComparingWalkOptionsTable) {
  const char* t = "2026-02-01 10:00:00";
  struct Case {
    int options;
    int stored;       // 0 none, 1 matching, 8 a local edit moved 1 h
    bool fetched;
    int counted;      // 12932 0 sent by the walk itself
  } const cases[] = {
      {0x1, 0, true, 0},  {0x0, 0, false, 0}, {0x4, 1, true, 0},
      {0x0, 1, false, 1}, {0x1, 8, false, 1}, {0x21, 8, true, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options * 100 + k.stored);
    walks.items.clear();
    db.UserExecDML("delete from items;");
    gateway.ClearRequests();
    walks.Add(1, 720000000001LL, k.stored == 8 ? fakes::TimeBefore(t, -3600) : t, false);
    walks.items[0].listTime = "2026-01-01 10:00:00";
    if (k.stored) StoreItem(720000000001LL, t, 8192, k.stored == 8 ? 8 : 1);
    CItemsDownloadFilter f;
    f.picture_mode = 0;
    TaskWindows row;
    CTBService& s = service ? *service : WalkService();
    s.RefreshItemStates(8192, k.options, 1, &f, row.MakeContext(), 1);
    ASSERT_TRUE(row.WaitEnded());
    EXPECT_EQ(k.fetched, DetailAsks().count("720000000001") == 1);
    EXPECT_EQ(k.fetched || k.counted ? 1 : 0, row.Count("notify 12932 0"));
  }
}

// A changed picture address is fetched for the stored item; its digest is stored.
TEST_F(ItemWalks, ComparingWalkFetchesAChangedPicture) {
  const char* t = "2026-02-01 10:00:00";
  gateway.SetResource("/pic/new.jpg", 200, "image/jpeg", "NEWPICTURE");
  walks.Add(1, 730000000001LL, t, false);
  walks.items[0].listTime = "2026-01-01 10:00:00";
  walks.items[0].picUrl = gateway.BaseUrl() + "/pic/new.jpg";
  StoreItem(730000000001LL, t, 8192, 1, "onsale", "http://old/p.jpg", "0123");
  Walk([](CTBService& s, CNotifyContext* c) { s.RefreshItemStates(8192, 0x23, 1, nullptr, c, 1); });
  EXPECT_EQ(1, task.Count("notify 12929 0"));
  EXPECT_EQ("NEWPICTURE", ReadFile(PicturePath(730000000001LL)));
  EXPECT_EQ(fakes::Md5Hex("NEWPICTURE"), ItemValue(730000000001LL, "pic_md5"));
  EXPECT_TRUE(DetailAsks().empty());
}

// ---- the walks of the other commands -----------------------------------------------------

// 150 warehouse items with the default short page: page 1 gives 100 of T 150, the window
// moves to the 100th item's time and its page 1 brings the rest with one repeat, counted once.
TEST_F(ItemWalks, ListOnlyWalkMovesItsWindowOnce) {
  walks.Add(150, 740000000001LL, kNewest, false, "instock", "regular_shelved");
  StoreItem(740000000001LL, "2025-01-01 00:00:00", 256);
  Walk([](CTBService& s, CNotifyContext* c) { s.DownloadItemListOnly(256, 1, nullptr, c, 1); });
  std::vector<std::string> ends = ParamsOf("taobao.items.inventory.get", "end_modified");
  ASSERT_EQ(2u, ends.size());
  EXPECT_EQ(fakes::TimeBefore(kNewest, 99), ends[1]);
  auto r = LastOf("taobao.items.inventory.get");
  EXPECT_EQ("100", r.Param("page_size"));
  EXPECT_NE(std::string::npos, r.Param("fields").find(", modified"));
  EXPECT_EQ(150, UserCount("select count(*) from items where item_state=256;"));
  EXPECT_EQ(150, task.Count("notify 12932 0"));
  EXPECT_EQ("2", ItemValue(740000000001LL, "edit_state"));
  EXPECT_EQ("3", ItemValue(740000000002LL, "edit_state"));
  EXPECT_TRUE(DetailAsks().empty());
}

// The delete walk deletes every listed item, in the page's thread or queued.
TEST_F(ItemWalks, DeleteWalkWithAndWithoutSynchronousRemoval) {
  for (int synch : {1, 0}) {
    SCOPED_TRACE(synch);
    walks.items.clear();
    walks.operations.clear();
    walks.Add(3, 750000000001LL, kNewest, false);
    for (int i = 1; i <= 3; ++i) StoreItem(750000000000LL + i, kNewest);
    walkHost.synchRemoveItem = synch;
    TaskWindows row;
    CTBService& s = service ? *service : WalkService();
    s.ListOnlineItemsForDelete(8192, 1, nullptr, row.MakeContext(), 1);
    ASSERT_TRUE(row.WaitFor("notify 12932 0", 3));
    ASSERT_TRUE(row.WaitFor("notify 12848 0", 3));
    EXPECT_EQ(3u, walks.operations.size());
    EXPECT_EQ(0, UserCount("select count(*) from items;"));
    EXPECT_EQ(32, FreeSlots(s));
  }
}

// A failed delist-all page: 12932 with 1, then the error text.
TEST_F(ItemWalks, ShelfWalksReportAFailedPage) {
  gateway.PushFault(fakes::GatewayFault::Error("41", "Invalid arguments:fields"));
  Walk([](CTBService& s, CNotifyContext* c) { s.DelistAllOnsale(1, nullptr, c, 1); });
  std::vector<std::string> heard = task.Of("notify");
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ("12932 1", heard[0]);
  EXPECT_EQ(0u, heard[1].find("12936 "));

  walks.Add(2, 760000000001LL, kNewest, false, "instock", "off_shelf");
  TaskWindows row;
  service->ListAllInventory(1, nullptr, row.MakeContext(), 1);
  ASSERT_TRUE(row.WaitEnded());
  auto r = LastOf("taobao.items.inventory.get");
  EXPECT_EQ("for_shelved", r.Param("banner"));
  EXPECT_EQ("num_iid,modified,num", r.Param("fields"));
  EXPECT_EQ(2u, walks.operations.size());
}

// Ticked items: zeros are skipped but counted in the total; nothing ticked sends nothing.
TEST_F(ItemWalks, DownloadSelectedItemsSkipsZeros) {
  walks.Add(2, 770000000001LL, kNewest, false);
  CArray<CGoodsNumIID> ids;
  for (long long n : {770000000001LL, 0LL, 770000000002LL}) {
    CGoodsNumIID id;
    id.SetFromString(std::to_string(n).c_str());
    ids.Add(id);
  }
  Walk([&](CTBService& s, CNotifyContext* c) { s.DownloadSelectedItems(ids, 1, c); });
  EXPECT_EQ(1, task.Count("notify 12931 3"));
  EXPECT_EQ((std::vector<std::string>{"770000000001,770000000002"}),
            ParamsOf("taobao.items.seller.list.get", "num_iids"));
  EXPECT_EQ(2, UserCount("select count(*) from items;"));

  TaskWindows row;
  service->DownloadSelectedItems(CArray<CGoodsNumIID>(), 0, row.MakeContext());
  ASSERT_TRUE(row.WaitEnded());
  EXPECT_EQ(0, row.Count("notify 12931 0"));
  EXPECT_EQ(1, row.Count("owner 12934 4"));
  EXPECT_EQ(1u, ParamsOf("taobao.items.seller.list.get", "num_iids").size());
}

}  // namespace

}  // namespace item_walks_test
