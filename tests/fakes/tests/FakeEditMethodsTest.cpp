// The fake's edit methods: an itemParam is checked against the item's own edit schema before
// anything of it is kept, and the schema answers the values the edits left.
#include "tests/fakes/FakeEditMethods.h"
#include "tests/fakes/FakeUtf8.h"
#include "tests/fakes/tests/RawHttp.h"

#include <gtest/gtest.h>

namespace fake_edit_methods_test {

namespace {

// Sends edits to the fake over HTTP and checks both the reply and the item kept afterwards. The
// fixture stores two items titled "old", number 1 in the ordinary form and number 2 in the Tmall
// form, before the gateway starts. A call goes from Edit, which wraps the fields in an itemParam,
// through Call, which signs and posts it, and the tests then read the outcome from the reply text,
// from the stored item or from the schema.
class FakeEditMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway.AddApp("12345678", "secret-1");
    for (bool tmall : {false, true}) {
      fakes::FakeOnlineItem item;
      item.numIid = tmall ? "2" : "1";
      item.tmall = tmall;
      item.title = "old";
      edits.SetItem(item);
    }
    ASSERT_NE(0, gateway.Start());
  }
  std::string Call(std::map<std::string, std::string> params) {
    // emplace keeps a value the caller has already set, so a test can pass its own app key or
    // session.
    params.emplace("app_key", "12345678");
    params.emplace("session", "6100s");
    return rawhttp::Call(gateway.Port(), gateway.PlatformNowText(), params, "secret-1").body;
  }
  std::string Edit(const char* item, const std::string& fields) {
    return Call({{"method", "alibaba.item.edit.submit"},
                 {"item_id", item},
                 {"schema", "<itemParam>" + fields + "</itemParam>"}});
  }

  fakes::FakeGateway gateway;
  // Built from the gateway, so it must stay declared after it: members are constructed in this
  // order and destroyed in reverse.
  fakes::FakeEditMethods edits{gateway};
};

}  // namespace

TEST_F(FakeEditMethodsTest, RefusedFieldsChangeNothing) {
  // The escaped ampersand shows that values are decoded once: the stored title ends as "new &
  // more".
  const std::string title = "<field id=\"title\" type=\"input\"><value>new &amp; more</value></field>";
  struct Case {
    const char* item;
    std::string fields;
    const char* refused;  // the sub code's field, or NULL: applied
  } const cases[] = {
      {"1", title + "<field id=\"noSuchField\" type=\"input\"><value>1</value></field>", "noSuchField"},
      {"1", title + "<field id=\"price\" type=\"singleCheck\"><value>1</value></field>", "price"},
      {"2", "<field id=\"outerId\" type=\"input\"><value>x</value></field>", "outerId"},  // the Tmall form
      {"9", title, "item-not-exist"},
      {"1", title, nullptr},
  };
  // The refused rows for item 1 put a good title before the bad field, so a title kept too early
  // would show. The applied row must stay last, as it replaces "old".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::string reply = Edit(c.item, c.fields);
    if (c.refused) {
      EXPECT_NE(std::string::npos, reply.find("<code>15</code>"));
      EXPECT_NE(std::string::npos, reply.find(c.refused));
      // Item 9 was never set, so it has no title to compare.
      if (std::string(c.item) != "9") EXPECT_EQ("old", edits.Item(c.item).title);
    } else {
      EXPECT_NE(std::string::npos, reply.find("<item_id>1</item_id>"));
    }
  }
  EXPECT_EQ("new & more", edits.Item("1").title);
}

TEST_F(FakeEditMethodsTest, SchemaCarriesTheEditedValues) {
  // The reply is not looked at here; the schema read below proves that the edit was applied.
  Edit("2",
       "<field id=\"outer_id\" type=\"input\"><value>T-1</value></field>"
       "<field id=\"item_images\" type=\"complex\"><complex-value><field id=\"item_image_0\" type=\"input\">"
       "<value>https://img/a.jpg</value></field></complex-value></field>");
  std::string reply = Call({{"method", "alibaba.item.edit.schema.get"}, {"item_id", "2"}});
  // The schema travels entity-escaped inside "result".
  EXPECT_NE(std::string::npos, reply.find("&amp;lt;itemSchema&amp;gt;"));
  // Neither value holds a character that escaping changes, so both can be searched for as plain
  // text.
  EXPECT_NE(std::string::npos, reply.find("T-1"));
  EXPECT_NE(std::string::npos, reply.find("https://img/a.jpg"));
  edits.PushEmptySchema();
  EXPECT_NE(std::string::npos,
            Call({{"method", "alibaba.item.edit.schema.get"}, {"item_id", "2"}}).find("<result></result>"));
  EXPECT_NE(std::string::npos,
            Call({{"method", "alibaba.item.edit.schema.get"}, {"item_id", "9"}}).find("<code>15</code>"));
}

}  // namespace fake_edit_methods_test
