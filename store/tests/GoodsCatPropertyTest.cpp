// The category-property model against a system database and a fake of the marketplace
// service; the property-list texts and the text builder it stands on.

#include "store/tests/StoreFixture.h"

#include "foundation/TextList.h"
#include "store/GoodsCatProperty.h"
#include "store/StoreHost.h"
#include "store/StringBuilder.h"

namespace goods_cat_property_test {

using storetest::StoreFixture;

namespace {

// The fake service stores the rows a real reply handler would store, and counts its calls.
class FakeService : public IStoreService {
public:
    // Keeps a reference only, so the database must outlive the service.
    explicit FakeService(CLocalDB& db) : m_db(db) {}
    int DownloadItemPicture(const char*, const char*, int, CNotifyContext*, int) override { return 0; }
    // Stores one top-level property for the category, as a reply would, and returns 0 whether or
    // not it did. A model can therefore learn of success only by reading the tables again.
    int GetPublishSchema(const char* cid, int market, const char* spu) override
    {
        schemaCalls.push_back(CString(cid) + "/" + std::to_string(market).c_str() + "/" + spu);
        if (schemaRows)
            AddProp(cid, "20000", "0", "0", 1, 0, 0, "1");
        return 0;
    }
    // Stores property 7001 under the given parent value and returns 1, or returns 0 with nothing
    // stored when childRows is off. The new child has an empty child template, unlike the
    // properties that lead to a request here.
    int GetPublishProps(int market, const char* cid, const char* schema, const char* pid, const char* vid,
                        const char* fieldId) override
    {
        propsCalls.push_back(CString(schema));
        propsMarkets.push_back(market);
        lastFieldId = fieldId;
        if (!childRows)
            return 0;
        AddProp(cid, "7001", pid, vid, 1, 0, 0, "");
        return 1;
    }
    void AddProp(const char* cid, const char* pid, const char* parentPid, const char* parentVid, int isEnum, int multi,
                 int sale, const char* childTemplate, int sort = 0)
    {
        CString sql;
        // Names are stored as Base64, so pid 20000 is stored as the encoded P20000 and the model
        // has to decode it. The other texts go into the statement unescaped, so pass none with a
        // quote.
        sql.Format("insert into itemprop(cid,pid,name,is_key_prop,is_sale_prop,is_color_prop,is_enum_prop,is_input_prop,"
                   "child_template,must,multi,parent_pid,parent_vid,status,sort_order) values('%s','%s','%s',0,%d,0,%d,0,"
                   "'%s',0,%d,'%s','%s','normal',%d);",
                   cid, pid, Base64EncodeString((CString("P") + pid).GetString()).GetString(), sale, isEnum,
                   childTemplate, multi, parentPid, parentVid, sort);
        m_db.SystemExecDML(sql);
    }
    void AddValue(const char* cid, const char* pid, const char* vid, const char* name, int sort = 0)
    {
        CString sql;
        sql.Format("insert into propvalue(cid,pid,vid,name,status,sort_order) values('%s','%s','%s','%s','normal',%d);",
                   cid, pid, vid, Base64EncodeString(name).GetString(), sort);
        m_db.SystemExecDML(sql);
    }

