/*
 * Keeps a map of owned sub-fields keyed by id and gives typed access to their values. Typed
 * getters look the field up and pass it through As, so a missing id or another type ends in an
 * empty result. Setters work through Ensure, which finds or creates a field of the wanted class
 * before the value is stored. The loops here use map entries without a null check, so Put and
 * Ensure must leave no null field behind.
 */
#include "schema/ComplexValue.h"

#include <vector>

#include "schema/CheckField.h"
#include "schema/ComplexField.h"
#include "schema/TopSchemaUtil.h"

namespace TopSchema {

namespace {

// The sub-field as class T when both its type number and its class say so.
template <class T>
T* As(CField* field, FieldTypeEnum type) {
  if (!field || field->GetType() != type) return nullptr;
  return dynamic_cast<T*>(field);
}

}  // namespace

void CComplexValue::FreeComplexValue() {
  for (auto& [id, field] : m_fields) CFieldTypeEnumHelper::FreeFieldPtr(field);
  m_fields.clear();
}

CField* CComplexValue::GetField(const std::string& id) const {
  auto it = m_fields.find(id);
  return it == m_fields.end() ? nullptr : it->second;
}

// The key is the id at the time of the call; changing the field's id later does not move the
// entry. A field with an empty id is not taken and stays with the caller.
void CComplexValue::Put(CField* field) {
  if (!field || field->GetId().empty()) return;
  CField*& slot = m_fields[field->GetId()];
  // Putting the same field again must not free it.
  if (slot == field) return;
  if (slot) CFieldTypeEnumHelper::FreeFieldPtr(slot);
  slot = field;
}

void CComplexValue::Remove(const std::string& id) {
  auto it = m_fields.find(id);
  if (it == m_fields.end()) return;
  CFieldTypeEnumHelper::FreeFieldPtr(it->second);
  m_fields.erase(it);
}

void CComplexValue::RemoveLike(const std::string& text) {
  // Remove erases from m_fields, which would break a loop running over it, so the matching ids are
  // copied first. The text may occur anywhere in an id: "size" removes both "size_1" and
  // "oversize", and empty text removes every entry.
  std::vector<std::string> ids;
  for (const auto& [id, field] : m_fields)
    if (id.find(text) != std::string::npos) ids.push_back(id);
  for (const auto& id : ids) Remove(id);
}

CField* CComplexValue::FindFieldLike(const std::string& text) const {
  for (const auto& [id, field] : m_fields)
    if (id.find(text) != std::string::npos) return field;
  return nullptr;
}

// Appends to out without clearing it and returns the number added; the fields stay owned by this
// object.
long CComplexValue::FindFieldLike(const std::string& text, std::list<CField*>& out) const {
  long n = 0;
  for (const auto& [id, field] : m_fields)
    if (id.find(text) != std::string::npos) {
      out.push_back(field);
      ++n;
    }
  return n;
}

int CComplexValue::IsValidValue() const {
  for (const auto& [id, field] : m_fields)
    if (field->IsValidValue()) return 1;
  return 0;
}

// A missing id reads as empty text, so asking for empty text matches a set without that id. An
// empty map gives 1.
int CComplexValue::IsExistFieldValues(const std::map<std::string, std::string>& values) const {
  for (const auto& [id, text] : values)
    if (GetStringValue(id) != text) return 0;
  return 1;
}

std::string CComplexValue::GetStringValue(const std::string& id) const {
  CField* field = GetField(id);
  return field ? CTopSchemaUtil::GetFieldStringValue(field) : std::string();
}

long CComplexValue::GetValue(const std::string& id, CValue& out) const {
  CField* field = GetField(id);
  return field ? CTopSchemaUtil::GetFieldValue(field, out) : 0;
}

std::string CComplexValue::GetInputFieldValue(const std::string& id) const {
  auto* f = As<CInputField>(GetField(id), FIELD_TYPE_INPUT);
  return f ? f->GetValue() : std::string();
}

std::string CComplexValue::GetSingleCheckFieldValue(const std::string& id) const {
  auto* f = As<CSingleCheckField>(GetField(id), FIELD_TYPE_SINGLE_CHECK);
  return f && f->GetValue() ? f->GetValue()->GetValue() : std::string();
}

// Tells a missing field from an empty one, which the string form cannot: 0 leaves out untouched,
// while a field without a value gives 1 and empty text.
long CComplexValue::GetSingleCheckFieldValue(const std::string& id, CValue& out) const {
  auto* f = As<CSingleCheckField>(GetField(id), FIELD_TYPE_SINGLE_CHECK);
  if (!f) return 0;
  out.SetValue(f->GetValue() ? f->GetValue()->GetValue() : std::string());
  return 1;
}

long CComplexValue::GetMultiInputFieldValues(const std::string& id,
                                             std::list<std::string>& out) const {
  auto* f = As<CMultiInputField>(GetField(id), FIELD_TYPE_MULTI_INPUT);
  return f ? f->GetStringValues(out) : 0;
}

long CComplexValue::GetMultiCheckValues(const std::string& id, std::list<CValue*>& out) const {
  auto* f = As<CMultiCheckField>(GetField(id), FIELD_TYPE_MULTI_CHECK);
  if (!f) return 0;
  out = f->GetValues();
  return 1;
}

CComplexValue* CComplexValue::GetComplexFieldValue(const std::string& id) const {
  auto* f = As<CComplexField>(GetField(id), FIELD_TYPE_COMPLEX);
  return f ? f->GetComplexValue() : nullptr;
}

const std::list<CComplexValue*>& CComplexValue::GetComplexFieldValues(const std::string& id) const {
  // Static because a reference to it is returned and must outlive the call.
  static const std::list<CComplexValue*> kEmpty;
  auto* f = As<CMultiComplexField>(GetField(id), FIELD_TYPE_MULTI_COMPLEX);
  return f ? f->GetComplexValues() : kEmpty;
}

template <class T>
T* CComplexValue::Ensure(const std::string& id) {
  CField*& slot = m_fields[id];
  // A newly made null slot and a field of another class both give null here, so one branch covers
  // creating and replacing.
  T* typed = dynamic_cast<T*>(slot);
  if (!typed) {
    if (slot) CFieldTypeEnumHelper::FreeFieldPtr(slot);
    typed = new T();
    slot = typed;
  }
  typed->SetId(id);
  return typed;
}

void CComplexValue::SetInputFieldValue(const std::string& id, const std::string& value) {
  Ensure<CInputField>(id)->SetValue(value);
}

// Empty text still creates the field, but CSingleCheckField ignores it and keeps any earlier
// value.
void CComplexValue::SetSingleCheckFieldValue(const std::string& id, const std::string& value) {
  Ensure<CSingleCheckField>(id)->SetValue(value);
}

void CComplexValue::SetSingleCheckFieldValue(const std::string& id, CValue* value) {
  Ensure<CSingleCheckField>(id)->SetValue(value);
}

void CComplexValue::SetMultiInputFieldValues(const std::string& id,
                                             const std::list<std::string>& values) {
  Ensure<CMultiInputField>(id)->SetValues(values);
}

void CComplexValue::SetMultiCheckFieldValues(const std::string& id,
                                             const std::list<std::string>& values) {
  Ensure<CMultiCheckField>(id)->SetValues(values);
}

void CComplexValue::SetMultiCheckFieldValues(const std::string& id, std::list<CValue*>& values) {
  Ensure<CMultiCheckField>(id)->SetValues(values);
}

// Ownership of the values moves to the field, and the caller's list ends up empty.
void CComplexValue::SetMultiComplexFieldValues(const std::string& id,
                                               std::list<CComplexValue*>& values) {
  Ensure<CMultiComplexField>(id)->SetComplexValues(values);
}

void CComplexValue::SetComplexFieldValue(const std::string& id, CComplexValue* value) {
  CField* existing = GetField(id);
  // A field of another type is kept here, where the other setters would replace it; the value is
  // then not stored and stays with the caller.
  if (existing && existing->GetType() != FIELD_TYPE_COMPLEX) return;
  Ensure<CComplexField>(id)->SetComplexValue(value);
}

}  // namespace TopSchema
