// The one reading of a mobile description's text ("<wapDesc><img>address</img><txt>text</txt>
// ...</wapDesc>"): the schema writer, the picture mover, the views and the scrub of outside
// descriptions all read it here, so none of them takes for a picture what another read as
// something else.
#pragma once

#include "foundation/XmlTree.h"

namespace TopSchema {

// Parses a <wapDesc> text (GBK) as every reader of the mobile description does: as it
// stands, then with HTML entities decoded, then with bare '&' escaped as well (a document
// type's own entities are expanded, as the XML reader expands them). The "wapDesc" element
// (its children's values in the system code page), or NULL; *tree receives what the caller
// frees.
const tag_XMLElement* ParseWapDescTree(const char* wapDesc, tag_XMLElement** tree);

}  // namespace TopSchema
