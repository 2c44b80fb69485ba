/*
 * Edits one description field of an item record as the options in a view direct. Each exported
 * function hands a field and an operation to RunDescOperation, which checks the pointers and runs
 * it. The searching operations convert the field to UTF-16, collect match or zone positions, and
 * build a new text from the pieces between them, writing the field back only when something was
 * found. Positions from the folded copy are applied to the unfolded text, which works only because
 * folding keeps the length. Head and tail insertion and the update modes work on the 8-bit string
 * directly.
 */
#include "batch/BatchDescText.h"

#include <vector>

#include "batch/BatchDescScan.h"
#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsDescFindAndReplaceOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescFindAndReplaceView.h"
#include "batch/BatchUpdateGoodsDescInsertOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescInsertView.h"
#include "batch/BatchUpdateGoodsDescRemoveOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescRemoveView.h"
#include "batch/BatchUpdateGoodsDescUpdateView.h"
#include "foundation/CodePage.h"
#include "foundation/UrlCoding.h"
#include "store/GoodsInfo.h"

namespace {

// The matches of a find text in the UTF-16 description: the literal scan on the folded copy,
// or the regular expression on the text itself; FALSE when the expression does not compile.
BOOL FindDescMatches(const CStringW& text, const CStringW& find, const BatchDescFolding& folding, int regExp,
                     int allMatches, std::vector<BatchDescSpan>& spans) {
  // The folding options have no influence on an expression search.
  if (regExp) return FindBatchDescPattern(text, find, allMatches, spans);
  // Only the description is folded here, so `find` must arrive normalized with the same options:
  // with the case folded to lower, a find text "Sale" would match nothing, not even "Sale".
  FindBatchDescText(FoldBatchDescText(text, folding), find, folding, allMatches, spans);
  return TRUE;
}

// An empty range adds nothing, so matches that touch each other or either end of the text need no
// special case in the loops.
void AppendDescPiece(CStringW& out, const CStringW& text, int from, int to) {
  if (to > from) out.Append(text.GetString() + from, to - from);
}

// Runs an operation on the chosen description field of the record.
template <class View>
BOOL RunDescOperation(CGoodsInfo* goods, void* view, CString CGoodsInfo::*field,
                      BOOL (*operation)(CString&, const View&)) {
  // The cast is unchecked: `view` must point to the very view class that the operation takes. A
  // null record or view changes nothing and gives FALSE.
  if (!goods || !view) return FALSE;
  return operation(goods->*field, *static_cast<const View*>(view));
}

BOOL ReplaceTextInDesc(CString& field, const CBatchUpdateGoodsDescFindAndReplaceView& view) {
  const CStringW text = ToWideString(field);
  std::vector<BatchDescSpan> spans;
  // The result can be ignored, because an expression that does not compile or gives up leaves
  // `spans` empty and the next test catches it.
  FindDescMatches(text, view.m_strFind, view.GetFolding(), view.m_nRegExp, view.m_nMatchAll, spans);
  if (spans.empty()) return FALSE;
  CStringW out;
  int last = 0;
  // `last` is the end of the text already dealt with. Replacing "b" by "X" in "abcabc" copies [0,
  // 1), then [2, 4), and after the loop the tail [5, 6), which makes "aXcaXc".
  for (const BatchDescSpan& span : spans) {
    AppendDescPiece(out, text, last, span.start);
    out += view.m_strReplace;
    last = span.end;
  }
  AppendDescPiece(out, text, last, text.GetLength());
  field = FromWideString(out);
  return TRUE;
}

// The zone operations: each zone's inside replaced, the markers kept unless told otherwise.
BOOL ReplaceZonesInDesc(CString& field, const BatchDescFolding& folding, int allMatches, const CStringW& startMarker,
                        const CStringW& endMarker, const CStringW& replacement, int overwriteStart, int overwriteEnd) {
  const CStringW text = ToWideString(field);
  std::vector<BatchDescZone> zones;
  // Both markers must already be normalized, as only the description is folded here.
  FindBatchDescZones(FoldBatchDescText(text, folding), startMarker, endMarker, folding, allMatches, zones);
  if (zones.empty()) return FALSE;
  CStringW out;
  int last = 0;
  for (const BatchDescZone& zone : zones) {
    // For "x[old]y" with the markers "[" and "]" the zone is {1, 2, 5, 6}. Replacing by "new"
    // copies "x[", adds "new", copies "]" and then the tail, giving "x[new]y"; with overwriteStart
    // the first piece ends at 1 instead, giving "xnew]y".
    AppendDescPiece(out, text, last, overwriteStart ? zone.start : zone.startEnd);
    out += replacement;
    if (!overwriteEnd) AppendDescPiece(out, text, zone.endStart, zone.end);
    last = zone.end;
  }
  AppendDescPiece(out, text, last, text.GetLength());
  field = FromWideString(out);
  return TRUE;
}

BOOL ReplaceZoneInDesc(CString& field, const CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView& view) {
  return ReplaceZonesInDesc(field, view.GetFolding(), view.m_nMatchAll, view.m_strStart, view.m_strEnd,
                            view.m_strReplace, view.m_nOverwriteStart, view.m_nOverwriteEnd);
}

BOOL RemoveZoneInDesc(CString& field, const CBatchUpdateGoodsDescRemoveOfInterZoneView& view) {
  // Removal is a zone replacement with an empty text, so the two remove flags take the places of
  // the overwrite flags.
  return ReplaceZonesInDesc(field, view.GetFolding(), view.m_nMatchAll, view.m_strStart, view.m_strEnd,
                            CStringW(), view.m_nRemoveStart, view.m_nRemoveEnd);
}

BOOL InsertTextInDesc(CString& field, const CBatchUpdateGoodsDescInsertView& view) {
  // No position has to be found, so the field is joined without the UTF-16 conversion; a position
  // other than head or tail leaves it unchanged.
  if (view.m_nPosition == CBatchUpdateGoodsDescInsertView::kHead) {
    field = view.m_strInsert + field;
    return TRUE;
  }
  if (view.m_nPosition == CBatchUpdateGoodsDescInsertView::kTail) {
    field += view.m_strInsert;
    return TRUE;
  }
  return FALSE;
}

// Despite the name of its view, this works on single matches and not on zones between markers.
BOOL InsertAtMatchesInDesc(CString& field, const CBatchUpdateGoodsDescInsertOfInterZoneView& view) {
  const CStringW text = ToWideString(field);
  std::vector<BatchDescSpan> spans;
  FindDescMatches(text, view.m_strFind, view.GetFolding(), view.m_nRegExp, view.m_nMatchAll, spans);
  if (spans.empty()) return FALSE;
  // Every position value other than kBeforeMatch inserts behind the match.
  const bool before = view.m_nPosition == CBatchUpdateGoodsDescInsertOfInterZoneView::kBeforeMatch;
  CStringW out;
  int last = 0;
  for (const BatchDescSpan& span : spans) {
    // Inserting "-" at "b" in "abc" gives "a-bc" before the match and "ab-c" behind it. Before the
    // match, the piece stops at span.start and the match is copied after the insertion; either way
    // `last` moves to span.end, so nothing is copied twice.
    AppendDescPiece(out, text, last, before ? span.start : span.end);
    out += view.m_strInsert;
    if (before) AppendDescPiece(out, text, span.start, span.end);
    last = span.end;
  }
  AppendDescPiece(out, text, last, text.GetLength());
  field = FromWideString(out);
  return TRUE;
}

BOOL RemoveTextInDesc(CString& field, const CBatchUpdateGoodsDescRemoveView& view) {
  using View = CBatchUpdateGoodsDescRemoveView;
  const bool head = view.m_nPosition == View::kRemoveHead;
  const bool tail = view.m_nPosition == View::kRemoveTail;
  // An unknown position is turned away before any conversion or search, so below this line neither
  // head nor tail means kRemoveMatches.
  if (!head && !tail && view.m_nPosition != View::kRemoveMatches) return FALSE;
  const CStringW text = ToWideString(field);
  const int length = text.GetLength();
  std::vector<BatchDescSpan> spans;
  // A cut uses the first match alone.
  FindDescMatches(text, view.m_strFind, view.GetFolding(), view.m_nRegExp,
                  head || tail ? 0 : view.m_nMatchAll, spans);
  if (spans.empty()) return FALSE;
  if (head || tail) {
    const BatchDescSpan match = spans.front();
    const int include = view.m_nInclude;
    // A literal cut at the very start or end of the text changes nothing; the match's last
    // character stands for the cut when the match goes with it.
    if (!view.m_nRegExp) {
      // Without the match, a head cut at "ab" in "abcd" has cut 0 and a tail cut at "cd" has cut
      // 4; both would keep the whole text, so FALSE reports no change.
      const int cut = include ? match.end - 1 : (head ? match.start : match.end);
      if (cut == 0 || cut == length) return FALSE;
    }
    // [from, to) is the part that stays. For "c" in "abcde" a head cut keeps "cde", or "de" when
    // the match goes too; a tail cut keeps "abc", or "ab".
    const int from = head ? (include ? match.end : match.start) : 0;
    const int to = tail ? (include ? match.start : match.end) : length;
    CStringW out;
    AppendDescPiece(out, text, from, to);
    field = FromWideString(out);
    return TRUE;
  }
  CStringW out;
  int last = 0;
  // Only the gaps between the matches are copied.
  for (const BatchDescSpan& span : spans) {
    AppendDescPiece(out, text, last, span.start);
    last = span.end;
  }
  AppendDescPiece(out, text, last, length);
  field = FromWideString(out);
  return TRUE;
}

BOOL UpdateTextInDesc(CString& field, const CBatchUpdateGoodsDescUpdateView& view) {
  using View = CBatchUpdateGoodsDescUpdateView;
  switch (view.m_nUpdateMode) {
    case View::kNewText:
      field = view.m_strNewText;
      return TRUE;
    case View::kPrefixPictureUrls: {
      CString out;
      // The host appends to `out`, so it starts empty. With no address prefixed `out` is thrown
      // away and the record does not count as changed.
      if (GetBatchHost().PrefixCdnImageUrls(field, view.m_strPrefix, out) <= 0) return FALSE;
      field = out;
      return TRUE;
    }
    case View::kHtmlDecode:
      // Tested first so that a description without entities is not reported as changed.
      if (!ContainsHtmlEntity(field)) return FALSE;
      field = HtmlEntityDecodeCString(field);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// The operation's parameter type decides what `view` is cast to, so changing the operation named
// here also changes the view class that callers must pass.
BOOL ReplaceDescText(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::desc, &ReplaceTextInDesc);
}
BOOL ReplaceWirelessDescText(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::wireless_desc, &ReplaceTextInDesc);
}
BOOL ReplaceDescZone(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::desc, &ReplaceZoneInDesc);
}
BOOL ReplaceWirelessDescZone(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::wireless_desc, &ReplaceZoneInDesc);
}
BOOL InsertDescText(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::desc, &InsertTextInDesc);
}
BOOL InsertWirelessDescText(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::wireless_desc, &InsertTextInDesc);
}
BOOL InsertDescAtMatches(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::desc, &InsertAtMatchesInDesc);
}
BOOL InsertWirelessDescAtMatches(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::wireless_desc, &InsertAtMatchesInDesc);
}
BOOL RemoveDescText(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::desc, &RemoveTextInDesc);
}
BOOL RemoveWirelessDescText(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::wireless_desc, &RemoveTextInDesc);
}
BOOL RemoveDescZone(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::desc, &RemoveZoneInDesc);
}
BOOL RemoveWirelessDescZone(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::wireless_desc, &RemoveZoneInDesc);
}
// Of these operations only the update reaches the application, in its prefix mode; with no host
// registered that mode returns FALSE and leaves the field alone.
BOOL UpdateDescText(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::desc, &UpdateTextInDesc);
}
BOOL UpdateWirelessDescText(CGoodsInfo* goods, void* view) {
  return RunDescOperation(goods, view, &CGoodsInfo::wireless_desc, &UpdateTextInDesc);
}
