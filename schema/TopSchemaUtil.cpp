/*
 * Sets, reads and frees field values, taking new values either as plain text or as small XML
 * fragments. SetFieldValue branches on the field's type; complex types go through builders that
 * walk the fragment's children, match them by name to the schema's sub-fields and put the results
 * into a new CComplexValue. SetComplexValue and the builders call each other, so nested complex
 * fields are handled by recursion. The schema's sub-fields serve as patterns for type, id and
 * options, while the values built hold objects of their own. A finished value is then handed to
 * its field, which owns it from there.
 */
#include "schema/TopSchemaUtil.h"

#include <memory>

#include "schema/XmlUtil.h"

namespace TopSchema {

namespace {

using xml::Parse;
using xml::Tree;

// A complex value is read from child elements, so an empty element or one holding only text has
// nothing to offer the builders.
bool HasChildrenAndName(const tag_XMLElement* e) {
  return e && xml::FirstChild(e) && xml::Name(e) && *xml::Name(e);
}

// Only the fragment forms that callers hand over are read as markup: a "value" or "values"
// element, or an element named after the field. Anything else (an outer id or a barcode
// that happens to start with "<") stays a plain value.
Tree ParseFragment(const CField* field, const std::string& text) {
  if (text.empty() || text[0] != '<') return nullptr;
  Tree tree = Parse(text);
  if (!tree) return nullptr;
  const char* name = xml::Name(tree.get());
  std::string root = name ? name : "";
  // For a field "size", "<size>1</size>" is markup, while "<b>1</b>" parses but is returned as no
  // tree and so stays plain text.
  if (root == "value" || root == "values" || root == field->GetId()) return tree;
  return nullptr;
}

std::string TextOrEmpty(const tag_XMLElement* e) {
  const char* text = xml::Text(e);
  return text ? text : "";
}

// The sizes chosen by the element's children: the first group that offers all of them,
// else the one that offers the longest leading run, else the first group.
CField* ChooseSizeGroup(const FieldList& groups, const tag_XMLElement* element) {
  CField* best = nullptr;
  // Starting at -1 lets a group with no match at all become the fallback; the strict comparison
  // below keeps the earlier group on a tie.
  int bestRun = -1;
  int childCount = 0;
  for (const tag_XMLElement* c = xml::FirstChild(element); c; c = xml::NextSib(c)) ++childCount;
  for (CField* group : groups) {
    auto* options = dynamic_cast<COptionsField*>(group);
    int run = 0;
    for (const tag_XMLElement* c = xml::FirstChild(element); c && options; c = xml::NextSib(c)) {
      if (!options->IsExistOption(TextOrEmpty(c))) break;
      ++run;
    }
    // With children S, M, L, a group offering S and M reaches 2 and is only remembered; one
    // offering all three reaches 3 and is returned. Without children both counts are 0, so the
    // first group is returned.
    if (run == childCount) return group;
    if (run > bestRun) {
      best = group;
      bestRun = run;
    }
  }
  return best;
}

}  // namespace

// Appends the non-empty pieces: "a,,b," adds "a" and "b". The result is the size of the whole
// output list, so it equals the number of pieces only when the list was empty before. An empty
// text returns 0 in any case.
int SplitString(char separator, const std::string& text, std::list<std::string>& out) {
  if (text.empty()) return 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return static_cast<int>(out.size());
}

int CountChar(const std::string& text, char c) {
  int n = 0;
  for (char ch : text)
    if (ch == c) ++n;
  return n;
}

// A result of 1 means that the type was handled, not that the value was stored: an unlisted option
// or a refused complex fragment leaves the field unchanged and still gives 1. The function returns
// 0 for a missing field, an unsupported type or, for some types, a class that does not fit the
// type.
long CTopSchemaUtil::SetFieldValue(CField* field, const std::string& text) {
  if (!field) return 0;
  switch (field->GetType()) {
    case FIELD_TYPE_INPUT: {
      auto* f = dynamic_cast<CInputField*>(field);
      if (!f) return 0;
      if (Tree tree = ParseFragment(field, text))
        f->SetXmlElement(tree.get());
      else
        f->SetValue(text);
      return 1;
    }
    case FIELD_TYPE_MULTI_INPUT: {
      std::list<std::string> pieces;
      auto* f = dynamic_cast<CMultiInputField*>(field);
      // An empty text or one of commas only yields no pieces, and the field keeps its old values.
      if (f && SplitString(',', text, pieces) > 0) f->SetValues(pieces);
      return 1;
    }
    case FIELD_TYPE_MULTI_CHECK: {
      auto* f = dynamic_cast<CMultiCheckField*>(field);
      if (!f) return 0;
      std::list<std::string> pieces;
      if (Tree tree = ParseFragment(field, text))
        f->SetXmlElement(tree.get());
      else if (SplitString(',', text, pieces) > 0)
        f->SetValues(pieces);
      return 1;
    }
    case FIELD_TYPE_SINGLE_CHECK: {
      auto* f = dynamic_cast<CSingleCheckField*>(field);
      if (!f) return 0;
      // A fragment goes straight to the field; only plain text is checked here against the
      // options.
      if (Tree tree = ParseFragment(field, text))
        f->SetXmlElement(tree.get());
      else if (f->IsExistOption(text))
        f->SetValue(text);
      return 1;
    }
    case FIELD_TYPE_COMPLEX:
      SetComplexFieldValue(field, text);
      return 1;
    case FIELD_TYPE_MULTI_COMPLEX:
      SetMultiComplexFieldValue(field, text);
      return 1;
    default:
      return 0;
  }
}

// Values are taken as plain text here, without looking for markup or checking options.
// Single-valued types use the first entry and ignore an empty list, while the multi-valued ones
// are handed the list even when it is empty.
long CTopSchemaUtil::SetFieldValues(CField* field, const std::list<std::string>& values) {
  if (!field) return 0;
  switch (field->GetType()) {
    case FIELD_TYPE_INPUT:
      if (auto* f = dynamic_cast<CInputField*>(field); f && !values.empty()) f->SetValue(values.front());
      return 1;
    case FIELD_TYPE_MULTI_INPUT:
    case FIELD_TYPE_MULTI_CHECK:
      if (auto* f = dynamic_cast<CValueListField*>(field)) f->SetValues(values);
      return 1;
    case FIELD_TYPE_SINGLE_CHECK:
      if (auto* f = dynamic_cast<CSingleCheckField*>(field); f && !values.empty())
        f->SetValue(values.front());
      return 1;
    default:
      return 0;
  }
}

long CTopSchemaUtil::SetListFieldValue(FieldList* fields, const std::string& id, FieldTypeEnum type,
                                       const std::string& text) {
  if (!fields) return 0;
  // The type argument matters only when the field has to be created; an existing field is set
  // according to its own type.
  for (CField* f : *fields)
    if (f && f->GetId() == id) return SetFieldValue(f, text);
  CField* field = CFieldTypeEnumHelper::CreateField(type);
  if (!field) return 0;
  field->SetId(id);
  field->SetName(id);
  // The field joins the list before its value is set, so the list owns it even when SetFieldValue
  // reports 0.
  fields->push_back(field);
  return SetFieldValue(field, text);
}

long CTopSchemaUtil::SetMapFieldValue(FieldMap* fields, const std::string& id, FieldTypeEnum type,
                                      const std::string& text) {
  if (!fields) return 0;
  auto it = fields->find(id);
  // An id whose stored pointer is null counts as missing; the assignment below then fills that
  // entry with the new field.
  if (it != fields->end() && it->second) return SetFieldValue(it->second, text);
  CField* field = CFieldTypeEnumHelper::CreateField(type);
  if (!field) return 0;
  field->SetId(id);
  field->SetName(id);
  (*fields)[id] = field;
  return SetFieldValue(field, text);
}

long CTopSchemaUtil::SetComplexFieldValue(CField* field, const std::string& text) {
  if (!field) return 0;
  Tree tree = Parse(text);
  // A text that does not parse needs no check here, since the builder returns null for a null
  // element.
  CComplexValue* value = BuildComplexValue(field, tree.get(), 0);
  if (!value) return 0;
  // The static cast rests on BuildComplexValue, which returns a value only for a field of type
  // complex.
  static_cast<CComplexField*>(field)->SetComplexValue(value);
  return 1;
}

// With flag 1 each child that matches no sub-field is kept as a custom check field. With other
// flags only names of the custom forms are kept.
long CTopSchemaUtil::SetComplexFieldValueEx(CField* field, const std::string& text, int flag) {
  auto* complex = dynamic_cast<CComplexField*>(field);
  if (!complex) return 0;
  Tree tree = Parse(text);
  CComplexValue* value = BuildComplexValue(field, tree.get(), flag);
  if (!value) return 0;
  complex->SetComplexValue(value);
  return 1;
}

bool CTopSchemaUtil::IsCustomSubField(const std::string& name, bool allowCustomPrefix) {
  // "p-1-2" has two dashes and is custom, "p-1" has one and is not, and "a~b" is custom through
  // its tilde. "custom_-x" has a single dash and passes only when the prefix is allowed; rfind at
  // position 0 tests just the beginning of the name.
  return CountChar(name, '-') >= 2 || name.find('~') != std::string::npos ||
         (allowCustomPrefix && name.rfind("custom_-", 0) == 0);
}

// The field is new and belongs to the caller. Without the type "multiCheck" it becomes a single
// choice, and without a name attribute the element's name serves as both id and name.
CField* CTopSchemaUtil::NewCustomSubField(const tag_XMLElement* element) {
  CField* field = nullptr;
  if (xml::Attr(element, "type") == "multiCheck")
    field = new CMultiCheckField();
  else
    field = new CSingleCheckField();
  std::string id = xml::Name(element);
  std::string name = xml::Attr(element, "name");
  field->SetId(id);
  field->SetName(name.empty() ? id : name);
  return field;
}

// Fills value from the element's children: known sub-fields by their own type, unknown ones
// as custom check fields when their name (or the flag) says so.
void CTopSchemaUtil::FillComplexValue(CComplexValue* value, CSubFieldHolder& holder,
                                      const tag_XMLElement* element, int flag,
                                      bool allowCustomPrefix) {
  FieldMap& known = holder.GetFieldMap();
  for (const tag_XMLElement* child = xml::FirstChild(element); child; child = xml::NextSib(child)) {
    std::string name = xml::Name(child) ? xml::Name(child) : "";
    auto it = known.find(name);
    if (it != known.end()) {
      // The schema's sub-field only tells how to read the child; the result goes into value, and
      // the sub-field stays with its holder.
      SetComplexValue(value, it->second, child);
    } else if (flag == 1 || IsCustomSubField(name, allowCustomPrefix)) {
      CField* custom = NewCustomSubField(child);
      // Put hands the field over to value first; the pointer stays usable below as the pattern for
      // reading the child.
      value->Put(custom);
      SetComplexValue(value, custom, child);
    }
  }
}

CComplexValue* CTopSchemaUtil::BuildComplexValue(CField* field, const tag_XMLElement* element,
                                                 int flag) {
  // The root has to be named after the field, so a fragment meant for another field is refused
  // instead of being partly read.
  if (!field || field->GetType() != FIELD_TYPE_COMPLEX || !HasChildrenAndName(element) ||
      field->GetId() != xml::Name(element))
    return nullptr;
  const std::string& id = field->GetId();
  // These ids need a size group chosen from the schema, which the general filling does not do. The
  // flag has no effect for them.
  if (id == "p-20509" || id == "p-20518" || id == "p-20549")
    return BuildSizeComplexValue(field, element);
  auto* complex = dynamic_cast<CComplexField*>(field);
  if (!complex) return nullptr;
  auto* value = new CComplexValue();
  FillComplexValue(value, *complex, element, flag, true);
  return value;
}

CComplexValue* CTopSchemaUtil::BuildSizeComplexValue(CField* field, const tag_XMLElement* element) {
  auto* complex = dynamic_cast<CComplexField*>(field);
  if (!complex) return nullptr;
  FieldMap& subFields = complex->GetFieldMap();
  // For the field "p-20509" the schema must hold a complex sub-field "p-20509-sizeValue" with at
  // least one group in it; otherwise no value is built.
  auto it = subFields.find(field->GetId() + "-sizeValue");
  auto* sizeValue = it == subFields.end() ? nullptr : dynamic_cast<CComplexField*>(it->second);
  if (!sizeValue || sizeValue->GetFieldList().empty()) return nullptr;
  // The ordinary shop's writer names the group and nests the sizes in the size-value element
  // (<id-sizeGroup>g</..><id-sizeValue><size-g><value>..</value>..</size-g></..>); its sizes are
  // those of the nested list, never the group's name.
  for (const tag_XMLElement* c = xml::FirstChild(element); c; c = xml::NextSib(c))
    if (xml::Name(c) && field->GetId() + "-sizeValue" == xml::Name(c) && xml::FirstChild(c)) {
      // One level deeper is the group's element, whose children are the sizes. If no nested list
      // is found, element stays the field's own element and its direct children are taken as the
      // sizes.
      element = xml::FirstChild(c);
      break;
    }
  CField* group = ChooseSizeGroup(sizeValue->GetFieldList(), element);
  if (!group) return nullptr;

  auto* value = new CComplexValue();
  auto* sizeGroup = new CSingleCheckField();
  sizeGroup->SetId(field->GetId() + "-sizeGroup");
  // The first five characters are cut off, so the group "size-g" is stored as "g"; an id of five
  // characters or fewer gives an empty value.
  sizeGroup->SetValue(group->GetId().size() > 5 ? group->GetId().substr(5) : std::string());
  value->Put(sizeGroup);
  // The schema's size-value sub-field stays with the field's sub-field list; the value gets
  // a field of its own with the same id and name, so each object has exactly one owner.
  auto* chosen = new CComplexField();
  chosen->SetId(sizeValue->GetId());
  chosen->SetName(sizeValue->GetName());
  auto* sizes = new CComplexValue();
  // The chosen group supplies the id and the type under which the same size children are now
  // stored.
  SetComplexValue(sizes, group, element);
  chosen->SetComplexValue(sizes);
  value->Put(chosen);
  return value;
}

// Builds one entry of a multi-complex field from an element named after the field. Children that
// match no sub-field are dropped, as custom sub-fields are not made here; the result can thus be a
// value without content, which is still not null.
CComplexValue* CTopSchemaUtil::BuildMuliComplexValue(CField* field, const tag_XMLElement* element) {
  auto* multi = dynamic_cast<CMultiComplexField*>(field);
  if (!multi || !HasChildrenAndName(element) || field->GetId() != xml::Name(element)) return nullptr;
  auto* value = new CComplexValue();
  FieldMap& known = multi->GetFieldMap();
  for (const tag_XMLElement* child = xml::FirstChild(element); child; child = xml::NextSib(child)) {
    auto found = known.find(xml::Name(child) ? xml::Name(child) : "");
    if (found != known.end()) SetComplexValue(value, found->second, child);
  }
  return value;
}

// Reads one child element according to subField's type and stores the result in value under
// subField's id. The sub-field itself is not changed. Input that yields nothing usable leaves
// value as it was.
void CTopSchemaUtil::SetComplexValue(CComplexValue* value, CField* subField,
                                     const tag_XMLElement* element) {
  const std::string& id = subField->GetId();
  const tag_XMLElement* first = xml::FirstChild(element);
  switch (subField->GetType()) {
    case FIELD_TYPE_INPUT: {
      // Both "<a>x</a>" and "<a><value>x</value></a>" give "x"; the element's own text comes
      // first, and the first child's is used only when the element has no text.
      std::string text = xml::Text(element) ? xml::Text(element) : TextOrEmpty(first);
      if (!text.empty()) value->SetInputFieldValue(id, text);
      break;
    }
    case FIELD_TYPE_MULTI_INPUT: {
      std::list<std::string> pieces;
      if (xml::Text(element) && SplitString(',', xml::Text(element), pieces) > 0)
        value->SetMultiInputFieldValues(id, pieces);
      break;
    }
    case FIELD_TYPE_MULTI_CHECK: {
      // Child elements become full CValue objects, while a plain text is split at its commas. The
      // new objects pass to the value through the list setter, so nothing is freed here.
      if (first) {
        std::list<CValue*> values;
        for (const tag_XMLElement* c = first; c; c = xml::NextSib(c)) values.push_back(xml::ValueFromElement(c));
        value->SetMultiCheckFieldValues(id, values);
      } else {
        std::list<std::string> pieces;
        if (xml::Text(element) && SplitString(',', xml::Text(element), pieces) > 0)
          value->SetMultiCheckFieldValues(id, pieces);
      }
      break;
    }
    case FIELD_TYPE_SINGLE_CHECK: {
      auto* single = dynamic_cast<CSingleCheckField*>(subField);
      if (!single) break;
      const tag_XMLElement* source = first ? first : element;
      // A source with attributes is stored as a whole CValue to keep them. Otherwise text from a
      // child is accepted as it is, while text directly in the element has to be one of the
      // options.
      if (xml::FirstAtt(source))
        value->SetSingleCheckFieldValue(id, xml::ValueFromElement(source));
      else if (first || single->IsExistOption(TextOrEmpty(element)))
        value->SetSingleCheckFieldValue(id, TextOrEmpty(source));
      break;
    }
    case FIELD_TYPE_COMPLEX:
      if (CComplexValue* built = BuildComplexValue(subField, element, 0)) {
        value->SetComplexFieldValue(id, built);
        // An entry of another kind under the id refuses the value; it stays ours to free.
        if (value->GetComplexFieldValue(id) != built) delete built;
      }
      break;
    case FIELD_TYPE_MULTI_COMPLEX:
      if (CComplexValue* built = BuildMuliComplexValue(subField, element)) {
        // The same id may occur several times among the children: the first occurrence creates the
        // multi-complex field, each later one adds another entry to it.
        auto* existing = dynamic_cast<CMultiComplexField*>(value->GetField(id));
        if (existing) {
          existing->AddComplexValue(built);
        } else {
          std::list<CComplexValue*> list{built};
          value->SetMultiComplexFieldValues(id, list);
        }
      }
      break;
    default:
      break;
  }
}

// Merges the fragment into the value the field already has, so sub-fields not named in it keep
// their content; SetComplexFieldValue replaces the whole value instead. The size ids get no
// special handling here, and the "custom_-" prefix alone does not make a custom sub-field.
long CTopSchemaUtil::UpdateComplexFieldValue(CField* field, const std::string& text) {
  if (!field || field->GetType() != FIELD_TYPE_COMPLEX) return 0;
  Tree tree = Parse(text);
  auto* complex = dynamic_cast<CComplexField*>(field);
  if (!tree || !complex || !HasChildrenAndName(tree.get()) || field->GetId() != xml::Name(tree.get()))
    return 0;
  CComplexValue* value = complex->GetComplexValue();
  // A new value is given to the field only after filling; an existing one is changed in place and
  // must not be set again, as the setter frees what it replaces.
  bool fresh = value == nullptr;
  if (fresh) value = new CComplexValue();
  FillComplexValue(value, *complex, tree.get(), 0, false);
  if (fresh) complex->SetComplexValue(value);
  return 1;
}

long CTopSchemaUtil::SetMultiComplexFieldValue(CField* field, const std::string& text) {
  if (!field || field->GetType() != FIELD_TYPE_MULTI_COMPLEX) return 0;
  auto* multi = dynamic_cast<CMultiComplexField*>(field);
  Tree tree = Parse(text);
  if (!multi || !tree || !HasChildrenAndName(tree.get())) return 0;
  std::string root = xml::Name(tree.get());
  // A root named after the field adds one entry to those present, while a "values" root replaces
  // them all.
  if (root == field->GetId()) {
    CComplexValue* value = BuildMuliComplexValue(field, tree.get());
    if (!value) return 0;
    multi->AddComplexValue(value);
    return 1;
  }
  if (root != "values") return 0;
  std::list<CComplexValue*> values;
  // Each child must itself be named after the field and have children; others give null and are
  // skipped.
  for (const tag_XMLElement* c = xml::FirstChild(tree.get()); c; c = xml::NextSib(c))
    if (CComplexValue* v = BuildMuliComplexValue(field, c)) values.push_back(v);
  // When no child could be used, the field keeps its old entries instead of being emptied.
  if (values.empty()) return 0;
  multi->SetComplexValues(values);
  return 1;
}

// Copies the value out, so the caller's object does not depend on the field afterwards. Only input
// and single-check fields are supported; a result of 0 leaves the caller's object untouched.
long CTopSchemaUtil::GetFieldValue(const CField* field, CValue& value) {
  if (!field) return 0;
  if (field->GetType() == FIELD_TYPE_INPUT) {
    auto* f = dynamic_cast<const CInputField*>(field);
    if (!f) return 0;
    value.SetValue(f->GetValue());
    return 1;
  }
  if (field->GetType() == FIELD_TYPE_SINGLE_CHECK) {
    auto* f = dynamic_cast<const CSingleCheckField*>(field);
    if (!f) return 0;
    value.CopyFrom(f->GetValue());
    return 1;
  }
  return 0;
}

// An empty result does not tell an empty value from a missing field or an unsupported type.
std::string CTopSchemaUtil::GetFieldStringValue(const CField* field) {
  CValue value;
  return GetFieldValue(field, value) ? value.GetValue() : std::string();
}

long CTopSchemaUtil::GetFieldValues(CField* field, std::list<CValue*>& values) {
  if (!field) return 0;
  if (field->GetType() != FIELD_TYPE_MULTI_INPUT && field->GetType() != FIELD_TYPE_MULTI_CHECK)
    return 0;
  auto* f = dynamic_cast<CValueListField*>(field);
  if (!f) return 0;
  // The list is overwritten with pointers that the field still owns, so the caller must not free
  // them, for example with FreeValueList, nor use them once the field has dropped its values.
  values = f->GetValues();
  return 1;
}

long CTopSchemaUtil::GetFieldStringValues(CField* field, std::list<std::string>& values) {
  std::list<CValue*> own;
  if (!GetFieldValues(field, own)) return 0;
  // The texts are appended to what the caller's list already holds, but the result counts only the
  // ones added. A result of 0 can mean an unsupported field as well as one without values.
  for (const CValue* v : own) values.push_back(v->GetValue());
  return static_cast<long>(own.size());
}

void CTopSchemaUtil::FreeFieldList(FieldList& fields) {
  FreeFieldListContent(fields);
  fields.clear();
}

// Only the fields are freed; the list is const and keeps its pointers, which are invalid
// afterwards. The caller has to clear or discard it, as FreeFieldList does.
void CTopSchemaUtil::FreeFieldListContent(const FieldList& fields) {
  for (CField* f : fields) CFieldTypeEnumHelper::FreeFieldPtr(f);
}

void CTopSchemaUtil::FreeFieldListPtr(FieldList* fields) {
  if (!fields) return;
  FreeFieldList(*fields);
  delete fields;
}

void CTopSchemaUtil::FreeFieldMap(FieldMap& fields) {
  // The map is cleared right after this loop, so no entry with a freed field remains.
  for (auto& [id, f] : fields) CFieldTypeEnumHelper::FreeFieldPtr(f);
  fields.clear();
}

void CTopSchemaUtil::FreeFieldMapPtr(FieldMap* fields) {
  if (!fields) return;
  FreeFieldMap(*fields);
  delete fields;
}

// Meant for lists that own their values; a list obtained from GetFieldValues only borrows them,
// and the field would free them a second time.
void CTopSchemaUtil::FreeValueList(std::list<CValue*>& values) {
  for (CValue* v : values) delete v;
  values.clear();
}

void CTopSchemaUtil::FreeComplexValueList(std::list<CComplexValue*>& values) {
  for (CComplexValue* v : values) delete v;
  values.clear();
}

void CTopSchemaUtil::FreeValueMap(std::map<std::string, CValue*>& values) {
  for (auto& [key, v] : values) delete v;
  values.clear();
}

}  // namespace TopSchema
