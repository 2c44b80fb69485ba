// The <wapDesc> text and the mobile-description field of both shop dialects.
#include <gtest/gtest.h>

#include <memory>

#include "schema/ItemSchemaHelper.h"
#include "schema/SchemaHost.h"
#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "schema/tests/SchemaTestUtil.h"

namespace schema_wireless_desc_test {

using namespace TopSchema;
using schematest::Xml;

namespace {

// Turns every text into "https://img/<n>.png" unless told to fail.
class FakeUploader : public CTextImageUploader {
 public:
  // The text is recorded before the failure check, so failed attempts count as well. The picture
  // number is the count of texts received so far: the first one becomes 1.png. On failure the link
  // is left untouched.
  int UploadTextAsImage(const std::string& text, std::string& link) override {
    texts.push_back(text);
    if (fail) return 0;
    link = "https://img/" + std::to_string(texts.size()) + ".png";
    return 1;
  }
  // Read by the tests to see which texts were sent for upload; several of them expect it to stay
  // empty.
  std::vector<std::string> texts;
  bool fail = false;
};

// The uploader and the seller type are set on CSchemaHost and not on the helper, so they outlast a
// single test. SetUp therefore puts both into a known state each time.
class WirelessDesc : public ::testing::Test {
 protected:
  void SetUp() override {
    CSchemaHost::SetTextImageUploader(&uploader);
    // DetectFormat switches to the other seller type, and this line brings the next test back to
    // the ordinary shop.
    CSchemaHost::SetSellerType("C");
  }
  void TearDown() override {
    // The uploader is a member and dies with the fixture, so the host must let go of its pointer
    // first.
    CSchemaHost::SetTextImageUploader(nullptr);
    CTopSchemaUtil::FreeFieldMap(fields);
  }

  // A module-form field: "version" plus the given sub-field ids.
  CComplexField* ModuleField(const char* id, std::initializer_list<const char*> subFields) {
    // Only the ids passed in become sub-fields, in the given order. A test that needs version
    // lists it itself.
    auto* f = new CComplexField();
    f->SetId(id);
    for (const char* sub : subFields) f->AddField(FIELD_TYPE_INPUT)->SetId(sub);
    // Entering the field in the map leaves its freeing to TearDown. An entry with the same id
    // would be overwritten without being freed, so the map has to be emptied before an id is used
    // again.
    fields[id] = f;
    return f;
  }

  // A field read from its schema form, entered into the map.
  CComplexField* ReadField(const std::string& schema) {
    tag_XMLElement* tree = TopSchema::XML2Tree(schema.c_str(), static_cast<int>(schema.size()), 1);
    // The cast gives null when the element is read as another kind or not at all; then nothing
    // enters the map and the caller's null check fails the test.
    auto* f = dynamic_cast<CComplexField*>(CSchemaReader::ElementToField(tree));
    // The tree is no longer needed once the field is built, and the field is used long after this
    // point.
    FreeXmlNodePtr(tree);
    if (f) fields[f->GetId()] = f;
    return f;
  }

  // Needs a field that already has a complex value. The result is null when the module has no
  // value, and it must not be used after the field is freed.
  static CComplexValue* Module(CComplexField* f, const std::string& id) {
    return f->GetComplexValue()->GetComplexFieldValue(id);
  }

