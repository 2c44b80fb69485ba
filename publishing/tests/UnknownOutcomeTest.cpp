// Publishing while the submit's reply leaves the outcome unclear: as a table over the ways a
// reply breaks (the platform having made the item or not), each item ends online exactly
// once, recorded published exactly when it is online, also when the seller publishes again
// what was not published; a sent mark left by a killed run is settled online first.
#include "publishing/tests/OnlineItemsFixture.h"

#include "foundation/CodePage.h"
#include "service/PublishSentMarks.h"
#include "service/PublishTexts.h"
#include "transport/TopResponse.h"

#include <algorithm>
#include <map>

namespace unknown_outcome_test {

namespace {

const char kSubmit[] = "alibaba.item.publish.distribute.submit";
using Kind = fakes::GatewayFault::Kind;

struct Case {
  const char* name;
  fakes::GatewayFault fault;
  bool madeOnline;     // the platform made the item before the reply broke
  bool checkedOnline;  // the broken reply named no item: the rows say it was looked up
  DWORD submitTimeout = 0;  // the service's wait for the submit's reply; 0: the fixture's
};

// A case's wait for a reply, given to the fixture before it makes the service.
template <class Fixture>
class WithCase : public Fixture, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    if (this->GetParam().submitTimeout) this->methodTimeouts[kSubmit] = this->GetParam().submitTimeout;
    Fixture::SetUp();
  }
};

fakes::GatewayFault OnSubmit(fakes::GatewayFault f) {
  f.method = kSubmit;
  return f;
}
fakes::GatewayFault Of(Kind k, int ms = 0) { return OnSubmit(fakes::GatewayFault::Of(k, ms)); }

class UnknownOutcome : public WithCase<PublishTaskTest> {
 protected:
  std::string TitleOf(int64_t n) { return "结果宝贝" + std::to_string(n); }
  void MakeItems(int64_t first, int count) {
    for (int i = 0; i < count; ++i) {
      int64_t n = first + i;
      AddItem(n, TitleOf(n), "", Picture("m" + std::to_string(n) + ".jpg", 80, 80, i));
      AddPictureRow(n, 1, Picture("l" + std::to_string(n) + ".jpg", 60, 60, i));
    }
  }
  // Accepted submits by item title.
  std::map<std::string, int> Online() {
    std::map<std::string, int> online;
    for (const auto& s : publish.Accepted()) {
      const std::string& p = s.params.at("schema");
      for (const auto& [n, title] : titles)
        if (p.find(">" + title + "<") != std::string::npos) ++online[title];
    }
    return online;
  }
  void Publish(const CArray<CGoodsNumIID>& items) {
    HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, items);
    ASSERT_TRUE(WaitFinished(hwnd));
    for (int i = 0; i < items.GetSize(); ++i) rows[items[i].GetValue()] = ErrorLine(i) + "|" + Column(i, 3);
    Close(hwnd);
  }
  std::map<int64_t, std::string> titles;  // UTF-8
  std::map<int64_t, std::string> rows;
};

