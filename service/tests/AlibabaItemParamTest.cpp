// The itemParam values of the publishing interface: which item writer the shop kind picks
// (with which mask and partial flag), the two small documents and the source JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/AlibabaItem.h"
#include "store/GoodsInfo.h"

namespace alibaba_item_param_test {

namespace {

// Records which writer ran with which arguments.
class WatchedAlibabaItem : public CAlibabaItem {
 public:
  // Mutable because the writers that append to it are const overrides.
  mutable std::vector<std::string> calls;
  CString shopType;

 protected:
  // Writes no real document: the word left in out shows which writer filled it, and the record
  // keeps the mask and the partial flag.
  void WriteItemSchemaParamXml(CString& out, DWORD mask, const CGoodsInfo*, int partial) const override {
    calls.push_back("snake " + Hex(mask) + " " + std::to_string(partial));
    out = "snake";
  }
  // This writer takes no partial flag, so its record ends after the mask.
  void WriteItemParamXml(CString& out, DWORD mask, const CGoodsInfo*) const override {
    calls.push_back("camel " + Hex(mask));
    out = "camel";
  }
  CString SellerShopType() const override { return shopType; }

 private:
  // Padded to eight digits, so mask 0x30 is recorded as 00000030 and matches the table below.
  static std::string Hex(DWORD v) {
    char text[16];
    snprintf(text, sizeof text, "%08X", unsigned(v));
    return text;
  }
};

TEST(AlibabaItemParam, TheShopKindPicksTheWriterWithItsMaskAndPartialFlag) {
  // Only an exact capital "B" picks the snake writer; an empty kind and a small "b" both fall to
  // camel. The edit mask FE7FFFFF is the full mask without bits 23 and 24 (0x01800000).
  struct Case {
    const char* shopType;
    int build;  // 0 publish, 1 edit, 2 partial (mask 0x30)
    std::string call;
  } const cases[] = {
      {"B", 0, "snake FFFFFFFF 0"}, {"B", 1, "snake FE7FFFFF 0"}, {"B", 2, "snake 00000030 1"},
      {"C", 0, "camel FFFFFFFF"},   {"C", 1, "camel FE7FFFFF"},   {"C", 2, "camel 00000030"},
      {"", 1, "camel FE7FFFFF"},    {"b", 0, "camel FFFFFFFF"},
  };
  CGoodsInfo item;
  for (const Case& c : cases) {
    // A new builder for each case starts with an empty record, so comparing the whole list also
    // proves that exactly one writer ran, once.
    WatchedAlibabaItem builder;
    builder.shopType = c.shopType;
    CString out = c.build == 0   ? builder.BuildPublishItemParamXml(&item)
                  : c.build == 1 ? builder.BuildEditItemParamXml(&item)
                                 : builder.BuildPartialItemParamXml(0x30, &item);
    EXPECT_EQ((std::vector<std::string>{c.call}), builder.calls) << c.shopType << " " << c.build;
    // The first five letters of the expected record are "snake" or "camel", the same word the
    // writer left in out, so this checks that the builder returns the writer's text unchanged.
    EXPECT_EQ(CString(c.call.substr(0, 5).c_str()), out);
  }
}

TEST(AlibabaItemParam, TheSmallDocuments) {
  CAlibabaItem builder;
  const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam>";
  // With delivery type 1 the second argument, 3, is dropped; with type 2 below it becomes the
  // tbDeliveryTime field.
  EXPECT_EQ(head + "<field id=\"deliveryTimeType\" type=\"singleCheck\"><value>1</value></field></itemParam>",
            std::string(builder.BuildDeliveryTimeParamXml(1, 3).GetString()));
  EXPECT_EQ(head + "<field id=\"deliveryTimeType\" type=\"singleCheck\"><value>2</value></field>"
                   "<field id=\"tbDeliveryTime\" type=\"singleCheck\"><value>3</value></field></itemParam>",
            std::string(builder.BuildDeliveryTimeParamXml(2, 3).GetString()));
  // The video id is a plain value: escaped once, so the document stays well-formed.
  EXPECT_EQ(head + "<field id=\"imageVideoType\" type=\"singleCheck\"><value>0</value></field>"
                   "<field id=\"imageVideo\" type=\"input\"><value>v1&amp;&lt;2&gt;</value></field></itemParam>",
            std::string(builder.BuildImageVideoParamXml("v1&<2>").GetString()));
  // A null id still gives the field, with an empty value; Find answers -1 when the text is absent.
  EXPECT_NE(-1, builder.BuildImageVideoParamXml(nullptr).Find("<value></value>"));
}

TEST(AlibabaItemParam, SourceInfoIsCompactJsonWithKeysInByteOrder) {
  CAlibabaItem builder;
  CItemSourceInfo source;
  source.item_id = "6021";
  // Both prices are written even when 0, while the texts left empty get no key at all.
  EXPECT_EQ(CString("{\"item_highest_price\":0,\"item_id\":\"6021\",\"item_lowest_price\":0}\n"),
            builder.SourceInfoToJson(source));
  source.item_highest_price = 1999;
  source.item_lowest_price = -1;
  source.shop_id = "77";
  source.type = "1688";
  source.item_url = "https://detail.example/item?id=6021&x=\"q\"";
  // The keys come out sorted, not in the order they were set above: item_url precedes shop_id and
  // type. The -1 price is kept as it is, and in the address only the quotes are escaped.
  EXPECT_EQ(CString("{\"item_highest_price\":1999,\"item_id\":\"6021\",\"item_lowest_price\":-1,"
                    "\"item_url\":\"https://detail.example/item?id=6021&x=\\\"q\\\"\",\"shop_id\":\"77\","
                    "\"type\":\"1688\"}\n"),
            builder.SourceInfoToJson(source));
}

}  // namespace

}  // namespace alibaba_item_param_test