  FakeUploader uploader;
  // Holds plain pointers to fields created with new; TearDown frees whatever is still entered
  // here.
  FieldMap fields;
  CItemSchemaHelper& helper = theItemSchemaHelper;
};

}  // namespace

TEST_F(WirelessDesc, ReadingTheBlocks) {
  struct Case {
    const char* text;
    int content;
    size_t pictures;
    size_t texts;
  };
  // Empty img and txt elements don't count as content, and elements with other names are ignored.
  // The block is found when nested deeper and when its markup is escaped, but an unclosed img
  // makes the whole text count as empty. The mixed row has two pictures and one text, hence 1, 2,
  // 1.
  const Case cases[] = {
      {nullptr, 0, 0, 0},
      {"", 0, 0, 0},
      {"<wapDesc><img></img><txt></txt></wapDesc>", 0, 0, 0},
      {"<wapDesc><txt>只有文字</txt></wapDesc>", 1, 0, 1},
      {"<wapDesc><img>https://a/1.jpg</img><txt>t</txt><img>/home/u/pic 2.jpg</img><other>x</other></wapDesc>", 1, 2, 1},
      {"&lt;wapDesc&gt;&lt;img&gt;https://a/1.jpg&lt;/img&gt;&lt;/wapDesc&gt;", 1, 1, 0},
      {"<wapDesc><img>not closed</wapDesc>", 0, 0, 0},
      {"<doc><inner><wapDesc><txt>deep</txt></wapDesc></inner></doc>", 1, 0, 1},
      {"<nothing>x</nothing>", 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(helper.HasWapDescContent(c.text), c.content) << (c.text ? c.text : "NULL");
    // The list starts with one entry because the parser appends and does not clear; that is why
    // the size check adds 1 to the expected count.
    std::vector<std::string> pictures{"kept"}, texts;
    helper.ParseWapDescLists(c.text, pictures, texts);
    EXPECT_EQ(pictures.size(), c.pictures + 1) << (c.text ? c.text : "NULL");
    EXPECT_EQ(texts.size(), c.texts);
  }
  std::vector<std::string> pictures, texts;
  // A local path is handed on exactly as written, and a block with pictures alone is enough for a
  // result of 1.
  EXPECT_EQ(helper.ParseWapDescLists("<wapDesc><img>/home/u/a.jpg</img></wapDesc>", pictures, texts), 1);
  EXPECT_EQ(pictures.front(), "/home/u/a.jpg");
}

// An empty map gives 0 and an input field gives 1. For a complex field the sub-field ids decide:
// item_picture gives 2, version with image_text_0 and rich_text_0 gives 3, image_text_0 followed
// by version gives 5, and version alone gives 100.
TEST_F(WirelessDesc, DetectFormat) {
  EXPECT_EQ(helper.DetectWirelessDescFormat(fields), 0);
  auto* input = new CInputField();
  input->SetId("wirelessDesc");
  fields["wirelessDesc"] = input;
  EXPECT_EQ(helper.DetectWirelessDescFormat(fields), 1);
  // The input field is still in the map, but with this seller type its id is not looked at.
  CSchemaHost::SetSellerType("B");
  EXPECT_EQ(helper.DetectWirelessDescFormat(fields), 0);  // Tmall looks at wireless_desc
  ModuleField("wireless_desc", {"item_picture"});
  EXPECT_EQ(helper.DetectWirelessDescFormat(fields), 2);
  // This has to empty the map as well as free the fields: the same id is entered again next, and
  // TearDown runs the same call once more.
  CTopSchemaUtil::FreeFieldMap(fields);
  ModuleField("wireless_desc", {"version", "image_text_0", "rich_text_0"});
  EXPECT_EQ(helper.DetectWirelessDescFormat(fields), 3);
  CTopSchemaUtil::FreeFieldMap(fields);
  ModuleField("wireless_desc", {"image_text_0", "version"});
  EXPECT_EQ(helper.DetectWirelessDescFormat(fields), 5);
  CTopSchemaUtil::FreeFieldMap(fields);
  ModuleField("wireless_desc", {"version"});
  EXPECT_EQ(helper.DetectWirelessDescFormat(fields), 100);
  CTopSchemaUtil::FreeFieldMap(fields);
  // A field of an unsupported kind under the right id is treated like no field at all.
  auto* multi = new CMultiCheckField();
  multi->SetId("wireless_desc");
  fields["wireless_desc"] = multi;
  EXPECT_EQ(helper.DetectWirelessDescFormat(fields), 0);
}

// The input form carries the <wapDesc> text itself; the writer escapes it once on the wire.
TEST_F(WirelessDesc, InputFieldTakesThePlainText) {
  // Lives on the stack, so it must not be entered into the map that TearDown frees.
  CInputField field;
  field.SetId("wirelessDesc");
  const char* text = "<wapDesc><txt>A&B</txt></wapDesc>";
  // The result is 0 although the text was stored. The unsupported field at the end of the test
  // gives 0 too, so the result alone does not tell success from refusal.
  EXPECT_EQ(helper.BuildWirelessDescModules(&field, text, 0), 0);
  EXPECT_EQ(field.GetValue(), text);
  EXPECT_EQ(Xml(field.ToParamElement()),
            "<field id=\"wirelessDesc\" name=\"\" type=\"input\">"
            "<value>&lt;wapDesc&gt;&lt;txt&gt;A&amp;B&lt;/txt&gt;&lt;/wapDesc&gt;</value></field>");
  EXPECT_EQ(helper.BuildWirelessDescModules(&field, "", 0), 0);
  CMultiInputField other;
  EXPECT_EQ(helper.BuildWirelessDescModules(&other, text, 0), 0);
}

// The last argument 0 is publish mode. The field starts without a value and its modules are built
// anew: t1 becomes picture 1.png in text_0, and the two img links fill image_hot_area_0 and
// image_hot_area_1.
TEST_F(WirelessDesc, ModuleFormPublishMode) {
  CComplexField* f = ModuleField("wirelessDesc", {"version"});
  int flags = helper.BuildWirelessDescModules(
      f, "<wapDesc><img>https://a/u1.jpg</img><txt>t1</txt><img>https://a/u2.jpg?x=1&amp;y=2</img><txt>t2</txt></wapDesc>", 0);
  EXPECT_EQ(flags, 0x10);
  EXPECT_EQ(uploader.texts, (std::vector<std::string>{"t1"}));  // only the first text block
  CComplexValue* text = Module(f, "text_0");
  // Fatal, because the lines below dereference the module.
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->GetComplexFieldValues("images").size(), 1u);
  CComplexValue* picture = text->GetComplexFieldValues("images").front();
  EXPECT_EQ(picture->GetInputFieldValue("url"), "https://img/1.png");
  EXPECT_EQ(picture->GetInputFieldValue("width"), "800");
  // The wording is kept next to the picture made from it, together with a font.
  EXPECT_EQ(text->GetComplexFieldValue("textStyle")->GetInputFieldValue("value"), "t1");
  EXPECT_EQ(text->GetComplexFieldValue("textStyle")->GetSingleCheckFieldValue("fontFamily"), "ali-webfont");
  // The number in the id counts pictures only. The second link is the third block of the text,
  // after t1, and still becomes image_hot_area_1.
  for (int i = 0; i < 2; ++i) {
    CComplexValue* area = Module(f, "image_hot_area_" + std::to_string(i));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetSingleCheckFieldValue("enable"), "true");
    EXPECT_EQ(area->GetComplexFieldValue("image")->GetInputFieldValue("height"), "1440");
  }
  // The entity in the source text is resolved once, so the stored link has a bare ampersand.
  EXPECT_EQ(Module(f, "image_hot_area_1")->GetComplexFieldValue("image")->GetInputFieldValue("url"),
            "https://a/u2.jpg?x=1&y=2");
  // Pins the complete form of a new picture module: the id doubles as its name, countHeight is
  // switched on next to enable, and width and height are both 1440.
  EXPECT_EQ(Xml(f->GetComplexValue()->GetField("image_hot_area_0")->ToParamElement()),
            "<field id=\"image_hot_area_0\" name=\"image_hot_area_0\" type=\"complex\"><complex-value>"
            "<field id=\"countHeight\" name=\"\" type=\"singleCheck\"><value>true</value></field>"
            "<field id=\"enable\" name=\"\" type=\"singleCheck\"><value>true</value></field>"
            "<field id=\"image\" name=\"\" type=\"complex\"><complex-value>"
            "<field id=\"height\" name=\"\" type=\"input\"><value>1440</value></field>"
            "<field id=\"url\" name=\"\" type=\"input\"><value>https://a/u1.jpg</value></field>"
            "<field id=\"width\" name=\"\" type=\"input\"><value>1440</value></field>"
            "</complex-value></field></complex-value></field>");
}

