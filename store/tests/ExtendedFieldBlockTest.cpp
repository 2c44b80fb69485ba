// The block of extended fields (column expandiid) keeps every text of the record: each
// control character, both line ends and the block's own escape character come back as
// stored, with every other field, through the store's writes and each of its readers; blocks
// stored before read as they did, and one that cannot be read leaves no Base64 in a field.

#include "store/tests/ParsedExtendedFields.h"
#include "store/tests/StoreFixture.h"

#include "foundation/TextList.h"

#include <string>
#include <vector>

namespace extended_field_block_test {

using storetest::ParsedExtendedFields;
using storetest::StoreFixture;

namespace {

// A record whose every extended field holds something, the texts around `inner`.
CGoodsInfo Holding(long long number, const std::string& inner)
{
    CGoodsInfo g;
    g.num_iid = number;
    g.item_state = 4096;
    g.title = "条码商品";
    g.global_stock_type = "2";
    g.sell_promise = 1;
    g.newprepay = 1;
    g.violation = 1;
    g.sub_stock = 2;
    g.sold_quantity = 42;
    g.delivery_type = 3;
    for (const auto& f : storetest::kExtendedTexts) {
        if (f.member != &CGoodsInfo::global_stock_type)
            g.*f.member = CString((std::string(f.name) + ":" + inner + "&<>%25%").c_str());
    }
    return g;
}

void ExpectSameExtendedFields(const CGoodsInfo& expected, const CGoodsInfo& read, const std::string& trace)
{
    for (const auto& f : storetest::kExtendedTexts)
        EXPECT_STREQ(expected.*f.member, read.*f.member) << f.name << " " << trace;
    for (const auto& f : storetest::kExtendedNumbers)
        EXPECT_EQ(expected.*f.member, read.*f.member) << f.name << " " << trace;
}

std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        char hex[8];
        snprintf(hex, sizeof hex, c < 0x20 || c == 0x7F ? "\\x%02X" : "%c", c);
        out += hex;
    }
    return out;
}

class ExtendedFieldBlock : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        OpenAccount(db);
    }
    // The block stored as it is, and the item read back by the full and the chosen-column
    // readers: both must give the same fields.
    CGoodsInfo StoreBlock(const std::string& xml, const CGoodsInfo& before = CGoodsInfo())
    {
        db.UserExecDML("delete from items;");
        CString sql;
        sql.Format("insert into items(num_iid,item_state,expandid,expandiid) values(9,4096,7,'%s');",
                   Base64EncodeString(xml.c_str(), int(xml.size())).GetString());
        EXPECT_EQ(db.UserExecDML(sql), 1);
        CGoodsInfo full = before, some = before;
        EXPECT_EQ(db.GetItem(CGoodsNumIID(9LL), 4096, &full), 1);
        EXPECT_EQ(db.GetItemColumns(CGoodsNumIID(9LL), 4096, "expandiid", &some), 1);
        ExpectSameExtendedFields(full, some, Printable(xml));
        return full;
    }
    CLocalDB db;
};

}  // namespace

// Every C0 control, DEL and both line ends in every text of the block: the insert and the
// update store it, and each reader gives every field back as the record held it.
TEST_F(ExtendedFieldBlock, EveryControlCharacterComesBackWithTheOtherFields)
{
    std::vector<std::string> inners;
    for (int c = 1; c < 0x20; ++c)
        inners.push_back("(01)06901234567892" + std::string(1, char(c)) + "(10)A1");
    inners.push_back("6901234\x7F" "567892");
    inners.push_back("一行\r\n二行\r三行\n");
    inners.push_back("\r");
    inners.push_back("\x1D");
    long long number = 100;
    for (const std::string& inner : inners) {
        SCOPED_TRACE(Printable(inner));
        CGoodsInfo in = Holding(++number, inner);
        ASSERT_EQ(db.InsertItemAndNotify(&in, 0), 1);
        CGoodsInfo out;
        ASSERT_EQ(db.GetItem(in.num_iid, 4096, &out), 1);
        ExpectSameExtendedFields(in, out, "insert");
        EXPECT_STREQ("条码商品", out.title);

        // An update writes the block again; a list row reads it too.
        in.brand = CString(("新" + inner).c_str());
        ASSERT_EQ(db.UpdateItemAndNotify(&in, 0), 1);
        CppSQLite3Table t = db.UserGetTable(CString("select * from items where num_iid=") + in.num_iid.ToString() + ";");
        CGoodsInfo row;
        ItemFromTableRow(t, &row, 0);
        ExpectSameExtendedFields(in, row, "update");

        // The block is XML the parser reads whole, the texts as the record held them.
        CGoodsInfo parsed;
        ASSERT_EQ(ParseExtendedFieldXml(BuildExtendedFieldXml(in), &parsed), 1);
        ExpectSameExtendedFields(in, parsed, "parsed");
    }
}

