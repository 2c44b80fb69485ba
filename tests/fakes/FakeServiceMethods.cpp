#include "tests/fakes/FakeServiceMethods.h"

namespace fakes {

// The gateway keeps the platform's clock (China time whatever the machine's zone); the
// offset moves it for the time reply and the timestamp check alike.
void SetServerClock(FakeGateway& gateway, int offsetSeconds, bool withTime) {
  gateway.SetClockOffsetSeconds(offsetSeconds);
  gateway.SetTimeReplyWithoutTime(!withTime);
}

void AddContainerPage(FakeGateway& gateway, const std::string& path, const std::string& query) {
  std::string done = path + "/done";
  gateway.SetResource(path, 302, "text/html", "<html><body>moved</body></html>",
                      {{"Location", gateway.BaseUrl() + done + "?" + query}});
  gateway.SetResource(done, 200, "text/html", "<html><body>ok</body></html>");
}

}  // namespace fakes
