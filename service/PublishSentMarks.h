#pragma once
// The marks of submits whose outcome may be unknown. Before a publish submit leaves, what it
// makes is marked sent in the user database (a row of "publishsent", committed at once, so
// it survives a kill); a clear answer of the platform removes the mark. A mark that is still
// there (a reply lost or cut, a program killed with the submit on the wire) means the item
// may be online already: before it is sent again it is looked up in the seller's item lists
// (publishing/README.md).
//
// A local item's publish is marked by the item's number. A new item without a local record
// (a renewal, a fission) is marked by what identifies it: the renewed item, or the fission's
// prototype and title; such a mark has a number of its own below zero, so it never takes the
// place of a local item's, and it keeps the new item's number once the item is known online
// until what follows the submit (the old item's delete, the pictures' joints) is done.
//
// A mark is settled only by an item that can be nothing else: before the submit leaves, the
// mark records the items of its title the shop holds (its lists and the local store), and
// every item another mark's submit made is added to it; none of these is ever taken for the
// new one. An item of another outer_id is never the new one; an item is taken only when its
// category and price, as the lists show them, are what was sent (otherwise it cannot be told).

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"

#include <set>
#include <string>
#include <vector>

class CLocalDB;

// What a mark stands for (the "kind" column).
enum PublishSentKind { kSentLocalItem = 0, kSentRenewal = 1, kSentFission = 2 };

struct CPublishSentMark {
  CGoodsNumIID numIid;  // the local item; for a new item's mark, the mark's own number
  CString title;        // GBK, as sent
  CString outerId;
  CString sentTime;     // the platform's clock when the submit left, "yyyy-mm-dd hh:mm:ss"
  int kind = kSentLocalItem;
  CString source;       // the renewed item or the fission's prototype
  CString itemId;       // the new item, once known online
  // What the submit set that the shop's lists show besides title and outer_id; empty when
  // it cannot be told (a mark of an earlier version, an item whose SKUs decide its price).
  CString cid;
  CString price;
  // Items of the title that are not this submit's: those the shop held before the send and
  // those other marks' submits made since; each number followed by ','.
  CString heldBefore;
  // The shop's lists were read into heldBefore before the send. Without that (a mark of an
  // earlier version, a run killed before the lists were read) a lone item of the title could
  // be one that was there before, so it settles nothing.
  bool looked = false;
  // Stored and not yet sent: the submit waits for its look or its title. A mark a killed run
  // left so was never sent, so nothing of it can be online. Marks of earlier versions and
  // marks whose submit left read false.
  bool waiting = false;
};

// FindSentItemOnline's answer when the new item cannot be told apart: more than one item
// could be it, or the one that could was possibly there before the send.
constexpr int kSentItemUntold = -2;

namespace publishsent {

// Writes the mark (replacing an older one of the same item); false when it could not be
// stored, and then the submit must not leave. A new item's mark gets its number here.
bool Mark(CLocalDB& db, CPublishSentMark& mark);
// The item's mark; false when it has none.
bool Find(CLocalDB& db, const CGoodsNumIID& numIid, CPublishSentMark& mark);
// The mark of a new item: a renewal's by the renewed item, a fission's by prototype and
// title; false when there is none.
bool FindNewItem(CLocalDB& db, int kind, const char* source, const char* title, CPublishSentMark& mark);
// The new item is known online as itemId; false when that could not be stored.
bool SetItemId(CLocalDB& db, const CGoodsNumIID& numIid, const CString& itemId);
// The mark goes: nothing was made (refused, not online) or nothing was sent.
void Clear(CLocalDB& db, const CGoodsNumIID& numIid);
// The mark goes with its item settled as itemId (the stored one when empty): the other marks
// of its title record that item as not theirs.
void Finish(CLocalDB& db, const CGoodsNumIID& numIid, const CString& itemId);
// What the shop holds of the mark's title before its submit leaves: the numbers read from
// the lists, with the local store's items of that title, added to the stored mark, which
// then counts as looked; false when that could not be stored.
bool RecordHeld(CLocalDB& db, const CPublishSentMark& mark, const std::vector<CString>& listed);
// Whether an item the lists show with this category and price is what the mark's submit
// sent: every field the mark knows must agree; prices compare as amounts.
bool MatchesSent(const CPublishSentMark& mark, const char* cid, const char* price);
// Whether the item is one the mark records as not its own.
bool HeldBefore(const CPublishSentMark& mark, const CString& itemId);
// The new items the other marks know as theirs.
std::set<CString> ClaimedByOthers(CLocalDB& db, const CGoodsNumIID& numIid);
// The new item's id in a submit reply that was cut short: only a whole "<item_id>digits
// </item_id>" counts (a cut inside the id names no item); empty otherwise.
CString ItemIdOfCutReply(const std::string& partial);
// The submit leaves now: the mark no longer says it waits, and holds what the submit sets
// (cid and price, known only now for a mark stored before the submit was made), and, given
// held, what a look read beside the pictures found (as RecordHeld): a mark that still waits is
// never looked up online, so its held items need to be there only from this write on. false
// when that could not be stored, and then the submit must not leave. The submit waits as well
// for the mark, its held items and this write to be synced to the disk (SyncCommitted), so
// that a power cut while it is out keeps them.
bool SetLeaving(CLocalDB& db, const CPublishSentMark& mark, const std::vector<CString>* held = nullptr);
// The other marks of the title whose submit may have left and whose new item is not known:
// any item they could have made cannot be told from this mark's.
std::vector<CPublishSentMark> UnsettledTwins(CLocalDB& db, const CPublishSentMark& mark);
// The earliest modification time a new item of the mark can show in the shop's lists: the
// send less the tolerance between the two clocks. Every item the lists can show as listed
// after the send was modified no earlier.
CString LookFrom(const char* sentTime);
// True when the listed time is not earlier than the sent time less the tolerance between
// the two clocks.
bool ListedAfter(const char* listed, const char* sentTime);
// True when the item was made (its detail's "created") no earlier than the sent time less
// the same tolerance: an item made before that is never the submit's. An unknown time is not.
bool MadeAfter(const char* created, const char* sentTime);

}  // namespace publishsent
