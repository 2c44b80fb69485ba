// URL coding, query values, HTML entities and marketplace addresses.
#include <gtest/gtest.h>

#include <string>

#include "foundation/UrlCoding.h"

namespace url_coding_test {

namespace {

TEST(UrlCoding, EncodeAndDecode) {
  struct Case {
    const char* plain;
    const char* encoded;
  } cases[] = {
      {"a b+c/d", "a%20b%2Bc%2Fd"},
      {"\xD6\xD0", "%D6%D0"},
      {"it's_(ok)*-.", "it's_(ok)*-."},
      {"~,:\x7F", "%7E%2C%3A%7F"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlEncode(c.plain).str(), c.encoded) << c.plain;
    EXPECT_EQ(UrlDecode(c.encoded).str(), c.plain) << c.encoded;
  }
  struct Loose {
    const char* in;
    const char* out;
  } loose[] = {{"%41%4a%4A", "AJJ"}, {"a+b", "a+b"}, {"%G1", "%G1"}, {"x%", "x%"}, {"x%4", "x%4"}};
  for (const auto& c : loose) EXPECT_EQ(UrlDecode(c.in).str(), c.out) << c.in;
  EXPECT_TRUE(UrlEncode(nullptr).IsEmpty());
  EXPECT_TRUE(UrlDecode(nullptr).IsEmpty());
}

TEST(UrlCoding, GetKeyValueMatchesTheWholeName) {
  struct Case {
    const char* text;
    const char* name;
    char sep;
    const char* expected;
  } cases[] = {
      {"code=XYZ&state=1", "state", '&', "1"},
      {"code=XYZ&state=1", "code", '&', "XYZ"},
      {"code=XYZ&state=1", "codeword", '&', ""},  // a pair "code" is not the name "codeword"
      {"a=1&abc=2", "abc", '&', "2"},
      {"a=1&abc=2", "ab", '&', ""},
      {"=1&x=2", "x", '&', "2"},
      {"x=1;y=2", "y", ';', "2"},
      {"x=", "x", '&', ""},
      {"nothing", "x", '&', ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetKeyValue(c.text, c.name, c.sep).str(), c.expected) << c.text << " " << c.name;
}

TEST(UrlCoding, EntityEncodeAndDecode) {
  EXPECT_EQ(HtmlEntityEncode(CString("a<b & \"c\" 'd'>")).str(), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"a&lt;b&gt;&amp;&nbsp;&quot;&apos;", "a<b>& \"'"},
      {"AT&T", "AT&T"},
      {"&#x41;", "A"},
      // The entity is as long as it is: what follows it stays.
      {"&#x41;BC", "ABC"},
      {"&#x4e2d;&#x6587;!", "\xD6\xD0\xCE\xC4!"},  // written in GBK
      {"&#x2603;", "?"},                          // a snowman has no GBK form
      {"&#x1F600;x", "?x"},                       // nor has an emoji
      {"&#xB7;", "\xA1\xA4"},                     // the middle dot is a GBK double byte
      {"&#x;", "&#x;"},                           // no digits: not an entity
      {"&#x41", "A"},
      {"&amp;lt;", "&lt;"},                       // decoded once only
      // The other named entities of HTML 4, written in GBK like the numeric ones.
      {"65cm<\xD2\xC2\xB3\xA4&le;80cm", "65cm<\xD2\xC2\xB3\xA4\xA1\xDC" "80cm"},  // 衣长≤
      {"&times;&deg;&middot;&hellip;", "\xA1\xC1\xA1\xE3\xA1\xA4\xA1\xAD"},
      {"&Alpha;&alpha;&rarr;", "\xA6\xA1\xA6\xC1\xA1\xFA"},  // names compared exactly
      {"&thetasym;&alefsym;", "??"},  // neither has a GBK form
      {"&le &lex; &LE;", "&le &lex; &LE;"},  // without ';', unknown or in other case: copied
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HtmlEntityDecode(c.in), c.out) << c.in;
    EXPECT_EQ(HtmlEntityDecodeCString(c.in).str(), c.out) << c.in;
  }
  EXPECT_EQ(HtmlEntityDecode(nullptr), "");
}

TEST(UrlCoding, DecodeCStringKeepsTextAfterAnAmpersandWithoutSemicolon) {
  EXPECT_EQ(HtmlEntityDecodeCString("x&lt;y&gt;z").str(), "x<y>z");
  EXPECT_EQ(HtmlEntityDecodeCString("a & b").str(), "a & b");
  EXPECT_EQ(HtmlEntityDecodeCString("Tom & Jerry; more").str(), "Tom & Jerry; more");
}

TEST(UrlCoding, ContainsHtmlEntity) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"a &amp; b", 1}, {"&#x41;", 1}, {"&nbsp", 0}, {"AT&T", 0}, {"x & &lt;", 1}, {"a&le;b", 1}, {"a&lex;b", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(ContainsHtmlEntity(c.text), c.expected) << c.text;
  EXPECT_EQ(ContainsHtmlEntity(nullptr), 0);
}

TEST(UrlCoding, ItemNumbersAndPicturePathsFromAddresses) {
  struct Case {
    const char* url;
    int found;
    const char* numIid;
    const char* itemKey;
  } cases[] = {
      {"https://item.example.com/item.htm?spm=1&id=123456&ns=1", 1, "123456", "keep"},
      {"https://item.example.com/item.htm?id=789", 1, "789", "keep"},
      {"https://x.example.com/a?item_id=0123456789abcdef0123456789abcdefXX", 1, "keep", "0123456789abcdef0123456789abcdef"},
      {"https://x.example.com/a?item_num_id=55&b=1", 1, "55", "keep"},
      {"https://x.example.com/item_detail-0db2-0123456789abcdef0123456789abcdef.htm", 1, "keep",
       "0123456789abcdef0123456789abcdef"},
      {"?id=1", 0, "keep", "keep"},  // position 0 does not count
      {"https://x.example.com/none", 0, "keep", "keep"},
  };
  for (const auto& c : cases) {
    CString numIid("keep"), itemKey("keep");
    EXPECT_EQ(GetNumIIDFromUrl(CString(c.url), numIid, itemKey), c.found) << c.url;
    EXPECT_EQ(numIid.str(), c.numIid) << c.url;
    EXPECT_EQ(itemKey.str(), c.itemKey) << c.url;
  }
  EXPECT_EQ(GetNumIIDFromUrl(CString("https://h/i.htm?a=1&id=42")).str(), "42");
  EXPECT_EQ(GetImagePathFromUrl("https://img.example.com/imgextra/i1/2/abc.jpg").str(), "i1/2/abc.jpg");
  EXPECT_EQ(GetImagePathFromUrl("https://img.example.com/bao/uploaded/i4/x.jpg").str(), "i4/x.jpg");
  EXPECT_TRUE(GetImagePathFromUrl("https://img.example.com/other/x.jpg").IsEmpty());
  EXPECT_TRUE(GetImagePathFromUrl(nullptr).IsEmpty());
}

}  // namespace

}  // namespace url_coding_test
