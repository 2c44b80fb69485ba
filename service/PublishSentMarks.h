#pragma once
// The marks of submits whose outcome may be unknown. Before a local item's publish submit
// leaves, the item is marked sent in the user database (a row of "publishsent", committed at
// once, so it survives a kill); a clear answer of the platform removes the mark. A mark that
// is still there (a reply lost or cut, a program killed with the submit on the wire) means
// the item may be online already: before it is sent again it is looked up in the seller's
// item lists (publishing/README.md).

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"

#include <string>

class CLocalDB;

struct CPublishSentMark {
  CGoodsNumIID numIid;
  CString title;     // GBK, as sent
  CString outerId;
  CString sentTime;  // the platform's clock when the submit left, "yyyy-mm-dd hh:mm:ss"
};

namespace publishsent {

// Writes the mark (replacing an older one of the item); false when it could not be stored,
// and then the submit must not leave.
bool Mark(CLocalDB& db, const CPublishSentMark& mark);
// The item's mark; false when it has none.
bool Find(CLocalDB& db, const CGoodsNumIID& numIid, CPublishSentMark& mark);
void Clear(CLocalDB& db, const CGoodsNumIID& numIid);
// The new item's id in a submit reply that was cut short: only a whole "<item_id>digits
// </item_id>" counts (a cut inside the id names no item); empty otherwise.
CString ItemIdOfCutReply(const std::string& partial);
// True when the listed time is not earlier than the sent time less the tolerance between
// the two clocks.
bool ListedAfter(const char* listed, const char* sentTime);

}  // namespace publishsent
