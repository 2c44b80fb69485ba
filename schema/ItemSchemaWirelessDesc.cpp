// The mobile-description members of CItemSchemaHelper: reading the <wapDesc> text and
// writing it into the schema's wirelessDesc (ordinary shops) or wireless_desc (Tmall) field.
#include <cstdio>
#include <cstring>

#include "foundation/UrlCoding.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/SchemaHost.h"
#include "schema/TopSchemaUtil.h"
#include "schema/WapDescReader.h"
#include "schema/XmlUtil.h"

namespace TopSchema {

// Keeps the blocks in document order and includes empty ones, which the callers filter out;
// elements other than img and txt are ignored. Null or empty input gives an empty list.
std::vector<WapDescBlock> ReadWapDesc(const char* wapDesc) {
  std::vector<WapDescBlock> blocks;
  if (!wapDesc || !*wapDesc) return blocks;
  tag_XMLElement* tree = nullptr;
  const tag_XMLElement* root = ParseWapDescTree(wapDesc, &tree);
  for (const tag_XMLElement* c = xml::FirstChild(root); c; c = xml::NextSib(c)) {
    const char* text = xml::Text(c);
    if (xml::NameIs(c, "img")) blocks.push_back({true, text ? text : ""});
    if (xml::NameIs(c, "txt")) blocks.push_back({false, text ? text : ""});
  }
  // The tree can go now because the blocks hold their own copies of the texts.
  FreeXmlNodePtr(tree);
  return blocks;
}

namespace {

// "image_hot_area_" with 2 gives "image_hot_area_2". The buffer cuts anything beyond 63
// characters, so prefixes must stay short.
std::string Numbered(const char* prefix, size_t i) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%d", prefix, static_cast<int>(i));
  return buffer;
}

// Link text placed inside markup that our own parser reads back.
std::string EscapeText(const std::string& text) {
  return static_cast<const char*>(HtmlEntityEncode(CString(text.c_str())));
}

// Null for a null module, one that is not complex, or one without a value, so callers have to
// check before use.
CComplexValue* ModuleValue(CField* module) {
  auto* complex = dynamic_cast<CComplexField*>(module);
  return complex ? complex->GetComplexValue() : nullptr;
}

// Asks the fields the schema declares, not the current value, so the form is known even when the
// field is still empty.
bool HasVersion(CField* field) {
  auto* complex = dynamic_cast<CComplexField*>(field);
  return complex && theItemSchemaHelper.FindFieldInList(complex->GetFieldList(), "version");
}

// "text_" is also found inside "rich_text_0" and "image_text_0", so the order in which callers
// test for these decides which branch a module takes.
bool Contains(const std::string& id, const char* text) { return id.find(text) != std::string::npos; }
bool StartsWith(const std::string& id, const char* text) { return id.rfind(text, 0) == 0; }

// The blocks of a <wapDesc> text and the module set of the field they go into.
struct Target {
  // Points at the module set held by the field itself, so changes through it are changes to the
  // field.
  CComplexValue* modules = nullptr;
  // True only if the set was there before OpenTarget ran; the builders clear old modules just in
  // that case.
  bool existed = false;
  bool hasVersion = false;
  std::vector<std::string> pictures, texts;
};

// Steps shared by both dialects: an input field takes the plain <wapDesc> text (the writer
// escapes it once on the wire) and ends the work; a complex field gets its blocks read and a
// module set, made when it has none. False when nothing more is to be written.
bool OpenTarget(CField* field, const char* wapDesc, Target& t) {
  // An empty text ends the work before anything is touched, so the field keeps its old
  // description.
  if (!field || !wapDesc || !*wapDesc) return false;
  if (field->GetType() == FIELD_TYPE_INPUT) {
    if (auto* input = dynamic_cast<CInputField*>(field)) input->SetValue(wapDesc);
    return false;
  }
  auto* complex = dynamic_cast<CComplexField*>(field);
  if (!complex || field->GetType() != FIELD_TYPE_COMPLEX) return false;
  theItemSchemaHelper.ParseWapDescLists(wapDesc, t.pictures, t.texts);
  t.hasVersion = HasVersion(field);
  t.modules = complex->GetComplexValue();
  // Recorded before a set is created below; afterwards an old set and a new one look alike.
  t.existed = t.modules != nullptr;
  if (!t.existed) {
    t.modules = CValueTypeEnumHelper::CreateComplexValue();
    complex->SetComplexValue(t.modules);
  }
  return true;
}

// {"url", "width", "height"} of a picture.
CComplexValue* NewPictureValue(const std::string& url, const char* size) {
  auto* picture = CValueTypeEnumHelper::CreateComplexValue();
  picture->SetInputFieldValue("url", url);
  picture->SetInputFieldValue("width", size);
  picture->SetInputFieldValue("height", size);
  return picture;
}

// A picture module's value: shown, counted in the height, with its picture at 1440 x 1440.
CComplexValue* NewHotAreaValue(const std::string& url) {
  auto* value = CValueTypeEnumHelper::CreateComplexValue();
  value->SetSingleCheckFieldValue("countHeight", "true");
  value->SetSingleCheckFieldValue("enable", "true");
  value->SetComplexFieldValue("image", NewPictureValue(url, "1440"));
  return value;
}

// The module starts without a value; the caller gives it one.
CComplexField* NewModule(const std::string& id) {
  auto* module = static_cast<CComplexField*>(CFieldTypeEnumHelper::CreateField(FIELD_TYPE_COMPLEX));
  module->SetId(id);
  module->SetName(id);
  return module;
}

// The value must not be null; callers test it first.
bool ImagesEmpty(const CComplexValue* value) { return value->GetComplexFieldValues("images").empty(); }

// Without an uploader the result is 0, the same as a failed upload, so callers handle both alike.
int UploadText(const std::string& text, std::string& link) {
  CTextImageUploader* uploader = CSchemaHost::GetTextImageUploader();
  return uploader ? uploader->UploadTextAsImage(text, link) : 0;
}

}  // namespace

