// The service's schema requests: the request each member sends, and the category-property
// model fetching a category's catalogue and a value's child properties through the service
// when the database has none.

#include "service/tests/ServiceFixture.h"

#include "store/GoodsCatProperty.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakeSchemaMethods.h"

namespace publish_schema_service_test {

namespace {

// The model tests pass the same category as the number 50010, so this string and those literals
// have to change together.
const char kCid[] = "50010";

// Supplies the store code with fixed answers, so no application window is needed. With shop type
// "C" the model tests below expect the market "taobao" in their requests.
class ShopTypeHost : public IStoreHost {
public:
    bool IsExiting() const override { return false; }
    HWND GetGoodsFrameWnd() const override { return nullptr; }
    CString MakePicturePath(int, const char*) const override { return CString(); }
    CString GetShopType() const override { return "C"; }
};

class PublishSchemaServiceTest : public ServiceTest {
protected:
    // The base set-up runs first because dir_ is used right after it. The ASSERT leaves SetUp when
    // the database does not open, so nothing is registered in that case. Service() is called here
    // before the tests use the service pointer directly.
    void SetUp() override
    {
        ServiceTest::SetUp();
        ASSERT_EQ(1, db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()));
        SetStoreLocalDB(&db);
        SetStoreHost(&storeHost);
        SetStoreService(&Service());
    }
    // The registered pointers refer to members of this fixture, which are destroyed after each
    // test, so they are cleared before the database closes and the base tears down.
    void TearDown() override
    {
        SetStoreService(nullptr);
        SetStoreHost(nullptr);
        SetStoreLocalDB(nullptr);
        db.CloseSystemDB();
        ServiceTest::TearDown();
    }
    // Walks the whole request log and overwrites the result on each match, so the newest request
    // for the method wins. A method that was not sent gives a default-constructed request, not a
    // failure.
    fakes::GatewayRequest Last(const char* method)
    {
        fakes::GatewayRequest last;
        for (const auto& r : gateway.Requests())
            if (r.Param("method") == method)
                last = r;
        return last;
    }

    // Built on the inherited gateway, which as a base class member is constructed earlier and
    // destroyed later.
    fakes::FakeSchemaMethods methods{gateway};
    ShopTypeHost storeHost;
    CLocalDB db;
};

TEST_F(PublishSchemaServiceTest, SchemaRequestNamesItsMarketAndIsStored)
{
    ASSERT_EQ(0, service->GetPublishSchema(kCid, 7, "0", nullptr, 1));
    fakes::GatewayRequest r = Last("alibaba.item.publish.schema.distribute.get");
    EXPECT_EQ("taobao", r.Param("market"));
    EXPECT_EQ("b", r.Param("item_type"));
    EXPECT_EQ(kCid, r.Param("cat_id"));
    // Counted straight after the call, so the rows must already be stored when GetPublishSchema
    // returns 0.
    EXPECT_EQ(10, db.SystemGetTable("select * from itemprop where cid='50010';").NumRows());

    // Only the category and the second argument differ from the first call: 7 led to "taobao", 2
    // leads to "tmall".
    ASSERT_EQ(0, service->GetPublishSchema("50011", 2, "0", nullptr, 1));
    EXPECT_EQ("tmall", Last("alibaba.item.publish.schema.distribute.get").Param("market"));
    EXPECT_EQ(1, db.SystemGetTable("select * from itemprop where cid='50011' and pid='1627207' and "
                                   "is_sale_prop=1;").NumRows());
}

TEST_F(PublishSchemaServiceTest, ModelFetchesAMissingCategoryOnceAndThenLoadsIt)
{
    CGoodsCatProperty model;
    // The model reports success as 1, while the service calls above report it as 0.
    EXPECT_EQ(1, model.LoadCategory(50010));
    EXPECT_EQ(1, gateway.CountMethod("alibaba.item.publish.schema.distribute.get"));
    EXPECT_EQ("taobao", Last("alibaba.item.publish.schema.distribute.get").Param("market"));
    ASSERT_NE(nullptr, model.FindNode("1627207"));
    EXPECT_EQ(2, model.FindNode("1627207")->m_vids.GetSize());

    // A second model starts without the nodes of the first, so it can only be filled from what the
    // first load stored. The request count staying at 1 proves that.
    CGoodsCatProperty again;
    EXPECT_EQ(1, again.LoadCategory(50010));
    EXPECT_EQ(1, gateway.CountMethod("alibaba.item.publish.schema.distribute.get"));
}

TEST_F(PublishSchemaServiceTest, ChosenValueFetchesItsChildProperties)
{
    // The reply has to be in place before SelectValue asks for it.
    methods.SetProps(kCid, "20000",
                     "<itemRule><field id=\"catProp\" type=\"complex\"><fields>"
                     "<field id=\"p-20000-12345\" name=\"series\" type=\"singleCheck\"><options>"
                     "<option displayName=\"X1\" value=\"901\"/></options></field></fields></field></itemRule>");
    CGoodsCatProperty model;
    ASSERT_EQ(1, model.LoadCategory(50010));
    CGoodsCatPropNode* brand = model.FindNode("20000");
    ASSERT_NE(nullptr, brand);
    ASSERT_EQ(1, brand->SelectValue("3271"));
    fakes::GatewayRequest r = Last("alibaba.item.publish.props.distribute.get");
    EXPECT_EQ("20000", r.Param("prop_id"));
    EXPECT_EQ("taobao", r.Param("market"));
    EXPECT_NE(std::string::npos, r.Param("schema").find("<field id=\"p-20000\" type=\"singleCheck\"><value>3271</value>"));
    ASSERT_EQ(1u, brand->m_children.size());
    // The child's id is the last part of its field id: "p-20000-12345" gives 12345 under the
    // parent 20000.
    EXPECT_EQ("12345", std::string(brand->m_children[0]->GetPid().GetString()));
    // The child has a single value, so the expected index is 0, and 0 + 1 = 1.
    EXPECT_EQ(1, brand->m_children[0]->FindValue("901") + 1);

    // The value's children are stored now: choosing it again asks nothing.
    ASSERT_EQ(1, brand->SelectValue("3271"));
    EXPECT_EQ(1, gateway.CountMethod("alibaba.item.publish.props.distribute.get"));
}

TEST_F(PublishSchemaServiceTest, PropsForOneValueNameTheFieldAndValue)
{
    ASSERT_EQ(0, service->GetPublishSchema(kCid, 1, "0", nullptr, 1));
    // The caller passes only the field id and the value. The type "singleCheck" in the expected
    // text is not among the arguments, and the category's schema is requested first.
    EXPECT_EQ(0, service->GetPublishPropsForValue(kCid, "20000", "3271", "p-20000", nullptr, 1));
    fakes::GatewayRequest r = Last("alibaba.item.publish.props.distribute.get");
    // The text is compared whole, so even the space before the closing of the XML declaration
    // counts.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam><field id=\"catProp\" type=\"complex\">"
              "<complex-value><field id=\"p-20000\" type=\"singleCheck\"><value>3271</value></field>"
              "</complex-value></field></itemParam>",
              r.Param("schema"));
    EXPECT_EQ("", r.Param("barcode"));
}

}  // namespace

}  // namespace publish_schema_service_test
