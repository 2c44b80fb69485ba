// The scrub of mobile descriptions held against the reader every user of them reads with
// (ParseWapDescTree): what the reader takes of a scrubbed description is what it took before,
// without the pictures that name local files, and no document type is kept.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/LocalDescPictures.h"
#include "foundation/WapDescTree.h"

namespace {

using Children = std::vector<std::pair<std::string, std::string>>;

// The wapDesc element's children as the reader reads them.
Children Read(const CString& wapDesc) {
  Children children;
  tag_XMLElement* tree = nullptr;
  const tag_XMLElement* root = TopSchema::ParseWapDescTree(wapDesc, &tree);
  for (const tag_XMLElement* c = root ? root->firstChild : nullptr; c; c = c->nextSib)
    children.emplace_back(c->name, c->value ? c->value : "");
  FreeXmlNodePtr(tree);
  return children;
}

Children WithoutLocalPictures(Children children) {
  std::erase_if(children, [](const auto& c) { return c.first == "img" && IsLocalPictureAddress(c.second.c_str()); });
  return children;
}

TEST(WapDescScrubReadingTest, TheReaderTakesNoLocalPictureOfAScrubbedDescriptionAndAllElse) {
  const char* cases[] = {
      // Markup inside the picture element that a scan of the text reads otherwise.
      "<wapDesc><img><!--</img>-->/home/seller/id.jpg</img><txt>t</txt></wapDesc>",
      "<wapDesc><img><?x </img>?>/home/seller/id.jpg</img><txt>t</txt></wapDesc>",
      "<wapDesc><img a=\">\">/home/seller/id.jpg</img><txt>t</txt></wapDesc>",
      "<wapDesc><img><x/>/home/seller/id.jpg</img><txt>t</txt></wapDesc>",
      // Entities of a document type, for the whole path or for "/", and for markup.
      "<!DOCTYPE wapDesc [<!ENTITY p \"/home/seller/id.jpg\">]><wapDesc><img>&p;</img><txt>t</txt></wapDesc>",
      "<!DOCTYPE wapDesc [<!ENTITY s \"/\">]><wapDesc><img>&s;home/seller/id.jpg</img><txt>&s;</txt></wapDesc>",
      "<!DOCTYPE wapDesc [<!ENTITY m \"<img>/home/seller/id.jpg</img>\">]><wapDesc>&m;<txt>t</txt></wapDesc>",
      // The same in markup the reader finds only once the text's entities are decoded.
      "&lt;wapDesc&gt;&lt;img&gt;&lt;!--&lt;/img&gt;--&gt;/home/seller/id.jpg&lt;/img&gt;&lt;txt&gt;t&lt;/txt&gt;"
      "&lt;/wapDesc&gt;",
      // The description inside another element, beside a picture of the web.
      "<x><wapDesc><img><b/>/home/seller/id.jpg</img><img>https://img.example/a.jpg</img></wapDesc></x>",
  };
  for (const char* text : cases) {
    CString wap = text;
    const Children before = Read(wap);
    ASSERT_NE(WithoutLocalPictures(before), before) << text << ": the reader takes a local picture";
    std::vector<CString> dropped;
    int count = DropLocalWapDescPictures(wap, &dropped);
    EXPECT_EQ(WithoutLocalPictures(before), Read(wap)) << text << "\n  kept: " << wap.GetString();
    EXPECT_EQ(size_t(count), dropped.size()) << text;
    EXPECT_EQ(-1, wap.Find("DOCTYPE")) << text << "\n  kept: " << wap.GetString();
  }
}

// A document type goes even where no picture does: what the reader reads stays.
TEST(WapDescScrubReadingTest, ADocumentTypeIsDroppedAndItsEntitiesKeptAsRead) {
  CString wap = "<!DOCTYPE wapDesc [<!ENTITY u \"https://img.example/\">]><wapDesc><img>&u;a.jpg</img>"
                "<txt>a &amp; b</txt></wapDesc>";
  EXPECT_EQ(0, DropLocalWapDescPictures(wap, nullptr));
  EXPECT_STREQ("<wapDesc><img>https://img.example/a.jpg</img><txt>a &amp; b</txt></wapDesc>", wap);
}

}  // namespace
