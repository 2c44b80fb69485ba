// The XML tree library: parsing, the navigator of both sets and the parser's events.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/XmlBuilder.h"
#include "foundation/XmlTree.h"
#include "platform/base/CodePage.h"

namespace xml_tree_test {

namespace {

// UTF-8 bytes whatever the compiler's execution character set.
std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

tag_XMLElement* Parse(const std::string& xml) { return XML2Tree(xml.data(), int(xml.size()), 1); }
tag_XMLElement* ParseSchema(const std::string& xml) {
  return TopSchema::XML2Tree(xml.data(), int(xml.size()), 1);
}

// A tree that its navigator frees at the end of the scope.
struct Doc {
  explicit Doc(tag_XMLElement* root) : nav(root) { nav.SetDestroyFlag(1); }
  CXMLElement nav;
};

struct SchemaDoc {
  explicit SchemaDoc(tag_XMLElement* root) : nav(root) { nav.SetDestroyFlag(1); }
  TopSchema::CXMLElement nav;
};

std::string Or(const char* s, const char* absent = "<absent>") { return s ? s : absent; }

TEST(XmlTree, TextsThatDoNotParseGiveNoTree) {
  const char* cases[] = {"", "   ", "just text", "<a>", "<a><b></a>", "<a></a><b></b>", "<a x=1></a>",
                         // broken besides an undeclared entity, or one where entities can be declared
                         "<a>&le;<b></a>", "<a>&le</a>", "<!DOCTYPE a []><a>&le;</a>", "<a>& le;</a>"};
  for (const char* xml : cases) EXPECT_EQ(Parse(xml), nullptr) << xml;
  EXPECT_EQ(XML2Tree(nullptr, 5, 1), nullptr);
  const std::string invalidUtf8 = "<a>\xC3\x28</a>";
  EXPECT_EQ(Parse(invalidUtf8), nullptr);
}

// The HTML 4 entities XML does not declare read as their characters (in GBK; '?' where GBK
// has none, a plain space for the no-break space); other names stay as written.
TEST(XmlTree, UndeclaredHtmlEntitiesReadAsTheirCharacters) {
  struct Case {
    const char* xml;
    const char* value;
    const char* att;
  } cases[] = {
      {"<a>x &le; 5&nbsp;y</a>", "x \xA1\xDC 5 y", nullptr},
      {"<a t=\"&nbsp;\">&amp;&le;&#65;&lt;</a>", "&\xA1\xDC" "A<", " "},
      {"<a><![CDATA[&amp;]]>&hellip;</a>", "&amp;\xA1\xAD", nullptr},
      {"<a><!-- &x; -->&copy;</a>", "?", nullptr},
      {"<a>&times;&middot;&Alpha;&alpha;</a>", "\xA1\xC1\xA1\xA4\xA6\xA1\xA6\xC1", nullptr},
      {"<a>&foo;&LE;&le;</a>", "&foo;&LE;\xA1\xDC", nullptr},
      // 衣长 in UTF-8: the ';' of the entity is gone, so a ';'-separated list keeps its entries.
      {"<a>1:2:\xE8\xA1\xA3:65cm&lt;\xE8\xA1\xA3\xE9\x95\xBF&le;80cm;3:4</a>",
       "1:2:\xD2\xC2:65cm<\xD2\xC2\xB3\xA4\xA1\xDC" "80cm;3:4", nullptr},
  };
  for (const Case& c : cases) {
    Doc doc(Parse(c.xml));
    ASSERT_NE(nullptr, static_cast<tag_XMLElement*>(doc.nav)) << c.xml;
    EXPECT_EQ(c.value, Or(doc.nav.GetValue())) << c.xml;
    if (c.att) {
      EXPECT_EQ(c.att, Or(doc.nav.GetAttValue("t"))) << c.xml;
    }
  }
  SchemaDoc schema(ParseSchema("<a>&le;</a>"));
  EXPECT_EQ("\xA1\xDC", Or(schema.nav.GetValue()));
}

TEST(XmlTree, ReadsNamesValuesAndAttributesInDocumentOrder) {
  Doc d(Parse("<r id=\"7\" Kind=\"x\"><a>1</a><b/><a>2</a></r>"));
  ASSERT_TRUE(d.nav.IsValid());
  EXPECT_STREQ(d.nav.GetName(), "r");
  EXPECT_EQ(d.nav.GetChildCount(), 3);
  EXPECT_STREQ(d.nav.GetAttValue("id"), "7");
  EXPECT_STREQ(d.nav.GetAttValue("kind"), "x");  // global set: attribute names ignore case
  EXPECT_EQ(d.nav.GetAttValue("none"), nullptr);
  EXPECT_STREQ(d.nav.GetEnumValue("a", 15), "1");
  CXMLElement b(d.nav.GetSib(-1));  // -1 steps: the node itself
  EXPECT_STREQ(b.GetName(), "r");
  CXMLElement first(d.nav.GetFirstChild());
  EXPECT_STREQ(CXMLElement(first.GetSib(1)).GetValue(), "2");
  EXPECT_EQ(CXMLElement(first.GetNextSib()).GetValue(), nullptr);
  tag_XMLElement* rootNode = d.nav;
  EXPECT_EQ(rootNode->firstChild->parent, rootNode);
}

TEST(XmlTree, DepthBudgetIsSpentUnevenlyAcrossAFamily) {
  // R holds A and B; the later child is searched with one budget less than the first.
  const std::string both = "<R><A><x>a</x></A><B><x>b</x></B></R>";
  const std::string onlyB = "<R><A><y>a</y></A><B><x>b</x></B></R>";
  struct Case {
    const std::string* xml;
    int depth;
    const char* expected;
  } cases[] = {
      {&both, 1, ""}, {&both, 2, "a"}, {&both, 3, "a"},
      {&onlyB, 2, ""}, {&onlyB, 3, "b"}, {&onlyB, 15, "b"},
  };
  for (const auto& c : cases) {
    Doc d(Parse(*c.xml));
    EXPECT_STREQ(d.nav.GetEnumValue("x", c.depth), c.expected) << *c.xml << " depth " << c.depth;
    SchemaDoc s(ParseSchema(*c.xml));
    EXPECT_STREQ(s.nav.GetEnumValue("x", c.depth), c.expected) << *c.xml << " depth " << c.depth;
  }
}

// The search as its rule reads, one call per level: the walk must visit as this does.
tag_XMLElement* ReferenceSearch(tag_XMLElement* node, const char* name, int siblings, int self, int depth) {
  if (!node) return nullptr;
  if (self && strcmp(node->name, name) == 0) return node;
  if (node->firstChild && depth > 0)
    if (tag_XMLElement* hit = ReferenceSearch(node->firstChild, name, 1, 1, depth - 1)) return hit;
  if (!siblings) return nullptr;
  for (tag_XMLElement* s = node->nextSib; s; s = s->nextSib)
    if (tag_XMLElement* hit = ReferenceSearch(s, name, 0, 1, depth > 0 ? depth - 1 : -1)) return hit;
  return nullptr;
}

TEST(XmlTree, SearchVisitsAsItsRuleReads) {
  const char* const documents[] = {
      "<r><a><x>1</x><b><x>2</x></b></a><x>3</x><c><b><x>4</x><y/></b></c><y><x>5</x></y></r>",
      "<r><a/><a><a><x>1</x></a></a><b><a><b><a><x>2</x></a></b></a></b><x>3</x></r>",
  };
  for (const char* xml : documents) {
    Doc d(Parse(xml));
    // Every start: the root, its first child and a later one, each with all flags and budgets.
    tag_XMLElement* starts[] = {d.nav, d.nav.GetFirstChild(), CXMLElement(d.nav.GetFirstChild()).GetNextSib()};
    for (tag_XMLElement* start : starts)
      for (const char* name : {"x", "b", "y", "a", "r", "none"})
        for (int siblings : {0, 1})
          for (int self : {0, 1})
            for (int depth : {-1, 0, 1, 2, 3, 4, INT_MAX})
              EXPECT_EQ(xmltree::Search(start, name, siblings, self, depth),
                        ReferenceSearch(start, name, siblings, self, depth))
                  << xml << " " << name << " " << siblings << self << " " << depth;
  }
}

// A tree costs at most 16 times the text it comes from: runs of empty elements are refused,
// ordinary replies, lists nested 100,000 deep and attribute-heavy documents are not.
TEST(XmlTree, TreesCostAtMostSixteenTimesTheirText) {
  auto repeat = [](const std::string& piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
  };
  const struct {
    const char* what;
    std::string xml;
    bool parses;
  } cases[] = {
      {"empty elements", "<r>" + repeat("<a/>", 100000) + "</r>", false},
      {"a few empty elements", "<r>" + repeat("<a/>", 20000) + "</r>", true},
      {"items", "<items_get_response><items>" + repeat("<item><num_iid>520000000001</num_iid><title>t</title></item>", 20000) +
                    "</items></items_get_response>", true},
      {"nesting", repeat("<a>", 100000) + repeat("</a>", 100000), true},
      {"options", "<field>" + repeat("<option displayName=\"S\" value=\"1\"/>", 20000) + "</field>", true},
  };
  for (const auto& c : cases) {
    tag_XMLElement* root = Parse(c.xml);
    EXPECT_EQ(c.parses, root != nullptr) << c.what;
    FreeXmlNodePtr(root);
    root = ParseSchema(c.xml);
    EXPECT_EQ(c.parses, root != nullptr) << c.what;
    FreeXmlNodePtr(root);
  }
}

TEST(XmlTree, NameFormsOfGetChildAndGetSibWalkChainsNotChildren) {
  Doc d(Parse("<r><a><c/></a><b/></r>"));
  EXPECT_EQ(d.nav.GetChild("b"), nullptr);  // b is r's second child, not on the first-child chain
  EXPECT_STREQ(CXMLElement(d.nav.GetChild("c")).GetName(), "c");
  EXPECT_STREQ(CXMLElement(d.nav.GetChild("r")).GetName(), "r");
  EXPECT_STREQ(CXMLElement(d.nav.GetChild(1)).GetName(), "c");
  EXPECT_EQ(d.nav.GetChild(2), nullptr);
  CXMLElement a(d.nav.GetFirstChild());
  EXPECT_STREQ(CXMLElement(a.GetSib("b")).GetName(), "b");
}

TEST(XmlTree, SiblingSearchDiffersBetweenTheTwoSets) {
  const std::string reply =
      "<items><item><title>t1</title></item><item><num_iid>42</num_iid></item></items>";
  Doc g(Parse(reply));
  SchemaDoc s(ParseSchema(reply));
  CXMLElement gItem(g.nav.GetFirstChild());
  TopSchema::CXMLElement sItem(s.nav.GetFirstChild());
  struct Case {
    const char* what;
    std::string global, schema;
  } cases[] = {
      // The global GetEnumValue also searches the start node's following siblings.
      {"GetEnumValue from the first item", gItem.GetEnumValue("num_iid", 15), sItem.GetEnumValue("num_iid", 15)},
      {"GetChildValue never leaves the item", gItem.GetChildValue("num_iid", 15), sItem.GetChildValue("num_iid", 15)},
      // The global GetChildValue tests the start node itself, the TopSchema one does not.
      {"GetChildValue of the node's own name", CXMLElement(gItem.GetChild("title")).GetChildValue("title", 15),
       TopSchema::CXMLElement(sItem.GetChild("title")).GetChildValue("title", 15)},
  };
  const char* expectedGlobal[] = {"42", "", "t1"};
  const char* expectedSchema[] = {"", "", ""};
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].global, expectedGlobal[i]) << cases[i].what;
    EXPECT_EQ(cases[i].schema, expectedSchema[i]) << cases[i].what;
  }
  // The TopSchema GetEnum tests the start node only with the self flag.
  EXPECT_EQ(s.nav.GetEnum("items", 0, 0, 15), nullptr);
  EXPECT_NE(s.nav.GetEnum("items", 0, 1, 15), nullptr);
  EXPECT_NE(g.nav.GetEnum("items", 0, 15), nullptr);
}