// What the store wrote before keeps its reading: a text with a '%' of its own, a CR written
// bare (read as LF, as the parser always read it), a block whose texts held a control bare
// (which no parser took: now read with the rest of the item's fields).
TEST_F(ExtendedFieldBlock, BlocksStoredBeforeReadAsTheyDid)
{
    const std::string head = "<xml><global_stock_type>2</global_stock_type><global_stock_country>美国</global_stock_country>"
                             "<sell_promise>1</sell_promise><sell_point>卖点</sell_point>";
    const std::string tail = "<brand>优品</brand><sold_quantity>7</sold_quantity></xml>";
    const struct {
        std::string barcode;  // as the block holds it
        const char* read;
    } cases[] = {
        {"50%1D%25", "50%1D%25"},
        {"a\rb", "a\nb"},
        {"(01)06901234567892\x1D(10)A1", "(01)06901234567892\x1D(10)A1"},
        {"6901234\x0B%1D", "6901234\x0B%1D"},
        {"&amp;\x01&lt;", "&\x01<"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.barcode));
        CGoodsInfo read = StoreBlock(head + "<barcode>" + c.barcode + "</barcode>" + tail);
        EXPECT_STREQ(c.read, read.barcode);
        EXPECT_STREQ("美国", read.global_stock_country);
        EXPECT_STREQ("2", read.global_stock_type);
        EXPECT_STREQ("卖点", read.sell_point);
        EXPECT_STREQ("优品", read.brand);
        EXPECT_EQ(7, read.sold_quantity);
    }
}

// A block of the store's that does not read puts nothing of itself into a field: the fields
// stay as they were. A text that is no block at all is the legacy form: its country.
TEST_F(ExtendedFieldBlock, ABlockThatDoesNotReadLeavesTheFields)
{
    CGoodsInfo before;
    before.brand = "原品牌";
    for (const std::string& xml : {std::string("<xml><brand>优品</brand><barcode>1"), std::string("<xml escape=\"%\"><brand>"),
                                   std::string("<xml><brand>a</b></xml>")}) {
        CGoodsInfo read = StoreBlock(xml, before);
        EXPECT_STREQ("", read.global_stock_country) << xml;
        EXPECT_STREQ("", read.global_stock_type) << xml;  // not the legacy column's 7
        EXPECT_STREQ("原品牌", read.brand) << xml;
    }
    db.UserExecDML("update items set expandiid='美国', expandid=1;");
    CGoodsInfo legacy;
    ASSERT_EQ(db.GetItem(CGoodsNumIID(9LL), 4096, &legacy), 1);
    EXPECT_STREQ("美国", legacy.global_stock_country);
    EXPECT_STREQ("1", legacy.global_stock_type);
}

// The readers agree with the parser on the shapes the escape brings: the mark, a '%' that
// stands for nothing, a mark of another value, a reference for CR, controls between elements.
TEST_F(ExtendedFieldBlock, EscapedBlocksReadAsTheParserReadsThem)
{
    const std::string blocks[] = {
        BuildExtendedFieldXml(Holding(1, "\x1D")).GetString(),
        BuildExtendedFieldXml(Holding(1, "\r")).GetString(),
        "<xml escape=\"%\"><brand>a%1Db%25%41%%2</brand><barcode>%0D%0A%09%7F%00</barcode></xml>",
        "<xml escape=\"x\"><brand>a%1D</brand></xml>",
        "<xml ESCAPE=\"%\"><brand>a%1D</brand></xml>",
        "<xml><brand escape=\"%\">a%1D</brand></xml>",
        "<xml><brand>a&#13;b</brand><barcode>&#13;</barcode><material>&#13</material></xml>",
        "<xml>\x1D<brand>a</brand>\x1D</xml>",
        "<xml><brand>a\x1D</brand></xml>\x1D",
        "<root><brand>a\x1D</brand></root>",
    };
    for (const std::string& xml : blocks) {
        CGoodsInfo read = StoreBlock(xml);
        CString encoded = Base64EncodeString(xml.c_str(), int(xml.size()));
        ExpectSameExtendedFields(ParsedExtendedFields(xml.c_str(), encoded), read, Printable(xml));
    }
    CGoodsInfo read = StoreBlock(blocks[2]);
    EXPECT_STREQ("a\x1D" "b%%41%%2", read.brand);
    EXPECT_STREQ("%0D%0A%09%7F%00", read.barcode);  // bytes the writer never escapes stay as written
}

}  // namespace extended_field_block_test
