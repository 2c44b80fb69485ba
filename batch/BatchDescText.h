#pragma once
// The description text operations of the batch editor: replace, zone replace, insert at the
// head or the tail, insert at matches, remove (head, tail or the matches), zone remove and
// update. Each is a batch-edit callback: the batch editor frame runs it over every loaded
// item record with the description view that holds its options (`view`), and it returns
// TRUE when it changed the record's description. The first of each pair edits the PC
// description (desc), the second the wireless description (wireless_desc).
//
// The searching runs on a UTF-16 copy of the 8-bit description, so a double-byte character is
// never split; the result goes back into the system code page only when something changed.

#include "platform/base/WinTypes.h"

class CGoodsInfo;

// CBatchUpdateGoodsDescFindAndReplaceView: the find text (or the matches of the regular
// expression) replaced by the replacement.
BOOL ReplaceDescText(CGoodsInfo* goods, void* view);
BOOL ReplaceWirelessDescText(CGoodsInfo* goods, void* view);

// CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView: the text between a start marker and
// the next end marker replaced, the markers too where the options say so.
BOOL ReplaceDescZone(CGoodsInfo* goods, void* view);
BOOL ReplaceWirelessDescZone(CGoodsInfo* goods, void* view);

// CBatchUpdateGoodsDescInsertView: the text put at the head or the tail (always a change).
BOOL InsertDescText(CGoodsInfo* goods, void* view);
BOOL InsertWirelessDescText(CGoodsInfo* goods, void* view);

// CBatchUpdateGoodsDescInsertOfInterZoneView: the text put before or after each match.
BOOL InsertDescAtMatches(CGoodsInfo* goods, void* view);
BOOL InsertWirelessDescAtMatches(CGoodsInfo* goods, void* view);

// CBatchUpdateGoodsDescRemoveView: everything before or behind the first match cut off
// (with the match or without it), or the matches removed.
BOOL RemoveDescText(CGoodsInfo* goods, void* view);
BOOL RemoveWirelessDescText(CGoodsInfo* goods, void* view);

// CBatchUpdateGoodsDescRemoveOfInterZoneView: the text between the markers removed, the
// markers too where the options say so.
BOOL RemoveDescZone(CGoodsInfo* goods, void* view);
BOOL RemoveWirelessDescZone(CGoodsInfo* goods, void* view);

// CBatchUpdateGoodsDescUpdateView: a new text, a prefix before the marketplace picture
// addresses (through the application, IBatchHost), or the HTML entities decoded.
BOOL UpdateDescText(CGoodsInfo* goods, void* view);
BOOL UpdateWirelessDescText(CGoodsInfo* goods, void* view);
