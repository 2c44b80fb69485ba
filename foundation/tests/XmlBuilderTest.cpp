// The XML builder and serialiser: layout, exact length counts and escaping of values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "foundation/TextList.h"
#include "foundation/XmlBuilder.h"
#include "foundation/XmlTree.h"
#include "platform/base/FileApi.h"

namespace xml_builder_test {

namespace {

template <class Builder>
std::string Serialise(const Builder& builder) {
  char* text = nullptr;
  int n = builder.CreateXML(&text);
  std::string out = text ? std::string(text, size_t(n)) : std::string();
  delete[] text;
  return out;
}

std::string NodeText(const tag_XMLElement* node) {
  std::string out(size_t(CXmlBuilder::CalcXmlNodeLength(node)) + 1, 'Z');
  char* end = CXmlBuilder::BuildXmlNode(out.data(), node);
  EXPECT_EQ(*end, 0);
  EXPECT_EQ(size_t(end - out.data()), out.size() - 1) << "length count and writer disagree";
  out.pop_back();
  return out;
}

TEST(XmlBuilder, SmallDocumentLengthsAndDeclaration) {
  CXmlBuilder global;
  TopSchema::CXmlBuilder schema;
  for (auto* root : {global.CreateRootNode("r", "v"), schema.CreateRootNode("r", "v")}) ASSERT_NE(root, nullptr);
  global.AddAtt("a", 1);
  schema.AddAtt("a", "1");
  EXPECT_EQ(CXmlBuilder::CalcXmlNodeLength(global.GetRootNode()), 14);
  EXPECT_EQ(global.CalcXmlLength(), 54);  // 14 + the 39-character declaration + 1
  EXPECT_EQ(schema.CalcXmlLength(), 54);
  EXPECT_EQ(global.CreateXML(nullptr), 54);
  EXPECT_EQ(Serialise(global), "<?xml version=\"1.0\" encoding=\"utf-8\" ?><r a=\"1\">v</r>");
  EXPECT_EQ(Serialise(schema), "<r a=\"1\">v</r>");  // the TopSchema text has no declaration
  std::string buffer(size_t(schema.CalcXmlLength()), 'Z');
  schema.GetXmlData(buffer.data(), int(buffer.size()));
  EXPECT_STREQ(buffer.c_str(), "<r a=\"1\">v</r>");
  CXmlBuilder empty;
  EXPECT_EQ(empty.CalcXmlLength(), 0);
  EXPECT_EQ(empty.AddNode("x", "y"), nullptr);
  EXPECT_EQ(empty.AddAtt("x", "y"), nullptr);
  // A builder holding no tree asks for no room and writes nothing, not even its declaration.
  CXmlBuilder nothing;
  nothing.Attach(nullptr);
  ASSERT_EQ(nothing.CalcXmlLength(), 0);
  char one = 'Z';
  nothing.GetXmlData(&one, 1);
  EXPECT_EQ(one, 0);
}

TEST(XmlBuilder, LayoutRules) {
  TopSchema::CXmlBuilder b;
  tag_XMLElement* root = b.CreateRootNode("r", "ignored because r has children");
  b.AddNode("empty", nullptr);
  tag_XMLElement* n = b.AddNode("n", -12);
  TopSchema::CXmlBuilder::AddAtt(n, "none", static_cast<const char*>(nullptr));
  b.AddNode("c", "<raw> & \"kept\"", 1);
  EXPECT_EQ(NodeText(root),
            "<r><empty></empty><n none=\"\">-12</n><c><![CDATA[<raw> & \"kept\"]]></c></r>");
  // A renamed root keeps its declaration and children.
  EXPECT_EQ(b.CreateRootNode("s", nullptr), root);
  EXPECT_EQ(std::string(root->name), "s");
}

TEST(XmlBuilder, ValuesAreEscapedOnceAndCountedExactly) {
  // Values in trees are plain text; the writer escapes them. A parsed tree holds "&" and "<"
  // decoded, so writing it back must not produce malformed XML.
  struct Case {
    const char* value;
    const char* element;   // how the value is written as element text
    const char* attribute; // how it is written inside double quotes
  } cases[] = {
      {"plain", "plain", "plain"},
      {"Tom & Jerry", "Tom &amp; Jerry", "Tom &amp; Jerry"},
      {"a<b>c", "a&lt;b&gt;c", "a&lt;b&gt;c"},
      {"say \"hi\"", "say \"hi\"", "say &quot;hi&quot;"},
      {"&amp;", "&amp;amp;", "&amp;amp;"},  // already-escaped text is still text
      {"", "", ""},
  };
  for (const auto& c : cases) {
    CXmlBuilder b;
    tag_XMLElement* root = b.CreateRootNode("r", c.value);
    CXmlBuilder::AddAtt(root, "a", c.value);
    std::string expected = std::string("<r a=\"") + c.attribute + "\">" + c.element + "</r>";
    EXPECT_EQ(NodeText(root), expected) << c.value;
    // The written text parses back to the same plain values.
    tag_XMLElement* back = XML2Tree(expected.data(), int(expected.size()), 1);
    ASSERT_NE(back, nullptr) << expected;
    CXMLElement nav(back);
    nav.SetDestroyFlag(1);
    EXPECT_STREQ(nav.GetAttValue("a"), c.value);
    EXPECT_STREQ(nav.GetValue() ? nav.GetValue() : "", c.value);
  }
}

TEST(XmlBuilder, InsertNodeBringsTheWholeChainAndAttachDetachHandOverOwnership) {
  CXmlBuilder chainMaker;
  chainMaker.CreateRootNode("x", "1");
  tag_XMLElement* x = chainMaker.Detach();
  tag_XMLElement* y = new tag_XMLElement{};
  y->name = CXmlBuilder::U8CloneStr("y");
  x->nextSib = y;

  CXmlBuilder b;
  b.CreateRootNode("r", nullptr);
  b.AddNode("first", "0");
  b.InsertNode(x);
  b.InsertNode(nullptr);
  EXPECT_EQ(NodeText(b.GetRootNode()), "<r><first>0</first><x>1</x><y></y></r>");
  EXPECT_EQ(x->parent, b.GetRootNode());

  tag_XMLElement* tree = b.Detach();
  EXPECT_EQ(b.GetRootNode(), nullptr);
  EXPECT_EQ(b.Detach(), nullptr);
  TopSchema::CXmlBuilder adopt;
  adopt.Attach(tree);
  adopt.Attach(nullptr);  // ignored: a root exists
  EXPECT_EQ(Serialise(adopt), "<r><first>0</first><x>1</x><y></y></r>");
}  // adopt frees the tree

// The builder appends behind the root's last child it keeps; children appended meanwhile
// through the static forms, chains and adopted trees still come in document order.
TEST(XmlBuilder, AppendingBehindTheKeptLastChildKeepsEveryOrder) {
  TopSchema::CXmlBuilder b;
  tag_XMLElement* root = b.CreateRootNode("r", nullptr);
  b.AddNode("a", 1);
  TopSchema::CXmlBuilder::AddNode(root, "b", "2");  // behind the builder's back
  b.AddNode("c", "3");
  auto* d = new tag_XMLElement{};
  d->name = TopSchema::CXmlBuilder::U8CloneStr("d");
  d->nextSib = new tag_XMLElement{};
  d->nextSib->name = TopSchema::CXmlBuilder::U8CloneStr("e");
  b.InsertNode(d);  // d and the e chained behind it
  b.AddNode("f", "4");
  b.CreateRootNode("s", "v");  // renamed: the children and the kept last child stay
  b.AddNode("g", "5");
  EXPECT_EQ(Serialise(b), "<s><a>1</a><b>2</b><c>3</c><d></d><e></e><f>4</f><g>5</g></s>");

  TopSchema::CXmlBuilder adopt;
  adopt.Attach(b.Detach());  // a tree with children: the first append finds their end
  adopt.AddNode("h", "6");
  EXPECT_EQ(Serialise(adopt), "<s><a>1</a><b>2</b><c>3</c><d></d><e></e><f>4</f><g>5</g><h>6</h></s>");
}

// 200,000 siblings (walking them on every insert took minutes) come out complete and in order.
TEST(XmlBuilder, ManySiblingsAreAppendedInOrder) {
  const int n = 200000;
  TopSchema::CXmlBuilder b;
  b.CreateRootNode("r", nullptr);
  std::string expected = "<r>";
  for (int i = 0; i < n; ++i) {
    b.AddNode("f", i);
    expected += "<f>" + std::to_string(i) + "</f>";
  }
  expected += "</r>";
  EXPECT_EQ(Serialise(b), expected);
}

TEST(XmlBuilder, TextConversionsAndTheirLengthCounts) {
  char* utf8 = CXmlBuilder::MultiByteToUtf8("中a");  // GBK at run time
  EXPECT_STREQ(utf8, reinterpret_cast<const char*>(u8"中a"));
  delete[] utf8;
  char* wide = CXmlBuilder::WideCharToUtf8(u"\u4E2Db");
  EXPECT_STREQ(wide, reinterpret_cast<const char*>(u8"中b"));
  delete[] wide;
  EXPECT_EQ(CXmlBuilder::MultiByteToUtf8Length("中a"), 4);
  EXPECT_EQ(TopSchema::CXmlBuilder::MultiByteToUtf8Length("中a"), 5);  // counts the NUL
  EXPECT_EQ(CXmlBuilder::MultiByteToUtf8Length("中a", 2), 3);
  EXPECT_EQ(TopSchema::CXmlBuilder::MultiByteToUtf8Length("中a", 2), 3);
  EXPECT_EQ(CXmlBuilder::MultiByteToUtf8(nullptr), nullptr);
  EXPECT_EQ(CXmlBuilder::MultiByteToUtf8Length(nullptr), 0);
}

TEST(XmlBuilder, XmlTreeToStringRendersASubtreeWithItsSiblings) {
  const char xml[] = "<r><a k=\"&lt;\">x &amp; y</a><b/></r>";
  tag_XMLElement* root = XML2Tree(xml, int(strlen(xml)), 1);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(XmlTreeToString(root).str(), "<r><a k=\"&lt;\">x &amp; y</a><b></b></r>");
  EXPECT_EQ(XmlTreeToString(root->firstChild).str(), "<a k=\"&lt;\">x &amp; y</a><b></b>");
  EXPECT_TRUE(XmlTreeToString(nullptr).IsEmpty());
  // The element alone: one document, whatever follows it.
  EXPECT_EQ(XmlElementToString(root->firstChild).str(), "<a k=\"&lt;\">x &amp; y</a>");
  EXPECT_EQ(XmlElementToString(root->firstChild->nextSib).str(), "<b></b>");
  EXPECT_TRUE(XmlElementToString(nullptr).IsEmpty());
  FreeXmlNodePtr(root);
}

TEST(XmlBuilder, ToFileWritesTheTextAndDeletesForAnEmptyBuilder) {
  std::string path = testing::TempDir() + "builder_out" + std::to_string(getpid()) + ".xml";
  TopSchema::CXmlBuilder b;
  b.CreateRootNode("r", "a&b");
  b.ToFile(path.c_str());
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[64] = {};
  size_t n = fread(buf, 1, sizeof(buf) - 1, f);
  fclose(f);
  EXPECT_EQ(std::string(buf, n), "<r>a&amp;b</r>");
  TopSchema::CXmlBuilder().ToFile(path.c_str());
  EXPECT_EQ(fopen(path.c_str(), "rb"), nullptr);
}

TEST(XmlBuilder, FilesNamedInGbkAreWrittenAndReadBack) {
  // Program paths are GBK (a template folder may be named in Chinese); files live under
  // their UTF-8 names.
  const std::string gbkPath = testing::TempDir() + "列模板" + std::to_string(getpid()) + ".xml";
  const std::string systemPath = ToSystemPath(gbkPath.c_str());
  CXmlBuilder b;
  b.CreateRootNode("r", "v");
  b.ToFile(gbkPath.c_str());
  FILE* f = fopen(systemPath.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  CXMLElement read(XML2TreeFromFile(gbkPath.c_str(), 1));
  read.SetDestroyFlag(1);
  EXPECT_STREQ(read.GetValue(), "v");
  CXmlBuilder().ToFile(gbkPath.c_str());  // an empty builder deletes the file
  EXPECT_EQ(fopen(systemPath.c_str(), "rb"), nullptr);

  EXPECT_EQ(xmltree::SystemPath("C:\\x\\y.xml"), "C:/x/y.xml");
  // 0x5C is a GBK trail byte: the character it ends is no separator.
  EXPECT_EQ(xmltree::SystemPath("/t/\x95\x5C.xml"), ToSystemPath("/t/\x95\x5C.xml"));
  EXPECT_EQ(xmltree::SystemPath("/t/\x95\x5C.xml").find('/', 3), std::string::npos);
  EXPECT_EQ(xmltree::SystemPath(nullptr), "");
}

}  // namespace

}  // namespace xml_builder_test
