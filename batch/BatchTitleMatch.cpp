/*
 * Finds and replaces text in short goods fields, working on wide strings so that positions count
 * wide characters, not bytes of a double-byte encoding.
 */
#include "batch/BatchTitleMatch.h"

#include "foundation/CodePage.h"
#include "store/GoodsInfo.h"

BOOL FindTitleMatches(const CStringW& text, const CStringW& find, const BatchDescFolding& folding, int regExp,
                      int allMatches, std::vector<BatchDescSpan>& spans) {
  // A pattern sees the text unfolded; only the plain search folds it, and that one reports TRUE
  // even without a match.
  if (regExp) return FindBatchDescPattern(text, find, allMatches, spans);
  FindBatchDescText(FoldBatchDescText(text, folding), find, folding, allMatches, spans);
  return TRUE;
}

BOOL ReplaceTitleZones(CString& field, const BatchDescFolding& folding, int allMatches, const CStringW& startMarker,
                       const CStringW& endMarker, const CStringW& replacement, int dropStart, int dropEnd) {
  const CStringW text = ToWideString(field);
  std::vector<BatchDescZone> zones;
  // Zones are found in the folded text but cut from the original, so folding must keep every
  // position. With markers "[" and "]" and replacement "x", "a[b]c" becomes "a[x]c", or "axc" with
  // both dropped.
  FindBatchDescZones(FoldBatchDescText(text, folding), startMarker, endMarker, folding, allMatches, zones);
  if (zones.empty()) return FALSE;
  CStringW out;
  int last = 0;
  for (const BatchDescZone& zone : zones) {
    AppendTitlePiece(out, text, last, dropStart ? zone.start : zone.startEnd);
    out += replacement;
    if (!dropEnd) AppendTitlePiece(out, text, zone.endStart, zone.end);
    last = zone.end;
  }
  AppendTitlePiece(out, text, last, text.GetLength());
  field = FromWideString(out);
  return TRUE;
}

void AppendTitlePiece(CStringW& out, const CStringW& text, int from, int to) {
  if (to > from) out.Append(text.GetString() + from, to - from);
}

CString& TitleFieldOf(CGoodsInfo& goods) { return goods.title; }
CString& SellPointFieldOf(CGoodsInfo& goods) { return goods.sell_point; }
