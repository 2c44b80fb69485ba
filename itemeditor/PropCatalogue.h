#pragma once
// The category's property catalogue as the property grids read it from the system database
// (tables itemprop and propvalue). The ids come from marketplace replies, so they are bound
// as parameters, never written into the statement. A database error reads as no rows.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

#include <vector>

struct CStoredProp {
    CString pid;
    CString name;  // Base64-decoded
    int isKeyProp = 0;
    int isSaleProp = 0;
    int isColorProp = 0;
    int isEnumProp = 0;
    int isInputProp = 0;
    CString childTemplate;
    int must = 0;
    int multi = 0;
};

struct CStoredPropValue {
    CString name;  // Base64-decoded
    CString vid;
    DWORD isParent = 0;
};

// The properties of the category below parent_pid and parent_vid, with is_sale_prop = sale,
// in sort order.
std::vector<CStoredProp> ReadStoredProps(unsigned cid, const char* parentPid, const char* parentVid, int sale);
// The values of one property, in sort order.
std::vector<CStoredPropValue> ReadStoredPropValues(unsigned cid, const char* pid);