// Four picture modules and one text module exist beforehand, and the new text brings two pictures
// and one text. Existing modules are reused in order, and those left over are switched off, not
// removed.
TEST_F(WirelessDesc, ModuleFormEditModeReusesAndDisables) {
  CComplexField* f = ModuleField("wirelessDesc", {"version"});
  f->SetComplexValue(new CComplexValue());
  for (int i = 0; i < 4; ++i) {
    std::string id = "image_hot_area_" + std::to_string(i);
    auto* area = new CComplexValue();
    area->SetSingleCheckFieldValue("enable", "true");
    auto* image = new CComplexValue();
    image->SetInputFieldValue("url", "https://old/" + std::to_string(i));
    // Differs from the 1440 a new module gets, so a reused module can be told by its width.
    image->SetInputFieldValue("width", "750");
    area->SetComplexFieldValue("image", image);
    f->GetComplexValue()->SetComplexFieldValue(id, area);
  }
  auto* text = new CComplexValue();
  text->SetSingleCheckFieldValue("enable", "true");
  // The text module starts with an empty picture list, so no older picture can keep it enabled.
  std::list<CComplexValue*> none;
  text->SetMultiComplexFieldValues("images", none);
  f->GetComplexValue()->SetComplexFieldValue("text_0", text);

  uploader.fail = true;  // one text block fails: skipped, the rest runs
  int flags = helper.BuildWirelessDescModules(
      f, "<wapDesc><img>https://new/a</img><img>https://new/b</img><txt>x</txt></wapDesc>", 1);
  // The same result as in publish mode, although the upload failed: it does not report the skipped
  // text.
  EXPECT_EQ(flags, 0x10);
  for (int i = 0; i < 4; ++i) {
    CComplexValue* area = Module(f, "image_hot_area_" + std::to_string(i));
    // Module 1 takes the second link and stays on. Module 2 has no link left for it and goes to
    // "false".
    EXPECT_EQ(area->GetSingleCheckFieldValue("enable"), i < 2 ? "true" : "false") << i;
    EXPECT_EQ(area->GetComplexFieldValue("image")->GetInputFieldValue("width"), "750");
  }
  EXPECT_EQ(Module(f, "image_hot_area_1")->GetComplexFieldValue("image")->GetInputFieldValue("url"), "https://new/b");
  // No picture could be made for the only text, so the module is switched off.
  EXPECT_EQ(Module(f, "text_0")->GetSingleCheckFieldValue("enable"), "false");

  uploader.fail = false;
  // Edit mode turns every text into a picture, here y and z into two, where publish mode used only
  // the first. The module switched off by the run before comes back on.
  helper.BuildWirelessDescModules(f, "<wapDesc><txt>y</txt><txt>z</txt></wapDesc>", 1);
  EXPECT_EQ(Module(f, "text_0")->GetComplexFieldValues("images").size(), 2u);
  EXPECT_EQ(Module(f, "text_0")->GetSingleCheckFieldValue("enable"), "true");
}

