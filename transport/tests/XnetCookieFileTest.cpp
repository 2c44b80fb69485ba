// Netscape cookie files beside the download client.
#include "transport/XnetCookieFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace transport_xnet_cookie_file_test {

namespace {

TEST(XnetCookieFileTest, HttpOnlyLinesAndRoundTrip) {
  std::string path = "/tmp/xnet_cookies_" + std::to_string(getpid()) + ".txt";
  std::ofstream(path) << "# Netscape HTTP Cookie File\n"
                         "#HttpOnly_.shop.example\tTRUE\t/\tTRUE\t1893456000\tsid\tabc\n"
                         "other.example\tFALSE\t/x\tFALSE\t0\tk\tv\n"
                         "short\tline\n";
  xnet::CookieFile file(path);
  file.ReadFile();
  ASSERT_EQ(2u, file.Cookies().size());
  EXPECT_EQ((xnet::CookieRecord{"shop.example", true, "/", true, "1893456000", "sid", "abc"}), file.Cookies()[0]);
  ASSERT_NE(nullptr, file.GetMatchCookie("https://www.other.example/page"));
  EXPECT_EQ("k", file.GetMatchCookie("https://www.other.example/page")->name);

  file.UpdateOrAddCookie({"other.example", false, "/", false, "5", "k2", "v2"});
  file.UpdateOrAddCookie({"new.example", false, "/", false, "6", "n", "w"});
  file.WriteFile();
  xnet::CookieFile again(path);
  again.ReadFile();
  EXPECT_EQ(file.Cookies(), again.Cookies());
  EXPECT_EQ(3u, again.Cookies().size());
  unlink(path.c_str());
}

}  // namespace

}  // namespace transport_xnet_cookie_file_test
