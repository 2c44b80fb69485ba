// Publishing while the submit's reply leaves the outcome unclear: as a table over the ways a
// reply breaks (the platform having made the item or not), each item ends online exactly
// once, recorded published exactly when it is online, also when the seller publishes again
// what was not published; a sent mark left by a killed run is settled online first.
#include "publishing/tests/PublishTaskFixture.h"

#include "foundation/CodePage.h"
#include "service/PublishSentMarks.h"
#include "service/PublishTexts.h"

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
};

fakes::GatewayFault OnSubmit(fakes::GatewayFault f) {
  f.method = kSubmit;
  return f;
}
fakes::GatewayFault Of(Kind k, int ms = 0) { return OnSubmit(fakes::GatewayFault::Of(k, ms)); }

class UnknownOutcome : public PublishTaskTest, public ::testing::WithParamInterface<Case> {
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
  Watchdog dog(300);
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

INSTANTIATE_TEST_SUITE_P(
    Faults, UnknownOutcome,
    ::testing::Values(Case{"cut", Of(Kind::Truncated), true, false},
                      Case{"cut_in_item_id", Of(Kind::CutInItemId), true, true},
                      Case{"http500_after_made", Of(Kind::Http500), true, true},
                      Case{"reply_after_timeout", Of(Kind::Delay, 11000), true, true},
                      Case{"dropped", Of(Kind::Drop), false, false}, Case{"empty", Of(Kind::Empty), false, false},
                      Case{"http502", Of(Kind::NotXml), false, false},
                      Case{"call_limited", OnSubmit(fakes::GatewayFault::CallLimited()), false, false},
                      Case{"busy", OnSubmit(fakes::GatewayFault::Busy()), false, false}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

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
  Watchdog dog(120);
  SetTaskNum(1);
  AddItem(9201, "已在线上的宝贝", "", Picture("a.jpg", 80, 80));
  AddItem(9202, "从未到达的宝贝", "", Picture("b.jpg", 80, 80));
  for (int64_t n : {9201, 9202}) {
    CPublishSentMark mark;
    mark.numIid = CGoodsNumIID(n);
    mark.title = n == 9201 ? "已在线上的宝贝" : "从未到达的宝贝";
    mark.sentTime = gateway.PlatformNowText().c_str();
    ASSERT_TRUE(publishsent::Mark(db, mark));
  }
  fakes::FakeItem online;
  online.numIid = 600000099001LL;
  online.title = U8(u8"已在线上的宝贝");
  online.listTime = online.modified = gateway.PlatformNowText();
  gateway.Shop().AddItem(online);
  // An item of the same title listed long before is another item.
  fakes::FakeItem older = online;
  older.numIid = 600000099002LL;
  older.title = U8(u8"从未到达的宝贝");
  older.listTime = "2020-01-01 10:00:00";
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
    ASSERT_TRUE(publishsent::Mark(db, mark));
  }
  fakes::FakeItem online;
  online.numIid = 600000099401LL;
  online.title = U8(u8"启动时在线上");
  online.listTime = online.modified = gateway.PlatformNowText();
  gateway.Shop().AddItem(online);
  EXPECT_EQ(2, Svc().SettleSentMarks());
  EXPECT_EQ("8", Local(9401, "item_state"));
  EXPECT_EQ("1", Local(9402, "item_state"));
  EXPECT_EQ(0, UserCount("select count(*) from publishsent;"));
  EXPECT_EQ(0u, publish.Accepted().size());
}

// The seller's lists cannot be read: the mark stays, nothing is sent, the row says why.
TEST_F(SentMarks, ACheckThatFailsKeepsTheMarkAndSendsNothing) {
  Watchdog dog(120);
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