    // One entry per call in the form category/market/spu, for example 123/2/0.
    std::vector<CString> schemaCalls;
    std::vector<CString> propsCalls;
    // Filled together with propsCalls, so the same index in both belongs to the same call.
    std::vector<int> propsMarkets;
    CString lastFieldId;
    // Turn these off to play a service that answers without storing anything.
    bool schemaRows = true;
    bool childRows = true;

private:
    CLocalDB& m_db;
};

class FakeHost : public IStoreHost {
public:
    bool IsExiting() const override { return false; }
    HWND GetGoodsFrameWnd() const override { return nullptr; }
    CString MakePicturePath(int, const char*) const override { return CString(); }
    // Read at each call, so a test can change shopType after SetUp, as long as it does so before
    // loading a category.
    CString GetShopType() const override { return shopType; }
    CString shopType = "C";
};

class GoodsCatPropertyTest : public StoreFixture {
protected:
    // The account must be open before the first AddProp, because the rows go straight into its
    // system database. The last argument of each call is the sort order, which fixes the node
    // order the tests index by.
    void SetUp() override
    {
        StoreFixture::SetUp();
        OpenAccount(db);
        SetStoreLocalDB(&db);
        SetStoreService(&service);
        SetStoreHost(&host);
        // Category 50010850: brand (single, child template), colour (multi, sale), size (multi,
        // sale), a free text property, and an enum property without stored values.
        service.AddProp("50010850", "20000", "0", "0", 1, 0, 0, "1", 1);
        service.AddValue("50010850", "20000", "3275069", "耐克", 1);
        service.AddValue("50010850", "20000", "3275070", "阿迪", 2);
        service.AddProp("50010850", "1627207", "0", "0", 1, 1, 1, "", 2);
        service.AddValue("50010850", "1627207", "28320", "白色", 1);
        service.AddValue("50010850", "1627207", "28321", "黑色", 2);
        service.AddProp("50010850", "20509", "0", "0", 1, 1, 1, "", 3);
        service.AddValue("50010850", "20509", "28314", "S", 1);
        service.AddValue("50010850", "20509", "28315", "M", 2);
        service.AddProp("50010850", "13021751", "0", "0", 0, 0, 0, "", 4);
        // Enumerated but without any values, which is what makes its node free valued.
        service.AddProp("50010850", "122216347", "0", "0", 1, 0, 0, "", 5);
        // Stored children of the brand's first value.
        service.AddProp("50010850", "6001", "20000", "3275069", 1, 0, 0, "1", 1);
        // Property 6001 has a child template but no stored children, so choosing value 88 has to
        // go to the service.
        service.AddValue("50010850", "6001", "88", "系列", 1);
    }
    // The store's global pointers refer to members of this fixture and would dangle once it is
    // destroyed, so they are cleared first.
    void TearDown() override
    {
        SetStoreLocalDB(nullptr);
        SetStoreService(nullptr);
        SetStoreHost(nullptr);
        StoreFixture::TearDown();
    }

