#pragma once
// Description templates and their phrase blocks: a phrase is inserted into a description as
// one marked block, <div title="m_pelvoranixte_<32 hex digits>">...</div>, and applying a
// template keeps the contents of the blocks the current description already holds.

#include "platform/base/String.h"

// The marker of a phrase block's title (15 characters); with the phrase's GUID it is 47.
extern const char kPhraseBlockPrefix[];
const int kPhraseBlockTitleLength = 47;

// The marked block of a phrase: the title prefix and the GUID, the phrase's HTML inside.
CString MakePhraseBlock(const char* guid, const char* html);

// The template's body after each of its phrase blocks (a div titled with the prefix, exactly
// 47 characters, letter case as written) takes the inner HTML of the current text's first
// div of the same title. An unreadable current text gives the template text; an unreadable
// template, or a missing body, the current text.
CString MergeTemplatePhrases(const char* current, const char* templateText);
