// The pragma directives of a document (<meta http-equiv="...">) kept from the engine: a text
// the program shows is its own document, and a directive it holds would otherwise act on the
// view (a refresh reloads the document or empties it, however the seller edited it). Each
// "http-equiv" where an attribute's name may start gets a stand-in prefix, so the engine sees
// an attribute of no meaning; the prefix goes again when the document is read.
#pragma once

#include "platform/base/String.h"

// The text with the prefix before every "http-equiv" (any case) that follows a blank, '/', a
// quote, or the prefix itself (so a text that already holds it comes back as it was). The
// bytes before such a match are ASCII, so the match never starts inside a GBK character.
CString MutePragmaDirectives(const CString& html);
// The text with one prefix taken from before every "http-equiv" that follows it: the inverse
// of MutePragmaDirectives, also after the engine wrote attribute names in lower case.
CString RestorePragmaDirectives(const CString& html);
