// A full reply of 200 items read through the tree library, written back and read again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TextList.h"
#include "foundation/XmlBuilder.h"
#include "foundation/XmlTree.h"
#include "foundation/tests/OnsaleReplyFixture.h"

namespace onsale_reply_test {

namespace {

std::string Gbk(const std::string& utf8) {
  char* text = CXmlParser::Utf8ToMultiByte(utf8.c_str());
  std::string out = text;
  delete[] text;
  return out;
}

// Every element of the tree as "path=value" lines, attributes included.
void Flatten(const tag_XMLElement* n, const std::string& path, std::vector<std::string>& out) {
  for (; n; n = n->nextSib) {
    std::string here = path + "/" + n->name;
    for (const tag_XmlAtt* a = n->firstAtt; a; a = a->next) out.push_back(here + "@" + a->name + "=" + a->value);
    out.push_back(here + "=" + (n->value ? n->value : "<none>"));
    Flatten(n->firstChild, here, out);
  }
}

TEST(OnsaleReply, ParsesWritesBackAndParsesToTheSameValues) {
  const std::string reply = MakeOnsaleReply(200);
  CXMLElement root(XML2Tree(reply.data(), int(reply.size()), 1));
  root.SetDestroyFlag(1);
  ASSERT_TRUE(root.IsValid());
  EXPECT_EQ(root.GetEnumNumberValue("total_results", 15), 200u);

  CXMLElement items(root.GetEnum("items", 0, 15));
  ASSERT_EQ(items.GetChildCount(), 200);
  int index = 0;
  for (CXMLElement item(items.GetFirstChild()); item.IsValid(); item = item.GetNextSib(), ++index) {
    EXPECT_STREQ(item.GetChildValue("title", 1), Gbk(OnsaleTitle(index)).c_str()) << index;
    EXPECT_EQ(std::string(item.GetChildValue("num_iid", 1)), std::to_string(520000000000LL + index));
    EXPECT_STREQ(item.GetChildValue("nick", 1), "小店铺");  // GBK at run time
  }
  CXMLElement first(items.GetFirstChild());
  EXPECT_STREQ(CXMLElement(first.GetNextSib()).GetChildValue("title", 1), "Tom&Jerry联名款 纯棉T恤 <限量> #1");

  // Written back: GBK text, the "&" and "<" escaped once, so it stays well-formed.
  CString text = XmlTreeToString(root);
  EXPECT_NE(text.Find("Tom&amp;Jerry"), -1);
  EXPECT_NE(text.Find("&lt;限量&gt;"), -1);
  char* utf8 = CXmlBuilder::MultiByteToUtf8(text);
  CXMLElement again(XML2Tree(utf8, int(strlen(utf8)), 1));
  again.SetDestroyFlag(1);
  delete[] utf8;
  ASSERT_TRUE(again.IsValid());
  std::vector<std::string> before, after;
  Flatten(root, "", before);
  Flatten(again, "", after);
  EXPECT_EQ(before.size(), 200u * 14 + 4);
  EXPECT_EQ(after, before);

  // The schema library's two-argument parse takes the GBK text as it is.
  TopSchema::CXMLElement schema(TopSchema::XML2Tree(text, text.GetLength()));
  schema.SetDestroyFlag(1);
  ASSERT_TRUE(schema.IsValid());
  std::vector<std::string> viaSchema;
  Flatten(schema, "", viaSchema);
  EXPECT_EQ(viaSchema, before);
}

}  // namespace

}  // namespace onsale_reply_test
