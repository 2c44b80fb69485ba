#include "service/ReplyFields.h"

tag_XMLElement* OwnChild(const CXMLElement& record, const char* name) {
  for (CXMLElement child = record.GetFirstChild(); child.IsValid(); child = child.GetNextSib())
    if (child.CompareName(name) == 0) return child;
  return nullptr;
}

const char* OwnChildText(const CXMLElement& record, const char* name) {
  tag_XMLElement* child = OwnChild(record, name);
  return child && child->value ? child->value : "";
}
