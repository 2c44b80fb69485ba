// A small reader of the XML documents the publishing fakes receive (schemas and itemParam
// texts): elements with their attributes, their children and their own text, the five
// predefined entities and numeric references decoded; comments, declarations and CDATA
// markers passed over.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fakes {

struct XmlNode {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::vector<std::unique_ptr<XmlNode>> children;
  std::string text;

  std::string Attr(const char* key) const;
  // The first child so named, NULL when none.
  const XmlNode* Child(const std::string& childName) const;
};

// The document's root element, NULL when the text is no well-formed element.
std::unique_ptr<XmlNode> ParseMiniXml(const std::string& text);

}  // namespace fakes
