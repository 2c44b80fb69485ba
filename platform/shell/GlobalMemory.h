// Global memory blocks, as the clipboard calls exchange them. A block is a handle in the
// kernel handle table; its bytes are reached through GlobalLock, so a freed or unknown
// handle fails instead of touching freed memory.
#pragma once

#include "platform/base/WinTypes.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Blocks are always zero-filled. NULL for a size of 0 is not an error here: the block is
// simply empty.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// NULL on success; the handle itself when it was not a block.
HGLOBAL GlobalFree(HGLOBAL hMem);
