// The publishing-schema fetch against the fake gateway: the rows the two reply forms and the
// props reply store, values kept as they are, a repeated fetch replacing rows, and failures
// storing nothing and reporting to the context.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "platform/user/tests/UserTestSupport.h"
#include "schema/PublishSchemaFetch.h"
#include "schema/SchemaHost.h"
#include "schema/tests/SchemaGateway.h"
#include "schema/tests/SchemaTaskWindow.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeSchemaMethods.h"
#include "transport/RequestParams.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

namespace schema_publish_schema_fetch_test {

namespace {

using fakes::FakeSchemaMethods;

const char kCid[] = "50010";

class PublishSchemaFetchTest : public ScratchProgramDirTest {
protected:
    PublishSchemaFetchTest() : ScratchProgramDirTest("merchora_schemafetch_") {}

    void SetUp() override
    {
        ScratchProgramDirTest::SetUp();
        ASSERT_NE(0, schematest::StartGateway(gateway));
        ASSERT_EQ(1, db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()));
        SetStoreLocalDB(&db);
        db.SystemExecDML("insert into itemcate(cid,parent_cid,name,is_parent,status,sort_order) "
                         "values('50010','0','c',0,'normal',1);");
        http = schematest::GatewayHttp(gateway, 2);
    }
    void TearDown() override
    {
        http.reset();
        SetStoreLocalDB(nullptr);
        db.CloseSystemDB();
        schematest::StopGateway(gateway);
        ScratchProgramDirTest::TearDown();
    }

    static CString Body(const char* method, std::initializer_list<std::pair<const char*, const char*>> params)
    {
        CTOPRequestParams p;
        p.InitRequest(method, 1);
        for (const auto& [name, value] : params)
            p.AddParam(name, value);
        return p.BuildQuery();
    }
    int32_t FetchSchema(int market, CNotifyContext* notify = nullptr, const char* cid = kCid)
    {
        const char* name = market == 2 ? "tmall" : market == 3 ? "litetao" : "taobao";
        CString body = Body("alibaba.item.publish.schema.distribute.get",
                            {{"item_type", "b"}, {"market", name}, {"cat_id", cid}, {"spu_id", "0"}});
        return PostPublishSchemaGet(*http, body, cid, market, notify, 1);
    }
    int32_t FetchProps(const char* pid, const char* vid, const char* prefix)
    {
        CString schema = BuildValueItemParamXml(CString(prefix), vid);
        CString body = Body("alibaba.item.publish.props.distribute.get",
                            {{"market", "taobao"}, {"cat_id", kCid}, {"schema", schema}, {"prop_id", pid}});
        return PostPublishPropsGet(*http, body, kCid, 1, pid, vid, prefix, nullptr, 1);
    }
    void SetTaobao(const std::string& schema) { methods.SetSchema("taobao", kCid, schema); }

