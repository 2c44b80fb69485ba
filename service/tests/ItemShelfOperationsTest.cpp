// Listing, delisting and deleting online items against the fake marketplace.
#include "service/tests/ItemDownloadFixture.h"

namespace item_shelf_operations_test {

namespace {

const char kTime[] = "2026-02-01 10:00:00";
const int64_t kItem = 900000000001LL;
const char kItemText[] = "900000000001";

class ShelfOperations : public ItemDownloadTest {
 protected:
  // One operation to its release (12854) on a context of the given kind and enabled flag.
  template <class Call>
  void Run(Call call, DWORD kind = 4, LONG enabled = 1) {
    CTBService& s = service ? *service : WalkService();
    CNotifyContext* c = task.MakeContext(nullptr, kind);
    c->m_bEnabled = enabled;
    call(s, c);
    ASSERT_TRUE(task.WaitEnded("owner 12854 " + std::to_string(kind)));
  }
};

TEST_F(ShelfOperations, ListingPutsTheItemOnSaleWithItsSkuQuantity) {
  StoreItem(kItem, kTime, 128, 1, "instock");
  db.UserExecDML("update items set num=3,sku_quantities='4,5' where num_iid='900000000001';");
  Run([](CTBService& s, CNotifyContext* c) { s.ListItem(kItemText, c, 0); });
  EXPECT_EQ((std::vector<std::string>{"alibaba.item.operate.upshelf 900000000001 9"}), walks.operations);
  EXPECT_EQ(1, task.Count("notify 12848 0"));
  EXPECT_EQ("8192", ItemValue(kItem, "item_state"));
  EXPECT_EQ("onsale", ItemValue(kItem, "approve_status"));
  EXPECT_EQ("1", ItemValue(kItem, "edit_state"));
}

TEST_F(ShelfOperations, DelistingTakesTheItemOffSale) {
  StoreItem(kItem, kTime, 8192, 2);
  Run([](CTBService& s, CNotifyContext* c) { s.DelistItem(kItemText, c, 1); });
  EXPECT_EQ("128", ItemValue(kItem, "item_state"));
  EXPECT_EQ("instock", ItemValue(kItem, "approve_status"));
  EXPECT_EQ("", ItemValue(kItem, "list_time"));
  EXPECT_EQ("1", ItemValue(kItem, "edit_state"));
}

// A "result" other than "success" fails the step with an empty reason and keeps the record.
TEST_F(ShelfOperations, AResultOtherThanSuccessFails) {
  StoreItem(kItem, kTime, 128, 1, "instock");
  walks.operationResults[kItem] = "fail";
  Run([](CTBService& s, CNotifyContext* c) { s.ListItem(kItemText, c, 0); });
  EXPECT_EQ(1, task.Count("notify 12856 "));
  EXPECT_EQ("128", ItemValue(kItem, "item_state"));
  EXPECT_EQ("14", ItemValue(kItem, "edit_state"));
}

// With the enabled flag 0 no row changes and 12932 comes before the step's message.
TEST_F(ShelfOperations, ADisabledContextCountsInsteadOfWriting) {
  struct Case {
    bool list;
    std::string result;
    std::vector<std::string> heard;
  } const cases[] = {
      {true, "", {"12932 0", "12848 0"}},
      {false, "", {"12932 0", "12848 0"}},
      {false, "fail", {"12932 1", "12856 "}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.list) + k.result);
    db.UserExecDML("delete from items;");
    StoreItem(kItem, kTime, 8192, 2);
    walks.operationResults[kItem] = k.result;
    TaskWindows row;
    CTBService& s = service ? *service : WalkService();
    CNotifyContext* c = row.MakeContext();
    c->m_bEnabled = 0;
    if (k.list)
      s.ListItem(kItemText, c, 1);
    else
      s.DelistItem(kItemText, c, 1);
    ASSERT_TRUE(row.WaitEnded("owner 12854 4"));
    std::vector<std::string> heard = row.Of("notify");
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(k.heard, std::vector<std::string>(heard.begin(), heard.begin() + 2));
    EXPECT_EQ("8192", ItemValue(kItem, "item_state"));
    EXPECT_EQ("2", ItemValue(kItem, "edit_state"));
  }
}

// Blocker flag 2: no request at all.
TEST_F(ShelfOperations, NoPermissionSendsNoListRequest) {
  CTBService& s = WalkService();
  s.m_bNoPermission = 1;
  Run([](CTBService& sv, CNotifyContext* c) { EXPECT_EQ(0, sv.ListItem(kItemText, c, 0)); });
  EXPECT_TRUE(walks.operations.empty());
  std::vector<std::string> heard = task.Of("notify");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(0u, heard[0].find("12856 "));
}

// An item the marketplace no longer knows loses its rows and main picture, yet the step
// reports failure (its reason only for the delete task, kind 8).
TEST_F(ShelfOperations, AnItemAlreadyDeletedIsRemovedAndReportedFailed) {
  StoreItem(kItem, kTime);
  db.SaveItemImage(kItemText, "http://x/1.jpg", nullptr, 1, "55");
  WriteFile(PicturePath(kItem), "PIC");
  walks.operationResults[kItem] = "deleted";
  Run([](CTBService& s, CNotifyContext* c) { s.DeleteItem(kItemText, c, 0); }, 8);
  EXPECT_EQ(0, UserCount("select count(*) from items;"));
  EXPECT_EQ(0, UserCount("select count(*) from itemimg;"));
  EXPECT_FALSE(std::ifstream(PicturePath(kItem)).good());
  std::vector<std::string> heard = task.Of("notify");
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ("12932 0", heard[0]);
  EXPECT_NE(std::string::npos, heard[1].find("isv.item-is-delete:invalid-numIid-or-iid"));
}

// A number that is not all digits is refused before anything is sent or deleted.
TEST_F(ShelfOperations, ANumberThatIsNotDigitsIsRefused) {
  StoreItem(kItem, kTime);
  CTBService& s = WalkService();
  for (const char* bad : {"1' or '1'='1", "../900000000001", "", "12a"}) {
    SCOPED_TRACE(bad);
    TaskWindows row;
    EXPECT_EQ(int32_t(0x80000000), s.DeleteItem(bad, row.MakeContext(), 0));
    EXPECT_EQ(int32_t(0x80000000), s.DelistItem(bad, nullptr, 0));
    ASSERT_TRUE(row.WaitFor("owner 12854 4"));
    std::vector<std::string> heard = row.Of("notify");
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ(0u, heard[0].find("12856 "));
    EXPECT_EQ("12854 4", heard[1]);
  }
  EXPECT_TRUE(walks.operations.empty());
  EXPECT_EQ(1, UserCount("select count(*) from items;"));
}

// The two callbacks that ignore their replies release the context they carry.
TEST_F(ShelfOperations, IgnoringCallbacksReleaseTheirContext) {
  for (auto callback : {OnReplyIgnoredFreeParam, OnReplyIgnored}) {
    TaskWindows row;
    CNotifyContext* c = row.MakeContext();
    AddRefContext(c);
    auto* p = new CTopCallbackParam;
    p->m_notify = c;
    callback(0x80000000u, nullptr, p, "ignored");
    ASSERT_TRUE(row.WaitEnded());
    EXPECT_EQ(1, row.Count("owner 12934 4"));
  }
}

}  // namespace

}  // namespace item_shelf_operations_test
