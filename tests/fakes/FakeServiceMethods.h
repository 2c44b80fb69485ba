// What the marketplace service's tests need of the fake gateway beyond its canned methods:
// a server clock that runs ahead of or behind the local one (or answers without its time),
// and the container page of the authorisation-code exchange.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <string>

namespace fakes {

// "taobao.time.get" answers the fake's clock (China time, GMT+8) shifted by offsetSeconds;
// with withTime false the reply carries no "time".
void SetServerClock(FakeGateway& gateway, int offsetSeconds, bool withTime = true);

// GET <path> (any query) redirects with 302 to <path>/done?<query>, which answers a small
// page. Call after Start: the redirect names the gateway's own address.
void AddContainerPage(FakeGateway& gateway, const std::string& path, const std::string& query);

}  // namespace fakes
