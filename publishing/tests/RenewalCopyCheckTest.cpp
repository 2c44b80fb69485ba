// A renewal's old item is deleted only while its copy is in the shop, looked at just before
// the delete, on each road that deletes it: the renewal itself, the start's settling, the
// renewal run again after a refused delete. A copy the seller deleted meanwhile leaves the old
// item, the only listing left: the mark goes and the row (or the settling's line) says so. A
// copy that cannot be looked at leaves both and keeps the mark for the next run.
#include "publishing/tests/OnlineItemsFixture.h"

#include "foundation/NotifyContext.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/PublishSentMarks.h"
#include "service/ServiceMessages.h"

#include <mutex>
#include <string>
#include <vector>

namespace renewal_copy_check_test {
namespace {

const char kTitle[] = "翻新前看一眼新宝贝";
constexpr int64_t kRenewed = 9811;

enum class Road { Renewal, NextStart, RunAgain };
enum class Copy { OnSale, InStock, Gone, Unreadable };
struct Case {
  const char* name;
  Road road;
  Copy copy;
};

class RenewalCopyCheck : public OnlineItemsTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The copy as the seller (or the platform) left it just before the look.
  void Apply(Copy copy, const std::string& id) {
    const int64_t n = atoll(id.c_str());
    if (copy == Copy::Gone) gateway.Shop().RemoveItem(n);
    if (copy != Copy::InStock) return;
    for (fakes::FakeItem item : gateway.Shop().ItemsWhere([n](const fakes::FakeItem& i) { return i.numIid == n; })) {
      gateway.Shop().RemoveItem(n);
      item.approveStatus = "instock";
      gateway.Shop().AddItem(item);
    }
  }
  // What the renewal's row heard: the failure texts and result texts, in order.
  std::string RowSaid() {
    std::lock_guard<std::mutex> lock(rowMutex);
    std::string all;
    for (const std::string& text : row) all += text + "\n";
    return all;
  }
  std::mutex rowMutex;
  std::vector<std::string> row;
};

TEST_P(RenewalCopyCheck, TheOldItemGoesOnlyBesideItsCopy) {
  Watchdog dog;
  const Case& c = GetParam();
  StoreOnline(kRenewed, kTitle);
  InShop(kRenewed, kTitle, "2026-10-01 10:00:00");
  WindowThread rowWindow([this](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg != WM_UPLOAD_ITEM_FAILED && msg != WM_UPLOAD_RESULT_TEXT) return -2;
    std::lock_guard<std::mutex> lock(rowMutex);
    row.push_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
    return 0;
  });
  auto* notify = new CNotifyContext;
  notify->m_hNotifyWnd = rowWindow.hwnd();
  AddRefContext(notify);

  // The look at the copy, where the copy's state is set: just before the delete.
  bool applied = false;
  fakes::FakeGateway::SessionRule rule;
  fakes::FakeGateway::MethodHandler look = gateway.Handler("taobao.item.seller.get", &rule);
  gateway.SetMethod(
      "taobao.item.seller.get",
      [&, look](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
        if (!applied) Apply(c.copy, r.Param("num_iid"));
        applied = true;
        if (c.copy == Copy::Unreadable)
          return fakes::MethodReply{fakes::FakeGateway::ErrorXml("15", "Remote service error", "isv.invalid-permission")};
        return look(g, r);
      },
      rule);
  if (c.road != Road::Renewal) {
    // The copy made, the old item's delete refused: the mark keeps the copy.
    refuseDeletes = 1;
    applied = true;
    ASSERT_EQ(1, Svc().RenewItem(std::to_string(kRenewed).c_str(), nullptr));
    ASSERT_EQ(1, Marks());
    applied = false;
  }
  std::vector<std::string> lines;
  int32_t result = 0;
  if (c.road == Road::NextStart)
    Svc().SettleSentMarks(nullptr, [&](const CString& line) { lines.push_back(line.GetString()); });
  else
    result = Svc().RenewItem(std::to_string(kRenewed).c_str(), notify);
  NotifyAndReleaseContext(notify, 0);

