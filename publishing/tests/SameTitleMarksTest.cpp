// Submits whose answer is lost while another item of the same title is in the shop. The new
// copy is told apart from every item that was there before the send and from every item
// another mark made: a renewal deletes its old item, a fission title gets the prototype's
// pictures and a local item is recorded published only on the copy that can be nothing else;
// what cannot be told apart stays unknown, and nothing is deleted, joined or recorded on it.
// Beside them what must keep holding: the renewal's old item deleted once whatever befalls the
// delete, and a fission task whose submits stall past the time-out.
#include "publishing/tests/OnlineItemsFixture.h"

#include "foundation/TextList.h"
#include "service/PublishSentMarks.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

namespace same_title_marks_test {

namespace {

using Kind = fakes::GatewayFault::Kind;

const char kSubmit[] = "alibaba.item.publish.distribute.submit";
const char kTitle[] = "同名的宝贝";
// The items a test works on: what is renewed, fissioned or published, and its twin of the
// same kind, which makes the other item of the title a moment earlier.
constexpr int64_t kRenewed = 9801, kTwinRenewed = 9802;
constexpr int64_t kPrototype = 9811, kTwinPrototype = 9810;
constexpr int64_t kLocal = 9451, kTwinLocal = 9450;
// Items of the title the platform lists: this submit's copy, and another one.
constexpr int64_t kOwnCopy = 600000097001LL, kOther = 600000097002LL;
const char kLongAgo[] = "2020-01-01 10:00:00";
const char kStagedPicture[] = "/imgextra/i1/2200001/fission-main.jpg";

enum class What { Renewal, Fission, LocalItem };
const char* NameOf(What w) { return w == What::Renewal ? "renewal" : w == What::Fission ? "fission" : "local"; }
void PrintTo(What w, std::ostream* os) { *os << NameOf(w); }

fakes::GatewayFault OnSubmit(fakes::GatewayFault f) {
  f.method = kSubmit;
  return f;
}

class SameTitleTest : public OnlineItemsTest {
 protected:
  void SetUp() override {
    OnlineItemsTest::SetUp();
    for (auto [n, title] : {std::pair{kRenewed, kTitle}, {kTwinRenewed, kTitle}, {kPrototype, "裂变原形"},
                            {kTwinPrototype, "另一个原形"}}) {
      StoreOnline(n, title);
      InShop(n, title, kLongAgo);
    }
    // Only this prototype has a staged picture: the twin's copy is joined nothing.
    ASSERT_GT(db.UserExecDML(("insert into plugliebianitemimgstmp(num_iid,type,url,position,properties) values('" +
                              std::to_string(kPrototype) + "','0','" + kStagedPicture + "','0','');")
                                 .c_str()),
              0);
    AddItem(kLocal, kTitle, "", Picture("local.jpg", 80, 80, 1));
    AddItem(kTwinLocal, kTitle, "", Picture("twin.jpg", 80, 80, 2));
  }

