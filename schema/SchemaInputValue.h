#pragma once
// Reading one typed-in value out of a schema text the marketplace returned (the id of a
// product it just added).

#include "platform/base/String.h"

// The input value of the first field whose id begins with fieldId, in a schema text of the
// system code page; "" when the text does not parse or no input field matches.
CString GetSchemaInputValue(const char* schema, const char* fieldId);