  ASSERT_EQ(1u, publish.Accepted().size()) << "no second copy on any road";
  ASSERT_TRUE(applied) << "the copy was not looked at before the delete";
  const bool copyThere = c.copy == Copy::OnSale || c.copy == Copy::InStock;
  EXPECT_EQ(copyThere, Deleted(kRenewed));
  EXPECT_EQ(!copyThere, Stored(kRenewed));
  EXPECT_EQ(c.copy == Copy::Unreadable ? 1 : 0, Marks()) << "a copy not looked at keeps the mark";
  const std::string said = c.road == Road::NextStart ? (lines.empty() ? "" : lines.back()) : RowSaid();
  if (c.road == Road::RunAgain) {
    EXPECT_EQ(copyThere ? 1 : int32_t(TOP_E_FAILED), result);
  }
  if (c.copy == Copy::Gone) {
    EXPECT_NE(std::string::npos, said.find("已不在店里")) << said;
  }
  if (c.copy == Copy::Unreadable) {
    EXPECT_NE(std::string::npos, said.find("无法核对")) << said;
  }
  if (c.road == Road::NextStart) {
    EXPECT_NE(std::string::npos, said.find(std::to_string(kRenewed))) << said;
  }
}

const Case kCases[] = {
    {"Renewal_OnSale", Road::Renewal, Copy::OnSale},     {"Renewal_Gone", Road::Renewal, Copy::Gone},
    {"Renewal_Unreadable", Road::Renewal, Copy::Unreadable}, {"NextStart_InStock", Road::NextStart, Copy::InStock},
    {"NextStart_Gone", Road::NextStart, Copy::Gone},     {"NextStart_Unreadable", Road::NextStart, Copy::Unreadable},
    {"RunAgain_OnSale", Road::RunAgain, Copy::OnSale},   {"RunAgain_Gone", Road::RunAgain, Copy::Gone},
};

INSTANTIATE_TEST_SUITE_P(Roads, RenewalCopyCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// The platform refuses the old item's delete: the renewal's own row says so, not only the
// delete task's, and the next run deletes it without a second copy.
TEST_F(OnlineItemsTest, ARefusedDeleteIsSaidInTheRenewalsRow) {
  Watchdog dog;
  StoreOnline(kRenewed, kTitle);
  InShop(kRenewed, kTitle, "2026-10-01 10:00:00");
  std::mutex rowMutex;
  std::vector<std::string> row;
  WindowThread rowWindow([&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg != WM_UPLOAD_ITEM_FAILED && msg != WM_UPLOAD_RESULT_TEXT) return -2;
    std::lock_guard<std::mutex> lock(rowMutex);
    row.push_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
    return 0;
  });
  auto* notify = new CNotifyContext;
  notify->m_hNotifyWnd = rowWindow.hwnd();
  AddRefContext(notify);
  refuseDeletes = 1;
  EXPECT_EQ(1, Svc().RenewItem(std::to_string(kRenewed).c_str(), notify));
  NotifyAndReleaseContext(notify, 0);
  {
    std::lock_guard<std::mutex> lock(rowMutex);
    ASSERT_EQ(2u, row.size());
    EXPECT_NE(std::string::npos, row[0].find("删除失败")) << row[0];
    EXPECT_NE(std::string::npos, row[0].find("isv.item-operate-refused")) << row[0];
    EXPECT_EQ("旧宝贝未删除", row[1]);
  }
  EXPECT_TRUE(Stored(kRenewed));
  EXPECT_EQ(1, Svc().RenewItem(std::to_string(kRenewed).c_str(), nullptr));
  EXPECT_TRUE(Deleted(kRenewed));
  EXPECT_EQ(1u, publish.Accepted().size());
  EXPECT_EQ(0, Marks());
}

}  // namespace
}  // namespace renewal_copy_check_test
