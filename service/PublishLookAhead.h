#pragma once
// A local item's look at the shop, read beside its picture uploads. Before a marked submit
// leaves, its mark is stored and the shop's lists are read for the items of its title, and
// what they hold goes into the mark (publishing/README.md); none of it depends on the
// pictures, so a publish hands the look (the mark's write, then the read) to a thread beside
// its own when its pictures start going up, and the submit takes the outcome once they are up
// and writes what was read into the mark as it leaves: the item waits for the longer of the
// two, not for both.
//
// The read runs on a companion of the calling thread (one per thread, kept for its next
// item, so the lists' connection stays open). The object is the calling thread's look-ahead
// for its item until it goes; a publish that stops before its submit lets it go, which waits
// for the read and drops the mark. A look-ahead taken later (TakeLater) goes without waiting:
// whoever took it waits for the read.

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"
#include "service/PublishSentMarks.h"

#include <functional>
#include <memory>
#include <vector>

class CPublishLookAhead {
 public:
  // Stores the mark and reads the lists: 0 and the numbers of the title's items, or -1 and the
  // failure's text.
  using Read = std::function<int(std::vector<CString>& held, CString& failure)>;

  // mark: what read stores; sendsAtLook is the title's send count before the read
  // (CSameTitleSends).
  // drop runs when the look-ahead goes untaken, after the read ended.
  CPublishLookAhead(const CPublishSentMark& mark, unsigned sendsAtLook, Read read, std::function<void()> drop);
  ~CPublishLookAhead();
  CPublishLookAhead(const CPublishLookAhead&) = delete;
  CPublishLookAhead& operator=(const CPublishLookAhead&) = delete;

  // The calling thread's untaken look-ahead for the item; null when there is none.
  static CPublishLookAhead* OfThisThread(const CGoodsNumIID& numIid);

  // Waits for the read and hands on what it found (as Read); the look-ahead is taken then.
  int Take(std::vector<CString>& held, CString& failure);
  // Takes the look-ahead without waiting: the read goes on, and the returned Read (to be
  // called once, on any thread) waits for it and hands on what it found. A submit queued
  // behind a sync takes the read there, so this thread goes on with its next item meanwhile.
  Read TakeLater();
  const CPublishSentMark& Mark() const { return mark_; }
  unsigned SendsAtLook() const { return sendsAtLook_; }

 private:
  struct Result;
  CPublishSentMark mark_;
  unsigned sendsAtLook_;
  std::shared_ptr<Result> result_;
  std::function<void()> drop_;
  bool taken_ = false;
  bool takenLater_ = false;  // whoever took it waits for the read
  CPublishLookAhead* outer_;  // a look-ahead of this thread made before, current again after
};
