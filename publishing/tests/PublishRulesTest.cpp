// The rule tables of publishing: which template fields a field mask clears, which blocker
// refuses a publish first, what a refused submit raises, how a custom sale-property value is
// renamed for the online item, and how the anti-theft options are read.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "publishing/CustomSaleProperty.h"
#include "publishing/SchemaFieldMask.h"
#include "publishing/UploadTaskFrame.h"
#include "schema/CheckField.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/InputField.h"
#include "schema/TopSchemaUtil.h"
#include "service/PublishTexts.h"
#include "service/TopServiceErrorManage.h"
#include "transport/TopResponse.h"

namespace publish_rules_test {

using namespace TopSchema;

namespace {

const char* const kCIds[] = {"images", "threeToFourImages", "auctionVideos", "quantity", "wirelessDesc",
                             "tbExtractWay", "shopcat", "startTime", "catProp", "saleProp",
                             "customSaleProp", "sku", "title"};
const char* const kBIds[] = {"item_images", "quantity", "wireless_desc", "delivery_way", "freight_payer",
                             "postage_id", "freight_by_buyer", "freight", "shopcat", "start_time",
                             "prop_20000", "in_prop_1", "saleProp", "customSaleProp", "darwin_sku",
                             "title"};

// A map of input fields, each holding a value.
template <size_t N>
FieldMap* FilledMap(const char* const (&ids)[N]) {
  auto* map = new FieldMap;
  for (const char* id : ids) {
    auto* f = new CInputField;
    f->SetId(id);
    f->SetValue("v");
    (*map)[id] = f;
  }
  return map;
}

std::string Cleared(const FieldMap& map) {
  std::string out;
  for (const auto& [id, field] : map)
    if (!field->IsValidValue()) out += id + " ";
  return out;
}

}  // namespace

TEST(ClearSchemaFieldsOutsideMask, MaskBySellerType) {
  struct Case {
    char seller;
    DWORD mask;
    std::string cleared;  // in id order
  };
  const std::vector<Case> cases = {
      // Every bit set: only the mobile description goes.
      {'C', 0xFFFFFFFF, "wirelessDesc "},
      {'B', 0xFFFFFFFF, "wireless_desc "},
      // No bit: everything the mask can keep goes, the title stays.
      {'C', 0, "auctionVideos catProp customSaleProp images quantity saleProp shopcat sku startTime "
               "tbExtractWay threeToFourImages wirelessDesc "},
      {'B', 0, "customSaleProp darwin_sku delivery_way freight freight_by_buyer freight_payer in_prop_1 "
               "item_images postage_id prop_20000 quantity saleProp shopcat start_time wireless_desc "},
      // Pictures and SKUs kept; properties, quantity, postage, shop category, start time gone.
      {'C', 0x1000 | 0x100, "catProp customSaleProp quantity saleProp shopcat startTime tbExtractWay "
                            "wirelessDesc "},
      {'B', 0x2 | 0x80 | 0x400, "darwin_sku delivery_way freight freight_by_buyer freight_payer item_images "
                                "postage_id shopcat start_time wireless_desc "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.seller) + " " + std::to_string(c.mask));
    FieldMap* map = c.seller == 'B' ? FilledMap(kBIds) : FilledMap(kCIds);
    ClearSchemaFieldsOutsideMask(c.mask, map, c.seller);
    EXPECT_EQ(c.cleared, Cleared(*map));
    CTopSchemaUtil::FreeFieldMapPtr(map);
  }
}

// Without the pictures bit the colour values of the sale properties lose their pictures.
TEST(ClearSchemaFieldsOutsideMask, ColourPicturesGoWithThePictures) {
  for (DWORD mask : {DWORD(0xFFFFFFFF), DWORD(0xFFFFFFFF & ~0x1000u)}) {
    auto* map = new FieldMap;
    auto* sale = new CComplexField;
    sale->SetId("saleProp");
    auto* value = new CComplexValue;
    auto* colour = new CMultiCheckField;
    colour->SetId("p-1627207");
    auto* red = new CAttrValue;
    red->SetValue("28326");
    red->SetAttKeyValue("img", "https://img.example/red.jpg");
    colour->AddValue(red);
    value->Put(colour);
    sale->SetComplexValue(value);
    (*map)["saleProp"] = sale;
    ClearSchemaFieldsOutsideMask(mask, map, 'C');
    EXPECT_EQ(mask & 0x1000 ? "https://img.example/red.jpg" : "", red->GetAttr().at("img"));
    CTopSchemaUtil::FreeFieldMapPtr(map);
  }
}

