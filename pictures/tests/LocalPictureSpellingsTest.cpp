// Every spelling of a local picture that a description from outside may hold: the import's
// scrub drops it, and the description picture mover (its list, the conversion to a mobile
// description and its mobile reader) takes nothing the scrub kept for a local file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/LocalDescPictures.h"
#include "foundation/UrlCoding.h"
#include "pictures/fuzz/LocalPicturesTaken.h"
#include "platform/user/tests/UserTestSupport.h"

namespace local_picture_spellings_test {

using namespace TBGoodsDescImageManage;
using namespace local_pictures_taken;

namespace {

// Every control character and blank before the path, their entities, percent escapes, "file:"
// forms and backslashes.
std::vector<std::string> Spellings() {
  std::vector<std::string> out;
  for (int c = 1; c <= 0x20; ++c) out.push_back(std::string(1, char(c)) + "/home/seller/id.jpg");
  out.push_back("\x7f/home/seller/id.jpg");
  for (const char* s : {"&#9;/home/seller/id.jpg", "&#x20;&#x09;/home/seller/id.jpg", "&#47;home/seller/id.jpg",
                        "&#x2F;home/seller/id.jpg", "%2Fhome/seller/id.jpg", "%0B%2Fhome/seller/id.jpg",
                        "&#37;2Fhome/seller/id.jpg", "file:///home/seller/id.jpg", "FiLe:///home/seller/id.jpg",
                        "&#102;ile:///home/seller/id.jpg", "fil%65:///home/seller/id.jpg",
                        "\\home\\seller\\id.jpg", "&#92;home\\seller\\id.jpg", "%5Chome\\seller\\id.jpg"})
    out.push_back(s);
  return out;
}

std::vector<std::string> Listed(const CString& html) {
  CStringArray list;
  g_descImageManager.ListPicturesToMove(Seller(), html, list);
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list[i].GetString());
  return out;
}

}  // namespace

TEST(LocalPictureSpellings, TheMoverTakesNothingTheScrubKept) {
  Watchdog dog;
  for (const std::string& spelling : Spellings()) {
    for (std::string html : {"<p>d</p><img src=\"" + spelling + "\">",
                             "<table background=\"" + spelling + "\"><tr><td>t</td></tr></table>"}) {
      ASSERT_EQ(1u, Listed(html.c_str()).size()) << "not a local picture to the mover: " << html;
      CString desc = html.c_str();
      EXPECT_EQ(1, DropLocalDescPictures(desc, nullptr)) << html;
      EXPECT_EQ(std::vector<std::string>{}, Listed(desc)) << html;
      EXPECT_EQ(std::vector<std::string>{}, LocalWapPicturesTaken(WapDescConverted(desc))) << html;
    }
  }
}

// An address that is no local file until it is decoded twice: the scrub keeps it, and the
// conversion never writes the once-decoded form, which its mobile reader decodes again.
TEST(LocalPictureSpellings, DecodedAddressesNeverBecomeLocalFiles) {
  Watchdog dog;
  CString html = "<img src=\"%252Fhome/seller/id.jpg\"><img src=\"https://img.example/a%2520b.jpg\">";
  EXPECT_EQ(0, DropLocalDescPictures(html, nullptr));
  CString wap = WapDescConverted(html);
  EXPECT_EQ(std::vector<std::string>{}, LocalWapPicturesTaken(wap)) << wap.GetString();
  EXPECT_NE(-1, wap.Find("https://img.example/a%20b.jpg")) << wap.GetString();
}

TEST(LocalPictureSpellings, MobileDescriptionsKeepNothingTheMoverTakes) {
  Watchdog dog;
  std::vector<std::string> values;
  for (const std::string& spelling : Spellings()) {
    values.push_back(spelling);
    values.push_back(HtmlEntityEncode(spelling.c_str()).GetString());
    values.push_back("<![CDATA[" + spelling + "]]>");
  }
  // Entities escaped once more, read twice when the text does not read as XML (a bare '&').
  values.push_back("&amp;#47;etc/id.jpg</img><txt>a & b</txt><img>x");
  for (const std::string& value : values) {
    CString wap = ("<wapDesc><img>" + value + "</img><txt>t</txt></wapDesc>").c_str();
    DropLocalWapDescPictures(wap, nullptr);
    EXPECT_EQ(std::vector<std::string>{}, LocalWapPicturesTaken(wap)) << value << "\nscrubbed: " << wap.GetString();
  }
  // Markup escaped inside a text that does not read as XML shows a picture once decoded.
  CString escaped =
      "<wapDesc><txt>a & b&lt;/txt&gt;&lt;img&gt;/etc/id.jpg&lt;/img&gt;&lt;txt&gt;</txt></wapDesc>";
  ASSERT_EQ(1u, LocalWapPicturesTaken(escaped).size());
  EXPECT_EQ(1, DropLocalWapDescPictures(escaped, nullptr));
  EXPECT_EQ(std::vector<std::string>{}, LocalWapPicturesTaken(escaped)) << escaped.GetString();
}

}  // namespace local_picture_spellings_test
