// Text lists, number texts, keyed values, identifiers and the CString wrappers.
#include <gtest/gtest.h>

#include <json/json.h>

#include <list>
#include <string>
#include <vector>

#include "foundation/TextList.h"

namespace text_list_test {

namespace {

std::vector<std::string> Items(const CStringArray& a) {
  std::vector<std::string> out;
  for (const CString& s : a) out.push_back(s.str());
  return out;
}

// Whole ids whatever the list's form; a changed list keeps its form, an unchanged one is left
// as it was.
TEST(TextList, IdListsAddAndRemoveWholeIds) {
  struct Case {
    const char* list;
    bool add;
    const char* id;
    BOOL changed;
    const char* after;
  } cases[] = {
      {"1001,1003", true, "1007", TRUE, "1001,1003,1007"},
      {"1004", true, "1007", TRUE, "1004,1007"},
      {"1001,10071", true, "1007", TRUE, "1001,10071,1007"},
      {",1001,1003,", true, "1007", TRUE, ",1001,1003,1007,"},
      {"", true, "1007", TRUE, ",1007,"},
      {" , ", true, "1007", TRUE, ",1007,"},
      {" 1001 , ,1003", true, "1007", TRUE, "1001,1003,1007"},
      {"1001,1007", true, "1007", FALSE, "1001,1007"},
      {" 1007 ,", true, " 1007", FALSE, " 1007 ,"},
      {"1001", true, "", FALSE, "1001"},
      {"1001", true, "7,8", FALSE, "1001"},
      {"1004", false, "1004", TRUE, ""},
      {",1004,", false, "1004", TRUE, ""},
      {"1001,1003", false, "1001", TRUE, "1003"},
      {",5,12,7,", false, "12", TRUE, ",5,7,"},
      {"12,5,12", false, "12", TRUE, "5"},
      {"1001, 1003 ", false, "1003", TRUE, "1001"},
      {",112,", false, "12", FALSE, ",112,"},
      {"1001,1003", false, "", FALSE, "1001,1003"},
  };
  for (const Case& c : cases) {
    CString list = c.list;
    EXPECT_EQ(c.add ? AddIdToList(list, c.id) : RemoveIdFromList(list, c.id), c.changed) << c.list << " " << c.id;
    EXPECT_EQ(list, CString(c.after)) << c.list << (c.add ? " + " : " - ") << c.id;
  }
}

TEST(TextList, SplitStringKeepsInnerAndLeadingEmptiesButNoTrailingOne) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V expected;
  } cases[] = {{"a,,b", {"a", "", "b"}}, {",a", {"", "a"}}, {"a,", {"a"}}, {"", {}}, {"abc", {"abc"}}};
  for (const auto& c : cases) {
    CStringArray out;
    out.Add(CString("pre"));  // not cleared first
    EXPECT_EQ(SplitString(',', CString(c.text), out), int(c.expected.size()) + 1) << c.text;
    V expected = c.expected;
    expected.insert(expected.begin(), "pre");
    EXPECT_EQ(Items(out), expected) << c.text;
  }
  std::list<std::string> list;
  EXPECT_EQ(SplitToStdList(',', "a,,b,", list), 2);
  EXPECT_EQ(list, (std::list<std::string>{"a", "b"}));
}

TEST(TextList, NumberListsAndItemNumbers) {
  EXPECT_EQ(SumCommaList(CString("1,2,3")), 6);
  EXPECT_EQ(SumCommaList(CString("")), 0);
  EXPECT_EQ(SumCommaList(CString("10,-3")), 7);

  CStringArray in;
  for (const char* s : {"12", "", "34", "-5", "9223372036854775807"}) in.Add(CString(s));
  CArray<CGoodsNumIID> ids;
  EXPECT_EQ(ParseNumIIDArray(in, ids), 4);
  ASSERT_EQ(ids.GetSize(), 5);
  EXPECT_EQ(JoinNumIIDs(ids).str(), "12,0,34,-5,9223372036854775807");
  CString out("old");
  EXPECT_EQ(JoinNumIIDs(out, CArray<CGoodsNumIID>()).str(), "");
  CStringArray none;
  EXPECT_EQ(ParseNumIIDArray(none, ids), 0);
  EXPECT_EQ(ids.GetSize(), 5);  // left untouched

  CDWordArray values;
  EXPECT_EQ(StringArrayToULongArray(in, values), 5);
  EXPECT_EQ(values[0], 12u);
  EXPECT_EQ(values[1], 0u);
  EXPECT_EQ(values[3], 0xFFFFFFFBu);  // a minus sign negates modulo 2^32
  EXPECT_EQ(values[4], 0xFFFFFFFFu);  // beyond 32 bits: the largest value, as strtoul gives

  CStringArray blanks;
  for (const char* s : {"a", "", "  ", " b "}) blanks.Add(CString(s));
  RemoveBlankStrings(blanks);
  EXPECT_EQ(Items(blanks), (std::vector<std::string>{"a", " b "}));
}

