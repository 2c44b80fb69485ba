/*
 * Looks fields up by id and copies or clears their values across whole schema maps. A map copy
 * walks the source, pairs fields by id and type, and hands each pair to the single-field copy,
 * which calls itself for the fields nested in complex values. Values are duplicated, so source and
 * target do not share value objects. The one global instance has no data, so nothing carries over
 * between calls.
 */
#include "schema/ItemSchemaHelper.h"

#include <cstring>

namespace TopSchema {

CItemSchemaHelper theItemSchemaHelper;

namespace {

// A copy of the same kind: an attribute value keeps its attributes.
CValue* CopyValue(const CValue* value) {
  if (value->IsAttrValue()) {
    CAttrValue* copy = CValueTypeEnumHelper::CreateAttrValue();
    copy->CopyFrom(static_cast<const CAttrValue*>(value));
    return copy;
  }
  CValue* copy = CValueTypeEnumHelper::CreateValue();
  copy->CopyFrom(value);
  return copy;
}

}  // namespace

// An id that is present with a null field gives the same result as a missing id.
CField* CItemSchemaHelper::FindSchemaField(const FieldMap* fields, const char* id) const {
  if (!fields || !id) return nullptr;
  auto it = fields->find(id);
  return it == fields->end() ? nullptr : it->second;
}

// Searches from the front, so the first of several fields with one id wins; null entries are
// skipped.
CField* CItemSchemaHelper::FindFieldInList(const FieldList& fields, const char* id) const {
  if (!id) return nullptr;
  for (CField* f : fields)
    if (f && f->GetId() == id) return f;
  return nullptr;
}

// The cast to const picks the other overload; without it this method would call itself endlessly.
CField* CItemSchemaHelper::FindFieldInList(FieldList& fields, const char* id) const {
  return FindFieldInList(static_cast<const FieldList&>(fields), id);
}

// The result is 0 whether or not something was copied, so callers cannot read success from it.
int CItemSchemaHelper::CopySchemaFieldValue(CField* target, const CField* source) const {
  if (!target || !source || target->GetType() != source->GetType()) return 0;
  switch (source->GetType()) {
    case FIELD_TYPE_INPUT: {
      auto* from = dynamic_cast<const CInputField*>(source);
      auto* to = dynamic_cast<CInputField*>(target);
      if (from && to && !from->GetValue().empty()) to->SetValue(from->GetValue());
      break;
    }
    case FIELD_TYPE_SINGLE_CHECK: {
      auto* from = dynamic_cast<const CSingleCheckField*>(source);
      auto* to = dynamic_cast<CSingleCheckField*>(target);
      if (from && to && from->GetValue()) to->SetValue(CopyValue(from->GetValue()));
      break;
    }
    case FIELD_TYPE_MULTI_CHECK: {
      auto* from = dynamic_cast<const CMultiCheckField*>(source);
      auto* to = dynamic_cast<CMultiCheckField*>(target);
      if (!from || !to || from->GetValues().empty()) break;
      std::list<CValue*> copies;
      for (const CValue* v : from->GetValues()) copies.push_back(CopyValue(v));
      to->SetValues(copies);
      break;
    }
    case FIELD_TYPE_COMPLEX: {
      auto* from = dynamic_cast<const CComplexField*>(source);
      auto* to = dynamic_cast<CComplexField*>(target);
      if (!from || !to || !from->GetComplexValue()) break;
      if (!to->GetComplexValue()) to->SetComplexValue(CValueTypeEnumHelper::CreateComplexValue());
      CComplexValue* into = to->GetComplexValue();
      // Merges rather than replaces: source a=1, b=2 copied into target b=9, c=3 gives a=1, b=2,
      // c=3. Fields missing from the target are created with the source's type, their id doubling
      // as name.
      for (const auto& [id, sub] : from->GetComplexValue()->GetFieldMap()) {
        if (id.empty()) continue;  // a complex value takes no field without id
        CField* existing = into->GetField(id);
        if (!existing) {
          existing = CFieldTypeEnumHelper::CreateField(sub->GetType());
          if (!existing) continue;
          existing->SetId(id);
          existing->SetName(id);
          into->Put(existing);
        }
        // If a field of this id exists with another type, the call returns at its type check and
        // the target keeps its value.
        CopySchemaFieldValue(existing, sub);
      }
      break;
    }
    case FIELD_TYPE_MULTI_COMPLEX: {
      auto* from = dynamic_cast<const CMultiComplexField*>(source);
      auto* to = dynamic_cast<CMultiComplexField*>(target);
      if (!from || !to || from->GetComplexValues().empty()) break;
      std::list<CComplexValue*> copies;
      // Rows have no key to match them by, so the whole list is rebuilt and replaces the target's
      // rows; an empty source list was turned away above.
      for (const CComplexValue* value : from->GetComplexValues()) {
        auto* copy = CValueTypeEnumHelper::CreateComplexValue();
        for (const auto& [id, sub] : value->GetFieldMap()) {
          if (id.empty()) continue;
          CField* field = CFieldTypeEnumHelper::CreateField(sub->GetType());
          if (!field) continue;
          field->SetId(id);
          field->SetName(id);
          copy->Put(field);
          CopySchemaFieldValue(field, sub);
        }
        copies.push_back(copy);
      }
      to->SetComplexValues(copies);
      break;
    }
    default:
      break;
  }
  return 0;
}

int CItemSchemaHelper::CopySchemaFieldValues(FieldMap& target, const FieldMap& source) const {
  return CopySchemaFieldValuesExcept(target, source, nullptr);
}

int CItemSchemaHelper::CopySchemaFieldValuesExcept(FieldMap& target, const FieldMap& source,
                                                   const char* excluded) const {
  // The commas at both ends are part of the match: ",title,price," excludes title but not
  // sub_title, while "title,price" without outer commas excludes neither.
  std::string skip = excluded ? excluded : "";
  for (const auto& [id, field] : source) {
    if (!skip.empty() && skip.find("," + id + ",") != std::string::npos) continue;
    auto it = target.find(id);
    if (it != target.end() && it->second && field && it->second->GetType() == field->GetType())
      CopySchemaFieldValue(it->second, field);
  }
  return 0;
}

// The count includes fields that were already empty. An empty prefix matches every non-null field.
int CItemSchemaHelper::ClearFieldValuesByIdPrefix(FieldMap& fields, const std::string& prefix) const {
  int count = 0;
  for (auto& [id, field] : fields)
    if (field && id.compare(0, prefix.size(), prefix) == 0) {
      field->ClearValue();
      ++count;
    }
  return count;
}

}  // namespace TopSchema