// A failed upload gives -1, and so does having no uploader at all.
TEST_F(WirelessDesc, NewTextModuleFailsWithoutPicture) {
  uploader.fail = true;
  CComplexValue modules;
  EXPECT_EQ(helper.WriteTextModule(&modules, "t"), -1);
  // The entry for text_0 is created before the upload and stays behind without a value. So finding
  // the entry does not mean that the module was written.
  ASSERT_NE(modules.GetField("text_0"), nullptr);
  EXPECT_EQ(modules.GetComplexFieldValue("text_0"), nullptr);
  CSchemaHost::SetTextImageUploader(nullptr);
  EXPECT_EQ(helper.WriteTextModule(&modules, "t"), -1);
}

TEST_F(WirelessDesc, OlderOrdinaryShopForm) {
  const std::string options =
      "<options><option displayName=\"yes\" value=\"true\"/><option displayName=\"no\" value=\"false\"/></options>";
  // Builds the schema of one picture module, whose sub-fields carry the module's id in front:
  // image_text_0 holds image_text_0_enable and image_text_0_image_0.
  auto picture = [&](const std::string& id) {
    return "<field id=\"" + id + "\" type=\"complex\"><fields><field id=\"" + id + "_enable\" type=\"singleCheck\">" +
           options + "</field><field id=\"" + id + "_image_0\" type=\"input\"/></fields></field>";
  };
  std::string schema = "<field id=\"wirelessDesc\" type=\"complex\"><fields><field id=\"item_text\" type=\"complex\">"
                       "<fields><field id=\"item_text_enable\" type=\"singleCheck\">" + options + "</field></fields></field>" +
                       picture("image_text_0") + picture("image_text_1") + "</fields></field>";
  CComplexField* f = ReadField(schema);
  ASSERT_NE(f, nullptr);
  f->SetComplexValue(new CComplexValue());
  // The schema has no image_text_5, so this stands for a module left from earlier; after the run
  // it must be gone.
  f->GetComplexValue()->SetInputFieldValue("image_text_5", "stale");
  int flags = helper.BuildWirelessDescModules(
      f, "<wapDesc><txt>dropped</txt><img>https://a/1.jpg</img><img>https://a/2.jpg?a=1&amp;b=2</img></wapDesc>", 1);
  EXPECT_EQ(flags, 1);
  // This form has no place for the text, so nothing may be uploaded for it, and item_text is
  // switched off.
  EXPECT_TRUE(uploader.texts.empty());
  CComplexValue* v = f->GetComplexValue();
  EXPECT_EQ(v->GetComplexFieldValue("item_text")->GetSingleCheckFieldValue("item_text_enable"), "false");
  EXPECT_EQ(v->GetComplexFieldValue("image_text_0")->GetSingleCheckFieldValue("image_text_0_enable"), "true");
  EXPECT_EQ(v->GetComplexFieldValue("image_text_0")->GetInputFieldValue("image_text_0_image_0"), "https://a/1.jpg");
  EXPECT_EQ(v->GetComplexFieldValue("image_text_1")->GetInputFieldValue("image_text_1_image_0"),
            "https://a/2.jpg?a=1&b=2");
  EXPECT_EQ(v->GetField("image_text_5"), nullptr);
  // A link written with a bare ampersand is read all the same.
  helper.BuildWirelessDescModules(f, "<wapDesc><img>https://a/3.jpg?a=1&b=2</img></wapDesc>", 0);
  EXPECT_EQ(f->GetComplexValue()->GetComplexFieldValue("image_text_0")->GetInputFieldValue("image_text_0_image_0"),
            "https://a/3.jpg?a=1&b=2");
}

