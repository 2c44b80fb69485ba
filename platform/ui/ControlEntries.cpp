/*
 * Keeps the entries of combo and list boxes and answers the messages both kinds share.
 * UiEntryMessage takes the message numbers, error value and widget functions from its tables,
 * works on the UiEntryList under the window's mutex, and posts insertions, removals and resets to
 * the widget afterwards. Queries are answered from the list and never from the widget. Sorted
 * insertion and searching share the same comparison, so they agree on which texts are equal.
 */
#include "platform/ui/ControlEntries.h"

#include <QtCore/QSignalBlocker>

#include <algorithm>
#include <mutex>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/UiText.h"

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// Compares a and b character by character; with `prefix` only as far as b goes. A trail byte
// may look like an ASCII letter, so only single-byte characters are folded.
int Compare(const CString& a, const CString& b, bool prefix) {
  const auto* p = reinterpret_cast<const unsigned char*>(a.GetString());
  const auto* q = reinterpret_cast<const unsigned char*>(b.GetString());
  size_t i = 0, n = static_cast<size_t>(a.GetLength()), m = static_cast<size_t>(b.GetLength());
  while (i < n && i < m) {
    // A lead byte that ends the text has no trail byte and counts as a single character, which
    // keeps the reads of i + 1 inside the text.
    bool pair = IsLeadByte(p[i]) && i + 1 < n;
    bool otherPair = IsLeadByte(q[i]) && i + 1 < m;
    if (pair || otherPair) {
      if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
      // The lead bytes are equal but only one side has a trail byte; the complete character sorts
      // behind the cut one.
      if (!pair || !otherPair) return pair ? 1 : -1;
      if (p[i + 1] != q[i + 1]) return p[i + 1] < q[i + 1] ? -1 : 1;
      i += 2;
      continue;
    }
    unsigned char x = Fold(p[i]), y = Fold(q[i]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
  }
  // Reaching the end of b means all of it matched, so an empty prefix fits every text. A text
  // shorter than the prefix falls through to the length test and does not match.
  if (prefix && i == m) return 0;
  return n == m ? 0 : (n < m ? -1 : 1);
}

}  // namespace

int UiCompareEntryText(const CString& a, const CString& b) { return Compare(a, b, false); }

bool UiEntryStartsWith(const CString& text, const CString& prefix) { return Compare(text, prefix, true) == 0; }

int UiEntryList::Insert(int i, const CString& text, bool sorted) {
  int n = Count();
  int at = i < 0 || i > n ? n : i;
  if (sorted) {
    // After the last entry that does not sort behind the text, as Windows adds equal texts.
    auto after = std::upper_bound(entries.begin(), entries.end(), text, [](const CString& t, const UiEntry& e) {
      // The binary search relies on the entries already being in this order; entries placed by
      // index can break it.
      return UiCompareEntryText(t, e.text) < 0;
    });
    at = static_cast<int>(after - entries.begin());
  }
  entries.insert(entries.begin() + at, UiEntry{text});
  // With current 2, an insertion at 2 moves that entry to 3, and one at 3 leaves it alone. No
  // current entry (-1) stays -1, because at is never negative.
  if (current >= at) ++current;
  return at;
}

int UiEntryList::Delete(int i) {
  if (!InRange(i)) return -1;
  entries.erase(entries.begin() + i);
  if (current == i) current = -1;
  else if (current > i) --current;
  return Count();
}

void UiEntryList::Reset() {
  entries.clear();
  current = -1;
}

int UiEntryList::Select(int i) {
  if (!InRange(i)) i = -1;
  for (UiEntry& e : entries) e.selected = false;
  if (i >= 0) entries[static_cast<size_t>(i)].selected = true;
  current = i;
  return i;
}

int UiEntryList::Find(int start, const CString& text, bool exact) const {
  int n = Count();
  for (int k = 1; k <= n; ++k) {
    // With three entries, start 2 looks at 0, 1 and then 2, so the start entry itself is tried
    // last. Any negative start begins at entry 0. An empty list never enters the loop, which
    // avoids a modulo by zero.
    int i = ((start < 0 ? -1 : start) + k + n) % n;  // from the entry after start, wrapping as Windows does
    const CString& entry = entries[static_cast<size_t>(i)].text;
    if (exact ? UiCompareEntryText(entry, text) == 0 : UiEntryStartsWith(entry, text)) return i;
  }
  return -1;
}

bool UiEntryMessage(const UiRef& w, const UiEntryMessages& m, const UiEntryFace& face, UINT message, WPARAM wParam,
                    LPARAM lParam, LRESULT* result) {
  // The index for most messages, and the entry to search after for the find messages; adding
  // ignores it.
  int i = static_cast<int>(wParam);
  std::unique_lock<std::mutex> lock(w->m);
  UiEntryList& s = m.list(w.get());
  if (message == m.add || message == m.insert) {
    CString text(reinterpret_cast<LPCSTR>(lParam));
    // Only adding sorts; an insertion goes where it is asked to, as on Windows.
    bool sorted = message == m.add && m.sorted(static_cast<LONG>(GetWindowLongPtr(w->hwnd, GWL_STYLE)));
    // The index is settled here under the lock and captured by value, so the widget inserts at the
    // place the list chose without sorting by itself. QSignalBlocker mutes the widget's signals
    // during the change.
    int at = s.Insert(message == m.add ? -1 : i, text, sorted);
    lock.unlock();
    QString shown = UiQString(text);
    auto insert = face.insert;
    UiPostFace(w, [insert, at, shown](QWidget* f) {
      QSignalBlocker block(f);
      insert(f, at, shown);
    });
    *result = at;
  } else if (message == m.remove) {
    int left = s.Delete(i);
    lock.unlock();
    // An index out of range changed nothing in the list, so nothing may be posted to the widget
    // either.
    if (left < 0) {
      *result = m.error;
      return true;
    }
    auto remove = face.remove;
    UiPostFace(w, [remove, i](QWidget* f) {
      QSignalBlocker block(f);
      remove(f, i);
    });
    *result = left;
  } else if (message == m.reset) {
    s.Reset();
    lock.unlock();
    auto clear = face.clear;
    UiPostFace(w, [clear](QWidget* f) {
      QSignalBlocker block(f);
      clear(f);
    });
    *result = 0;
  } else if (message == m.count) {
    *result = s.Count();
  } else if (message == m.getCurSel) {
    *result = s.current;
  } else if (message == m.getText || message == m.getTextLen) {
    if (!s.InRange(i)) {
      *result = m.error;
      return true;
    }
    // A copy is taken under the lock, so writing to the caller's buffer needs no lock and later
    // list changes cannot affect it.
    CString text = s.TextOf(i);
    lock.unlock();
    // The caller's buffer holds the entry's length plus one, as Windows assumes.
    *result = message == m.getTextLen ? text.GetLength()
                                      : UiCopyText(text, reinterpret_cast<LPSTR>(lParam), text.GetLength() + 1);
  } else if (message == m.getData || message == m.setData) {
    if (!s.InRange(i)) *result = m.error;
    else if (message == m.getData) *result = s.entries[static_cast<size_t>(i)].data;
    else *result = 0, s.entries[static_cast<size_t>(i)].data = lParam;
  } else if (message == m.findExact || message == m.find) {
    int found = s.Find(i, CString(reinterpret_cast<LPCSTR>(lParam)), message == m.findExact);
    *result = found < 0 ? m.error : found;
  } else {
    // Not a shared message: the caller still has to handle it, and *result has not been set.
    return false;
  }
  return true;
}