TEST_P(UnknownOutcome, EachItemOnlineOnceAndRecordedSo) {
  Watchdog dog;
  SetTaskNum(2);
  const Case& c = GetParam();
  const int64_t first = 9101;
  const int kCount = 4;
  MakeItems(first, kCount);
  for (int i = 0; i < kCount; ++i) titles[first + i] = AnsiToUtf8String(TitleOf(first + i).c_str()).GetString();
  // The first two submits break.
  gateway.PushFault(c.fault, 2);
  Publish(Numbers(first, kCount));
  gateway.ClearFaults();
  std::map<std::string, int> online = Online();
  int brokenOnline = 0;
  for (int i = 0; i < kCount; ++i) {
    int64_t n = first + i;
    SCOPED_TRACE(n);
    bool isOnline = online[titles[n]] > 0;
    EXPECT_EQ(isOnline, Local(n, "item_state") == "8");
    EXPECT_LE(online[titles[n]], 1);
    if (isOnline && rows[n].find(kPublishUnknownCheckedText) != std::string::npos) ++brokenOnline;
    if (!isOnline) {
      EXPECT_EQ("14", Local(n, "edit_state"));
      EXPECT_EQ(std::string::npos, rows[n].find('<')) << rows[n];
    }
  }
  if (c.madeOnline) {
    EXPECT_EQ(kCount, int(online.size()));
  }
  if (c.checkedOnline) {
    EXPECT_EQ(2, brokenOnline);
  }
  // No mark is left: every outcome was settled.
  EXPECT_EQ(0, UserCount("select count(*) from publishsent;"));

  // The seller publishes again what is not published.
  CArray<CGoodsNumIID> again;
  for (int i = 0; i < kCount; ++i)
    if (Local(first + i, "item_state") != "8") again.Add(CGoodsNumIID(first + i));
  if (again.GetSize()) Publish(again);
  online = Online();
  for (int i = 0; i < kCount; ++i) {
    int64_t n = first + i;
    EXPECT_EQ(1, online[titles[n]]) << n;
    EXPECT_EQ("8", Local(n, "item_state")) << n;
  }
  EXPECT_EQ(kCount * 1, UserCount("select count(*) from local_itemimg;"));
}

const Case kFaultCases[] = {
    {"cut", Of(Kind::Truncated), true, false},
    {"cut_in_item_id", Of(Kind::CutInItemId), true, true},
    {"http500_after_made", Of(Kind::Http500), true, true},
    // The submit's reply is held past the service's wait for it, short here so that the case is
    // quick; every other call keeps the long wait.
    {"reply_after_timeout", Of(Kind::Held), true, true, 1000},
    {"dropped", Of(Kind::Drop), false, false},
    {"empty", Of(Kind::Empty), false, false},
    {"http502", Of(Kind::NotXml), false, false},
    {"call_limited", OnSubmit(fakes::GatewayFault::CallLimited()), false, false},
    {"busy", OnSubmit(fakes::GatewayFault::Busy()), false, false},
};
std::string CaseName(const ::testing::TestParamInfo<Case>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Faults, UnknownOutcome, ::testing::ValuesIn(kFaultCases), CaseName);

// New items without a local record: renewals of online items (republished, the old item
// then deleted) and fissions of a prototype into new titles, each submit answered unclearly
// as in the table, then sent again as the seller retries what did not say success.
class NewItemTest : public OnlineItemsTest {
 protected:
  static constexpr int64_t kPrototype = 9911;

  void SetUp() override {
    OnlineItemsTest::SetUp();
    AddOnline(kPrototype, "原形宝贝", false);
  }
  // An online item (its record and its edit schema); in the shop, listed now, when asked:
  // the same title listed after a send must not count as its new copy.
  void AddOnline(int64_t n, const char* title, bool inShop = true) {
    StoreOnline(n, title);
    if (inShop) MadeOnline(n, title);
  }
  // An item of that title made online now, as a killed run's submit may have left it.
  void MadeOnline(int64_t n, const char* title) { InShop(n, title, Now()); }
  // A mark a killed run left, its item not yet known online.
  void LeaveMark(int kind, int64_t source, const char* title) {
    CPublishSentMark mark;
    mark.kind = kind;
    mark.source = std::to_string(source).c_str();
    mark.title = title;
    mark.sentTime = gateway.PlatformNowText().c_str();
    mark.looked = true;  // as the program writes a mark: the lists read before the send
    ASSERT_TRUE(publishsent::Mark(db, mark));
    ASSERT_LT(mark.numIid.GetValue(), 0);
  }
  int Copies(const char* title) { return SubmitsOf("<value>" + std::string(AnsiToUtf8String(title)) + "</value>"); }
};

class NewItemOutcome : public WithCase<NewItemTest> {};