TEST_F(WirelessDesc, TmallForms) {
  // In this form the picture slots sit inside item_picture, which has one switch for all of them,
  // and the link is a direct input of the slot.
  CComplexField* legacy = ReadField(
      "<field id=\"wireless_desc\" type=\"complex\"><fields><field id=\"item_picture\" type=\"complex\"><fields>"
      "<field id=\"item_picture_enable\" type=\"singleCheck\"><options><option displayName=\"yes\" value=\"true\"/>"
      "</options></field><field id=\"image_hot_area_0\" type=\"complex\">"
      "<fields><field id=\"item_picture_image\" type=\"input\"/></fields></field></fields></field></fields></field>");
  ASSERT_NE(legacy, nullptr);
  // The result is 1, as for the older form of the ordinary shop; the module form further down
  // gives 0x10.
  EXPECT_EQ(helper.BuildBShopWirelessDescModules(legacy, "<wapDesc><img>https://a/1.jpg</img></wapDesc>", 0), 1);
  CComplexValue* pictures = legacy->GetComplexValue()->GetComplexFieldValue("item_picture");
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->GetSingleCheckFieldValue("item_picture_enable"), "true");
  EXPECT_EQ(pictures->GetComplexFieldValue("image_hot_area_0")->GetInputFieldValue("item_picture_image"),
            "https://a/1.jpg");

  std::string schema = schematest::ReadData("tmall_rule.xml");
  // This map is not entered into the fixture's map, so the pointer brings its own deleter.
  std::unique_ptr<FieldMap, void (*)(FieldMap*)> map(
      CSchemaReader::ReadXmlForMap(schema.c_str(), static_cast<long>(schema.size()), 1), CTopSchemaUtil::FreeFieldMapPtr);
  auto* f = static_cast<CComplexField*>(map->at("wireless_desc"));
  EXPECT_EQ(helper.BuildBShopWirelessDescModules(
                f, "<wapDesc><img>https://n/1.jpg</img><img>https://n/2.jpg</img><txt>unused</txt></wapDesc>", 1),
            0x10);
  // The text block is left out in this dialect, so no upload takes place.
  EXPECT_TRUE(uploader.texts.empty());
  // Exactly the two picture modules are present, and no text module was added.
  ASSERT_EQ(f->GetComplexValue()->GetFieldMap().size(), 2u);
  EXPECT_EQ(Module(f, "image_hot_area_0")->GetComplexFieldValue("image")->GetInputFieldValue("url"), "https://n/1.jpg");
  EXPECT_EQ(Module(f, "image_hot_area_1")->GetSingleCheckFieldValue("enable"), "true");
}