// Elements alone do not count: an img or txt without text still gives 0.
int CItemSchemaHelper::HasWapDescContent(const char* wapDesc) const {
  for (auto& block : ReadWapDesc(wapDesc)) {
    if (!block.text.empty()) return 1;
  }
  return 0;
}

// Order is kept within each list, but not between them: picture A, text B, picture C gives
// pictures A, C and texts B. The lists are appended to, not cleared, and the result looks at their
// final state, so pass in empty ones.
int CItemSchemaHelper::ParseWapDescLists(const char* wapDesc, std::vector<std::string>& pictures,
                                         std::vector<std::string>& texts) const {
  for (auto& block : ReadWapDesc(wapDesc)) {
    if (!block.text.empty()) (block.picture ? pictures : texts).push_back(block.text);
  }
  return pictures.empty() && texts.empty() ? 0 : 1;
}

int CItemSchemaHelper::DetectWirelessDescFormat(const FieldMap& fields) const {
  // Sellers whose type begins with "B" have the snake_case field, all others the camelCase one.
  const char* id = StartsWith(CSchemaHost::GetSellerType(), "B") ? "wireless_desc" : "wirelessDesc";
  CField* field = FindSchemaField(&fields, id);
  if (!field) return 0;
  if (field->GetType() == FIELD_TYPE_INPUT) return 1;
  auto* complex = dynamic_cast<CComplexField*>(field);
  if (!complex || field->GetType() != FIELD_TYPE_COMPLEX) return 0;
  const FieldList& list = complex->GetFieldList();
  // Tested first because the block ids below only matter in the versioned form. If both blocks are
  // declared, rich_text_0 wins.
  if (!FindFieldInList(list, "version")) return 2;
  if (FindFieldInList(list, "rich_text_0")) return 3;
  if (FindFieldInList(list, "image_text_0")) return 5;
  return 100;
}

// The text goes in twice: as an uploaded picture under "images", and as raw text in the style's
// "value" field. The set must be one that may take a module text_0.
int CItemSchemaHelper::WriteTextModule(CComplexValue* modules, const std::string& text) const {
  if (!modules) return -1;
  modules->Put(NewModule("text_0"));
  std::string link;
  if (!UploadText(text, link)) return -1;
  auto* value = CValueTypeEnumHelper::CreateComplexValue();
  std::list<CComplexValue*> images{NewPictureValue(link, "800")};
  value->SetMultiComplexFieldValues("images", images);
  value->SetSingleCheckFieldValue("countHeight", "true");
  value->SetSingleCheckFieldValue("enable", "true");
  auto* style = CValueTypeEnumHelper::CreateComplexValue();
  style->SetSingleCheckFieldValue("fontFamily", "ali-webfont");
  style->SetInputFieldValue("color", "#333333");
  style->SetSingleCheckFieldValue("top", "10");
  style->SetSingleCheckFieldValue("textAlign", "right");
  style->SetInputFieldValue("left", "0");
  style->SetInputFieldValue("bottom", "10");
  style->SetInputFieldValue("width", "620");
  style->SetInputFieldValue("right", "0");
  style->SetSingleCheckFieldValue("fontSize", "14");
  style->SetInputFieldValue("value", text);
  style->SetInputFieldValue("height", "125");
  value->SetComplexFieldValue("textStyle", style);
  modules->SetComplexFieldValue("text_0", value);
  return 1;
}