TEST(TextList, PricesAreExactDecimalArithmetic) {
  struct Fen {
    const char* price;
    const char* fen;
  } fen[] = {
      {"19.99", "1999"}, {"0.1", "10"}, {"12", "1200"}, {"0.29", "29"}, {"1.005", "101"},
      // Single precision had these wrong: 16777217 yuan and 4000000.01 yuan.
      {"167772.17", "16777217"}, {"4000000.01", "400000001"}, {"99999999.99", "9999999999"},
      {" 8.5元", "850"}, {"abc", "0"}, {"", "0"}, {"-1.25", "-125"},
  };
  for (const auto& c : fen) EXPECT_EQ(PriceToFen(c.price).str(), c.fen) << c.price;
  EXPECT_EQ(PriceToFen(nullptr).str(), "0");

  struct Min {
    const char* prices;
    const char* expected;
  } mins[] = {
      {"19.99,0,5.5", "5.50"}, {"0,0", "0.00"}, {"", ""}, {"-3,2", "2.00"},
      {"4000000.01,4000000.02", "4000000.01"},  // single precision saw two equal prices
      {"16777217.01,16777217", "16777217.00"}, {"0.004,0.006", "0.00"}, {",7", "7.00"},
  };
  for (const auto& c : mins) EXPECT_EQ(MinPositivePrice(CString(c.prices)).str(), c.expected) << c.prices;
}

TEST(TextList, SmallTextTests) {
  struct Trunc {
    const char* in;
    const char* out;
  } truncs[] = {{"3.14159", "3.14"}, {"3.1", "3.1"}, {"314", "314"}, {".5", ".5"}, {"3.14", "3.14"}};
  for (const auto& c : truncs) {
    CString s(c.in);
    TruncateDecimals(s, 2);
    EXPECT_EQ(s.str(), c.out) << c.in;
  }
  for (const char* s : {"-12", "0", "007"}) EXPECT_TRUE(IsIntegerString(CString(s))) << s;
  for (const char* s : {"-", "1.5", "", "+1", "1a"}) EXPECT_FALSE(IsIntegerString(CString(s))) << s;
  EXPECT_TRUE(IsHexString(CString("0aF9")));
  EXPECT_FALSE(IsHexString(CString("0x1F")));
  EXPECT_FALSE(IsHexString(CString("")));
  EXPECT_EQ(EscapeCsvQuotes(CString("say \"hi\"")).str(), "say \"\"hi\"\"");
  EXPECT_EQ(EscapeCsvQuotes(CString("plain")).str(), "plain");
  // A quote after a lead byte is no trail byte: it is doubled like any other.
  EXPECT_EQ(EscapeCsvQuotes(CString("R\xE2\"x")).str(), "R\xE2\"\"x");
}

TEST(TextList, KeyedValues) {
  const char* props = "color:red;size:L;color:blue;size2:\"L;XL\";bad;a:b:c";
  struct Case {
    const char* key;
    int n;
    const char* expected;
  } cases[] = {{"color", 0, "red"}, {"color", 1, "blue"}, {"color", 2, ""}, {"weight", 0, ""},
               {"size2", 0, "L;XL"},{"bad", 0, ""},       {"a", 0, ""}};
  for (const auto& c : cases) EXPECT_EQ(GetPropValue(props, c.key, c.n).str(), c.expected) << c.key << c.n;
  CStringArray values;
  EXPECT_EQ(GetPropValues(props, "color", values), 2);
  EXPECT_EQ(Items(values), (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(LookupParallelListValue(CString("1,2,3"), CString("a,b,c"), CString("c")).str(), "3");
  EXPECT_EQ(LookupParallelListValue(CString("1,2"), CString("a,b,c"), CString("c")).str(), "");
  EXPECT_EQ(LookupParallelListValue(CString("1,2"), CString("a,b"), CString("z")).str(), "");
}

TEST(TextList, IdentifiersAndWrappers) {
  CString a = CreateGuidString(), b = CreateGuidString();
  EXPECT_EQ(a.GetLength(), 32);
  EXPECT_TRUE(IsHexString(a));
  EXPECT_EQ(a.str().find_first_of("abcdef"), std::string::npos);
  EXPECT_NE(a, b);

  EXPECT_EQ(Base64EncodeString("abc").str(), "YWJj");
  EXPECT_EQ(Base64EncodeString("abcdef", 2).str(), "YWI=");
  EXPECT_TRUE(Base64EncodeString("").IsEmpty());
  EXPECT_EQ(Base64DecodeString("YWJj").str(), "abc");
  EXPECT_EQ(Base64DecodeString("YQBi").str(), "a");  // cut at the NUL byte
  CString buffer = Base64DecodeToBuffer("YQBi");
  ASSERT_EQ(buffer.GetLength(), 4);
  EXPECT_EQ(std::string(buffer.GetString(), 4), std::string("a\0b\0", 4));
  EXPECT_EQ(Base64DecodeString(Base64EncodeString("宝贝标题")).str(), "宝贝标题");

  EXPECT_EQ(GetMD5String("abc").str(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_TRUE(GetFileMD5String("/nonexistent/file").IsEmpty());
}

TEST(TextList, JsonSetters) {
  Json::Value object(Json::objectValue);
  JsonSetString(object, "lone", "a\\b");
  JsonSetString(object, "kept", "a\\\\b\\\"c");
  JsonSetString(object, "end", "ab\\");
  JsonSetString(object, "empty", "");
  JsonSetString(object, "null", nullptr);
  JsonSetValue(object, "n", 0);
  JsonSetValue(object, "list", Json::Value(Json::arrayValue));
  EXPECT_EQ(object["lone"].asString(), "a b");
  EXPECT_EQ(object["kept"].asString(), "a\\\\b\\\"c");
  EXPECT_EQ(object["end"].asString(), "ab ");
  EXPECT_FALSE(object.isMember("empty"));
  EXPECT_FALSE(object.isMember("null"));
  EXPECT_TRUE(object["n"].isInt());
  EXPECT_TRUE(object["list"].isArray());
}

}  // namespace

}  // namespace text_list_test