// An element's value is its own character data: layout between tags belongs to no value,
// a leaf keeps its text byte for byte.
TEST(XmlTree, CharacterDataBelongsToItsOwnElement) {
  struct Case {
    const char* xml;
    const char* a;  // value of a
    const char* b;  // value of b
  } cases[] = {
      {"<a>\n  <b>x</b>\n</a>", nullptr, "x"},
      {"<a>\n\t<b>\n x \t</b>\r\n</a>", nullptr, "\n x \t"},
      {"<a><b> </b></a>", nullptr, " "},
      {"<a><b>\n</b></a>", nullptr, "\n"},
      {"<a><b>x</b>tail</a>", "tail", "x"},
      {"<a>head<b>x</b></a>", "head", "x"},
      {"<a>head\n<b>x</b>\n<c/> tail </a>", "head\n tail ", "x"},
      {"<a><b>1 &amp; 2 &lt;3&gt; &#x4E2D;</b></a>", nullptr, nullptr},  // checked below
      {"<a><b><![CDATA[<raw> & ]]></b></a>", nullptr, "<raw> & "},
      {"<a><b></b></a>", nullptr, nullptr},
      {"<a><b/></a>", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    Doc d(Parse(c.xml));
    ASSERT_TRUE(d.nav.IsValid()) << c.xml;
    CXMLElement b(d.nav.GetEnum("b", 0, 15));
    ASSERT_TRUE(b.IsValid()) << c.xml;
    EXPECT_EQ(Or(d.nav.GetValue()), Or(c.a)) << c.xml;
    if (strstr(c.xml, "&amp;")) {
      EXPECT_STREQ(b.GetValue(), "1 & 2 <3> \xD6\xD0");  // entities arrive replaced; U+4E2D in GBK
    } else {
      EXPECT_EQ(Or(b.GetValue()), Or(c.b)) << c.xml;
    }
    EXPECT_EQ(((tag_XMLElement*)b)->isCData, 0);
  }
  Doc empty(Parse("<r><a></a></r>"));
  EXPECT_STREQ(empty.nav.GetEnumValue("a", 15), "");
  EXPECT_NE(empty.nav.GetEnum("a", 0, 15), nullptr);
}

TEST(XmlTree, ValuesComeOutInGbkAndAttributesDependOnTheSet) {
  const std::string xml = U8(u8"<r name=\"中文\"><t>宝贝标题</t></r>");
  Doc g(Parse(xml));
  SchemaDoc s(ParseSchema(xml));
  EXPECT_STREQ(g.nav.GetEnumValue("t", 15), "宝贝标题");  // literal is GBK at run time
  EXPECT_STREQ(s.nav.GetEnumValue("t", 15), "宝贝标题");
  EXPECT_EQ(std::string(g.nav.GetAttValue("name")), U8(u8"中文"));  // global: document's UTF-8
  EXPECT_STRNE(g.nav.GetAttValue("name"), "中文");
  EXPECT_STREQ(s.nav.GetAttValue("name"), "中文");  // TopSchema: system code page
  EXPECT_EQ(s.nav.GetAttValue("NAME"), nullptr);    // TopSchema: exact attribute names
  EXPECT_EQ(s.nav.GetAttValueT("name"), std::string("中文"));
  EXPECT_EQ(s.nav.GetAttValueT("missing"), "");
}

TEST(XmlTree, Latin1FlagTakesEveryByteAsItsOwnCharacter) {
  const std::string gbk = "<r>\xD6\xD0</r>";  // GBK bytes given as ISO-8859-1
  Doc d(XML2Tree(gbk.data(), int(gbk.size()), 0));
  ASSERT_TRUE(d.nav.IsValid());
  EXPECT_STREQ(d.nav.GetValue(), "??");  // U+00D6 and U+00D0 have no GBK form
  EXPECT_EQ(Parse(gbk), nullptr);        // the same bytes are not UTF-8
}

TEST(XmlTree, TwoArgumentSchemaParseRetriesSystemCodePageText) {
  const std::string gbk = "<r a=\"属性\"><v>中文</v></r>";  // GBK bytes at run time
  SchemaDoc s(TopSchema::XML2Tree(gbk.data(), int(gbk.size())));
  ASSERT_TRUE(s.nav.IsValid());
  EXPECT_STREQ(s.nav.GetEnumValue("v", 15), "中文");
  EXPECT_STREQ(s.nav.GetAttValue("a"), "属性");
  const std::string utf8 = U8(u8"<r><v>中文</v></r>");
  SchemaDoc direct(TopSchema::XML2Tree(utf8.data(), int(utf8.size())));
  EXPECT_STREQ(direct.nav.GetEnumValue("v", 15), "中文");
  EXPECT_EQ(TopSchema::XML2Tree(nullptr, 0), nullptr);
}

TEST(XmlTree, NumberValuesReadLikeUnsigned32BitStrtoul) {
  struct Case {
    const char* value;
    DWORD expected;
  } cases[] = {{"123", 123},          {"  42", 42},          {"+7", 7},
               {"-1", 4294967295u},   {"-2", 4294967294u},   {"4294967295", 4294967295u},
               {"4294967296", 4294967295u}, {"99999999999999999999", 4294967295u},
               {"12abc", 12},         {"abc", 0},            {"", 0}};
  for (const auto& c : cases) {
    std::string xml = std::string("<r><n>") + c.value + "</n></r>";
    Doc d(Parse(xml));
    EXPECT_EQ(d.nav.GetEnumNumberValue("n", 15), c.expected) << c.value;
    EXPECT_EQ(CXMLElement(d.nav.GetFirstChild()).GetNumberValue(), c.expected) << c.value;
  }
  EXPECT_EQ(CXMLElement().GetNumberValue(), 0u);
}

TEST(XmlTree, EmptyNavigatorAnswersWithoutFailing) {
  CXMLElement none;
  EXPECT_EQ(none.IsValid(), 0);
  EXPECT_EQ(none.GetName(), nullptr);
  EXPECT_EQ(none.GetFirstChild(), nullptr);
  EXPECT_EQ(none.GetChildCount(), 0);
  EXPECT_STREQ(none.GetEnumValue("a", 15), "");
  EXPECT_STREQ(none.GetChildValue("a", 15), "");
  EXPECT_EQ(none.CompareName("a"), -1);
  EXPECT_EQ(none.GetAttValue("a"), nullptr);
  EXPECT_EQ(none.FindByAttValue("a", "b", "c"), nullptr);
  TopSchema::CXMLElement s;
  char* inner = s.GetInnerText();
  EXPECT_STREQ(inner, "");
  delete[] inner;
}

TEST(XmlTree, CompareNameFindByAttValueAndInnerText) {
  Doc d(Parse("<Root><g><f id=\"A\">1</f><f ID=\"b\">2</f></g><h><f id=\"c\">3</f></h></Root>"));
  EXPECT_EQ(d.nav.CompareName("root"), 0);
  EXPECT_LT(d.nav.CompareName("zz"), 0);
  EXPECT_GT(d.nav.CompareName("aa"), 0);
  EXPECT_EQ(d.nav.CompareName(nullptr), -1);
  // Searches the children, then only the first child's children: h's f is never reached.
  EXPECT_STREQ(CXMLElement(d.nav.FindByAttValue("F", "id", "B")).GetValue(), "2");
  EXPECT_EQ(d.nav.FindByAttValue("f", "id", "c"), nullptr);

  SchemaDoc s(ParseSchema("<r><a>x<b>1</b><c>2</c></a><d>3</d></r>"));
  char* inner = s.nav.GetInnerText();
  EXPECT_STREQ(inner, "123");  // a's own text "x" is a's, and a is no leaf
  delete[] inner;
  EXPECT_STREQ(TopSchema::CXMLElement(s.nav.GetFirstChild()).GetParent()->name, "r");
  EXPECT_STREQ(TopSchema::CXMLElement::GetElementAttValue(nullptr, "a"), nullptr);
}

TEST(XmlTree, OnlyTheNavigatorWithTheDestroyFlagOwnsTheTree) {
  CXMLElement copy;
  {
    Doc d(Parse("<r><a>1</a></r>"));
    CXMLElement assigned;
    assigned = d.nav;  // copies the node only
    CXMLElement constructed(d.nav);
    copy = d.nav;
    EXPECT_STREQ(assigned.GetEnumValue("a", 15), "1");
    EXPECT_STREQ(constructed.GetEnumValue("a", 15), "1");
  }  // freed once here; the copies leave it alone (AddressSanitizer checks both ways)
  copy = static_cast<tag_XMLElement*>(nullptr);
}

TEST(XmlTree, FreeingAFirstChildFreesAllItsSiblings) {
  tag_XMLElement* root = Parse("<r><a/><b><c/></b><d/></r>");
  ASSERT_NE(root, nullptr);
  tag_XMLElement* children = root->firstChild;
  root->firstChild = nullptr;
  FreeXmlNodePtr(children);  // a, b with c, and d
  FreeXmlNodePtr(root);
  FreeXmlNodePtr(nullptr);
}

TEST(XmlTree, DeepNestingNeitherOverflowsTheStackNorLeaks) {
  const int depth = 100000;
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<e>";
  xml += "x";
  for (int i = 0; i < depth; ++i) xml += "</e>";
  tag_XMLElement* root = Parse(xml);
  ASSERT_NE(root, nullptr);
  // Searches and measures walk with stacks of their own, however deep the document.
  EXPECT_EQ(xmltree::Search(root, "missing", 1, 1, INT_MAX), nullptr);
  EXPECT_STREQ(CXMLElement(root).GetEnumValue("missing", INT_MAX), "");
  EXPECT_EQ(xmltree::Depth(root, INT_MAX), depth);
  EXPECT_EQ(xmltree::Depth(root, 10), 11);
  std::string back(size_t(CXmlBuilder::CalcXmlNodeLength(root)) + 1, '\0');
  CXmlBuilder::BuildXmlNode(back.data(), root);
  back.pop_back();
  EXPECT_EQ(back, xml);
  FreeXmlNodePtr(root);
}

// A parser without callbacks reports through its virtual operations.
class RecordingParser : public CXmlParser {
public:
  std::string log;
  void StartSection(const char* name, const char** atts) override {
    log += std::string("<") + name;
    for (int i = 0; atts[i]; i += 2) log += std::string(" ") + atts[i] + "=" + atts[i + 1];
    log += ">";
  }
  void EndSection(const char* name) override { log += std::string("</") + name + ">"; }
  void DataSection(const char* text, int length) override { log += std::string(text, size_t(length)); }
};

TEST(XmlParser, EventsReachTheVirtualOperationsAndErrorsAreReported) {
  RecordingParser p;
  EXPECT_EQ(p.ParseBuff("<a/>", 4), 0);  // no native parser yet
  ASSERT_EQ(p.InitParser(), 1);
  EXPECT_EQ(p.ParseBuff("<a k=\"v\">t<b/></a>", 18), 1);
  EXPECT_EQ(p.log, "<a k=v>t<b></b></a>");

  CXmlParser bad;
  ASSERT_EQ(bad.InitParser(), 1);
  EXPECT_EQ(bad.ParseBuff("<a><b></a>", 10), 0);
  EXPECT_NE(bad.GetErrorCode(), 0);
  EXPECT_STRNE(bad.GetErrorString(), "");
  EXPECT_EQ(bad.GetCurrentLine(), 1);
}

// A long value converts in slices on the stack and gives what the whole text gives, whatever
// falls at the slices' edges.
TEST(XmlParser, LongTextsConvertAsTheWholeText) {
  const char* const pieces[] = {"\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\x80", "\xE4\xB8", "\xC3\xA9", "a"};
  std::string text;
  for (int i = 0; text.size() < 5000; ++i) text += pieces[(i * 7 + i / 3) % 6];
  std::vector<WCHAR> units;
  for (size_t cut : {size_t(5000), size_t(4999), size_t(509), size_t(510), size_t(511)}) {
    std::string part = text.substr(0, cut);
    units.assign(part.size() + 1, 0);
    int m = MultiByteToWideChar(CP_UTF8, 0, part.data(), int(part.size()), units.data(), int(units.size()));
    std::string whole(size_t(m) * 2, '\0');
    whole.resize(size_t(WideCharToMultiByte(CP_ACP, 0, units.data(), m, whole.data(), int(whole.size()), nullptr, nullptr)));
    char* converted = CXmlParser::Utf8ToMultiByte(part.data(), int(part.size()));
    EXPECT_EQ(whole, converted) << cut;
    delete[] converted;
  }
}

TEST(XmlParser, ParseFileReadsTheWindowInPieces) {
  char path[] = "/tmp/xmltreeXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string body = "junk<r>";
  for (int i = 0; i < 500; ++i) body += "<i>" + std::to_string(i) + "</i>";
  body += "</r>";
  ASSERT_EQ(write(fd, body.data(), body.size()), ssize_t(body.size()));
  close(fd);

  RecordingParser p;
  ASSERT_EQ(p.InitParser(), 1);
  EXPECT_EQ(p.ParseFile(path, 4, -1), 1);  // more than 1024 bytes: several pieces
  EXPECT_EQ(p.log.substr(0, 13), "<r><i>0</i><i");
  RecordingParser q;
  q.InitParser();
  EXPECT_EQ(q.ParseFile(path, long(body.size()), -1), 0);  // offset at the end
  RecordingParser r;
  r.InitParser();
  EXPECT_EQ(r.ParseFile("/nonexistent/file.xml"), 0);

  Doc whole(XML2TreeFromFile(path, 1));
  EXPECT_FALSE(whole.nav.IsValid());  // "junk" before the root does not parse
  unlink(path);
}

TEST(XmlParser, AttributeHelpers) {
  const char* atts[] = {"Name", "value", "num", "-42", "empty", "", nullptr};
  EXPECT_STREQ(CXmlParser::ReferAttsString(atts, "name"), "value");
  EXPECT_EQ(CXmlParser::ReferAttsString(atts, "missing"), nullptr);
  EXPECT_EQ(CXmlParser::GetAttsLong(atts, "num"), -42);
  EXPECT_EQ(CXmlParser::GetAttsLong(atts, "missing"), 0);
  char* a = CXmlParser::CloneAttsStringA(atts, "NAME");
  EXPECT_STREQ(a, "value");
  CXmlParser::FreeStr(a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(CXmlParser::CloneAttsStringA(atts, "empty"), nullptr);
  char* part = CXmlParser::AttachStr("abcdef", 3);
  EXPECT_STREQ(part, "abc");
  delete[] part;
  char* gbk = CXmlParser::Utf8ToMultiByte(U8(u8"中x").c_str());
  EXPECT_STREQ(gbk, "中x");
  delete[] gbk;
}

}  // namespace

}  // namespace xml_tree_test
