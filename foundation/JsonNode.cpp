/*
 * Finds a key in a cJSON tree by recursive search and turns the item found into text. GetChildText
 * chains the two steps, so a missing key ends as an empty string. FindKey returns a pointer into
 * the tree, not a copy, so it is valid only while that tree lives.
 */
#include "foundation/JsonNode.h"

#include <cjson/cJSON.h>

#include <cstdlib>
#include <cstring>

#include "foundation/XmlParser.h"

namespace {

cJSON* Find(cJSON* item, const char* key, int siblings, int depth) {
  // Siblings are walked in a loop (they cost no depth), children by recursion (they do).
  for (; item; item = item->next) {
    if (item->string && strcmp(item->string, key) == 0) return item;
    // Finding "b" in {"a":{"b":1}} from the root takes depth 2; depth 1 stops at "a".
    if (item->child && depth > 0)
      if (cJSON* hit = Find(item->child, key, 1, depth - 1)) return hit;
    if (!siblings) return nullptr;
  }
  return nullptr;
}

}  // namespace

CJsonNode::~CJsonNode() {
  if (m_owns && m_item) {
    // cJSON_Delete frees the item, everything below it and every item after it.
    cJSON_Delete(m_item);
  }
  m_item = nullptr;
}

cJSON* CJsonNode::FindKey(const char* key, int siblings, int depth) const {
  if (!key) return nullptr;
  return Find(m_item, key, siblings, depth);
}

CString CJsonNode::GetChildText(const char* key, int depth) const {
  return GetValueText(FindKey(key, 1, depth));
}

CString CJsonNode::GetValueText(const cJSON* item) {
  if (!item) return CString();
  // The low byte holds the type; higher bits are cJSON's reference and constant-key flags.
  switch (item->type & 0xFF) {
    case cJSON_False:
    case cJSON_True:
    case cJSON_NULL:
    case cJSON_Number: {
      char* printed = cJSON_PrintUnformatted(item);
      CString text(printed);
      cJSON_free(printed);
      return text;
    }
    case cJSON_String: {
      char* converted = CXmlParser::Utf8ToMultiByte(item->valuestring);
      CString text(converted);
      // This buffer is released with delete[], whereas printed text goes back through cJSON_free.
      delete[] converted;
      return text;
    }
    default:
      return CString();
  }
}