// Works in two passes: an edit first switches off or removes the modules already online, then the
// item's blocks are written and the modules they use are switched on again. Whether the schema
// declares "version" decides between the module form and the older one.
int CItemSchemaHelper::BuildWirelessDescModules(CField* field, const char* wapDesc,
                                                int editMode) const {
  Target t;
  // An input field has already received its text here; 0 then means that no modules were written.
  if (!OpenTarget(field, wapDesc, t)) return 0;
  CComplexValue* modules = t.modules;
  bool existed = t.existed, hasVersion = t.hasVersion;
  std::vector<std::string>& pictures = t.pictures;
  std::vector<std::string>& texts = t.texts;

  if (existed && editMode == 1) {
    if (hasVersion) {
      for (const auto& [id, module] : modules->GetFieldMap()) {
        CComplexValue* value = ModuleValue(module);
        if (!value) continue;
        if (Contains(id, "text_")) {
          if (!value->GetField("images")) continue;
          // A text module stays on only if it already has pictures and the item still has text.
          // One without pictures is switched off here and comes back on below if an upload
          // succeeds.
          bool keep = !ImagesEmpty(value) && !texts.empty();
          if (!keep && value->GetField("enable")) value->SetSingleCheckFieldValue("enable", "false");
        } else if (Contains(id, "image_hot_area_")) {
          // All picture modules go off, and the loop at the end turns on those it fills. With five
          // online and three local pictures, 0 to 2 end up on and 3 and 4 stay off.
          value->SetSingleCheckFieldValue("enable", "false");
        }
      }
    } else {
      // The older form has its picture blocks removed, so a shorter new list leaves no surplus
      // ones behind.
      modules->RemoveLike("image_text_");
    }
  }

  if (!hasVersion) {
    std::string xmlText = "<wirelessDesc><item_text><item_text_enable>false</item_text_enable></item_text>";
    for (size_t i = 0; i < pictures.size(); ++i) {
      // The block's name is repeated in its children: image_text_0 holds image_text_0_enable and
      // image_text_0_image_0. Links are escaped because an ampersand in one would break the
      // markup. Text blocks are not written in this form.
      std::string name = Numbered("image_text_", i);
      xmlText += "<" + name + "><" + name + "_enable>true</" + name + "_enable><" + name + "_image_0>" +
                 EscapeText(pictures[i]) + "</" + name + "_image_0></" + name + ">";
    }
    xmlText += "</wirelessDesc>";
    CTopSchemaUtil::SetComplexFieldValueEx(field, xmlText, 1);
    return 1;
  }

  if (!texts.empty()) {
    // Publishing does not look for an existing text module. An edit reuses the online one, if any,
    // and adds text_0 only when there is none.
    CField* textModule = editMode == 0 ? nullptr : modules->FindFieldLike("text_");
    if (editMode == 0 || !textModule) {
      // Only the first text is used here. The result is not checked, so a failed upload does not
      // keep the pictures below from being written.
      WriteTextModule(modules, texts[0]);
    } else if (CComplexValue* value = ModuleValue(textModule);
               value && value->GetField("images") && ImagesEmpty(value)) {
      std::list<CComplexValue*> images;
      // An online text module without pictures takes every text, one picture each. A text whose
      // upload fails is left out, and if all fail the module stays off.
      for (const auto& text : texts) {
        std::string link;
        if (UploadText(text, link)) images.push_back(NewPictureValue(link, "800"));
      }
      if (!images.empty()) {
        value->SetMultiComplexFieldValues("images", images);
        value->SetSingleCheckFieldValue("enable", "true");
      }
    }
  }

  for (size_t i = 0; i < pictures.size(); ++i) {
    std::string id = Numbered("image_hot_area_", i);
    CField* existing = modules->GetField(id);
    // An edit keeps the existing module and changes only its link and switch, so its other
    // settings, sizes included, stay as they are online.
    if (editMode == 0 || !existing) {
      modules->Put(NewModule(id));
      modules->SetComplexFieldValue(id, NewHotAreaValue(pictures[i]));
    } else if (CComplexValue* value = ModuleValue(existing)) {
      if (CComplexValue* image = value->GetComplexFieldValue("image"))
        image->SetInputFieldValue("url", pictures[i]);
      value->SetSingleCheckFieldValue("enable", "true");
    }
  }
  return 0x10;
}

