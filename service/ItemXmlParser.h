#pragma once
// The rules by which the service turns a marketplace "item" element into the local item
// record (CTBService::ParseItemXml) where a reply's texts must be rewritten for the store.
// Texts are in the system code page; a rule that cannot split its input leaves it as it was.

#include "platform/base/String.h"

// props with each custom-value token ("-pid:-vid") replaced by "$" + property name + ":" +
// value name from the props-name token of the same index. Runs only when the first "-" of
// props starts it or follows a character other than ":" (a "-" right after ":" is a custom
// value of a standard property and needs no rewrite).
CString RewriteCustomProps(const CString& props, const CString& propsName);
// One SKU's properties in the local form: a custom token (a typed property "-pid:..." or a
// typed value "pid:-vid") becomes "$" + name + ":" + value from its properties_name token
// ("pid:vid:name:value").
CString LocalSkuProperties(const CString& properties, const CString& propertiesName);
// The custom values typed for input properties, as props-name tokens without their
// property names, ";"-separated.
CString BuildInputCustomCpv(const CString& inputPids, const CString& inputStr,
                            const CString& propsName);
// The value after ":" + name + ":" in the props-name text up to the next ";", when that
// marker stands after the text's first character; else empty (the brand and the material).
CString PropsNameValue(const CString& propsName, const char* name);