 public:
  // The item put on sale again now, as the fast relist does every cycle.
  void Relist(int64_t n) {
    std::vector<fakes::FakeItem> items = gateway.Shop().Items();
    gateway.Shop().Clear();
    for (fakes::FakeItem& item : items) {
      if (item.numIid == n) item.listTime = item.modified = Now();
      gateway.Shop().AddItem(item);
    }
  }
  // The seller's action on the item (or its twin), run here.
  int32_t Run(What what, bool twin = false) {
    switch (what) {
      case What::Renewal:
        return Svc().RenewItem(std::to_string(twin ? kTwinRenewed : kRenewed).c_str(), nullptr);
      case What::Fission:
        return Svc().PublishFissionItem(std::to_string(twin ? kTwinPrototype : kPrototype).c_str(), kTitle, nullptr);
      case What::LocalItem:
        return Svc().PublishItem(std::to_string(twin ? kTwinLocal : kLocal).c_str(), nullptr, 1);
    }
    return 0;
  }
  // The mark a run killed with the submit on the wire leaves: stored, then (unless it is a
  // mark of an earlier version) what the shop lists of the title recorded, as before a send.
  CPublishSentMark LeaveMark(What what, bool looked = true) {
    CPublishSentMark mark;
    mark.title = kTitle;
    mark.sentTime = Now().c_str();
    if (what == What::LocalItem) mark.numIid = CGoodsNumIID(kLocal);
    mark.kind = what == What::Renewal ? kSentRenewal : what == What::Fission ? kSentFission : kSentLocalItem;
    if (what != What::LocalItem) mark.source = std::to_string(what == What::Renewal ? kRenewed : kPrototype).c_str();
    EXPECT_TRUE(publishsent::Mark(db, mark));
    if (looked) {
      std::vector<CString> listed;
      for (const fakes::FakeItem& item : gateway.Shop().Items())
        if (item.title == Utf8(kTitle)) listed.push_back(std::to_string(item.numIid).c_str());
      EXPECT_TRUE(publishsent::RecordHeld(db, mark, listed));
    }
    return mark;
  }
  int Copies() { return SubmitsOf("<value>" + Utf8(kTitle) + "</value>"); }
  // The items the accepted submits of the title made.
  std::vector<std::string> Made() {
    std::vector<std::string> ids;
    for (const auto& s : publish.Accepted())
      if (s.params.at("schema").find("<value>" + Utf8(kTitle) + "</value>") != std::string::npos) ids.push_back(s.itemId);
    return ids;
  }
  int Joints(const std::string& numIid) {
    int n = 0;
    for (const fakes::GatewayRequest& r : gateway.Requests())
      n += r.Param("method").rfind("taobao.item.joint", 0) == 0 && r.Param("num_iid") == numIid;
    return n;
  }
  // Another mark that knows the item as its own: a fission of the twin prototype whose
  // pictures are still to be joined.
  void LeaveClaim(int64_t item) {
    CPublishSentMark claim;
    claim.kind = kSentFission;
    claim.source = std::to_string(kTwinPrototype).c_str();
    claim.title = kTitle;
    claim.sentTime = Now().c_str();
    claim.itemId = std::to_string(item).c_str();
    claim.looked = true;
    EXPECT_TRUE(publishsent::Mark(db, claim));
  }
  // The items that joint and delete requests after the first `from` requests named.
  std::set<std::string> TouchedSince(size_t from) {
    std::set<std::string> touched;
    std::vector<fakes::GatewayRequest> requests = gateway.Requests();
    for (size_t i = from; i < requests.size(); ++i) {
      const std::string method = requests[i].Param("method");
      if (method.rfind("taobao.item.joint", 0) == 0) touched.insert(requests[i].Param("num_iid"));
      if (method == "alibaba.item.operate.delete") touched.insert(requests[i].Param("item_id"));
    }
    return touched;
  }

};

// ---- the submit's answer lost while the twin's copy of the title is a moment old ----------

struct Fault {
  const char* name;
  fakes::GatewayFault fault;
};

struct SubmitCase {
  What what;
  const char* name;
  bool answered;  // else the submit fails before the platform made anything
  fakes::GatewayFault fault;
};

void PrintTo(const SubmitCase& c, std::ostream* os) { *os << NameOf(c.what) << "_" << c.name; }

class LostAnswer : public SameTitleTest, public ::testing::WithParamInterface<SubmitCase> {};

// The twin is renewed, fissioned or published with a clear answer; then the item's own submit
// is answered, or fails before the platform made anything. Only the item's own copy is ever
// deleted for, joined to or recorded; a copy not made may be sent again, once.
TEST_P(LostAnswer, OnlyTheItemsOwnCopySettlesIt) {
  Watchdog dog;
  const What what = GetParam().what;
  ASSERT_EQ(1, Run(what, true));
  ASSERT_EQ(1u, Made().size());
  const std::string twinCopy = Made()[0];
  const bool answered = GetParam().answered;
  if (!answered) gateway.PushFault(GetParam().fault);
  const int32_t result = Run(what);
  EXPECT_EQ(answered, result == 1) << result;
  EXPECT_EQ(answered ? 2 : 1, Copies());
  EXPECT_EQ(0, Marks());
  if (!answered) {
    EXPECT_FALSE(Deleted(kRenewed));
    EXPECT_TRUE(Stored(kRenewed));
    EXPECT_NE("8", Local(kLocal, "item_state"));
    // Sent again, the item is made once.
    EXPECT_EQ(1, Run(what));
    EXPECT_EQ(2, Copies());
  }
  const std::string ownCopy = Made().back();
  EXPECT_NE(twinCopy, ownCopy);
  EXPECT_EQ(0, Joints(twinCopy));
  EXPECT_EQ(what == What::Fission ? 1 : 0, Joints(ownCopy));
  EXPECT_EQ(what == What::Renewal ? 1 : 0, DeleteCalls(kRenewed));
  EXPECT_EQ(what == What::LocalItem ? "8" : "1", Local(kLocal, "item_state"));
  EXPECT_EQ(0, Marks());
}

std::vector<SubmitCase> SubmitCases() {
  std::vector<SubmitCase> cases;
  for (What w : {What::Renewal, What::Fission, What::LocalItem}) {
    cases.push_back({w, "answered", true, {}});
    cases.push_back({w, "dropped", false, OnSubmit(fakes::GatewayFault::Of(Kind::Drop))});
    cases.push_back({w, "http502", false, OnSubmit(fakes::GatewayFault::Of(Kind::NotXml))});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, LostAnswer, ::testing::ValuesIn(SubmitCases()),
                         [](const ::testing::TestParamInfo<SubmitCase>& i) {
                           return std::string(NameOf(i.param.what)) + "_" + i.param.name;
                         });

// ---- a killed run's mark settled at the next start -------------------------------------------

enum class Outcome { Found, NotOnline, Unknown };

struct StartCase {
  const char* name;
  // What the shop and the other marks hold around the mark: `before` runs before the mark is
  // left, `after` once it is (this submit's copy, when made, comes after).
  std::function<void(SameTitleTest&, What)> before, after;
  bool looked;  // false: a mark of an earlier version
  Outcome outcome;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class AtTheNextStart : public SameTitleTest, public ::testing::WithParamInterface<std::tuple<What, StartCase>> {};

// Every item of the title the check finds, but this submit's copy, was there before the send
// or is another mark's: only then is the mark settled by what it finds. At the start and when
// the seller runs the item again, nothing is ever deleted for, joined to or recorded on
// another item.
TEST_P(AtTheNextStart, TheMarkIsSettledOnlyByWhatCanBeNothingElse) {
  Watchdog dog;
  const What what = std::get<0>(GetParam());
  const StartCase& c = std::get<1>(GetParam());
  if (c.before) c.before(*this, what);
  const CPublishSentMark mark = LeaveMark(what, c.looked);
  if (c.after) c.after(*this, what);
  const int marks = Marks();
  const int copies = Copies();
  const size_t from = gateway.Requests().size();
  Svc().SettleSentMarks();

  const std::string own = std::to_string(kOwnCopy);
  std::set<std::string> allowed;  // what this mark's outcome may touch
  if (c.outcome == Outcome::Found && what == What::Renewal) allowed = {std::to_string(kRenewed)};
  EXPECT_EQ(allowed, TouchedSince(from));
  EXPECT_EQ(copies, Copies()) << "the start sends nothing";
  CPublishSentMark left;
  const bool kept = publishsent::Find(db, mark.numIid, left);
  EXPECT_EQ(c.outcome == Outcome::Found && what == What::LocalItem ? "8" : "1", Local(kLocal, "item_state"));
  EXPECT_EQ(!allowed.empty(), !Stored(kRenewed));
  if (c.outcome == Outcome::Found) {
    // A fission's copy keeps its mark until its pictures are joined.
    EXPECT_EQ(what == What::Fission, kept);
    if (kept) EXPECT_EQ(CString(own.c_str()), left.itemId);
    if (what != What::Fission) return;
  } else {
    EXPECT_EQ(c.outcome == Outcome::Unknown, kept);
    EXPECT_EQ(marks - (kept ? 0 : 1), Marks());
    if (kept) EXPECT_EQ(CString(), left.itemId);
  }

  // The seller runs it again: an unknown outcome is checked again and nothing is sent or
  // touched; the fission's copy found gets its pictures; a copy not made is sent once.
  const size_t again = gateway.Requests().size();
  const int32_t result = Run(what);
  EXPECT_EQ(c.outcome != Outcome::Unknown, result == 1) << result;
  EXPECT_EQ(copies + (c.outcome == Outcome::NotOnline ? 1 : 0), Copies());
  std::set<std::string> touched = TouchedSince(again);
  if (c.outcome == Outcome::Unknown) {
    EXPECT_EQ(std::set<std::string>(), touched);
    EXPECT_NE("8", Local(kLocal, "item_state"));
    EXPECT_TRUE(publishsent::Find(db, mark.numIid, left));
  } else if (c.outcome == Outcome::Found) {
    EXPECT_EQ(std::set<std::string>{own}, touched);
  } else {
    // Only the copy just made, or the renewed item, is touched.
    std::set<std::string> made{Made().back()};
    if (what == What::Renewal) made = {std::to_string(kRenewed)};
    EXPECT_EQ(what == What::LocalItem ? std::set<std::string>() : made, touched);
  }
}

void OtherListedNow(SameTitleTest& t, What) { t.InShop(kOther, kTitle, t.Now()); }
void OtherListedLongAgo(SameTitleTest& t, What) { t.InShop(kOther, kTitle, kLongAgo); }
void OwnCopyMade(SameTitleTest& t, What) { t.InShop(kOwnCopy, kTitle, t.Now()); }

const StartCase kStartCases[] = {
    {"made_beside_one_listed_before", OtherListedNow, OwnCopyMade, true, Outcome::Found},
    {"not_made_one_listed_before", OtherListedNow, nullptr, true, Outcome::NotOnline},
    // The fast relist puts an older item of the title on sale again after the send.
    {"not_made_one_relisted_after", OtherListedLongAgo, [](SameTitleTest& t, What) { t.Relist(kOther); }, true,
     Outcome::NotOnline},
    // The twin's submit is answered while this mark waits: its copy is the twin's.
    {"not_made_twin_answered_meanwhile", nullptr, [](SameTitleTest& t, What w) { EXPECT_EQ(1, t.Run(w, true)); },
     true, Outcome::NotOnline},
    {"not_made_one_another_mark_claims", nullptr,
     [](SameTitleTest& t, What w) {
       t.LeaveClaim(kOther);
       OtherListedNow(t, w);
     },
     true, Outcome::NotOnline},
    {"made_beside_one_nobody_claims", nullptr,
     [](SameTitleTest& t, What w) {
       OwnCopyMade(t, w);
       OtherListedNow(t, w);
     },
     true, Outcome::Unknown},
    {"earlier_version_one_listed_now", OtherListedNow, nullptr, false, Outcome::Unknown},
    {"earlier_version_none_listed_since", OtherListedLongAgo, nullptr, false, Outcome::NotOnline},
};

INSTANTIATE_TEST_SUITE_P(Marks, AtTheNextStart,
                         ::testing::Combine(::testing::Values(What::Renewal, What::Fission, What::LocalItem),
                                            ::testing::ValuesIn(kStartCases)),
                         [](const ::testing::TestParamInfo<std::tuple<What, StartCase>>& i) {
                           return std::string(NameOf(std::get<0>(i.param))) + "_" + std::get<1>(i.param).name;
                         });

// An outcome that cannot be told stays unknown in the task's row: said so, nothing sent.
TEST_F(SameTitleTest, TheRowSaysAnOutcomeThatCannotBeToldStaysUnknown) {
  Watchdog dog;
  SetTaskNum(1);
  LeaveMark(What::LocalItem, false);
  InShop(kOther, kTitle, Now());
  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(kLocal, 1));
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ(0, Copies());
  EXPECT_NE(std::string::npos, ErrorLine(0).find("结果未知")) << ErrorLine(0);
  EXPECT_EQ("1", Local(kLocal, "item_state"));
  EXPECT_EQ(1, Marks());
  Close(hwnd);
}

// What the shop holds of the title cannot be read before the send: nothing is sent, since an
// item there could later be taken for the new one, and no mark stays behind.
TEST_F(SameTitleTest, NothingIsSentWhileTheShopsListsCannotBeRead) {
  Watchdog dog;
  fakes::GatewayFault refused = fakes::GatewayFault::Error("15", "Remote service error", "isv.invalid-permission");
  refused.method = "taobao.items.inventory.get";
  gateway.PushFault(refused, fakes::FakeGateway::kForever);
  for (What what : {What::Renewal, What::Fission, What::LocalItem}) {
    SCOPED_TRACE(NameOf(what));
    EXPECT_NE(1, Run(what));
    EXPECT_EQ(0, Copies());
    EXPECT_EQ(0, Marks());
  }
  EXPECT_EQ("14", Local(kLocal, "edit_state"));
  EXPECT_EQ(0, DeleteCalls(kRenewed));
}

// The mark tables of earlier versions (local items only; then new items too) gain the new
// columns at the next open; their marks read as never looked, so an item of the title listed
// since settles none of them, and one with nothing listed since goes.
TEST_F(SameTitleTest, MarksOfEarlierVersionsReadAndSettleNothingOnALoneItem) {
  Watchdog dog;
  for (bool listedSince : {false, true}) {
    SCOPED_TRACE(listedSince);
    ASSERT_GT(db.UserExecDML(("drop table publishsent;"
                              "create table publishsent(num_iid integer primary key, title varchar(256), "
                              "outer_id varchar(64), senttime varchar(24));"
                              "insert into publishsent values(" + std::to_string(kLocal) + ",'" + kTitle + "','','" +
                              Now() + "');")
                                 .c_str()),
              0);
    db.CloseUserDB();
    ASSERT_EQ(1, db.OpenUserDB((dir_ + "userm312.db").c_str()));
    // The second version's columns, its renewal mark beside the local item's.
    ASSERT_GT(db.UserExecDML(("insert into publishsent(num_iid,title,outer_id,senttime,kind,source,itemid) values(-1,'" +
                              std::string(kTitle) + "','','" + Now() + "',1,'" + std::to_string(kRenewed) + "','');")
                                 .c_str()),
              0);
    CPublishSentMark local, renewal;
    ASSERT_TRUE(publishsent::Find(db, CGoodsNumIID(kLocal), local));
    ASSERT_TRUE(publishsent::Find(db, CGoodsNumIID(-1), renewal));
    EXPECT_FALSE(local.looked || renewal.looked);
    EXPECT_EQ(CString(), local.heldBefore + renewal.heldBefore);
    if (listedSince) InShop(kOther, kTitle, Now());
    const size_t from = gateway.Requests().size();
    Svc().SettleSentMarks();
    EXPECT_EQ(std::set<std::string>(), TouchedSince(from));
    EXPECT_EQ("1", Local(kLocal, "item_state"));
    EXPECT_EQ(listedSince ? 2 : 0, Marks());
  }
}

// ---- the look before the send is not the whole truth: roads x events x answers lost ---------

// What happens beside the submit.
enum class Event {
  TwinInFlight,        // the twin of the title makes its copy after the look, its answer held
  ListedBetweenReads,  // 9802, in stock and not stored, goes on sale while the look reads
  PastFirstPage,       // 9802 is on sale behind 250 newer items whose titles hold the title,
                       // and relisted after the look
  RelistedAfterLook,   // 9802 is listed again right after the look's last read
  Kill,                // the run is killed with the submit out; 9802 relisted; the next start
};
const char* NameOf(Event e) {
  static const char* const kNames[] = {"twin_in_flight", "listed_between_reads", "past_first_page",
                                       "relisted_after_look", "kill"};
  return kNames[static_cast<int>(e)];
}

// How the submit's answer is lost: before the platform made anything, or after (HTTP 500).
enum class Lost { Dropped, MadeHttp500 };
const char* NameOf(Lost l) { return l == Lost::Dropped ? "dropped" : "made_http500"; }

using EventCase = std::tuple<What, Event, Lost>;

class LookEvents : public SameTitleTest, public ::testing::WithParamInterface<EventCase> {
 protected:
  void TearDown() override {
    gateway.ReleaseHeld();
    for (std::thread* t : {&twin, &releaser})
      if (t->joinable()) t->join();
    SameTitleTest::TearDown();
  }

 public:
  // The shop's item n, changed by `change`, listed now when `list` says so.
  void Change(int64_t n, const std::function<void(fakes::FakeItem&)>& change) {
    std::vector<fakes::FakeItem> items = gateway.Shop().Items();
    gateway.Shop().Clear();
    for (fakes::FakeItem& item : items) {
      if (item.numIid == n) change(item);
      gateway.Shop().AddItem(item);
    }
  }
  void ListNow(int64_t n) {
    Change(n, [this](fakes::FakeItem& item) {
      item.approveStatus = "onsale";
      item.listTime = item.modified = Now();
    });
  }
  // Runs `then` once, right after the gateway has made its answer to the method's nth call
  // from now.
  void AfterNext(const std::string& method, std::function<void()> then, int nth = 1) {
    fakes::FakeGateway::SessionRule rule;
    fakes::FakeGateway::MethodHandler inner = gateway.Handler(method, &rule);
    auto calls = std::make_shared<std::atomic<int>>(0);
    gateway.SetMethod(
        method,
        [inner, then, calls, nth](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
          fakes::MethodReply reply = inner(g, r);
          if (++*calls == nth) then();
          return reply;
        },
        rule);
  }
  // The item is listed again once the submit has left, before the check reads the lists.
  void RelistBeforeTheCheck(int64_t n) {
    const char* method = "taobao.items.onsale.get";
    fakes::FakeGateway::SessionRule rule;
    fakes::FakeGateway::MethodHandler inner = gateway.Handler(method, &rule);
    auto done = std::make_shared<std::atomic<bool>>(false);
    gateway.SetMethod(
        method,
        [this, inner, done, n](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
          if (g.CountMethod(kSubmit) > 0 && !done->exchange(true)) ListNow(n);
          return inner(g, r);
        },
        rule);
  }
  fakes::GatewayFault LostFault(Lost lost) {
    return OnSubmit(fakes::GatewayFault::Of(lost == Lost::Dropped ? Kind::Drop : Kind::Http500));
  }

  std::thread twin, releaser;
  std::atomic<int> submitsWhileTwinOut{-1};
};

TEST_P(LookEvents, OnlyTheItemsOwnCopyIsDeletedForJoinedOrRecorded) {
  Watchdog dog;
  const auto [what, event, lost] = GetParam();
  const bool made = lost == Lost::MadeHttp500;
  std::string twinCopy;
  switch (event) {
    case Event::TwinInFlight:
      // This item's look is done; the twin's copy is made and its answer held. While it is
      // held, this item's submit must not leave; then the twin is answered.
      AfterNext("taobao.items.inventory.get", [&, what = what, lost = lost] {
        gateway.PushFault(OnSubmit(fakes::GatewayFault::Of(Kind::Held)));
        twin = std::thread([&, what] { Run(what, true); });
        for (uint32_t waited = 0; gateway.HeldCount() < 1 && waited < kEventWaitMs; waited += 10)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gateway.PushFault(LostFault(lost));
        releaser = std::thread([this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(QuietMs(500)));
          submitsWhileTwinOut = gateway.CountMethod(kSubmit);
          gateway.ReleaseHeld();
        });
      });
      break;
    case Event::ListedBetweenReads:
      ASSERT_GT(db.UserExecDML("delete from items where num_iid=9802;"), 0);
      Change(kTwinRenewed, [](fakes::FakeItem& item) { item.approveStatus = "instock"; });
      AfterNext("taobao.items.onsale.get", [&] { ListNow(kTwinRenewed); });
      break;
    case Event::PastFirstPage:
      ASSERT_GT(db.UserExecDML("delete from items where num_iid=9802;"), 0);
      for (int i = 0; i < 250; ++i) {
        CString title;
        title.Format("%s 款%d", kTitle, i);
        InShop(700000 + i, title, "2021-06-01 10:00:00");
      }
      RelistBeforeTheCheck(kTwinRenewed);
      break;
    case Event::RelistedAfterLook:
      // The look reads the on-sale list twice: its second read is its last.
      AfterNext("taobao.items.onsale.get", [&] { ListNow(kTwinRenewed); }, 2);
      break;
    case Event::Kill:
      break;
  }
  if (event == Event::Kill) {
    LeaveMark(what);
    if (made) InShop(kOwnCopy, kTitle, Now());
    ListNow(kTwinRenewed);
    Svc().SettleSentMarks();
    // The seller runs the item again after the start, unless the start finished it: the renewed
    // item deleted, the local item recorded published.
    if (!made || what == What::Fission) EXPECT_EQ(1, Run(what));
  } else {
    if (event != Event::TwinInFlight) gateway.PushFault(LostFault(lost));
    const int32_t result = Run(what);
    EXPECT_EQ(made, result == 1) << result;
  }
  for (std::thread* t : {&releaser, &twin})
    if (t->joinable()) t->join();
  if (event == Event::TwinInFlight) EXPECT_EQ(1, submitsWhileTwinOut.load()) << "sent beside its twin";

  // The copies the submits made: the twin's first when it ran.
  std::vector<std::string> copies = Made();
  if (event == Event::TwinInFlight) {
    ASSERT_FALSE(copies.empty());
    twinCopy = copies.front();
    copies.erase(copies.begin());
  }
  if (event == Event::Kill && made) copies.push_back(std::to_string(kOwnCopy));
  const bool ownOnline = made || event == Event::Kill;
  ASSERT_EQ(ownOnline ? 1u : 0u, copies.size()) << "copies of this item online";
  const std::string own = ownOnline ? copies[0] : std::string();
  // Deleted and joined: the item's own follow-up on its own copy, and the twin's on its own.
  std::set<std::string> touched;
  if (ownOnline && what == What::Renewal) touched.insert(std::to_string(kRenewed));
  if (ownOnline && what == What::Fission) touched.insert(own);
  if (event == Event::TwinInFlight && what == What::Renewal) touched.insert(std::to_string(kTwinRenewed));
  EXPECT_EQ(touched, TouchedSince(0));
  EXPECT_EQ(ownOnline && what == What::Fission ? 1 : 0, Joints(own));
  if (!twinCopy.empty()) EXPECT_EQ(0, Joints(twinCopy));
  EXPECT_EQ(ownOnline && what == What::Renewal ? 1 : 0, DeleteCalls(kRenewed));
  EXPECT_EQ(ownOnline && what == What::LocalItem ? "8" : "1", Local(kLocal, "item_state"));
  // An item modified long before the send and relisted after the look is outside what the look
  // reads (the items changed since the send), but the platform made it long before: it is never
  // taken for the new one, and beside it a copy made is found and none made lets the mark go.
  EXPECT_EQ(0, Marks());
}

INSTANTIATE_TEST_SUITE_P(Roads, LookEvents,
                         ::testing::Combine(::testing::Values(What::Renewal, What::Fission, What::LocalItem),
                                            ::testing::Values(Event::TwinInFlight, Event::ListedBetweenReads,
                                                              Event::PastFirstPage, Event::RelistedAfterLook,
                                                              Event::Kill),
                                            ::testing::Values(Lost::Dropped, Lost::MadeHttp500)),
                         [](const ::testing::TestParamInfo<EventCase>& i) {
                           return std::string(NameOf(std::get<0>(i.param))) + "_" + NameOf(std::get<1>(i.param)) +
                                  "_" + NameOf(std::get<2>(i.param));
                         });

// A lone item of the title listed after the send is the new one only when it shows what was
// sent: another outer_id is never it; another category or price (as amounts) cannot be told.
TEST_F(SameTitleTest, ALoneItemIsTheNewOneOnlyWhenItShowsWhatWasSent) {
  Watchdog dog;
  struct Case {
    const char* name;
    const char *outerId, *cid, *price;
    Outcome outcome;
  } const kCases[] = {
      {"as_sent", "JN-1", "50010", "45.00", Outcome::Found},
      {"price_written_otherwise", "JN-1", "50010", "45", Outcome::Found},
      {"other_price", "JN-1", "50010", "45.10", Outcome::Unknown},
      {"other_category", "JN-1", "50011", "45.00", Outcome::Unknown},
      {"other_outer_id", "JN-2", "50010", "45.00", Outcome::NotOnline},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(db.UserExecDML("delete from publishsent; update local_items set item_state=1;"), 0);
    gateway.Shop().Clear();
    CPublishSentMark mark;
    mark.numIid = CGoodsNumIID(kLocal);
    mark.title = kTitle;
    mark.outerId = "JN-1";
    mark.cid = "50010";
    mark.price = "45.00";
    mark.sentTime = Now().c_str();
    ASSERT_TRUE(publishsent::Mark(db, mark));
    ASSERT_TRUE(publishsent::RecordHeld(db, mark, {}));
    fakes::FakeItem item;
    item.numIid = kOwnCopy;
    item.title = Utf8(kTitle);
    item.outerId = c.outerId;
    item.cid = atoll(c.cid);
    item.price = c.price;
    item.created = item.listTime = item.modified = Now();
    gateway.Shop().AddItem(item);
    Svc().SettleSentMarks();
    EXPECT_EQ(c.outcome == Outcome::Found ? "8" : "1", Local(kLocal, "item_state"));
    EXPECT_EQ(c.outcome == Outcome::Unknown ? 1 : 0, Marks());
  }
}

// ---- what must keep holding -------------------------------------------------------------------

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

const char kDelete[] = "alibaba.item.operate.delete";

// A stall past the time-out is a reply held until the test ends; the service's wait for the
// delete is short for that case alone, so the time-out comes however slow the machine is.
class RenewalDeleteFault : public SameTitleTest, public ::testing::WithParamInterface<Fault> {
 protected:
  void SetUp() override {
    if (GetParam().fault.kind == Kind::Held) methodTimeouts[kDelete] = 1000;
    SameTitleTest::SetUp();
  }
};

// The renewal's submit is answered and its old item's delete meets the fault; the seller runs
// the renewal again until it says success with the old record gone: one copy, the old item
// deleted, no mark left.
TEST_P(RenewalDeleteFault, TheOldItemIsDeletedOnceAndNoSecondCopyIsMade) {
  Watchdog dog;
  fakes::GatewayFault f = GetParam().fault;
  f.method = kDelete;
  gateway.PushFault(f);
  int32_t result = Run(What::Renewal);
  for (int tries = 1; tries < 3 && (result != 1 || Stored(kRenewed)); ++tries) result = Run(What::Renewal);
  EXPECT_EQ(1, result);
  if (GetParam().fault.kind == Kind::Held) EXPECT_EQ(1, gateway.HeldCount());  // the stall came
  EXPECT_EQ(1, Copies());
  EXPECT_TRUE(Deleted(kRenewed));
  EXPECT_FALSE(Stored(kRenewed));
  EXPECT_EQ(0, Marks());
}

const Fault kDeleteFaults[] = {
    {"cut_after_acting", fakes::GatewayFault::Of(Kind::Truncated)},
    {"http500_after_acting", fakes::GatewayFault::Of(Kind::Http500)},
    {"dropped", fakes::GatewayFault::Of(Kind::Drop)},
    {"empty", fakes::GatewayFault::Of(Kind::Empty)},
    {"http502", fakes::GatewayFault::Of(Kind::NotXml)},
    {"busy", fakes::GatewayFault::Busy()},
    {"call_limited", fakes::GatewayFault::CallLimited()},
    {"stall_past_timeout", fakes::GatewayFault::Of(Kind::Held)},
};

INSTANTIATE_TEST_SUITE_P(Faults, RenewalDeleteFault, ::testing::ValuesIn(kDeleteFaults),
                         [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

// The submit's replies that a test holds past the service's short wait for them.
class StalledSubmits : public SameTitleTest {
 protected:
  void SetUp() override {
    methodTimeouts[kSubmit] = 1000;
    SameTitleTest::SetUp();
  }
};

// A fission task of ten titles, each already held by another item listed a moment ago, two
// submits stalling past the time-out: every title is made once and its copy alone gets the
// prototype's picture.
TEST_F(StalledSubmits, AFissionTaskWithStalledSubmitsJoinsEachTitlesOwnCopy) {
  Watchdog dog;
  SetTaskNum(2);
  SetUploadTaskRunner([this](CUploadTaskFrame* f) {
    frame = f;
    window = f->m_hWnd;
    return f->RunFissionTasks();
  });
  const int kTitles = 10;
  std::vector<std::string> titles;
  CArray<CGoodsNumIID> rows;
  for (int i = 0; i < kTitles; ++i) {
    CString title;
    title.Format("裂变标题%02d", i);
    titles.push_back(Utf8(title));
    InShop(kOther + i, title, Now());
    ASSERT_GT(db.UserExecDML(("insert into plugliebianitemstmp(num_iid,title) values('" + std::to_string(kPrototype) +
                              "','" + Base64EncodeString(title).GetString() + "');")
                                 .c_str()),
              0);
    rows.Add(CGoodsNumIID(db.UserLastRowId()));
  }
  gateway.PushFault(OnSubmit(fakes::GatewayFault::Of(Kind::Held)), 2);
  window = nullptr;
  Svc().StartFissionUploadTask(rows);
  ASSERT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
  HWND hwnd = window;
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ(2, gateway.HeldCount());  // both stalls came
  std::map<std::string, std::string> copyOf;  // title -> the item its submit made
  for (const auto& s : publish.Accepted())
    for (const std::string& t : titles)
      if (s.params.at("schema").find("<value>" + t + "</value>") != std::string::npos) {
        EXPECT_EQ(0u, copyOf.count(t)) << t << " made twice";
        copyOf[t] = s.itemId;
      }
  EXPECT_EQ(size_t(kTitles), copyOf.size());
  for (const auto& [title, item] : copyOf) EXPECT_EQ(1, Joints(item)) << title;
  for (int i = 0; i < kTitles; ++i) {
    EXPECT_EQ(0, Joints(std::to_string(kOther + i)));
    EXPECT_EQ("上传成功", Column(i, CBatchTaskReportRecord::kColumnResult)) << i;
  }
  EXPECT_EQ(0, Marks());
  Close(hwnd);
}

// Two local items of one title and two of others in one task of sixteen slots, the first
// submit of the title stalling past the time-out: its twin waits for its check, the other
// titles go on, the task ends, and each item of the title is recorded on a copy of its own.
TEST_F(StalledSubmits, TwinsOfATitleInOneTaskWaitForEachOtherAndTheOthersGoOn) {
  Watchdog dog;
  SetTaskNum(16);
  AddItem(9452, "别的宝贝一", "", Picture("other1.jpg", 80, 80, 3));
  AddItem(9453, "别的宝贝二", "", Picture("other2.jpg", 80, 80, 4));
  gateway.PushFault(OnSubmit(fakes::GatewayFault::Of(Kind::Held)));  // the first submit, 9450 as the task runs
  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(kTwinLocal, 4));
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ(1, gateway.HeldCount());  // the stall came
  EXPECT_EQ(2, Copies());
  EXPECT_EQ("8", Local(kTwinLocal, "item_state"));
  EXPECT_EQ("8", Local(kLocal, "item_state"));
  EXPECT_EQ("8", Local(9452, "item_state"));
  EXPECT_EQ("8", Local(9453, "item_state"));
  EXPECT_EQ(0, Marks());
  Close(hwnd);
}

}  // namespace

}  // namespace same_title_marks_test
