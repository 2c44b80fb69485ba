#include "tests/fakes/FakeServiceMethods.h"

#include <ctime>

namespace fakes {

namespace {

// The platform's clock is China time whatever the machine's zone.
std::string ChinaTimeText(int offsetSeconds) {
  time_t t = time(nullptr) + offsetSeconds + 8 * 3600;
  struct tm tm;
  gmtime_r(&t, &tm);
  char buf[32];
  strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

void SetServerClock(FakeGateway& gateway, int offsetSeconds, bool withTime) {
  gateway.SetMethod("taobao.time.get", [offsetSeconds, withTime](FakeGateway&, const GatewayRequest&) {
    std::string inner = withTime ? "<time>" + ChinaTimeText(offsetSeconds) + "</time>" : "";
    return MethodReply{"<?xml version=\"1.0\" encoding=\"utf-8\" ?><time_get_response>" + inner +
                       "</time_get_response>"};
  });
}

void AddContainerPage(FakeGateway& gateway, const std::string& path, const std::string& query) {
  std::string done = path + "/done";
  gateway.SetResource(path, 302, "text/html", "<html><body>moved</body></html>",
                      {{"Location", gateway.BaseUrl() + done + "?" + query}});
  gateway.SetResource(done, 200, "text/html", "<html><body>ok</body></html>");
}

}  // namespace fakes