    // "pid must multi sale colour enum input template parent_pid parent_vid sort" of a row.
    std::string Prop(const char* pid, const char* parentPid = "0")
    {
        CString sql;
        sql.Format("select must,multi,is_sale_prop,is_color_prop,is_enum_prop,is_input_prop,child_template,"
                   "parent_vid,sort_order,name from itemprop where cid='%s' and pid=%s and parent_pid=%s;",
                   kCid, SqlQuote(pid).GetString(), SqlQuote(parentPid).GetString());
        CppSQLite3Table t = db.SystemGetTable(sql);
        if (t.NumRows() != 1)
            return "rows: " + std::to_string(t.NumRows());
        t.SetRow(0);
        std::string out;
        for (int c = 0; c < 9; ++c)
            out += std::string(c ? " " : "") + t.GetStringField(c, "");
        return out;
    }
    std::string PropName(const char* pid)
    {
        CString sql;
        sql.Format("select name from itemprop where cid='%s' and pid=%s;", kCid, SqlQuote(pid).GetString());
        CppSQLite3Table t = db.SystemGetTable(sql);
        if (t.NumRows() == 0)
            return "";
        t.SetRow(0);
        return Base64DecodeString(t.GetStringField(0, "")).GetString();
    }
    // "vid:name:sort ..." of a property's values.
    std::string Values(const char* pid)
    {
        CString sql;
        sql.Format("select vid,name,sort_order from propvalue where cid='%s' and pid=%s order by rowid;", kCid,
                   SqlQuote(pid).GetString());
        CppSQLite3Table t = db.SystemGetTable(sql);
        std::string out;
        for (int r = 0; r < t.NumRows(); ++r) {
            t.SetRow(r);
            out += std::string(r ? " " : "") + t.GetStringField(0, "") + ":" +
                   Base64DecodeString(t.GetStringField(1, "")).GetString() + ":" + t.GetStringField(2, "");
        }
        return out;
    }
    int Count(const char* table)
    {
        CString sql;
        sql.Format("select count(*) from %s where cid='%s';", table, kCid);
        CppSQLite3Table t = db.SystemGetTable(sql);
        t.SetRow(0);
        return t.GetIntField(0, -1);
    }
    std::string Stamp()
    {
        CppSQLite3Table t = db.SystemGetTable("select prop_modified,value_modified from itemcate where cid='50010';");
        t.SetRow(0);
        return std::string(t.GetStringField(0, "")) + "|" + t.GetStringField(1, "");
    }
    fakes::GatewayRequest LastRequest()
    {
        auto all = gateway.Requests();
        return all.empty() ? fakes::GatewayRequest() : all.back();
    }