// Each renewal and each fission title ends online once; a failure is said only when the item
// is not online, and the old item of a renewal is deleted once, after its copy is online.
TEST_P(NewItemOutcome, EachNewItemOnlineOnceAndTheRenewedItemDeletedOnce) {
  Watchdog dog;
  const Case& c = GetParam();
  const int64_t kRenewed = 9501;
  AddOnline(kRenewed, "翻新的宝贝");
  gateway.PushFault(c.fault);
  int32_t first = Svc().RenewItem(std::to_string(kRenewed).c_str(), nullptr);
  EXPECT_EQ(first == 1, Copies("翻新的宝贝") == 1) << first;
  EXPECT_EQ(first == 1 ? 1 : 0, DeleteCalls(kRenewed));
  if (first != 1) EXPECT_EQ(1, Svc().RenewItem(std::to_string(kRenewed).c_str(), nullptr));
  EXPECT_EQ(1, Copies("翻新的宝贝"));
  EXPECT_EQ(1, DeleteCalls(kRenewed));
  EXPECT_FALSE(Stored(kRenewed));
  // Renewed once more, the old item is gone: nothing is sent.
  EXPECT_EQ(int32_t(0x80000000), Svc().RenewItem(std::to_string(kRenewed).c_str(), nullptr));

  gateway.PushFault(c.fault);
  first = Svc().PublishFissionItem(std::to_string(kPrototype).c_str(), "裂变新标题", nullptr);
  EXPECT_EQ(first == 1, Copies("裂变新标题") == 1) << first;
  if (first != 1) EXPECT_EQ(1, Svc().PublishFissionItem(std::to_string(kPrototype).c_str(), "裂变新标题", nullptr));
  EXPECT_EQ(1, Copies("裂变新标题"));
  EXPECT_EQ(0, Copies("原形宝贝"));
  EXPECT_EQ(0, Marks());
  // A title fissioned again on purpose, with a clear answer, is a new item.
  EXPECT_EQ(1, Svc().PublishFissionItem(std::to_string(kPrototype).c_str(), "裂变新标题", nullptr));
  EXPECT_EQ(2, Copies("裂变新标题"));
}

INSTANTIATE_TEST_SUITE_P(Faults, NewItemOutcome, ::testing::ValuesIn(kFaultCases), CaseName);

// Marks a killed run left: at the next start a renewal found online is finished (its old
// item deleted once) and one not online forgotten; a fission found online keeps its mark,
// so that running the title again joins its pictures instead of sending a second copy.
TEST_F(NewItemTest, AKilledRunsMarksAreSettledAtStartAndItsRetriesMakeNoSecondCopy) {
  Watchdog dog;
  AddOnline(9601, "翻新后被杀");
  AddOnline(9602, "翻新未到达");
  LeaveMark(kSentRenewal, 9601, "翻新后被杀");
  LeaveMark(kSentRenewal, 9602, "翻新未到达");
  LeaveMark(kSentFission, kPrototype, "裂变后被杀");
  MadeOnline(600000096001LL, "翻新后被杀");
  MadeOnline(600000096003LL, "裂变后被杀");

  EXPECT_EQ(3, Svc().SettleSentMarks());
  EXPECT_EQ(1, DeleteCalls(9601));
  EXPECT_FALSE(Stored(9601));
  EXPECT_EQ(0, DeleteCalls(9602));
  CPublishSentMark kept;
  ASSERT_TRUE(publishsent::FindNewItem(db, kSentFission, std::to_string(kPrototype).c_str(), "裂变后被杀", kept));
  EXPECT_EQ(CString("600000096003"), kept.itemId);
  EXPECT_EQ(1, Marks());
  // A later start leaves the settled fission alone.
  EXPECT_EQ(0, Svc().SettleSentMarks());

  // The seller retries: the finished renewal has nothing left, the one never made is sent,
  // the fission title found online is not sent again.
  EXPECT_EQ(int32_t(0x80000000), Svc().RenewItem("9601", nullptr));
  EXPECT_EQ(1, Svc().RenewItem("9602", nullptr));
  EXPECT_EQ(1, Svc().PublishFissionItem(std::to_string(kPrototype).c_str(), "裂变后被杀", nullptr));
  EXPECT_EQ(0, Copies("翻新后被杀"));
  EXPECT_EQ(1, Copies("翻新未到达"));
  EXPECT_EQ(0, Copies("裂变后被杀"));
  EXPECT_EQ(1, DeleteCalls(9601));
  EXPECT_EQ(1, DeleteCalls(9602));
  EXPECT_EQ(0, Marks());
}

