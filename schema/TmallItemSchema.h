#pragma once
// The Tmall standard-product schemas filled from a local item: the product-match schema
// (its filled text is the "propvalues" of the product match) and the product-add schema
// (the "xml_data" of a new product), and the reading of one input value out of a schema
// text (the new product's id). Schema texts are UTF-8 as the cache files hold them; item
// values are plain text. Each call parses and frees its own fields, so any thread may call.
// The service's CTmallItemSchema members forward here.

#include "platform/base/String.h"

class CGoodsInfo;

// The itemParam of the match schema's "prop_" and "in_prop_" fields filled from the item's
// props and typed-in values; empty when the schema does not parse.
CString FillTmallMatchSchema(const char* schema, const CGoodsInfo* goods);
// The add schema filled with the item's title, barcode, properties, typed-in values, main
// picture and materials, written with complex values in full; empty when it does not parse.
CString FillTmallProductSchema(const char* schema, const CGoodsInfo* goods);
// The input value of the first field whose id begins with `id` in a text of the program's
// code page; empty when the text does not parse or no such field exists.
CString GetSchemaInputValue(const char* text, const char* id);
