#pragma once
// The steps that the ordinary-shop and the Tmall-shop schema fillers share. Private to the
// schema library.
//
// Plain values go to the setters as they are (system code page); the schema writer escapes
// them once. Fragments built here hold each item value escaped once, and go to the setters in
// UTF-8: the setters read a fragment as UTF-8 first, so a GBK fragment whose bytes happen to
// be valid UTF-8 ("女装") would otherwise come out garbled.

#include <cstdint>
#include <string>

#include "platform/base/String.h"
#include "schema/TopSchema.h"

class CAlibabaProps;
class CGoodsInfo;

namespace TopSchema {
namespace fill {

// An item value made fit for the text of a fragment.
CString Esc(const CString& value);
// Not empty and not exactly "0" (a postage id or a size that stands for none).
inline bool IsSetAndNotZero(const CString& text) { return !text.IsEmpty() && text != "0"; }
// A fragment or value XML as the setters take it best.
std::string Utf8(const CString& text);

// Each sets the field of that id when the map has it; 1 when it had.
int SetPlain(FieldMap* fields, const char* id, const CString& value);
int SetFragment(FieldMap* fields, const char* id, const CString& fragment);
int SetComplexFragment(FieldMap* fields, const char* id, const CString& fragment);

// The list time in seconds since 1970 when it lies at least one second ahead (a text of at
// least 8 characters); -1 otherwise. Read in 64 bits, so a time past 2038 counts as ahead.
int64_t FutureListTimeSeconds(const CString& listTime);

// "<root><element_0>main</element_0><element_1>…</element_1>…</root>": the main picture, then
// from the first five picture rows of the item (by position) those with a position other
// than 0 and an address, numbered over the rows taken.
CString PictureListFragment(const CGoodsInfo& goods, const char* root, const char* element);

// Loads the item's category, properties, aliases, typed-in and custom values and property
// pictures into the set; false when the category loads no property.
bool LoadItemProperties(CAlibabaProps& props, const CGoodsInfo& goods);

// Writes the item's SKUs into "sku", or "darwin_sku" when the schema has no "sku"; cleared
// first in edit mode. Nothing without SKUs.
void FillSkuField(FieldMap* fields, CAlibabaProps& props, const CGoodsInfo& goods, int editMode, bool tmall);

}  // namespace fill
}  // namespace TopSchema
