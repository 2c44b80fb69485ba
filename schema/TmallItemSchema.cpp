/*
 * Fills marketplace item schemas from a local item by matching field ids. A schema text is parsed
 * into a field list, each recognised id or id prefix selects the item value to set, and the list
 * is written back as parameter XML; fields with other ids are written with what they already hold.
 * Choices come from the item's props, typed-in values from its input lists. The list is held by a
 * smart pointer for the length of one call, so early returns release the fields as well.
 */
#include "schema/TmallItemSchema.h"

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/UrlCoding.h"
#include "schema/CheckField.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/InputField.h"
#include "schema/Option.h"
#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "schema/Value.h"
#include "store/GoodsInfo.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace TopSchema;

// A plain delete of the list would leave its fields behind; this deleter frees the fields and then
// the list.
struct FreeList {
  void operator()(FieldList* list) const { CTopSchemaUtil::FreeFieldListPtr(list); }
};
using ListPtr = std::unique_ptr<FieldList, FreeList>;

// A null or empty text gives the same empty pointer as a text that does not parse, so callers need
// one test only.
ListPtr ReadList(const char* text) {
  if (!text || !*text) return ListPtr();
  return ListPtr(CSchemaReader::ReadXmlForList(text, long(strlen(text)), 1));
}

// The rest of the id after the prefix, or false when it does not begin with it.
bool IdAfter(const CField* field, const char* prefix, CString& pid) {
  // The comparison is tied to the start of the id: "prop_20" with the prefix "prop_" gives pid
  // "20", while "in_prop_20" fails it. The prefixes used here therefore cannot take each other's
  // fields, whatever the order of the tests. An id equal to the prefix passes with an empty pid.
  const std::string& id = field->GetId();
  size_t n = strlen(prefix);
  if (id.compare(0, n, prefix) != 0) return false;
  pid = id.c_str() + n;
  return true;
}

std::string ChoiceValue(const CGoodsInfo& g, const CString& pid) { return GetPropValue(g.props, pid, 0).str(); }

std::string TypedValue(const CGoodsInfo& g, const CString& pid) {
  return LookupParallelListValue(g.input_str, g.input_pids, pid).str();
}

// An empty value leaves the field with whatever the schema put there. Both the type tag and the
// class have to fit before anything is set.
void SetInput(CField* field, const std::string& value) {
  if (value.empty() || field->GetType() != FIELD_TYPE_INPUT) return;
  if (auto* input = dynamic_cast<CInputField*>(field)) input->SetValue(value);
}

void SetChoice(CField* field, const std::string& value) {
  if (value.empty() || field->GetType() != FIELD_TYPE_SINGLE_CHECK) return;
  if (auto* check = dynamic_cast<CSingleCheckField*>(field)) check->SetValue(value);
}

void AddChoices(CField* field, const CGoodsInfo& g, const CString& pid) {
  auto* multi = dynamic_cast<CMultiCheckField*>(field);
  if (!multi || field->GetType() != FIELD_TYPE_MULTI_CHECK) return;
  CStringArray vids;
  // One pid can occur with several vids in the props; each non-empty one is added to the choices
  // the field already holds.
  GetPropValues(g.props, pid, vids);
  for (INT_PTR i = 0; i < vids.GetSize(); ++i)
    if (!vids[i].IsEmpty()) multi->AddValue(vids[i].str());
}

// A "prop_" field of the product schema by its type.
void FillPropField(CField* field, const CGoodsInfo& g, const CString& pid) {
  switch (field->GetType()) {
    case FIELD_TYPE_SINGLE_CHECK: SetChoice(field, ChoiceValue(g, pid)); break;
    case FIELD_TYPE_MULTI_CHECK: AddChoices(field, g, pid); break;
    case FIELD_TYPE_INPUT: SetInput(field, TypedValue(g, pid)); break;
    default: break;
  }
}

// A material's typed-in text ("棉95%") shared out over the sub-fields in their order: a
// choice takes the first option whose value occurs in what is left, which then loses that
// value; an input takes what is left at that point.
void FillMaterialField(CField* field, const CGoodsInfo& g, const CString& pid) {
  auto* multi = dynamic_cast<CMultiComplexField*>(field);
  if (!multi || field->GetType() != FIELD_TYPE_MULTI_COMPLEX) return;
  std::string rest = TypedValue(g, pid);
  if (rest.empty()) return;
  // Created only after the early returns, so none of them has to free it; AddComplexValue below
  // hands it to the field.
  CComplexValue* value = CValueTypeEnumHelper::CreateComplexValue();
  for (CField* sub : multi->GetFieldList()) {
    if (!sub) continue;
    if (sub->GetType() == FIELD_TYPE_INPUT) {
      // An input does not shorten the rest, so its place matters: after a choice has taken "棉"
      // from "棉95%" it receives "95%", before that choice it would receive the whole text.
      value->SetInputFieldValue(sub->GetId(), rest);
    } else if (sub->GetType() == FIELD_TYPE_SINGLE_CHECK) {
      auto* check = dynamic_cast<CSingleCheckField*>(sub);
      if (!check) continue;
      // The order of the options decides, not the place of the match in the text. When no option
      // occurs, the sub-field stays unset and the rest is passed on whole.
      for (const COption* option : check->GetOptions()) {
        if (!option || option->GetValue().empty()) continue;
        size_t at = rest.find(option->GetValue());
        if (at == std::string::npos) continue;
        value->SetSingleCheckFieldValue(sub->GetId(), option->GetValue());
        rest.erase(at, option->GetValue().size());
        break;
      }
    }
  }
  multi->AddComplexValue(value);
}