// Flag 2 before the daily limit (either flag) before verification needed before its limit.
TEST(PublishBlockers, FirstSetFlagDecides) {
  struct Case {
    int flags[5];
    const char* text;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0}, nullptr},
      {{1, 1, 1, 1, 1}, kPublishNoPermissionText},
      {{1, 1, 0, 1, 0}, kPublishDailyLimitText},
      {{1, 1, 0, 0, 1}, kPublishDailyLimitText},
      {{1, 1, 0, 0, 0}, kPublishNeedsVerificationText},
      {{0, 1, 0, 0, 0}, kPublishVerificationLimitText},
  };
  for (const Case& c : cases) {
    CTopServiceErrorManage record;
    record.m_bNeedsVerification = c.flags[0];
    record.m_bVerificationLimit = c.flags[1];
    record.m_bNoPermission = c.flags[2];
    record.m_bPublishLimit2 = c.flags[3];
    record.m_bPublishLimit = c.flags[4];
    const char* text = record.PublishBlockerText();
    EXPECT_EQ(c.text ? std::string(c.text) : "<none>", text ? std::string(text) : "<none>");
  }
}

TEST(PublishBlockers, RefusalRaisesWhatCodeAndTextName) {
  struct Case {
    DWORD code;
    const char* text;
    const char* flags;  // needs-verification, limit, no permission, daily limit
    bool full;
  };
  const std::vector<Case> cases = {
      {TOP_E_BLOCKED, "", "0100", false},
      {TOP_E_NEEDS_VERIFICATION, "", "1000", false},
      {TOP_E_CATEGORY_FULL, "(15)x(isp.system-service-error:IC_QUANTITY_ITEM_CAT_TOO_LARGE)", "0000", true},
      {TOP_E_BUSINESS, "(15)x(isp.system-service-error:IC_IC_CHECKSTEP_NO_PERMISSION)", "0010", false},
      {TOP_E_BUSINESS, "IC_CHECKSTEP_NO_LOGIN_PERMISSION", "0010", false},
      {TOP_E_PUBLISH_LIMIT, "PUB_ITEM_COUNTER_OVER_LIMIT_FOR_TOP", "0001", false},
      {TOP_E_BUSINESS, "QUANTITY_ITEM_CAT_TOO_LARGE", "0000", true},
      // A risk check of the item stops the search: the daily limit after it is not read.
      {TOP_E_BUSINESS, "IC_IFD_CHECK_ERROR PUB_ITEM_COUNTER_OVER_LIMIT_FOR_TOP", "0000", false},
      // The permission text comes first whatever follows.
      {TOP_E_BUSINESS, "IC_CHECKSTEP_NO_PERMISSION IC_IFD_CHECK_ERROR", "0010", false},
      {TOP_E_FAILED, "anything else", "0000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CTopServiceErrorManage record;
    record.RecordPublishRefusal(c.code, c.text, "50010");
    std::string flags = std::to_string(record.m_bNeedsVerification.load()) +
                        std::to_string(record.m_bVerificationLimit.load()) +
                        std::to_string(record.m_bNoPermission.load()) + std::to_string(record.m_bPublishLimit.load());
    EXPECT_EQ(c.flags, flags);
    EXPECT_EQ(c.full, record.IsFullCategory("50010") == 1);
    EXPECT_EQ(0, record.IsFullCategory("50011"));
  }
}

TEST(CustomSaleProperty, LocalValueTakesTheOnlineValueOfTheSameName) {
  struct Case {
    const char* properties;
    const char* local;
    const char* online;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"1627207:-1001", "1627207:-1001:深红", "20509:-1001:XL;1627207:-1002:深红", "1627207:-1002"},
      {"1627207:-1001", "1627207:-1001:深红", "1627207:-1002:深红", "1627207:-1002"},
      // Known to the online item, unknown locally, or a name the online item lacks: unchanged.
      {"1627207:-1002", "1627207:-1001:深红", "1627207:-1002:深红", "1627207:-1002"},
      {"1627207:28326", "1627207:-1001:深红", "1627207:-1002:深红", "1627207:28326"},
      {"1627207:-1001", "1627207:-1001:深红", "1627207:-1002:浅红", "1627207:-1001"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, std::string(MapCustomSaleProperty(c.properties, c.local, c.online).GetString()))
        << c.properties << " | " << c.online;
}

TEST(AntiTheftOptions, ReadFromTheLaunchText) {
  CAntiTheftImageOptions o = ReadAntiTheftOptions(
      "<?xml version=\"1.0\" encoding=\"gbk\"?><job><p><xmlparams><imgreverse>1</imgreverse><gifimg>2</gifimg>"
      "<gifmulpictype>3</gifmulpictype><buildimgtype>3</buildimgtype><waterfilepath>/tmp/水印.png</waterfilepath>"
      "</xmlparams></p></job>");
  EXPECT_EQ(1, o.imgreverse);
  EXPECT_EQ(0, o.gifimg);  // only "1" switches it on
  EXPECT_EQ(3u, o.gifmulpictype);
  EXPECT_EQ(3u, o.buildimgtype);
  EXPECT_STREQ("/tmp/水印.png", o.waterfilepath);
  EXPECT_STREQ("", o.mulfilepath);
  CAntiTheftImageOptions none = ReadAntiTheftOptions("<xmlparams><gifimg>1");
  EXPECT_EQ(0u, none.buildimgtype);
  EXPECT_EQ(0, none.gifimg);
}

}  // namespace publish_rules_test