// A renewal whose old item could not be deleted keeps its mark: the retry deletes the old
// item without sending another copy. A mark that cannot be checked online stops the retry.
TEST_F(NewItemTest, ARenewalIsFinishedByItsRetryAndNotSentWhileItCannotBeChecked) {
  Watchdog dog;
  AddOnline(9701, "删除失败的翻新");
  refuseDeletes = 1;
  EXPECT_EQ(1, Svc().RenewItem("9701", nullptr));
  EXPECT_TRUE(Stored(9701));
  EXPECT_EQ(1, Marks());
  EXPECT_EQ(1, Svc().RenewItem("9701", nullptr));
  EXPECT_EQ(1, Copies("删除失败的翻新"));
  EXPECT_EQ(2, DeleteCalls(9701));
  EXPECT_FALSE(Stored(9701));
  EXPECT_EQ(0, Marks());

  AddOnline(9702, "核对失败的翻新");
  LeaveMark(kSentRenewal, 9702, "核对失败的翻新");
  fakes::GatewayFault refused = fakes::GatewayFault::Error("15", "Remote service error", "isv.invalid-permission");
  refused.method = "taobao.items.onsale.get";
  gateway.PushFault(refused, fakes::FakeGateway::kForever);
  EXPECT_EQ(int32_t(TOP_E_FAILED), Svc().RenewItem("9702", nullptr));
  gateway.ClearFaults();
  EXPECT_EQ(0, Copies("核对失败的翻新"));
  EXPECT_EQ(0, DeleteCalls(9702));
  EXPECT_EQ(1, Marks());
}

class SentMarks : public PublishTaskTest {};

// A submit's reply cut after the whole id names the item; a cut inside the id names none.
TEST_F(SentMarks, OnlyAWholeIdInACutReplyCounts) {
  EXPECT_EQ(CString("600000010001"), publishsent::ItemIdOfCutReply("<r><item_id>600000010001</item_id><mar"));
  EXPECT_EQ(CString(), publishsent::ItemIdOfCutReply("<r><item_id>600"));
  EXPECT_EQ(CString(), publishsent::ItemIdOfCutReply("<r><item_id></item_id>"));
  EXPECT_EQ(CString(), publishsent::ItemIdOfCutReply("<html>502</html>"));
}

