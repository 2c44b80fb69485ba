// The platform carries out a publish submit, but the gateway answers it with a time-out or
// system error of its own (code 15, isp.*: the gateway lost its backend while the item was
// being made). The submit may have made the item, so the transport never sends it again: the
// answer goes to the online check like a lost one, and one copy is made.
#include "publishing/tests/OnlineItemsFixture.h"

#include "transport/TransportContext.h"

#include <atomic>
#include <memory>
#include <string>

namespace submit_time_out_repeat_test {
namespace {

const char kSubmit[] = "alibaba.item.publish.distribute.submit";
const char kTitle[] = "超时的宝贝";

class SubmitTimeOut : public OnlineItemsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    OnlineItemsTest::SetUp();
    CTransportContext::Get().netSleepTime = 20;
    StoreOnline(9801, kTitle);
    InShop(9801, kTitle, "2020-01-01 10:00:00");
    AddItem(9451, kTitle, "", Picture("a.jpg", 80, 80, 1));
    // The first submit is carried out, then answered with the gateway's error.
    fakes::FakeGateway::SessionRule rule;
    fakes::FakeGateway::MethodHandler inner = gateway.Handler(kSubmit, &rule);
    auto calls = std::make_shared<std::atomic<int>>(0);
    const std::string subCode = GetParam();
    gateway.SetMethod(
        kSubmit,
        [inner, calls, subCode](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
          fakes::MethodReply made = inner(g, r);
          if (++*calls > 1) return made;
          return fakes::MethodReply{fakes::FakeGateway::ErrorXml("15", "Remote service error", subCode)};
        },
        rule);
  }
  void TearDown() override {
    CTransportContext::Get().netSleepTime = 6000;
    OnlineItemsTest::TearDown();
  }
  int Made() { return static_cast<int>(publish.Accepted().size()); }
};

TEST_P(SubmitTimeOut, ALocalItemIsMadeOnce) {
  Watchdog dog;
  const int32_t result = Svc().PublishItem("9451", nullptr, 1);
  printf("MEASURE local_item/%s result=%d submits=%d copies_made=%d item_state=%s\n", GetParam(), result,
         gateway.CountMethod(kSubmit), Made(), Local(9451, "item_state").c_str());
  EXPECT_EQ(1, Made()) << "the submit was sent again after the platform had made the item";
}

TEST_P(SubmitTimeOut, ARenewalMakesOneCopy) {
  Watchdog dog;
  const int32_t result = Svc().RenewItem("9801", nullptr);
  printf("MEASURE renewal/%s result=%d submits=%d copies_made=%d deleted_9801=%d\n", GetParam(), result,
         gateway.CountMethod(kSubmit), Made(), Deleted(9801));
  EXPECT_EQ(1, Made()) << "two copies of 9801 online";
}

INSTANTIATE_TEST_SUITE_P(GatewayErrors, SubmitTimeOut,
                         ::testing::Values("isp.top-remote-connection-timeout", "isp.remote-service-timeout",
                                           "isp.item.publish-error"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           std::string name = i.param;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace submit_time_out_repeat_test
