#pragma once
// What the searching views of the title and sell-point editor share when their callbacks run:
// the matches of the search text in the UTF-16 copy of a title or sell point, and the running
// of a view's operation on the record's field that the callback names.

#include <vector>

#include "batch/BatchDescScan.h"
#include "platform/base/String.h"

class CGoodsInfo;

// The matches of `find` in `text` (the first only without allMatches): the plain scan over the
// folded copy of the text, or the regular expression (case-sensitive) over the text itself.
// FALSE, without matches, for a regular expression that does not parse.
BOOL FindTitleMatches(const CStringW& text, const CStringW& find, const BatchDescFolding& folding, int regExp,
                      int allMatches, std::vector<BatchDescSpan>& spans);

// The zones of `field` (GBK) from a start marker to the first end marker behind it (the first
// zone only without allMatches) replaced by `replacement`; each marker stays unless it is
// dropped. FALSE, the field untouched, when no zone was complete.
BOOL ReplaceTitleZones(CString& field, const BatchDescFolding& folding, int allMatches, const CStringW& startMarker,
                       const CStringW& endMarker, const CStringW& replacement, int dropStart, int dropEnd);

// Appends text[from, to) to out; nothing for an empty or reversed range.
void AppendTitlePiece(CStringW& out, const CStringW& text, int from, int to);

// Runs the operation of the view on the field of the record; FALSE without either.
template <class View>
BOOL ApplyTitleOperation(CGoodsInfo* goods, void* view, CString& (*field)(CGoodsInfo&),
                         BOOL (*operation)(CString&, View&)) {
  if (!goods || !view) return FALSE;
  return operation(field(*goods), *static_cast<View*>(view));
}
CString& TitleFieldOf(CGoodsInfo& goods);
CString& SellPointFieldOf(CGoodsInfo& goods);
