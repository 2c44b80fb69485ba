#pragma once
// Values held by schema fields: a plain text value, a value carrying XML attributes,
// and the names of the value types used by value-type rules.

#include <map>
#include <string>

struct tag_XMLElement;

namespace TopSchema {

class CValue {
 public:
  CValue() = default;
  explicit CValue(const std::string& value) : m_value(value) {}
  CValue(const std::string& id, const std::string& value) : m_id(id), m_value(value) {}
  CValue(const CValue&) = default;
  CValue& operator=(const CValue&) = default;
  virtual ~CValue() = default;

  virtual int IsAttrValue() const { return 0; }

  void SetId(const std::string& id) { m_id = id; }
  std::string& GetId() { return m_id; }
  const std::string& GetId() const { return m_id; }
  void SetValue(const std::string& value) { m_value = value; }
  void SetValue(const char* value) {
    if (value) m_value = value;
  }
  std::string& GetValue() { return m_value; }
  const std::string& GetValue() const { return m_value; }

  void CopyFrom(const CValue* other);
  // A plain copy: the attributes of a CAttrValue are not carried over.
  CValue* Dup() const { return new CValue(m_id, m_value); }

 private:
  std::string m_id;
  std::string m_value;
};

class CAttrValue : public CValue {
 public:
  using AttrMap = std::map<std::string, std::string>;

  CAttrValue() = default;
  int IsAttrValue() const override { return 1; }

  void SetAttKeyValue(const std::string& key, const std::string& value) { m_attrs[key] = value; }
  const AttrMap& GetAttr() const { return m_attrs; }
  // Copying from a plain value stays possible; it leaves the attributes alone.
  using CValue::CopyFrom;
  void CopyFrom(const CAttrValue* other);
  // Appends the attributes, in ascending name order, after the element's own.
  void WriteAttToXMLPtr(tag_XMLElement* element) const;

 private:
  AttrMap m_attrs;
};

enum ValueTypeEnum {
  VALUE_TYPE_TEXT = 0,
  VALUE_TYPE_TEXTAREA = 1,
  VALUE_TYPE_DECIMAL = 2,
  VALUE_TYPE_INTEGER = 3,
  VALUE_TYPE_LONG = 4,
  VALUE_TYPE_DATE = 5,
  VALUE_TYPE_TIME = 6,
  VALUE_TYPE_URL = 7,
  VALUE_TYPE_HTML = 8,
};

class CComplexValue;

class CValueTypeEnumHelper {
 public:
  static ValueTypeEnum GetValueType(const std::string& text);
  static std::string ToValue(ValueTypeEnum type);
  static CValue* CreateValue() { return new CValue(); }
  static CAttrValue* CreateAttrValue() { return new CAttrValue(); }
  static CComplexValue* CreateComplexValue();
};

}  // namespace TopSchema
