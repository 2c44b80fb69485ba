// The pragma directives of a text the program shows (<meta http-equiv="...">: a refresh reloads
// the document or empties it, however the seller edited it), made inert for the engine: each
// "http-equiv" that the tokenizer may read as an attribute's name gets a stand-in prefix, a name
// of no meaning. The stand-in is drawn anew for each text and is one the text does not hold in
// any case, so it never meets a word of the text's own, and where the engine writes it (an
// attribute's name, which it writes in lower case; a value or text, where the prefix also lands
// when the guess was wrong) it writes it as it was: reading takes away every one there is,
// wherever it stands, and the text comes back as the engine writes the text itself. The view
// takes it out of values and text as the engine parses them (HtmlView.cpp), so the seller sees
// the text as written.
#pragma once

#include "platform/base/String.h"

// "merchora-off-" and eight hexadecimal digits and "-", found nowhere in html in any case.
CString NewInertStandIn(const CString& html);
// The text with the stand-in before every "http-equiv" (any case) that follows a blank, '/' or
// a quote: where an attribute's name may start. The byte before such a place is ASCII and below
// 0x40, so it never lies inside a GBK character.
CString MakeMarkupInert(const CString& html, const CString& standIn);
// The text with every stand-in taken away: the inverse of MakeMarkupInert, also after the engine
// wrote the text again.
CString RestoreInertMarkup(const CString& html, const CString& standIn);
