// The category readiness list on a clock the test turns, and the category node map filled
// by one thread while others look categories up.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "foundation/TextList.h"
#include "service/PropsAndPropValuesManage.h"
#include "store/StoreHost.h"
#include "store/tests/StoreFixture.h"

namespace category_readiness_test {

namespace {

class ReadinessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.SetReadinessClock([this] { return now.load(); });
    list.SetReadinessStoreLookup([this](const char* cid) {
      ++lookups;
      return stored.count(cid) ? 1 : 0;
    });
  }
  CPropsAndPropValuesManageOfUsed list;
  std::atomic<int64_t> now{1'800'000'000};
  std::set<std::string> stored;
  int lookups = 0;
};

}  // namespace

// A missing category is fetched once; while the fetch may still run the answer is "wait",
// and after 300 s the store is asked again.
TEST_F(ReadinessTest, CheckCategoryWaitsFiveMinutesForAFetch) {
  EXPECT_EQ(list.CheckCategory("50010850"), 0);
  now += 300;
  EXPECT_EQ(list.CheckCategory("50010850"), 1);
  now += 1;
  EXPECT_EQ(list.CheckCategory("50010850"), 0);  // still missing: fetch again, clock restarted
  now += 299;
  EXPECT_EQ(list.CheckCategory("50010850"), 1);
  now += 2;
  stored.insert("50010850");
  EXPECT_EQ(list.CheckCategory("50010850"), 1);  // arrived
  int asked = lookups;
  now += 10000;
  EXPECT_EQ(list.CheckCategory("50010850"), 1);
  EXPECT_EQ(lookups, asked);  // a stored category is never looked up again
  stored.insert("162104");
  EXPECT_EQ(list.CheckCategory("162104"), 1);
}

TEST_F(ReadinessTest, CheckCategoryShortLeavesACategoryAloneForNinetySeconds) {
  stored.insert("50010850");
  EXPECT_EQ(list.CheckCategoryShort("50010850"), 2);
  now += 89;
  EXPECT_EQ(list.CheckCategoryShort("50010850"), 1);
  now += 1;
  EXPECT_EQ(list.CheckCategoryShort("50010850"), 2);
  now += 1000;
  EXPECT_EQ(list.CheckCategoryShort("50010850"), 2);  // a stored entry's time never moves

  EXPECT_EQ(list.CheckCategoryShort("121266"), 0);
  now += 90;
  EXPECT_EQ(list.CheckCategoryShort("121266"), 1);
  now += 1;
  EXPECT_EQ(list.CheckCategoryShort("121266"), 0);
  now += 91;
  stored.insert("121266");
  EXPECT_EQ(list.CheckCategoryShort("121266"), 2);
  // Both checks share the entries.
  EXPECT_EQ(list.CheckCategory("121266"), 1);
}

TEST(NodeMap, LookupsOfUnknownIdsAddEmptyNodes) {
  CPropsAndPropValuesManage map;
  map.AddNode(0, 16, "女装", "女装", 1);
  map.AddNode(16, 1623, "半身裙", "女装>>半身裙", 0);
  map.AddNode(16, 1623, "裙子", "女装>>裙子", 0);  // replaces
  EXPECT_EQ(map.LookupNodePath(1623), "女装>>裙子");
  EXPECT_EQ(map.LookupNodeName(16), "女装");
  EXPECT_EQ(map.NodeCount(), 2);
  EXPECT_EQ(map.LookupNodePath(999), "");
  EXPECT_EQ(map.NodeCount(), 3);
}

// One thread fills the map (as the service worker builds the category tree) while two look
// paths up (as the lists and the editor do); under AddressSanitizer a map without a lock
// fails here.
TEST(NodeMap, FilledByOneThreadWhileTwoLookUp) {
  CPropsAndPropValuesManage map;
  constexpr int kNodes = 20000;
  std::atomic<bool> filled{false};
  std::atomic<int> wrong{0};
  auto reader = [&](int seed) {
    unsigned id = seed;
    while (!filled) {
      id = (id * 7919 + 13) % kNodes;
      CString path = map.LookupNodePath(100000 + id);
      CString expected;
      expected.Format("top>>c%u", id);
      if (!path.IsEmpty() && path != expected) ++wrong;
    }
  };
  std::thread a(reader, 1), b(reader, 2);
  for (int i = 0; i < kNodes; ++i) {
    CString name, path;
    name.Format("c%d", i);
    path = "top>>" + name;
    map.AddNode(1, 100000 + i, name, path, 0);
  }
  filled = true;
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
  for (int i = 0; i < kNodes; i += 997) {
    CString expected;
    expected.Format("top>>c%d", i);
    EXPECT_EQ(map.LookupNodePath(100000 + i), expected);
  }
}

class NodeMapReload : public storetest::StoreFixture {};

TEST_F(NodeMapReload, ReloadBuildsPathsFromTheCategoryTable) {
  CLocalDB db;
  OpenAccount(db);
  SetStoreLocalDB(&db);
  auto add = [&](const char* cid, const char* parent, const char* name, int isParent, int order) {
    CString sql;
    sql.Format("insert into itemcate (cid,parent_cid,name,is_parent,status,sort_order) values "
               "('%s','%s','%s',%d,'normal',%d);",
               cid, parent, Base64EncodeString(name).GetString(), isParent, order);
    db.SystemExecDML(sql);
  };
  add("16", "0", "女装", 1, 1);
  add("1623", "16", "半身裙", 1, 2);
  add("162301", "1623", "A字裙", 0, 1);
  add("30", "0", "", 0, 2);
  add("40", "0", "环", 1, 3);  // rows that make 40 its own grandparent
  add("41", "40", "甲", 1, 1);
  add("40", "41", "环", 1, 1);
  CPropsAndPropValuesManage map;
  map.AddNode(0, 777, "old", "old", 0);
  map.Reload();
  SetStoreLocalDB(nullptr);
  EXPECT_EQ(map.NodeCount(), 6);  // the old node is gone, no node for the top's parent 0
  EXPECT_EQ(map.LookupNodePath(162301), "女装>>半身裙>>A字裙");
  EXPECT_EQ(map.LookupNodeName(1623), "半身裙");
  EXPECT_EQ(map.LookupNodePath(30), "");
  EXPECT_EQ(map.LookupNodePath(41), "环>>甲");
}

}  // namespace category_readiness_test
