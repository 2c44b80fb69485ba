#pragma once
// One set of sub-field values of a complex or multi-complex field, keyed by sub-field id.
// The complex value owns every sub-field it holds.

#include <list>
#include <map>
#include <string>

#include "schema/Value.h"

namespace TopSchema {

class CField;

class CComplexValue {
 public:
  using FieldMap = std::map<std::string, CField*>;

  CComplexValue() = default;
  CComplexValue(const CComplexValue&) = delete;
  CComplexValue& operator=(const CComplexValue&) = delete;
  virtual ~CComplexValue() { FreeComplexValue(); }

  const FieldMap& GetFieldMap() const { return m_fields; }
  CField* GetField(const std::string& id) const;
  // Takes ownership; a different field already under the id is freed.
  void Put(CField* field);
  void Remove(const std::string& id);
  void RemoveLike(const std::string& text);
  CField* FindFieldLike(const std::string& text) const;
  long FindFieldLike(const std::string& text, std::list<CField*>& out) const;

  int IsValidValue() const;
  int IsExistFieldValues(const std::map<std::string, std::string>& values) const;
  std::string GetStringValue(const std::string& id) const;
  long GetValue(const std::string& id, CValue& out) const;

  std::string GetInputFieldValue(const std::string& id) const;
  std::string GetSingleCheckFieldValue(const std::string& id) const;
  long GetSingleCheckFieldValue(const std::string& id, CValue& out) const;
  long GetMultiInputFieldValues(const std::string& id, std::list<std::string>& out) const;
  long GetMultiCheckValues(const std::string& id, std::list<CValue*>& out) const;
  CComplexValue* GetComplexFieldValue(const std::string& id) const;
  // A shared empty list when the id names no multi-complex sub-field; never change it.
  const std::list<CComplexValue*>& GetComplexFieldValues(const std::string& id) const;

  void SetInputFieldValue(const std::string& id, const std::string& value);
  void SetSingleCheckFieldValue(const std::string& id, const std::string& value);
  void SetSingleCheckFieldValue(const std::string& id, CValue* value);
  void SetMultiInputFieldValues(const std::string& id, const std::list<std::string>& values);
  void SetMultiCheckFieldValues(const std::string& id, const std::list<std::string>& values);
  void SetMultiCheckFieldValues(const std::string& id, std::list<CValue*>& values);
  void SetMultiComplexFieldValues(const std::string& id, std::list<CComplexValue*>& values);
  void SetComplexFieldValue(const std::string& id, CComplexValue* value);

 private:
  void FreeComplexValue();
  // The sub-field of class T under id, replacing whatever else was there.
  template <class T>
  T* Ensure(const std::string& id);

  FieldMap m_fields;
};

}  // namespace TopSchema
