#pragma once
// A custom sale-property value of a local item (pid:vid with a negative vid the seller named)
// gets its own vid on the online item; the two input_custom_cpv texts (pid:vid:name entries
// joined with ';') tell which vid the online item gave the same name.

#include "platform/base/String.h"

// The properties text to use on the online item: the local one, unless the online item
// knows it not and names the same custom value under another pid:vid.
CString MapCustomSaleProperty(const CString& properties, const CString& localCpv, const CString& onlineCpv);
