// The detail downloads and the picture downloads against the fake marketplace.
#include "service/tests/ItemDownloadFixture.h"

#include "foundation/TimeText.h"

namespace item_detail_download_test {

namespace {

const char kTime[] = "2026-02-01 10:00:00";

class ItemDetails : public ItemDownloadTest {
 protected:
  static CStringArray Numbers(int64_t first, int n) {
    CStringArray out;
    for (int i = 0; i < n; ++i) out.Add(std::to_string(first + i).c_str());
    return out;
  }
  fakes::FakeWalkItem& Item(size_t i) { return walks.items[i]; }
  std::string Picture(const char* name, const std::string& body, int status = 200) {
    gateway.SetResource(std::string("/pic/") + name, status, "image/jpeg", body);
    return gateway.BaseUrl() + "/pic/" + name;
  }
};

// Groups of twenty in the given order.
TEST_F(ItemDetails, FortyFiveNumbersGoAsTwentyTwentyFive) {
  walks.Add(45, 800000000001LL, kTime, false);
  CTBService& s = WalkService();
  s.GetItemsDetailBatched(Numbers(800000000001LL, 45), 8192, 0, task.MakeContext());
  ASSERT_TRUE(task.WaitEnded());
  std::vector<std::string> groups = ParamsOf("taobao.items.seller.list.get", "num_iids");
  ASSERT_EQ(3u, groups.size());
  std::sort(groups.begin(), groups.end());
  EXPECT_EQ(0u, groups[0].find("800000000001,800000000002,"));
  EXPECT_EQ(20u, std::count(groups[0].begin(), groups[0].end(), ',') + 1u);
  EXPECT_EQ("800000000041,800000000042,800000000043,800000000044,800000000045", groups[2]);
  EXPECT_EQ(45, task.Count("notify 12932 0"));
  EXPECT_EQ(45, UserCount("select count(*) from items where item_state=8192 and edit_state=3;"));
}

// State 0x1000000 is derived from each item, on both paths: on sale 8192; else scheduled
// (256) only while the list time lies ahead of the marketplace's clock, off the shelf (128)
// once it has passed, never listed (512) without one.
TEST_F(ItemDetails, DerivedStates) {
  // The marketplace's clock an hour behind this machine's; the program knows it.
  gateway.SetClockOffsetSeconds(-3600);
  CTransportContext::Get().serverTimeOffset = -3600;
  struct Case {
    const char* approve;
    std::string listTime;
    const char* state;
  } const cases[] = {
      {"onsale", "2020-01-01 10:00:00", "8192"},
      {"instock", GetFutureTimeString(7 * 86400).GetString(), "256"},
      {"instock", GetFutureTimeString(-1800).GetString(), "256"},  // past here, ahead there
      {"instock", GetFutureTimeString(-7200).GetString(), "128"},
      {"instock", "2020-01-01 10:00:00", "128"},
      {"instock", "", "512"},
  };
  const int n = int(std::size(cases));
  walks.Add(n, 800000001001LL, kTime, false, "instock");
  for (int i = 0; i < n; ++i) {
    Item(i).approveStatus = cases[i].approve;
    Item(i).listTime = cases[i].listTime;
  }
  CTBService& s = WalkService();
  for (int queued = 0; queued < 2; ++queued) {
    db.UserExecDML("delete from items;");
    TaskWindows row;
    if (queued)
      s.GetItemsDetailBatchedQueued(Numbers(800000001001LL, n), 0x1000000, 1, 0, 0, 0, row.MakeContext());
    else
      s.GetItemsDetailBatched(Numbers(800000001001LL, n), 0x1000000, 0, row.MakeContext());
    ASSERT_TRUE(row.WaitEnded());
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(cases[i].state, ItemValue(800000001001LL + i, "item_state")) << queued << " " << cases[i].listTime;
  }
  CTransportContext::Get().serverTimeOffset = 0;
  gateway.SetClockOffsetSeconds(0);
}

// Picture mode 0: the storing path still gets a new item's main picture (the store
// decides), never the further ones; the queued path gets none.
TEST_F(ItemDetails, PictureModeZeroOnBothPaths) {
  walks.Add(1, 800000002001LL, kTime, false);
  Item(0).picUrl = Picture("main.jpg", "MAIN");
  Item(0).itemImgs = {{"9001", Picture("more.jpg", "MORE"), "", 1}};
  CTBService& s = WalkService();
  s.GetItemsDetailBatched(Numbers(800000002001LL, 1), 8192, 0, task.MakeContext());
  ASSERT_TRUE(task.WaitEnded());
  EXPECT_EQ(1, task.Count("notify 12929 0"));
  EXPECT_EQ("MAIN", ReadFile(PicturePath(800000002001LL)));
  EXPECT_EQ("", ReadFile(dir_ + "image/800000002001_img_9001.jpg"));

  db.UserExecDML("delete from items; delete from itemimg;");
  remove(PicturePath(800000002001LL).c_str());
  TaskWindows row;
  s.GetItemsDetailBatchedQueued(Numbers(800000002001LL, 1), 8192, 1, 0, 0, 0, row.MakeContext());
  ASSERT_TRUE(row.WaitEnded());
  EXPECT_EQ(0, row.Count("notify 12929 0") + row.Count("notify 12929 1"));
  EXPECT_EQ("3", ItemValue(800000002001LL, "edit_state"));
  EXPECT_EQ("", ReadFile(PicturePath(800000002001LL)));
}

// Queued insertion over a stored item updates it with the caller's previous state and
// fetches no picture.
TEST_F(ItemDetails, QueuedInsertOverAStoredItemUpdates) {
  walks.Add(1, 800000003001LL, kTime, false);
  Item(0).picUrl = Picture("q.jpg", "Q");
  StoreItem(800000003001LL, "2025-01-01 00:00:00");
  CTBService& s = WalkService();
  s.GetItemsDetailBatchedQueued(Numbers(800000003001LL, 1), 8192, 1, 256, 1, 1, task.MakeContext());
  ASSERT_TRUE(task.WaitEnded());
  EXPECT_EQ("2", ItemValue(800000003001LL, "edit_state"));
  EXPECT_EQ(kTime, ItemValue(800000003001LL, "modified"));
  EXPECT_EQ(0, task.Count("notify 12929 0"));
}

// Two groups carrying the same new item store it once.
TEST_F(ItemDetails, TwoGroupsCarryingOneNewItemStoreItOnce) {
  walks.Add(1, 800000004001LL, kTime, false);
  CTBService& s = WalkService();
  CNotifyContext* c = task.MakeContext();
  AddRefContext(c);
  for (int i = 0; i < 4; ++i) s.GetItemsSellerListQueued("800000004001", 8192, 1, 0, 0, 0, c, 0);
  NotifyAndReleaseContext(c, WM_TASK_FINISHED);
  ASSERT_TRUE(task.WaitEnded());
  EXPECT_EQ(1, UserCount("select count(*) from items where num_iid='800000004001';"));
  EXPECT_EQ(4, task.Count("notify 12932 0"));
}

// A failed request puts its reason on the row and reports each item of its group failed; an
// item that cannot be parsed counts failed and the rest of its group is still stored.
TEST_F(ItemDetails, FailedRequestsAndBrokenItemsAreReported) {
  walks.Add(3, 800000005001LL, kTime, false);
  CTBService& s = WalkService();
  gateway.PushFault(fakes::GatewayFault::Error("41", "Invalid arguments:num_iids"));
  s.GetItemsDetailBatched(Numbers(800000005001LL, 3), 8192, 0, task.MakeContext());
  ASSERT_TRUE(task.WaitEnded());
  std::vector<std::string> failed = task.Of("notify");
  ASSERT_GE(failed.size(), 5u);
  EXPECT_EQ((std::vector<std::string>{"12936 (41)Invalid arguments:num_iids()", "12932 1", "12932 1", "12932 1",
                                      "12934 4"}),
            std::vector<std::string>(failed.begin(), failed.begin() + 5));
  EXPECT_EQ(0, UserCount("select count(*) from items;"));

  walks.broken.insert(800000005002LL);
  for (int queued : {0, 1}) {
    SCOPED_TRACE(queued);
    db.UserExecDML("delete from items;");
    TaskWindows row;
    if (queued)
      s.GetItemsDetailBatchedQueued(Numbers(800000005001LL, 3), 8192, 1, 0, 0, 0, row.MakeContext());
    else
      s.GetItemsDetailBatched(Numbers(800000005001LL, 3), 8192, 0, row.MakeContext());
    ASSERT_TRUE(row.WaitEnded());
    std::vector<std::string> heard = row.Of("notify");
    ASSERT_GE(heard.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"12932 0", "12932 1", "12932 0", "12934 4"}),
              std::vector<std::string>(heard.begin(), heard.begin() + 4));
    EXPECT_EQ(2, UserCount("select count(*) from items;"));
  }
}