// The main picture as the product's first picture; the address is escaped once, as the
// fragment is parsed back into the field.
void FillProductImages(CField* field, const CGoodsInfo& g) {
  if (field->GetType() != FIELD_TYPE_COMPLEX) return;
  // The root has to carry the field's id, or the setter refuses the fragment. The picture is
  // stored only when the schema declares a sub-field "product_image_0", since the setter drops an
  // unknown child with such a name. Without the encoding, an "&" in the address would be read as
  // markup.
  std::string fragment = "<product_images><product_image_0>" + HtmlEntityEncode(g.pic_path).str() +
                         "</product_image_0></product_images>";
  CTopSchemaUtil::SetComplexFieldValue(field, fragment);
}

// An input field of that id and name holding the value, also an empty one. The value is set
// as plain text: a title that looks like markup stays the title.
void AppendInput(FieldList& list, const char* id, const std::string& value) {
  // This call only makes sure the field exists. Passing the value here would let a title such as
  // "<title>x</title>" be parsed as an element named after the field.
  CTopSchemaUtil::SetListFieldValue(&list, id, FIELD_TYPE_INPUT, std::string());
  for (CField* field : list)
    if (field && field->GetId() == id)
      if (auto* input = dynamic_cast<CInputField*>(field)) input->SetValue(value);
}

}  // namespace

CString FillTmallMatchSchema(const char* schema, const CGoodsInfo* goods) {
  ListPtr list = ReadList(schema);
  if (!list) return CString();
  // Without an item the schema's fields are written back with the values they already hold.
  if (goods) {
    for (CField* field : *list) {
      CString pid;
      if (!field) continue;
      if (IdAfter(field, "prop_", pid)) {
        // Every other type goes to SetInput, which ignores all but input fields; a multiple choice
        // is thus left as it is.
        if (field->GetType() == FIELD_TYPE_SINGLE_CHECK) SetChoice(field, ChoiceValue(*goods, pid));
        else SetInput(field, TypedValue(*goods, pid));
      } else if (IdAfter(field, "in_prop_", pid)) {
        SetInput(field, TypedValue(*goods, pid));
      }
    }
  }
  return CSchemaWriter::WriteParamString(*list).c_str();
}

CString FillTmallProductSchema(const char* schema, const CGoodsInfo* goods) {
  ListPtr list = ReadList(schema);
  if (!list) return CString();
  // An empty item stands in for a missing one, so the same path runs and title and barcode are
  // still present in the result.
  CGoodsInfo none;
  const CGoodsInfo& g = goods ? *goods : none;
  bool hasTitle = false, hasBarcode = false;
  for (CField* field : *list) {
    if (!field) continue;
    const std::string& id = field->GetId();
    CString pid;
    if (id == "title") {
      // The flag records that the field exists, not that it received a value; an existing title
      // field is not added a second time even when the item has no title.
      hasTitle = true;
      SetInput(field, g.title.str());
    } else if (id == "barcode") {
      hasBarcode = true;
      SetInput(field, g.barcode.str());
    } else if (IdAfter(field, "prop_", pid)) {
      FillPropField(field, g, pid);
    } else if (IdAfter(field, "in_prop_", pid)) {
      SetInput(field, TypedValue(g, pid));
    } else if (id == "product_images") {
      FillProductImages(field, g);
    } else if (IdAfter(field, "material_prop_", pid)) {
      FillMaterialField(field, g, pid);
    }
  }
  // Appended after the loop, so the walk covers only the schema's own fields.
  if (!hasTitle) AppendInput(*list, "title", g.title.str());
  if (!hasBarcode) AppendInput(*list, "barcode", g.barcode.str());
  return CSchemaWriter::WriteParamString_V1(*list).c_str();
}

CString GetSchemaInputValue(const char* text, const char* id) {
  if (!text || !*text || !id) return CString();
  // The reader expects UTF-8, while this text arrives in the program's code page.
  CString utf8 = AnsiToUtf8String(text);
  ListPtr list = ReadList(utf8);
  if (!list) return CString();
  size_t n = strlen(id);
  for (const CField* field : *list) {
    // Only the first n characters are compared, so "product_id" also finds "product_id_2". The
    // first match settles the result: if it is not an input field, the answer is empty and later
    // fields are not tried.
    if (!field || field->GetId().compare(0, n, id) != 0) continue;
    auto* input = dynamic_cast<const CInputField*>(field);
    return input ? CString(input->GetValue().c_str()) : CString();
  }
  return CString();
}
