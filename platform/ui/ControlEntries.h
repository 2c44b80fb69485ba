// The entries of a combo box or a list box as their owner keeps them (internal to
// platform/ui): texts in GBK, item data, selection flags and the current entry, with the
// insertion, search and sorting rules both controls share.
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "platform/ui/Face.h"

struct UiEntry {
  CString text;
  LPARAM data = 0;
  bool selected = false;
};

// Compares two entry texts as a sorted list does under code page 936: ASCII letters without
// regard to case, everything else by its GBK bytes, a double-byte character as one unit.
// < 0, 0 or > 0.
int UiCompareEntryText(const CString& a, const CString& b);
// TRUE when `text` starts with `prefix` in the same comparison.
bool UiEntryStartsWith(const CString& text, const CString& prefix);

class UiEntryList : public ControlState {
 public:
  std::vector<UiEntry> entries;
  int current = -1;

  int Count() const { return static_cast<int>(entries.size()); }
  bool InRange(int i) const { return i >= 0 && i < Count(); }
  // Inserts at i (out of range: at the end), or in sorted place when `sorted`; the index it
  // took. The current entry stays on its entry.
  int Insert(int i, const CString& text, bool sorted);
  // Removes entry i (the current one leaves no current entry); the count left, or -1.
  int Delete(int i);
  void Reset();
  // Makes i the only selected and the current entry (out of range: none); i or -1.
  int Select(int i);
  // The entry after `start` (wrapping) whose text equals (exact) or begins with the text,
  // or -1.
  int Find(int start, const CString& text, bool exact) const;
  // The entry's text or an empty one.
  CString TextOf(int i) const { return InRange(i) ? entries[static_cast<size_t>(i)].text : CString(); }
};

// The messages of one control kind that work on its entries alike (CB_... or LB_...).
struct UiEntryMessages {
  UINT add, insert, remove, reset, count, getCurSel, getText, getTextLen, getData, setData, findExact, find;
  LRESULT error;
  bool (*sorted)(LONG style);
  UiEntryList& (*list)(UiWindow* w);  // the control's state (made on first use)
};

// How the entries reach the control's widget (run on the GUI thread, signals blocked).
struct UiEntryFace {
  void (*insert)(QWidget* face, int at, const QString& text);
  void (*remove)(QWidget* face, int at);
  void (*clear)(QWidget* face);
};

// Handles the entry messages both controls share (adding, inserting, deleting, resetting,
// counting, texts, item data, searching, the current entry); false for any other message.
bool UiEntryMessage(const UiRef& w, const UiEntryMessages& m, const UiEntryFace& face, UINT message, WPARAM wParam,
                    LPARAM lParam, LRESULT* result);
