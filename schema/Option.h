/*
 * Holds the small parts a schema field is made of. Options and label groups own heap objects
 * through raw pointers and so cannot be copied, while labels and properties are plain string
 * values that can. Label groups nest to form a tree, and deleting its root frees the whole tree.
 */
#pragma once
// Options of check fields, labels of label fields and key/value properties of any field.

#include <list>
#include <string>

struct tag_XMLElement;

namespace TopSchema {
class CDependGroup;

class COption {
 public:
  COption() = default;
  // A copy would share m_dependGroup, and both destructors would delete it.
  COption(const COption&) = delete;
  COption& operator=(const COption&) = delete;
  virtual ~COption();

  void SetDisplayName(const std::string& name) { m_displayName = name; }
  // The non-const overload lets callers edit the text in place, without the setter.
  std::string& GetDisplayName() { return m_displayName; }
  const std::string& GetDisplayName() const { return m_displayName; }
  void SetValue(const std::string& value) { m_value = value; }
  std::string& GetValue() { return m_value; }
  const std::string& GetValue() const { return m_value; }

  // The option owns the group; a group it held before is freed.
  void SetDependGroup(CDependGroup* group);
  CDependGroup* GetDependGroup() const { return m_dependGroup; }
  // Both overloads replace the current group instead of extending it. To add a second condition,
  // use the returned group, which is valid until the option replaces it or dies.
  CDependGroup* AddDependGroup(const std::string& fieldId, const std::string& value,
                               const std::string& symbol);
  CDependGroup* AddDependGroup(const std::string& fieldId, const std::string& value);

  tag_XMLElement* ToElement() const;

 private:
  std::string m_displayName;
  std::string m_value;
  // Null means the option has no depend group, and ToElement then writes none.
  CDependGroup* m_dependGroup = nullptr;
};

class CLabel {
 public:
  CLabel() = default;
  CLabel(const std::string& name, const std::string& value, const std::string& desc)
      : m_name(name), m_value(value), m_desc(desc) {}
  virtual ~CLabel() = default;
  CLabel(const CLabel&) = default;
  CLabel& operator=(const CLabel&) = default;

  void SetName(const std::string& v) { m_name = v; }
  const std::string& GetName() const { return m_name; }
  void SetValue(const std::string& v) { m_value = v; }
  const std::string& GetValue() const { return m_value; }
  void SetDesc(const std::string& v) { m_desc = v; }
  const std::string& GetDesc() const { return m_desc; }

  tag_XMLElement* ToElement() const;

 private:
  std::string m_name;
  std::string m_value;
  std::string m_desc;
};

class CLabelGroup {
 public:
  CLabelGroup() = default;
  explicit CLabelGroup(const std::string& name) : m_name(name) {}
  CLabelGroup(const CLabelGroup&) = delete;
  CLabelGroup& operator=(const CLabelGroup&) = delete;
  virtual ~CLabelGroup();

  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetName() const { return m_name; }
  // Takes ownership and ignores null. Nothing checks for duplicates or cycles: a group added twice
  // would be deleted twice, and one added beneath itself would make ToElement recurse without end.
  void Add(CLabelGroup* group) {
    if (group) m_groups.push_back(group);
  }
  void Add(CLabel* label) {
    if (label) m_labels.push_back(label);
  }
  void AddLabel(const std::string& name, const std::string& value, const std::string& desc) {
    m_labels.push_back(new CLabel(name, value, desc));
  }
  // The lists expose the stored pointers, but the group still owns them, so callers must not
  // delete them.
  const std::list<CLabelGroup*>& GetLabelGroupList() const { return m_groups; }
  const std::list<CLabel*>& GetLabelList() const { return m_labels; }

  tag_XMLElement* ToElement() const;

 private:
  std::string m_name;
  std::list<CLabelGroup*> m_groups;
  std::list<CLabel*> m_labels;
};

class CSchemaProperty {
 public:
  CSchemaProperty() = default;
  CSchemaProperty(const std::string& key, const std::string& value) : m_key(key), m_value(value) {}
  virtual ~CSchemaProperty() = default;
  CSchemaProperty(const CSchemaProperty&) = default;
  CSchemaProperty& operator=(const CSchemaProperty&) = default;

  void SetKey(const std::string& key) { m_key = key; }
  const std::string& GetKey() const { return m_key; }
  void SetValue(const std::string& value) { m_value = value; }
  const std::string& GetValue() const { return m_value; }

 private:
  std::string m_key;
  std::string m_value;
};

}  // namespace TopSchema
