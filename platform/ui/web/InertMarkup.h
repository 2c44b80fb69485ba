// The markup of a text the program shows that would act on the view's document, made inert
// for the engine: a pragma directive (<meta http-equiv="...">: a refresh reloads the document
// or empties it, however the seller edited it) and a form (the engine sends a form to the
// blank page without asking the view, emptying the document). A text the program shows is its
// own document. Each such name gets a stand-in prefix where the tokenizer would read it: an
// attribute named "http-equiv", an element named "form"; the engine sees names of no
// meaning, and the prefix goes again when the document is read.
#pragma once

#include "platform/base/String.h"

// The text with the prefix before every "http-equiv" (any case) that follows a blank, '/', a
// quote, and after every "<" or "</" that opens a tag named "form" (any case); also where the
// prefix already stands there (so a text that already holds it comes back as it was). The
// byte before such a place is ASCII and below 0x40, so it never lies inside a GBK character.
CString MakeMarkupInert(const CString& html);
// The text with one prefix taken from each such place: the inverse of MakeMarkupInert, also
// after the engine wrote tag and attribute names in lower case.
CString RestoreInertMarkup(const CString& html);