// ---- pictures ------------------------------------------------------------------------------

// The digest of a delivered picture is stored; an HTTP error, an empty body or no server
// leave the digest and the file as they were.
TEST_F(ItemDetails, PictureDownloadsStoreDigestsAndKeepGoodFiles) {
  StoreItem(800000006001LL, kTime, 8192, 1, "onsale", "", "olddigest");
  CTBService& s = WalkService();
  struct Case {
    std::string url;
    bool ok;
  } const cases[] = {
      {Picture("404.jpg", "missing", 404), false},
      {Picture("empty.jpg", ""), false},
      {"http://127.0.0.1:1/none.jpg", false},
      {Picture("good.jpg", "GOODPICTURE"), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.url);
    WriteFile(PicturePath(800000006001LL), "OLDFILE");
    TaskWindows row;
    s.DownloadItemPicture(k.url.c_str(), "800000006001", 8192, row.MakeContext(), 1);
    ASSERT_TRUE(row.WaitEnded());
    EXPECT_EQ(1, row.Count(k.ok ? "notify 12929 0" : "notify 12929 1"));
    EXPECT_EQ(k.ok ? fakes::Md5Hex("GOODPICTURE") : "olddigest", ItemValue(800000006001LL, "pic_md5"));
    EXPECT_EQ(k.ok ? "GOODPICTURE" : "OLDFILE", ReadFile(PicturePath(800000006001LL)));
  }
}

