#pragma once
// The recommendation blocks this program puts into item descriptions: "div" elements whose
// "title" is exactly 45 bytes long and begins with "pelvoranixte_".

#include "platform/base/String.h"

// 1 when the title marks a recommendation block.
int IsCommendTemplateTitle(const char* title);
// Removes every recommendation block (with its content) from the description. The number
// removed; when above 0, `body` holds the body's new inner HTML. -1 when the description
// does not parse.
int RemoveCommendTemplateBlocks(const char* desc, CString& body);