    // Declared before the service, which binds to it on construction; members are destroyed in
    // reverse order, so the database goes last.
    CLocalDB db;
    FakeService service{db};
    FakeHost host;
};

TEST_F(GoodsCatPropertyTest, StoredCategoryLoadsWithoutServiceCall)
{
    CGoodsCatProperty model;
    EXPECT_EQ(model.LoadCategory(50010850), 1);
    EXPECT_TRUE(service.schemaCalls.empty());
    // Five, not six: property 6001 has a parent value and is not a top-level node.
    ASSERT_EQ(model.m_nodes.size(), 5u);
    EXPECT_EQ(model.m_nodes[0]->GetKind(), CATPROP_SINGLE);
    EXPECT_EQ(model.m_nodes[0]->GetName(), CString("P20000"));
    EXPECT_EQ(model.m_nodes[1]->GetKind(), CATPROP_MULTI);
    // The kind follows the stored columns: not enumerated gives an input, enumerated gives single
    // or multi depending on the multi column.
    EXPECT_EQ(model.m_nodes[3]->GetKind(), CATPROP_INPUT);
    EXPECT_EQ(model.m_nodes[3]->m_input, 1);
    EXPECT_EQ(model.m_nodes[4]->IsFreeValued(), 1);
    EXPECT_EQ(model.m_nodes[0]->GetValueName("3275070"), CString("阿迪"));
}

// A derived set whose nodes skip the value query gets its properties without catalogues.
class NoValuesModel : public CGoodsCatProperty {
public:
    // The flag has to be on the node before its values are queried, and creation is the point
    // where a derived model can still set it.
    CGoodsCatPropNode* CreateNode(int kind, unsigned cid, const char* name, const char* pid) override
    {
        CGoodsCatPropNode* node = CGoodsCatProperty::CreateNode(kind, cid, name, pid);
        node->m_skipValueQuery = 1;
        return node;
    }
};

TEST_F(GoodsCatPropertyTest, NodesThatSkipTheValueQueryHaveNoCatalogue)
{
    NoValuesModel model;
    EXPECT_EQ(model.LoadCategory(50010850), 1);
    ASSERT_EQ(model.m_nodes.size(), 5u);
    EXPECT_EQ(model.m_nodes[0]->m_vids.GetSize(), 0);
    // An empty catalogue caused by the skip does not make a node free valued, whereas a property
    // with no stored values is.
    EXPECT_EQ(model.m_nodes[0]->IsFreeValued(), 0);
    // An ordinary model over the same rows shows that the values exist and were only skipped.
    CGoodsCatProperty full;
    full.LoadCategory(50010850);
    EXPECT_EQ(full.m_nodes[0]->m_vids.GetSize(), 2);
}

TEST_F(GoodsCatPropertyTest, MissingCategoryAsksOnceAndReloads)
{
    host.shopType = "B";  // a tmall shop asks with market 2
    CGoodsCatProperty model;
    EXPECT_EQ(model.LoadCategory(123), 1);
    // The load found no rows, asked the service once and then read the rows the fake had stored.
    ASSERT_EQ(service.schemaCalls.size(), 1u);
    EXPECT_EQ(service.schemaCalls[0], CString("123/2/0"));

    service.schemaRows = false;
    CGoodsCatProperty empty;
    // The service now stores nothing, so the second read is empty too and the load fails. The
    // total of 2 below is one call for each category, with no retry.
    EXPECT_EQ(empty.LoadCategory(456), 0);
    EXPECT_EQ(service.schemaCalls.size(), 2u);
}

TEST_F(GoodsCatPropertyTest, PropsStringRoundTrip)
{
    CGoodsCatProperty model;
    model.LoadCategory(50010850);
    // The pairs are out of order and 99999 is not a property of the category.
    model.ApplyPropsString("20509:28315;1627207:28320;99999:1;20000:3275070;1627207:28321");
    // Pairs come back in node order, with the values of one property together, and the unknown pid
    // is gone.
    EXPECT_EQ(model.GetPropsString(), CString("20000:3275070;1627207:28320;1627207:28321;20509:28315"));
}

TEST_F(GoodsCatPropertyTest, ChildPropertiesStoredAndFetched)
{
    CGoodsCatProperty model;
    model.LoadCategory(50010850);
    CGoodsCatPropNode* brand = model.FindNode("20000");
    ASSERT_EQ(brand->SelectValue("3275069"), 1);
    ASSERT_EQ(brand->m_children.size(), 1u);
    CGoodsCatPropNode* series = brand->m_children[0];
    // The id is the path of pids from the top-level property down, which keeps a nested property
    // apart from others with the same pid.
    EXPECT_EQ(series->GetId(), CString("20000-6001"));
    // The children of this brand value are already stored, so no request is needed.
    EXPECT_TRUE(service.propsCalls.empty());

    // The series has a child template but nothing stored: the request carries both levels.
    ASSERT_EQ(series->SelectValue("88"), 1);
    ASSERT_EQ(service.propsCalls.size(), 1u);
    // Shop type C asks with market 1.
    EXPECT_EQ(service.propsMarkets[0], 1);
    EXPECT_EQ(service.lastFieldId, CString("p-20000-6001"));
    // The request lists the chosen values from the outermost property inwards, each field named p-
    // and the path id.
    EXPECT_EQ(service.propsCalls[0],
              CString("<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam><field id=\"catProp\" type=\"complex\">"
                      "<complex-value><field id=\"p-20000\" type=\"singleCheck\"><value>3275069</value></field>"
                      "<field id=\"p-20000-6001\" type=\"singleCheck\"><value>88</value></field></complex-value>"
                      "</field></itemParam>"));
    ASSERT_EQ(series->m_children.size(), 1u);
    EXPECT_EQ(series->m_children[0]->GetId(), CString("20000-6001-7001"));
    // Nested choices are written with their own pid, 6001, not the path id. Property 7001 has no
    // choice yet and is left out.
    EXPECT_EQ(model.GetPropsString(), CString("20000:3275069;6001:88"));
}

// A value outside the catalogue is refused and the previous choice stays whole.
TEST_F(GoodsCatPropertyTest, RefusedValueKeepsPreviousChoiceAndChildren)
{
    CGoodsCatProperty model;
    model.LoadCategory(50010850);
    CGoodsCatPropNode* brand = model.FindNode("20000");
    brand->SelectValue("3275069");
    ASSERT_EQ(brand->m_children.size(), 1u);
    // 999 is neither of the two stored brands, so the call returns 0 before touching the choice or
    // its children.
    EXPECT_EQ(brand->SelectValue("999"), 0);
    EXPECT_EQ(brand->GetSelectedVids()[0], CString("3275069"));
    EXPECT_EQ(brand->m_children.size(), 1u);
    // Otherwise the fake could store a child for the new value, and the list checked below would
    // not be empty.
    service.childRows = false;
    EXPECT_EQ(brand->SelectValue("-1"), 1);  // another brand the seller typed in
    EXPECT_TRUE(brand->m_children.empty());
}

TEST_F(GoodsCatPropertyTest, NamesInputsAndCustomProperties)
{
    CGoodsCatProperty model;
    model.LoadCategory(50010850);
    // Four of the five entries count, since bad:entry lacks the name parts. Vid 1 is unknown, but
    // its name matches stored value 28320; vid 555 matches nothing and is added. The quotes keep
    // the semicolon inside one name.
    EXPECT_EQ(model.ApplyPropsName("20000:3275070:品牌:阿迪;1627207:1:颜色:白色;1627207:555:颜色:\"浅;蓝\";bad:entry;"
                                   "$款式:v1:款式:长款"),
              4);
    EXPECT_EQ(model.m_hasNames, 1);
    CGoodsCatPropNode* color = model.FindNode("1627207");
    ASSERT_EQ(color->GetSelectedVids().GetSize(), 2);
    EXPECT_EQ(color->GetSelectedVids()[0], CString("28320"));  // matched by name
    EXPECT_EQ(color->GetSelectedVids()[1], CString("555"));    // new value
    EXPECT_EQ(color->GetValueName("555"), CString("浅;蓝"));
    // A custom '$' pid is kept in the model and written back.
    ASSERT_NE(model.FindNode("$款式"), nullptr);
    // Find returns -1 when the text is absent.
    EXPECT_NE(model.GetPropsString().Find("$款式:v1"), -1);

    // Brand not chosen as "-1": only the other property becomes input.
    model.ApplyInputProps("20000,13021751", "MyBrand,棉 100%");
    // The brand has the catalogue value 3275070 chosen, so the typed text is not taken over.
    EXPECT_EQ(model.FindNode("20000")->m_inputText, CString(""));
    EXPECT_EQ(model.FindNode("13021751")->m_inputText, CString("棉 100%"));
    EXPECT_EQ(model.GetInputPids(), CString("20000,13021751"));

    CGoodsCatPropNode* text = model.FindNode("13021751");
    text->SetInputText("a;b;c");
    // A text of three parts keeps the last one; the two-part text below changes nothing, so c
    // stays.
    EXPECT_EQ(text->m_inputText, CString("c"));
    text->SetInputText("x;y");
    EXPECT_EQ(text->m_inputText, CString("c"));

    // Both the semicolon and the comma separate entries. Two of the three share a pid and become
    // two values of one node.
    EXPECT_EQ(model.ApplyCustomProps("$尺码:XL;$尺码:XXL,$风格:简约"), 3);
    EXPECT_EQ(model.FindNode("$尺码")->GetSelectedVids().GetSize(), 2);
}

TEST_F(GoodsCatPropertyTest, PruneSkusDropsUnselectedColours)
{
    CGoodsCatProperty model;
    model.LoadCategory(50010850);
    model.ApplyPropsString("1627207:28320;20509:28314;20509:28315");
    // Three SKUs separated by commas, each a list of pairs. The lists below run parallel to it:
    // position 1 in each belongs to the SKU with colour 28321.
    CString props = "1627207:28320;20509:28314,1627207:28321;20509:28314,1627207:28320;20509:28315";
    CString qty = "1,2,3", prices = "10,20,30", outer = "a,b,c";
    // Returns how many SKUs are left. Colour 28321 is not selected, so position 1 is removed from
    // all four lists, which keeps them aligned.
    EXPECT_EQ(model.PruneSkus(3, props, qty, prices, outer, "1627207"), 2);
    EXPECT_EQ(props, CString("1627207:28320;20509:28314,1627207:28320;20509:28315"));
    EXPECT_EQ(qty, CString("1,3"));
    EXPECT_EQ(prices, CString("10,30"));
    EXPECT_EQ(outer, CString("a,c"));
    // One colour and two sizes were selected.
    EXPECT_EQ(model.ClearSaleSelections(), 3);
}

TEST_F(GoodsCatPropertyTest, CopyAndMergeBetweenModels)
{
    CGoodsCatProperty source, target;
    source.LoadCategory(50010850);
    target.LoadCategory(50010850);
    source.FindNode("1627207")->SelectValue("28321");
    target.ApplyPropsString("1627207:28320;20509:28314");
    // With 1 the source's choices are added to those of the target.
    target.CopySelections(source, 1);
    EXPECT_EQ(target.GetPropsString(), CString("1627207:28320;1627207:28321;20509:28314"));
    // With 0 the source's colour replaces the target's two. The size stays, because the source has
    // none chosen.
    target.CopySelections(source, 0);
    EXPECT_EQ(target.GetPropsString(), CString("1627207:28321;20509:28314"));
    // Colour 28321 is chosen in both models and its alias is dropped; size 28314 is chosen in the
    // target alone and its alias stays; x is a property of neither. The result keeps a closing
    // semicolon.
    EXPECT_EQ(target.FilterPropertyAlias(source, "1627207:28321:深黑;20509:28314:小码;x:y"), CString("20509:28314:小码;"));
}

TEST(PropsStringTest, SplitCleanQuote)
{
    CStringArray pids, vids;
    EXPECT_EQ(SplitPropsString("11:22;33:44", pids, vids), 2);
    EXPECT_EQ(pids[1], CString("33"));
    EXPECT_EQ(vids[1], CString("44"));
    CStringArray p2, v2;
    EXPECT_EQ(SplitPropsString("11:22;;bad;33:44", p2, v2), 2);
    // The arrays can be longer than the returned count: two valid pairs, but three elements, the
    // last one empty. Bound loops by the return value, not by GetSize.
    EXPECT_EQ(p2.GetSize(), 3);
    EXPECT_TRUE(p2[2].IsEmpty());
    // An empty text returns 0 and leaves the arrays as the earlier call filled them, so their old
    // contents must not be taken for a result.
    EXPECT_EQ(SplitPropsString("", pids, vids), 0);
    EXPECT_EQ(pids.GetSize(), 2);

    CStringArray a, b, c, d;
    // The first entry has three parts instead of four and is skipped without taking a slot, so
    // index 0 is the second entry. The quotes protect the semicolon and are removed.
    EXPECT_EQ(SplitPropsName("1:2:3;4:5:\"p;n\":v", a, b, c, d), 1);
    EXPECT_EQ(a[0], CString("4"));
    EXPECT_EQ(c[0], CString("p;n"));

    CString good = "1:2;3:4";
    // The return value tells whether the text was changed: 0 for a list that was already well
    // formed, 1 after dropping an entry.
    EXPECT_EQ(CleanPropsString(good), 0);
    EXPECT_EQ(good, CString("1:2;3:4"));
    CString bad = "1:2;junk;3:4";
    EXPECT_EQ(CleanPropsString(bad), 1);
    EXPECT_EQ(bad, CString("1:2;3:4"));

    EXPECT_EQ(QuoteCommaList("1,2,3"), CString("'1','2','3'"));
    // A quote inside an element is doubled, as an SQL literal needs.
    EXPECT_EQ(QuoteCommaList("o'k"), CString("'o''k'"));
    // Even an empty list gives one empty literal, so the result can still stand between the
    // brackets of an SQL in condition.
    EXPECT_EQ(QuoteCommaList(""), CString("''"));
    EXPECT_STREQ(NonNullStr(nullptr, "fb"), "fb");
}

TEST(StringBuilderTest, JoinsPieces)
{
    CStringBuilder b;
    EXPECT_EQ(b.ToString(), CString(""));
    // A null pointer adds nothing and does not break the chain.
    b.Append("ab").AppendCStr(nullptr).Append("").AppendCStr("c");
    EXPECT_EQ(b.ToString(), CString("abc"));
    // ToString does not use up the pieces, so appending can go on after it.
    b.Append("d");
    EXPECT_EQ(b.ToString(), CString("abcd"));
}

}  // namespace

}  // namespace goods_cat_property_test
