#pragma once
// Reading the fields of one record of a reply list (a trade, a picture, a category): only
// the record's own children count, never a grandchild of the same name (an order's title
// inside a trade) nor a field of the next record.

#include "foundation/XmlTree.h"

// The record's first own child of that name (case-insensitive), or NULL.
tag_XMLElement* OwnChild(const CXMLElement& record, const char* name);
// Its text; "" when the record has no such child or the child is empty.
const char* OwnChildText(const CXMLElement& record, const char* name);
