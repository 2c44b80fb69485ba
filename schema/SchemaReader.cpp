#include "schema/SchemaReader.h"

#include <memory>
#include <string>

#include "schema/XmlUtil.h"

namespace TopSchema {

namespace {

// "find N": the first element named N among e and its descendants, eight levels deep.
const tag_XMLElement* Find(const tag_XMLElement* e, const char* name) {
  return CXMLElement(const_cast<tag_XMLElement*>(e)).GetEnum(name, 0, 1, 8);
}

// "start of N": e itself, else down the chain of first children.
const tag_XMLElement* StartOf(const tag_XMLElement* e, const char* name) {
  return CXMLElement(const_cast<tag_XMLElement*>(e)).GetChild(name);
}

// The first direct child named N.
const tag_XMLElement* FindChild(const tag_XMLElement* e, const char* name) {
  return CXMLElement(const_cast<tag_XMLElement*>(e)).GetEnum(name, 0, 0, 1);
}

std::string Att(const tag_XMLElement* e, const char* name) { return xml::Attr(e, name); }

using xml::Tree;

}  // namespace

FieldList* CSchemaReader::ReadXmlForList(const tag_XMLElement* root) {
  if (xml::RefuseTooDeep(root)) return nullptr;
  auto* fields = new FieldList();
  for (const tag_XMLElement* e = StartOf(root, "field"); e; e = xml::NextSib(e))
    if (CField* field = ReadField(e)) fields->push_back(field);
  return fields;
}

FieldList* CSchemaReader::ReadXmlForList(const char* text, long length, int flag) {
  Tree tree = xml::Parse(text, length, flag);
  return tree ? ReadXmlForList(tree.get()) : nullptr;
}

FieldMap* CSchemaReader::ReadXmlForMap(const tag_XMLElement* root) {
  if (xml::RefuseTooDeep(root)) return nullptr;
  auto* fields = new FieldMap();
  for (const tag_XMLElement* e = StartOf(root, "field"); e; e = xml::NextSib(e)) {
    CField* field = ReadField(e);
    if (!field) continue;
    if (!fields->emplace(field->GetId(), field).second) CFieldTypeEnumHelper::FreeFieldPtr(field);
  }
  return fields;
}

FieldMap* CSchemaReader::ReadXmlForMap(const char* text, long length, int flag) {
  Tree tree = xml::Parse(text, length, flag);
  return tree ? ReadXmlForMap(tree.get()) : nullptr;
}

CField* CSchemaReader::ElementToField(const tag_XMLElement* element) {
  // Only the element's own subtree is read; its siblings do not count.
  if (!element || xml::RefuseTooDeep(xml::FirstChild(element))) return nullptr;
  return ReadField(element);
}

CField* CSchemaReader::ReadField(const tag_XMLElement* element) {
  if (!element) return nullptr;
  std::string id = Att(element, "id");
  std::string type = Att(element, "type");
  std::string name = Att(element, "name");
  if (id.empty() || type.empty()) return nullptr;
  switch (CFieldTypeEnumHelper::GetFieldType(type)) {
    case FIELD_TYPE_INPUT: return ElementToInputField(element, id, name);
    case FIELD_TYPE_MULTI_INPUT: return ElementToMultiInputField(element, id, name);
    case FIELD_TYPE_MULTI_CHECK: return ElementToMultiCheckField(element, id, name);
    case FIELD_TYPE_SINGLE_CHECK: return ElementToSingleCheckField(element, id, name);
    case FIELD_TYPE_COMPLEX: return ElementToComplexField(element, id, name);
    case FIELD_TYPE_MULTI_COMPLEX: return ElementToMultiComplexField(element, id, name);
    case FIELD_TYPE_LABEL: return ElementToLabelField(element, id, name);
    default: return nullptr;
  }
}

template <class T, class Reader>
CField* CSchemaReader::MakeField(std::string id, std::string name, const tag_XMLElement* e,
                                 Reader read) {
  auto* field = new T();
  field->SetId(id);
  field->SetName(name);
  read(field, e);
  return field;
}

CField* CSchemaReader::ElementToInputField(const tag_XMLElement* e, std::string id, std::string name) {
  return MakeField<CInputField>(id, name, e, SetInputFieldContent);
}
CField* CSchemaReader::ElementToMultiInputField(const tag_XMLElement* e, std::string id,
                                                std::string name) {
  return MakeField<CMultiInputField>(id, name, e, SetMultiInputFieldContent);
}
CField* CSchemaReader::ElementToMultiCheckField(const tag_XMLElement* e, std::string id,
                                                std::string name) {
  return MakeField<CMultiCheckField>(id, name, e, SetMultiCheckFieldContent);
}
CField* CSchemaReader::ElementToSingleCheckField(const tag_XMLElement* e, std::string id,
                                                 std::string name) {
  return MakeField<CSingleCheckField>(id, name, e, SetSingleCheckFieldContent);
}
CField* CSchemaReader::ElementToComplexField(const tag_XMLElement* e, std::string id,
                                             std::string name) {
  return MakeField<CComplexField>(id, name, e, SetComplexFieldContent);
}
CField* CSchemaReader::ElementToMultiComplexField(const tag_XMLElement* e, std::string id,
                                                  std::string name) {
  return MakeField<CMultiComplexField>(id, name, e, SetMultiComplexFieldContent);
}

CField* CSchemaReader::ElementToLabelField(const tag_XMLElement* e, std::string id, std::string name) {
  return MakeField<CLabelField>(id, name, e, [](CLabelField* field, const tag_XMLElement* el) {
    ReadRules(field, el);
    ReadProperties(field, el);
    if (const tag_XMLElement* group = Find(el, "label-group"))
      field->SetLabelGroup(ElementToLabelGroup(group, field->GetId()));
  });
}

void CSchemaReader::ReadRules(CField* field, const tag_XMLElement* e) {
  const tag_XMLElement* rules = Find(e, "rules");
  if (!rules) return;
  for (const tag_XMLElement* r = StartOf(rules, "rule"); r; r = xml::NextSib(r))
    field->Add(ElementToRule(r, field->GetId()));
}

void CSchemaReader::ReadProperties(CField* field, const tag_XMLElement* e) {
  const tag_XMLElement* properties = Find(e, "properties");
  if (!properties) return;
  for (const tag_XMLElement* p = StartOf(properties, "property"); p; p = xml::NextSib(p))
    field->Add(ElementToProperty(p, field->GetId()));
}

void CSchemaReader::ReadOptions(COptionsField* field, const std::string& fieldId,
                                const tag_XMLElement* e) {
  const tag_XMLElement* options = Find(e, "options");
  if (!options) return;
  for (const tag_XMLElement* o = StartOf(options, "option"); o; o = xml::NextSib(o))
    field->AddOption(ElementToOption(o, fieldId));
}

void CSchemaReader::ReadSubFields(CSubFieldHolder* holder, const tag_XMLElement* e) {
  const tag_XMLElement* fields = Find(e, "fields");
  if (!fields) return;
  for (const tag_XMLElement* f = Find(fields, "field"); f; f = xml::NextSib(f))
    holder->AddField(ReadField(f));
}

CComplexValue* CSchemaReader::ReadComplexValue(const tag_XMLElement* e) {
  auto* value = new CComplexValue();
  for (const tag_XMLElement* f = StartOf(e, "field"); f; f = xml::NextSib(f)) {
    value->Put(ReadField(f));
  }
  return value;
}

void CSchemaReader::SetInputFieldContent(CInputField* field, const tag_XMLElement* e) {
  ReadRules(field, e);
  ReadProperties(field, e);
  if (const tag_XMLElement* value = Find(e, "value"))
    if (const char* text = xml::Text(value)) field->SetValue(std::string(text));
}

void CSchemaReader::SetMultiInputFieldContent(CMultiInputField* field, const tag_XMLElement* e) {
  ReadRules(field, e);
  ReadProperties(field, e);
  const tag_XMLElement* values = Find(e, "values");
  if (!values) return;
  for (const tag_XMLElement* v = StartOf(values, "value"); v; v = xml::NextSib(v))
    field->AddValue(new CValue(xml::Text(v) ? xml::Text(v) : ""));
}

void CSchemaReader::SetMultiCheckFieldContent(CMultiCheckField* field, const tag_XMLElement* e) {
  ReadRules(field, e);
  ReadOptions(field, field->GetId(), e);
  ReadProperties(field, e);
  const tag_XMLElement* values = Find(e, "values");
  if (!values) return;
  for (const tag_XMLElement* v = StartOf(values, "value"); v; v = xml::NextSib(v)) {
    if (xml::FirstAtt(v))
      field->AddValue(xml::ValueFromElement(v));
    else
      field->AddValue(xml::Text(v));
  }
}

void CSchemaReader::SetSingleCheckFieldContent(CSingleCheckField* field, const tag_XMLElement* e) {
  ReadRules(field, e);
  ReadOptions(field, field->GetId(), e);
  ReadProperties(field, e);
  const tag_XMLElement* value = Find(e, "value");
  const char* text = xml::Text(value);
  if (!text || !*text) return;
  if (xml::FirstAtt(value))
    field->SetValue(xml::ValueFromElement(value));
  else
    field->SetValue(std::string(text));
}

void CSchemaReader::SetComplexFieldContent(CComplexField* field, const tag_XMLElement* e) {
  ReadSubFields(field, e);
  ReadRules(field, e);
  ReadProperties(field, e);
  if (const tag_XMLElement* value = Find(e, "complex-value"))
    field->SetComplexValue(ReadComplexValue(value));
}

void CSchemaReader::SetMultiComplexFieldContent(CMultiComplexField* field, const tag_XMLElement* e) {
  ReadSubFields(field, e);
  ReadRules(field, e);
  ReadProperties(field, e);
  for (const tag_XMLElement* v = Find(e, "complex-values"); v && xml::NameIs(v, "complex-values");
       v = xml::NextSib(v))
    field->AddComplexValue(ReadComplexValue(v));
}

CRule* CSchemaReader::ElementToRule(const tag_XMLElement* e, const std::string& fieldId) {
  std::string name = Att(e, "name");
  std::string value = Att(e, "value");
  if (name.empty() || value.empty()) return nullptr;
  RuleTypeEnum type = CRuleTypeEnumHelper::GetRuleType(name);
  CRule* rule = type == UNKNOWN_RULE ? CSchemaFactory::CreateCustomRule(name, value)
                                     : CSchemaFactory::CreateRule(type);
  if (!rule) return nullptr;
  if (type == TIP_RULE || type == DEV_TIP_RULE) static_cast<CUrlRule*>(rule)->SetUrl(Att(e, "url"));
  if (type == MAX_TARGET_SIZE_RULE || type == MIN_TARGET_SIZE_RULE)
    static_cast<CUnitIntervalRule*>(rule)->SetUnit(Att(e, "unit"));
  std::string exProperty = Att(e, "exProperty");
  if (!exProperty.empty()) rule->SetExProperty(exProperty);
  rule->SetValue(value);
  if (const tag_XMLElement* group = Find(e, "depend-group"))
    rule->SetDependGroup(ElementToDependGroup(group, fieldId));
  return rule;
}

CDependGroup* CSchemaReader::ElementToDependGroup(const tag_XMLElement* e, const std::string& fieldId) {
  if (!e) return nullptr;
  auto* group = new CDependGroup();
  std::string op = Att(e, "operator");
  group->SetOperators(op.empty() ? "and" : op);
  for (const tag_XMLElement* x = Find(e, "depend-express"); x && xml::NameIs(x, "depend-express");
       x = xml::NextSib(x)) {
    auto* express = new CDependExpress();
    express->SetFieldId(Att(x, "fieldId"));
    express->SetValue(Att(x, "value"));
    express->SetSymbol(Att(x, "symbol"));
    group->Add(express);
  }
  const tag_XMLElement* sub = CXMLElement(const_cast<tag_XMLElement*>(e)).GetEnum("depend-group", 0, 0, 8);
  for (; sub && xml::NameIs(sub, "depend-group"); sub = xml::NextSib(sub))
    group->Add(ElementToDependGroup(sub, fieldId));
  return group;
}

COption* CSchemaReader::ElementToOption(const tag_XMLElement* e, const std::string& fieldId) {
  std::string displayName = Att(e, "displayName");
  std::string value = Att(e, "value");
  if (displayName.empty() || value.empty()) return nullptr;
  auto* option = new COption();
  option->SetDisplayName(displayName);
  option->SetValue(value);
  if (const tag_XMLElement* group = Find(e, "depend-group"))
    option->SetDependGroup(ElementToDependGroup(group, fieldId));
  return option;
}

CSchemaProperty* CSchemaReader::ElementToProperty(const tag_XMLElement* e, const std::string&) {
  return new CSchemaProperty(Att(e, "key"), Att(e, "value"));
}

CLabelGroup* CSchemaReader::ElementToLabelGroup(const tag_XMLElement* e, const std::string& fieldId) {
  if (!e) return nullptr;
  auto* group = new CLabelGroup(Att(e, "name"));
  for (const tag_XMLElement* l = FindChild(e, "label"); l && xml::NameIs(l, "label"); l = xml::NextSib(l))
    group->Add(new CLabel(Att(l, "name"), Att(l, "value"), Att(l, "desc")));
  for (const tag_XMLElement* g = FindChild(e, "label-group"); g && xml::NameIs(g, "label-group");
       g = xml::NextSib(g))
    group->Add(ElementToLabelGroup(g, fieldId));
  return group;
}

CComplexValue* CSchemaReader::BuildComplexValue(const char* text, long length, int flag) {
  Tree tree = xml::Parse(text, length, flag);
  if (!tree) return nullptr;
  const tag_XMLElement* value = Find(tree.get(), "complex-value");
  return value ? ReadComplexValue(value) : nullptr;
}

void CSchemaReader::SetFieldContent(CField* field, const tag_XMLElement* element) {
  if (!field || !element || xml::RefuseTooDeep(xml::FirstChild(element))) return;
  switch (field->GetType()) {
    case FIELD_TYPE_INPUT:
      if (auto* f = dynamic_cast<CInputField*>(field)) SetInputFieldContent(f, element);
      break;
    case FIELD_TYPE_MULTI_INPUT:
      if (auto* f = dynamic_cast<CMultiInputField*>(field)) SetMultiInputFieldContent(f, element);
      break;
    case FIELD_TYPE_MULTI_CHECK:
      if (auto* f = dynamic_cast<CMultiCheckField*>(field)) SetMultiCheckFieldContent(f, element);
      break;
    case FIELD_TYPE_SINGLE_CHECK:
      if (auto* f = dynamic_cast<CSingleCheckField*>(field)) SetSingleCheckFieldContent(f, element);
      break;
    case FIELD_TYPE_COMPLEX:
      if (auto* f = dynamic_cast<CComplexField*>(field)) SetComplexFieldContent(f, element);
      break;
    case FIELD_TYPE_MULTI_COMPLEX:
      if (auto* f = dynamic_cast<CMultiComplexField*>(field)) SetMultiComplexFieldContent(f, element);
      break;
    default:
      break;
  }
}

long CSchemaReader::SetFieldContentStr(CField* field, const std::string& fragment) {
  if (!field) return 0;
  char* utf8 = CXmlBuilder::MultiByteToUtf8(fragment.c_str(), -1);
  if (!utf8) return -1;
  std::string text = std::string("<xmldata>") + utf8 + "</xmldata>";
  delete[] utf8;
  Tree tree = xml::Parse(text.c_str(), static_cast<long>(text.size()), 1);
  if (tree && xml::FirstChild(tree.get())) SetFieldContent(field, xml::FirstChild(tree.get()));
  return 1;
}

}  // namespace TopSchema