// The Tmall counterpart takes the same steps but writes pictures only; the text blocks that were
// read are not used. In an edit, old picture modules are removed rather than switched off.
int CItemSchemaHelper::BuildBShopWirelessDescModules(CField* field, const char* wapDesc,
                                                     int editMode) const {
  Target t;
  if (!OpenTarget(field, wapDesc, t)) return 0;
  CComplexValue* modules = t.modules;
  bool existed = t.existed, hasVersion = t.hasVersion;
  std::vector<std::string>& pictures = t.pictures;

  // In the older form the picture modules lie one level deeper, inside item_picture, so the
  // removal has to go there.
  if (existed && editMode == 1) {
    if (hasVersion)
      modules->RemoveLike("image_hot_area_");
    else if (CComplexValue* legacy = modules->GetComplexFieldValue("item_picture"))
      legacy->RemoveLike("image_hot_area_");
  }

  if (!hasVersion) {
    std::string xmlText = "<wireless_desc><item_picture><item_picture_enable>true</item_picture_enable>";
    for (size_t i = 0; i < pictures.size(); ++i) {
      // The blocks are numbered from 0 and nested in item_picture, the same place the removal
      // above clears.
      std::string id = Numbered("image_hot_area_", i);
      xmlText += "<" + id + "><item_picture_image>" + EscapeText(pictures[i]) +
                 "</item_picture_image></" + id + ">";
    }
    xmlText += "</item_picture></wireless_desc>";
    CTopSchemaUtil::SetComplexFieldValueEx(field, xmlText, 1);
    return 1;
  }

  for (size_t i = 0; i < pictures.size(); ++i) {
    std::string id = Numbered("image_hot_area_", i);
    // Only publishing reuses a module already in the set; an edit creates each one anew, its old
    // picture modules having been removed above.
    auto* module = editMode == 0 ? dynamic_cast<CComplexField*>(modules->GetField(id)) : nullptr;
    if (!module) {
      module = NewModule(id);
      modules->Put(module);
    }
    module->SetComplexValue(NewHotAreaValue(pictures[i]));
  }
  return 0x10;
}

// Applies to the versioned form only. Picture modules lose their "id" but are not switched off,
// and modules with "config" in their name are left alone.
void CItemSchemaHelper::DisableWirelessDescModules(CField* field) const {
  CComplexValue* modules = ModuleValue(field);
  if (!modules || !HasVersion(field)) return;
  for (const auto& [id, module] : modules->GetFieldMap()) {
    CComplexValue* value = ModuleValue(module);
    if (!value) continue;
    if (Contains(id, "image_hot_area_")) {
      if (CField* idField = value->GetField("id")) idField->ClearValue();
      value->Remove("id");
    } else if (Contains(id, "rich_text_")) {
      value->SetSingleCheckFieldValue("enable", "false");
    } else if (Contains(id, "text_")) {
      if (ImagesEmpty(value)) value->SetSingleCheckFieldValue("enable", "false");
    } else if (!Contains(id, "config")) {
      value->SetSingleCheckFieldValue("enable", "false");
    }
  }
}

// Works on the versioned form only and takes modules out of the set instead of switching them off.
void CItemSchemaHelper::RemoveWirelessDescModules(CField* field) const {
  CComplexValue* modules = ModuleValue(field);
  if (!modules || !HasVersion(field)) return;
  // Ids are collected first because removing an entry from the map while looping over it would
  // invalidate the loop's iterator.
  std::vector<std::string> doomed;
  for (const auto& [id, module] : modules->GetFieldMap()) {
    CComplexValue* value = ModuleValue(module);
    if (StartsWith(id, "image_hot_area_") && value) value->Remove("id");
    // The last condition reaches beyond the prefixes: any complex module with an "enable" field
    // goes unless its name begins with "config". A text module that has pictures therefore
    // survives only without that field.
    if (StartsWith(id, "rich_text_") ||
        (StartsWith(id, "text_") && (!value || ImagesEmpty(value))) ||
        (module->GetType() == FIELD_TYPE_COMPLEX && !StartsWith(id, "config") && value &&
         value->GetField("enable")))
      doomed.push_back(id);
  }
  for (const auto& id : doomed) modules->Remove(id);
}

// For the older form, where each block's switch is named after the block: item_text is turned off
// through item_text_enable. The item_picture block keeps its own switch and loses its picture
// modules instead.
void CItemSchemaHelper::DisableLegacyWirelessDescModules(CField* field) const {
  CComplexValue* modules = ModuleValue(field);
  if (!modules) return;
  for (const auto& [id, module] : modules->GetFieldMap()) {
    CComplexValue* value = ModuleValue(module);
    if (!value) continue;
    if (id == "item_picture")
      value->RemoveLike("image_hot_area_");
    else
      value->SetSingleCheckFieldValue(id + "_enable", "false");
  }
}

}  // namespace TopSchema
