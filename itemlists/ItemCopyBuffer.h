#pragma once
// The process-wide copy buffer of the item reports: the keys of the items copied last, how
// they were copied (above 0 once something was copied) and the view they came from.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"

extern CArray<CGoodsNumIID> g_copiedItems;
extern int g_copyMode;
extern int g_copySourceView;
