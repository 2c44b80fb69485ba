// Local files named by descriptions from outside: which addresses count, and what is dropped.
#include <gtest/gtest.h>

#include "foundation/LocalDescPictures.h"

namespace {

TEST(LocalDescPicturesTest, LocalAddresses) {
  const struct {
    const char* address;
    bool local;
  } cases[] = {{"file:///home/seller/id.jpg", true}, {"FILE://localhost/etc/a.png", true}, {"file:x.jpg", true},
               {"  /home/seller/id.jpg", true},      {"/a", true},
               {"//img.example/a.jpg", false},       {"https://img.example/a.jpg", false},
               {"a.jpg", false},                     {"", false}};
  // The scheme counts in either case and leading blanks are skipped. One leading slash is a local
  // path, but two name a host, and a bare relative name is not local.
  for (const auto& c : cases) EXPECT_EQ(c.local, IsLocalPictureAddress(c.address)) << c.address;
}

// The slash may arrive written as "&#47;", "%2F" or a backslash, or behind a control character,
// and still has to be recognised. A local background costs only that attribute: the table and its
// cells stay.
TEST(LocalDescPicturesTest, DescriptionsKeepNoLocalPicture) {
  const struct {
    const char* html;
    int dropped;
    const char* kept;   // must still be there
    const char* gone;   // must be gone
  } cases[] = {
      {"<p>x</p><img src=\"file:///home/seller/Pictures/id-card.jpg\">", 1, "<p>x</p>", "id-card"},
      {"<img src=\" /home/seller/a.jpg\"><img src=\"https://img.example/b.jpg\">", 1, "img.example/b.jpg", "seller"},
      {"<IMG SRC='&#47;etc&#47;shadow.jpg'>", 1, "", "shadow"},
      {"<table background=\"file:///home/seller/bg.jpg\"><tr><td>t</td></tr></table>", 1, "<td>t</td>", "bg.jpg"},
      {"<img src=\"\v/home/seller/a.jpg\"><img src=\"%2Fhome/seller/b.jpg\">", 2, "", "seller"},
      {"<table background=\"\x01\\home\\bg.jpg\"><tr><td>t</td></tr></table>", 1, "<td>t</td>", "bg.jpg"},
      {"<img src=\"//img.example/c.jpg\"><p>plain</p>", 0, "//img.example/c.jpg", ""},
      {"<p>no pictures here, a path /home/x in the text</p>", 0, "/home/x", ""},
      // The background goes out of the text as written; the control characters inside the
      // other address stay as they were, where no reader takes it for "file:".
      {"<table background=\"/home/seller/a.jpg\"><tr><td><IMG SRC=\" FI\x1b\x1bLE:C:/b.jpg \"></td></tr></table>", 1,
       "<table ><tr><td><IMG SRC=\" FI\x1b\x1bLE:C:/b.jpg \"></td>", "a.jpg"},
  };
  for (const auto& c : cases) {
    // The call edits its argument in place, so each case works on its own copy and c.html stays
    // available for the comparison below.
    CString html = c.html;
    std::vector<CString> dropped;
    EXPECT_EQ(c.dropped, DropLocalDescPictures(html, &dropped)) << c.html;
    // The list receives one entry for each dropped picture, so its size must agree with the
    // returned count.
    EXPECT_EQ(size_t(c.dropped), dropped.size()) << c.html;
    if (c.dropped == 0) EXPECT_STREQ(c.html, html) << "an untouched description stays byte for byte";
    EXPECT_NE(-1, html.Find(c.kept)) << html.GetString();
    // Rows with nothing to drop leave this field empty. An empty text counts as found, as the rows
    // with an empty "kept" rely on above, so its absence cannot be asserted.
    if (*c.gone) EXPECT_EQ(-1, html.Find(c.gone)) << html.GetString();
  }
}

// Here the address is the text of an img element, and the whole element goes. The tag name is
// compared whole, so "imgx" stays, while blanks inside the tag, CDATA and numeric references with
// leading zeros do not hide a local path.
TEST(LocalDescPicturesTest, MobileDescriptionsKeepNoLocalPicture) {
  const struct {
    const char* wap;
    const char* after;
  } cases[] = {
      {"<wapDesc><img>/home/seller/a.jpg</img><txt>t</txt></wapDesc>", "<wapDesc><txt>t</txt></wapDesc>"},
      {"<wapDesc><img >file:///a/b.png</img ><img>https://img.example/x.jpg</img></wapDesc>",
       "<wapDesc><img>https://img.example/x.jpg</img></wapDesc>"},
      {"<wapDesc><img><![CDATA[/etc/x.jpg]]></img></wapDesc>", "<wapDesc></wapDesc>"},
      {"<wapDesc><img>&#x2F;etc/x.jpg</img><imgx>/a</imgx></wapDesc>", "<wapDesc><imgx>/a</imgx></wapDesc>"},
      {"<wapDesc><img>&#47;etc/x.jpg</img><img>\v%2Fetc/y.jpg</img></wapDesc>", "<wapDesc></wapDesc>"},
      {"<wapDesc><img>&#00047;etc/x.jpg</img><img>&#x000002F;etc/y.jpg</img><img>&#X2f;z.jpg</img></wapDesc>",
       "<wapDesc></wapDesc>"},
      // Taking the inner picture out makes "<img" and what follows it one more local picture.
      {"<wapDesc><img<img>/a.jpg</img>>/b.jpg</img></wapDesc>", "<wapDesc></wapDesc>"},
  };
  for (const auto& c : cases) {
    CString wap = c.wap;
    // The list of dropped addresses is optional; null means the caller does not want it. In the
    // nested row, removing "<img>/a.jpg</img>" joins the rest into "<img>/b.jpg</img>", which must
    // go too, so a single pass over the original text would not be enough.
    DropLocalWapDescPictures(wap, nullptr);
    EXPECT_STREQ(c.after, wap) << c.wap;
  }
}

}  // namespace
