#pragma once
// Stand-ins until the item-schema builders land: the itemParam writers of a stored item.
// Each answers "nothing there".

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "schema/Field.h"

class CGoodsInfo;

// The itemParam XML of a local item with camelCase field ids (ordinary shops), only the
// field groups of the mask; into out.
void BuildItemParamXml(CString& out, DWORD mask, const CGoodsInfo* goods);
// The same with snake_case field ids (Tmall shops); partial 1 leaves out the fixed Tmall
// service fields.
void BuildItemSchemaParamXml(CString& out, DWORD mask, const CGoodsInfo* goods, int partial);
