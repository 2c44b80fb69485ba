// The service's schema cache members against the fake marketplace: the catalogue-brand
// request made from the service's request catalogue for each shop kind and cached, and the
// product-match schema fetched through the service's product sender and filled from an item.
#include "service/tests/AccountFixture.h"

#include <filesystem>

#include "schema/SchemaHost.h"
#include "schema/TopSchemaUtil.h"
#include "tests/fakes/FakeSchemaMethods.h"
#include "tests/fakes/FakeTmallProductMethods.h"

namespace schema_cache_service_test {

namespace {

const char kCatBrandMethod[] = "alibaba.gpu.schema.catbrand.get";
// One input field is enough for a load to give a field map that is not null.
const char kBrandSchema[] = "<itemRule><field id=\"brand\" name=\"b\" type=\"input\"/></itemRule>";

class SchemaCacheServiceTest : public AccountTest {
 protected:
  // Service() is called for its effect: the service has to exist before its pointer is handed to
  // the schema host.
  void SetUp() override {
    AccountTest::SetUp();
    Service();
    TopSchema::CSchemaHost::SetProductSchemaRequests(service.get());
  }
  // The host's settings are static and outlive the fixture, so the pointer is cleared before the
  // base tears down and the seller type is reset for the next test.
  void TearDown() override {
    TopSchema::CSchemaHost::SetProductSchemaRequests(nullptr);
    TopSchema::CSchemaHost::SetSellerType("");
    AccountTest::TearDown();
  }
  // Takes ownership of the map and frees it, so the caller must not use it afterwards. The null
  // test is made before the release.
  bool HasMap(TopSchema::FieldMap* map) {
    bool has = map != nullptr;
    TopSchema::CTopSchemaUtil::FreeFieldMapPtr(map);
    return has;
  }

  fakes::FakeSchemaMethods schemas{gateway};
  fakes::FakeTmallProductMethods products{gateway};
};

}  // namespace

TEST_F(SchemaCacheServiceTest, CatBrandSchemaOfEachShopKind) {
  schemas.SetCatBrandSchema("1512", "0", kBrandSchema);
  schemas.SetCatBrandSchema("1512", "8", kBrandSchema);
  for (const char* type : {"B", "C"}) {
    SCOPED_TRACE(type);
    TopSchema::CSchemaHost::SetSellerType(type);
    EXPECT_TRUE(HasMap(service->LoadCatBrandSchema("1512", nullptr)));
    EXPECT_EQ(type[0] == 'B' ? "0" : "8", LastOf(kCatBrandMethod).Param("provider_id"));
    EXPECT_EQ("1512", LastOf(kCatBrandMethod).Param("leaf_cat_id"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + (type[0] == 'B' ? "rule/tmall/" : "rule/taobao/") + "gpu_1512.xml"));
    // This second load has to come from the cache: four loads in the loop lead to only two
    // requests, one for each shop kind.
    EXPECT_TRUE(HasMap(service->LoadCatBrandSchema("1512", nullptr)));
  }
  EXPECT_EQ(2, gateway.CountMethod(kCatBrandMethod));
  // No schema was set for this category, so the load gives null. It comes after the count because
  // it may send a request of its own.
  EXPECT_FALSE(HasMap(service->LoadCatBrandSchema("1999", nullptr)));
}

TEST_F(SchemaCacheServiceTest, ProductMatchSchemaFilledFromTheItem) {
  TopSchema::CSchemaHost::SetSellerType("B");
  CString schema = service->GetProductMatchSchemaXml("50010850");
  ASSERT_EQ(std::string(fakes::FakeTmallProductMethods::kMatchSchema), schema.GetString());
  CGoodsInfo item;
  // The item carries its properties in two forms: "20000:3223" is an id and value pair, while the
  // typed text M-1 belongs to the id 1632501 in input_pids. Both must end up as values in the
  // filled schema.
  item.props = "20000:3223";
  item.input_pids = "1632501";
  item.input_str = "M-1";
  CString filled = service->FillMatchSchema(schema, &item);
  EXPECT_NE(-1, filled.Find("<value>3223</value>")) << filled.GetString();
  EXPECT_NE(-1, filled.Find("<value>M-1</value>")) << filled.GetString();
}

}  // namespace schema_cache_service_test