// Picture mode 2 fetches the changed further pictures and property pictures and stores
// their digests on their rows.
TEST_F(ItemDetails, ModeTwoFetchesFurtherAndPropertyPictures) {
  walks.Add(1, 800000007001LL, kTime, false);
  Item(0).itemImgs = {{"1", Picture("m0.jpg", "M0"), "", 0}, {"2", Picture("m1.jpg", "M1"), "", 1}};
  Item(0).propImgs = {{"3", Picture("p.jpg", "PP"), "1627207:28341", 0}};
  CTBService& s = WalkService();
  s.GetItemsDetailBatched(Numbers(800000007001LL, 1), 8192, 2, task.MakeContext());
  ASSERT_TRUE(task.WaitEnded());
  EXPECT_EQ("M1", ReadFile(dir_ + "image/800000007001_img_2.jpg"));
  EXPECT_EQ("PP", ReadFile(dir_ + "image/800000007001_prop_3.jpg"));
  EXPECT_EQ("", ReadFile(dir_ + "image/800000007001_img_1.jpg"));
  EXPECT_EQ(fakes::Md5Hex("M1"), UserValue("select pic_md5 from itemimg where id='2';"));
  EXPECT_EQ(fakes::Md5Hex("PP"), UserValue("select pic_md5 from itempropimg where id='3';"));
  EXPECT_EQ(2, task.Count("notify 12929 0"));
}

// ---- single items --------------------------------------------------------------------------

TEST_F(ItemDetails, SingleItemReadsParseTheWholeItem) {
  walks.Add(1, 800000008001LL, kTime, false);
  Item(0).skus = {{"51", "1627207:28341", U8(u8"1627207:28341:颜色:黑色"), "10.00", "S1", 4}};
  Item(0).itemImgs = {{"7", Picture("s1.jpg", "S1"), "", 1}};
  CTBService& s = WalkService();
  CGoodsInfo g;
  CGoodsNumIID n;
  n.SetFromString("800000008001");
  ASSERT_EQ(0, s.GetItemDetail(n, &g, nullptr));
  EXPECT_EQ("800000008001", std::string(g.num_iid.ToString()));
  EXPECT_EQ(1, g.sku_num);
  EXPECT_EQ("S1", ReadFile(dir_ + "image/800000008001_img_7.jpg"));
  EXPECT_EQ(0, UserCount("select count(*) from items;"));
  n.SetFromString("800000008999");
  EXPECT_NE(0, s.GetItemDetail(n, &g, nullptr));

  s.GetItemSellerAndSave("800000008001", 0x1000000, 0, task.MakeContext());
  ASSERT_TRUE(task.WaitEnded());
  EXPECT_EQ("3", ItemValue(800000008001LL, "edit_state"));
  // Fetched again as a new item: the same version keeps its state, a newer one is updated.
  for (const char* modified : {kTime, "2026-04-01 08:00:00"}) {
    Item(0).modified = modified;
    TaskWindows row;
    s.GetItemSellerQueued("800000008001", 8192, 1, 0, 1, 0, row.MakeContext());
    ASSERT_TRUE(row.WaitEnded());
    EXPECT_EQ(modified == kTime ? "3" : "2", ItemValue(800000008001LL, "edit_state")) << modified;
  }
  Item(0).modified = kTime;
  EXPECT_NE(std::string::npos, LastOf("taobao.item.seller.get").Param("fields").find(",desc,wireless_desc"));

  CItemsOnsaleQuery q;
  q.fields = "num_iid,title,modified";
  q.page_size = 10;
  CArray<CGoodsInfo*> items;
  int total = 0;
  ASSERT_EQ(0, s.GetOnsaleItemsSync(q, items, total, nullptr));
  ASSERT_EQ(1, items.GetSize());
  EXPECT_EQ(1, total);
  EXPECT_EQ(kTime, std::string(items[0]->modified));
  for (int i = 0; i < items.GetSize(); ++i) delete items[i];
}

}  // namespace

}  // namespace item_detail_download_test
