/*
 * Defines the shared copy state, which starts with nothing copied.
 */
#include "itemlists/ItemCopyBuffer.h"

CArray<CGoodsNumIID> g_copiedItems;
int g_copyMode = 0;
int g_copySourceView = 0;