// Marks found at the next publish (a run killed with the submits on the wire): an item the
// platform made is recorded published without a second submit; one it never got is sent.
TEST_F(SentMarks, AMarkLeftByAKilledRunIsSettledOnlineFirst) {
  Watchdog dog;
  SetTaskNum(1);
  AddItem(9201, "已在线上的宝贝", "", Picture("a.jpg", 80, 80));
  AddItem(9202, "从未到达的宝贝", "", Picture("b.jpg", 80, 80));
  for (int64_t n : {9201, 9202}) {
    CPublishSentMark mark;
    mark.numIid = CGoodsNumIID(n);
    mark.title = n == 9201 ? "已在线上的宝贝" : "从未到达的宝贝";
    mark.sentTime = gateway.PlatformNowText().c_str();
    mark.looked = true;  // as the program writes a mark: the lists read before the send
    ASSERT_TRUE(publishsent::Mark(db, mark));
  }
  fakes::FakeItem online;
  online.numIid = 600000099001LL;
  online.title = U8(u8"已在线上的宝贝");
  online.created = online.listTime = online.modified = gateway.PlatformNowText();
  gateway.Shop().AddItem(online);
  // An item of the same title listed long before is another item.
  fakes::FakeItem older = online;
  older.numIid = 600000099002LL;
  older.title = U8(u8"从未到达的宝贝");
  older.created = older.listTime = "2020-01-01 10:00:00";
  gateway.Shop().AddItem(older);

  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(9201, 2));
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ(0, SubmitsOf(U8(u8"已在线上的宝贝")));
  EXPECT_EQ(1, SubmitsOf(U8(u8"从未到达的宝贝")));
  EXPECT_EQ("8", Local(9201, "item_state"));
  EXPECT_EQ("8", Local(9202, "item_state"));
  EXPECT_NE(std::string::npos, Column(0, 3).find(kPublishUnknownCheckedText)) << Column(0, 3);
  EXPECT_EQ(0, UserCount("select count(*) from publishsent;"));
  Close(hwnd);
}

// At the next start every mark is looked up: the item online is recorded published, the
// mark of one that is not goes; nothing is sent.
TEST_F(SentMarks, TheNextStartSettlesTheMarksALaterPublishWouldFind) {
  AddItem(9401, "启动时在线上", "", "");
  AddItem(9402, "启动时不在线上", "", "");
  for (int64_t n : {9401, 9402}) {
    CPublishSentMark mark;
    mark.numIid = CGoodsNumIID(n);
    mark.title = n == 9401 ? "启动时在线上" : "启动时不在线上";
    mark.sentTime = gateway.PlatformNowText().c_str();
    mark.looked = true;  // as the program writes a mark: the lists read before the send
    ASSERT_TRUE(publishsent::Mark(db, mark));
  }
  fakes::FakeItem online;
  online.numIid = 600000099401LL;
  online.title = U8(u8"启动时在线上");
  online.created = online.listTime = online.modified = gateway.PlatformNowText();
  gateway.Shop().AddItem(online);
  EXPECT_EQ(2, Svc().SettleSentMarks());
  EXPECT_EQ("8", Local(9401, "item_state"));
  EXPECT_EQ("1", Local(9402, "item_state"));
  EXPECT_EQ(0, UserCount("select count(*) from publishsent;"));
  EXPECT_EQ(0u, publish.Accepted().size());
}

// The seller's lists cannot be read: the mark stays, nothing is sent, the row says why.
TEST_F(SentMarks, ACheckThatFailsKeepsTheMarkAndSendsNothing) {
  Watchdog dog;
  SetTaskNum(1);
  AddItem(9301, "核对失败的宝贝", "", Picture("c.jpg", 80, 80));
  CPublishSentMark mark;
  mark.numIid = CGoodsNumIID(9301);
  mark.title = "核对失败的宝贝";
  mark.sentTime = gateway.PlatformNowText().c_str();
  ASSERT_TRUE(publishsent::Mark(db, mark));
  fakes::GatewayFault refused = fakes::GatewayFault::Error("15", "Remote service error", "isv.invalid-permission");
  refused.method = "taobao.items.onsale.get";
  gateway.PushFault(refused, fakes::FakeGateway::kForever);
  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(9301, 1));
  ASSERT_TRUE(WaitFinished(hwnd));
  gateway.ClearFaults();
  EXPECT_EQ(0, SubmitsOf(U8(u8"核对失败的宝贝")));
  EXPECT_EQ("1", Local(9301, "item_state"));
  EXPECT_EQ(1, UserCount("select count(*) from publishsent;"));
  EXPECT_NE("", ErrorLine(0));
  Close(hwnd);
}

}  // namespace

}  // namespace unknown_outcome_test