    fakes::FakeGateway gateway;
    FakeSchemaMethods methods{gateway};
    CLocalDB db;
    std::unique_ptr<CTBHttp> http;
};

TEST_F(PublishSchemaFetchTest, TaobaoFormStoresPropertiesValuesAndStamp)
{
    ASSERT_EQ(0, FetchSchema(1));
    EXPECT_EQ("taobao", LastRequest().Param("market"));
    // must multi sale colour enum input template parent_vid sort
    EXPECT_EQ("1 0 0 0 1 0 p-20000 0 1", Prop("20000"));
    EXPECT_EQ("brand", PropName("20000"));
    EXPECT_EQ("3271:ACME:1 -1:Other:2", Values("20000"));
    EXPECT_EQ("0 0 0 0 0 1  0 1", Prop("13021751"));
    EXPECT_EQ("0 1 0 0 1 0 p-122216347 0 1", Prop("122216347"));   // the method named later in the tip
    EXPECT_EQ("0 0 0 0 0 1  0 1", Prop("30001", "20021"));         // child id rule
    // isWithoutPair first: sale properties optional except the colour.
    EXPECT_EQ("1 1 1 1 1 0  0 1", Prop("1627207"));
    EXPECT_EQ("颜色", PropName("1627207"));
    EXPECT_EQ("0 1 1 0 1 0  0 1", Prop("20509"));
    EXPECT_EQ("28314:S:1 28315:M:2 3727387:160/80A:1", Values("20509"));  // every group under the one pid
    EXPECT_EQ("0 1 1 0 1 0  0 1", Prop("20518"));
    EXPECT_EQ("0 1 1 0 1 0  0 1", Prop("1627100", "20518"));       // size without sizeValue: nested sale fields
    EXPECT_EQ("0 1 1 0 1 1  0 0", Prop("123"));                    // only in the SKUs
    EXPECT_EQ(10, Count("itemprop"));
    std::string stamp = Stamp();
    ASSERT_EQ(39u, stamp.size());  // both columns "yyyy-mm-dd hh:mm:ss", the same time
    EXPECT_EQ(stamp.substr(0, 19), stamp.substr(20));
}

TEST_F(PublishSchemaFetchTest, IsWithoutPairAfterAnotherPropertyChangesNothing)
{
    std::string schema = FakeSchemaMethods::TaobaoSample();
    size_t at = schema.find("<property key=\"isWithoutPair\"");
    schema.insert(at, "<property key=\"first\" value=\"1\"/>");
    SetTaobao(schema);
    ASSERT_EQ(0, FetchSchema(1));
    EXPECT_EQ("1 1 1 0 1 0  0 1", Prop("20509"));
}

TEST_F(PublishSchemaFetchTest, TmallFormStoresPropFields)
{
    ASSERT_EQ(0, FetchSchema(2));
    EXPECT_EQ("tmall", LastRequest().Param("market"));
    EXPECT_EQ("1 0 0 0 1 0  0 0", Prop("20000"));
    EXPECT_EQ("0 1 1 1 1 0  0 0", Prop("1627207"));
    EXPECT_EQ("3232481:camel:1 28340:navy:2 28326:red:3", Values("1627207"));
    EXPECT_EQ("0 0 0 0 0 1 prop_13021751 0 0", Prop("13021751"));   // the method at the tip's start
    EXPECT_EQ("0 0 0 0 0 1  0 1", Prop("prop_122216347_a", "122216347"));
    EXPECT_EQ("rows: 0", Prop("title"));
}

TEST_F(PublishSchemaFetchTest, OtherMarketsAskForTaobao)
{
    ASSERT_EQ(0, FetchSchema(3));
    EXPECT_EQ("litetao", LastRequest().Param("market"));
    CString body = Body("alibaba.item.publish.schema.distribute.get",
                        {{"item_type", "b"}, {"market", "taobao"}, {"cat_id", kCid}});
    ASSERT_EQ(0, PostPublishSchemaGet(*http, body, kCid, 7, nullptr, 1));  // read in the Taobao form
    EXPECT_EQ("1 1 1 1 1 0  0 1", Prop("1627207"));
}

TEST_F(PublishSchemaFetchTest, ValuesFromTheMarketplaceAreStoredAsTheyAre)
{
    const char* vid = "1');drop table itemprop;--";
    SetTaobao("<itemRule><field id=\"catProp\" type=\"complex\"><fields><field id=\"p-1&apos;2\" "
              "name=\"say &quot;hi&quot; &amp; go\" type=\"singleCheck\"><options><option displayName=\"o'k\" value=\""
              "1&apos;);drop table itemprop;--\"/></options></field><field id=\"p-20000-12345\" name=\"top\" "
              "type=\"input\"/></fields></field></itemRule>");
    ASSERT_EQ(0, FetchSchema(1));
    EXPECT_EQ("say \"hi\" & go", PropName("1'2"));
    EXPECT_EQ(std::string(vid) + ":o'k:1", Values("1'2"));
    EXPECT_EQ("top", PropName("20000-12345"));  // a child's id form at the top level is kept whole
}

TEST_F(PublishSchemaFetchTest, SecondFetchReplacesTheRows)
{
    ASSERT_EQ(0, FetchSchema(1));
    ASSERT_EQ(0, FetchSchema(1));
    EXPECT_EQ(10, Count("itemprop"));
    EXPECT_EQ("3271:ACME:1 -1:Other:2", Values("20000"));
    std::string fewer = FakeSchemaMethods::TaobaoSample();
    fewer.replace(fewer.find("<option displayName=\"Other\" value=\"-1\"/>"), 40, "");
    SetTaobao(fewer);
    ASSERT_EQ(0, FetchSchema(1));
    EXPECT_EQ("3271:ACME:1", Values("20000"));
}

TEST_F(PublishSchemaFetchTest, FailedCallsAndEmptyResultsStoreNothingAndLeaveTheStamp)
{
    TaskWindow window;
    gateway.PushFault(fakes::GatewayFault::Error("15", "Remote service error", "isv.invalid-parameter"));
    EXPECT_NE(0, FetchSchema(1, window.MakeContext()));
    EXPECT_EQ((std::vector<std::string>{"12932 1", "12934 0"}), window.Log());
    methods.PushBroken(FakeSchemaMethods::Broken::EmptyResult);
    EXPECT_EQ(0, FetchSchema(1));
    methods.PushBroken(FakeSchemaMethods::Broken::UnparsableResult);
    EXPECT_EQ(0, FetchSchema(2));
    EXPECT_EQ(0, Count("itemprop"));
    EXPECT_EQ(0, Count("propvalue"));
    EXPECT_EQ("|", Stamp());

    TaskWindow ok;
    ASSERT_EQ(0, FetchSchema(1, ok.MakeContext()));
    EXPECT_EQ((std::vector<std::string>{"12932 0", "12934 0"}), ok.Log());
}

TEST_F(PublishSchemaFetchTest, PropsReplyStoresTheValuesChildren)
{
    ASSERT_EQ(0, FetchSchema(1));
    methods.SetProps(kCid, "20000",
                     "<itemRule><field id=\"catProp\" type=\"complex\"><fields>"
                     "<field id=\"p-20000-12345\" name=\"series\" type=\"singleCheck\"><options>"
                     "<option displayName=\"X1\" value=\"901\"/></options></field>"
                     "<field id=\"p-13021751\" name=\"model\" type=\"input\"/></fields></field></itemRule>");
    EXPECT_EQ(1, FetchProps("20000", "3271", "p-20000"));
    fakes::GatewayRequest r = LastRequest();
    EXPECT_EQ("20000", r.Param("prop_id"));
    EXPECT_NE(std::string::npos, r.Param("schema").find("<field id=\"p-20000\" type=\"singleCheck\"><value>3271</value>"));
    CppSQLite3Table t = db.SystemGetTable("select pid,parent_pid,parent_vid,sort_order from itemprop where parent_vid='3271';");
    ASSERT_EQ(1, t.NumRows());
    t.SetRow(0);
    EXPECT_STREQ("12345", t.GetStringField(0, ""));
    EXPECT_STREQ("20000", t.GetStringField(1, ""));
    EXPECT_EQ("901:X1:1", Values("12345"));
    EXPECT_EQ(1, FetchProps("20000", "3271", "p-20000"));   // again: replaced, not doubled
    EXPECT_EQ(1, db.SystemGetTable("select * from itemprop where parent_vid='3271';").NumRows());
    EXPECT_EQ("p-20000", Prop("20000").substr(12, 7));
}

TEST_F(PublishSchemaFetchTest, PropsReplyWithoutMatchingChildClearsTheTemplate)
{
    ASSERT_EQ(0, FetchSchema(1));
    methods.PushBroken(FakeSchemaMethods::Broken::EmptyResult);
    EXPECT_EQ(0, FetchProps("20000", "3271", "p-20000"));
    EXPECT_EQ(1, gateway.CountMethod("alibaba.item.publish.props.distribute.get"));
    EXPECT_EQ("1 0 0 0 1 0 p-20000 0 1", Prop("20000"));   // a reply without a schema forgets nothing
    EXPECT_EQ(0, FetchProps("20000", "3271", "p-20000"));  // the default reply has no child
    EXPECT_EQ("1 0 0 0 1 0  0 1", Prop("20000"));
}

TEST_F(PublishSchemaFetchTest, ItemSchemaTextsEscapeTheirValues)
{
    EXPECT_EQ("<itemSchema><field id=\"catProp\" type=\"complex\"><complex-value><field id=\"p-1\"><value>a&amp;&lt;b&gt;"
              "</value></field></complex-value></field></itemSchema>",
              std::string(BuildCatPropItemSchemaXml("p-1", "a&<b>").GetString()));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam><field id=\"catProp\" type=\"complex\">"
              "<complex-value><field id=\"p-2\" type=\"singleCheck\"><value>&quot;9&quot;</value></field>"
              "</complex-value></field></itemParam>",
              std::string(BuildValueItemParamXml("p-2", "\"9\"").GetString()));
}

}  // namespace

}  // namespace schema_publish_schema_fetch_test