TEST_F(WirelessDesc, CleanUpMembers) {
  auto build = [this]() {
    // Frees the field of the previous round before the same id is entered again. Pointers from an
    // earlier build are invalid from here on.
    CTopSchemaUtil::FreeFieldMap(fields);
    CComplexField* f = ModuleField("wirelessDesc", {"version"});
    auto* v = new CComplexValue();
    f->SetComplexValue(v);
    // One module for each kind of id that the clean-up calls treat differently. All start enabled
    // and with an id entry, so each change shows.
    for (const char* id : {"image_hot_area_0", "rich_text_0", "text_0", "text_1", "config_a", "other"}) {
      auto* m = new CComplexValue();
      m->SetSingleCheckFieldValue("enable", "true");
      m->SetInputFieldValue("id", "42");
      v->SetComplexFieldValue(id, m);
    }
    // Only text_1 gets a picture; text_0 stays without, which is what separates the two below.
    std::list<CComplexValue*> pics{new CComplexValue()};
    pics.front()->SetInputFieldValue("url", "u");
    Module(f, "text_1")->SetMultiComplexFieldValues("images", pics);
    return f;
  };
  CComplexField* f = build();
  // The picture module loses its id entry but stays on. The rich text, the text module without
  // pictures and the unknown module go off, while text_1 and config_a stay on.
  helper.DisableWirelessDescModules(f);
  EXPECT_EQ(Module(f, "image_hot_area_0")->GetField("id"), nullptr);
  EXPECT_EQ(Module(f, "image_hot_area_0")->GetSingleCheckFieldValue("enable"), "true");
  EXPECT_EQ(Module(f, "rich_text_0")->GetSingleCheckFieldValue("enable"), "false");
  EXPECT_EQ(Module(f, "text_0")->GetSingleCheckFieldValue("enable"), "false");
  EXPECT_EQ(Module(f, "text_1")->GetSingleCheckFieldValue("enable"), "true");
  EXPECT_EQ(Module(f, "config_a")->GetSingleCheckFieldValue("enable"), "true");
  EXPECT_EQ(Module(f, "other")->GetSingleCheckFieldValue("enable"), "false");

  f = build();
  // Removal is stricter than disabling: the picture module and text_1 go as well, and only
  // config_a is kept.
  helper.RemoveWirelessDescModules(f);
  std::vector<std::string> left;
  for (const auto& [id, m] : f->GetComplexValue()->GetFieldMap()) left.push_back(id);
  EXPECT_EQ(left, (std::vector<std::string>{"config_a"}));

  f = build();
  // Adds the older container, with one picture slot that has to go and one entry that has to stay.
  f->GetComplexValue()->SetComplexFieldValue("item_picture", new CComplexValue());
  Module(f, "item_picture")->SetInputFieldValue("image_hot_area_0", "x");
  Module(f, "item_picture")->SetInputFieldValue("keep", "x");
  helper.DisableLegacyWirelessDescModules(f);
  EXPECT_EQ(Module(f, "item_picture")->GetFieldMap().size(), 1u);
  // The older form names the switch after the module, so other is turned off through other_enable
  // and not through enable.
  EXPECT_EQ(Module(f, "other")->GetSingleCheckFieldValue("other_enable"), "false");
}

}  // namespace schema_wireless_desc_test
