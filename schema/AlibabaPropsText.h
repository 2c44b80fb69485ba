#pragma once
// Pieces the two writing forms of CAlibabaProps share (field form and element form).

#include "schema/AlibabaProps.h"

#include <functional>

namespace alibabaprops {

// The text entity-encoded once.
CString Esc(const CString& text);
// "p-" for an ordinary shop (seller type beginning with "C"), "prop_" otherwise.
CString SellerPrefix();
const CAlibabaPropNode* AsAlibaba(const CGoodsCatPropNode* node);
CString FirstSelected(const CGoodsCatPropNode* node);
bool IsSizePid(const CString& pid);
// The size group of pid 20518, 20549 or 20509, chosen by the name of the first selected
// value (a "/" after its first character picks the second group).
CString SizeGroupOf(const CGoodsCatPropNode* node);
// The pid with every "$" removed.
CString CustomName(const CString& pid);
// One sale value: <value{img}{remark}{inputValue}>{text}</value>. pictures: write the img
// and remark attributes; vidForEmptyNumber: a value with a seller's name but no custom
// number carries its vid.
CString SaleValueXml(const CGoodsCatPropNode* node, const CString& vid, bool pictures,
                     bool vidForEmptyNumber);
// Calls visit(pid, vid) for each pair of a SKU's properties text that splits.
void ForEachSkuPair(const CString& properties, const std::function<void(const CString&, const CString&)>& visit);

}  // namespace alibabaprops
