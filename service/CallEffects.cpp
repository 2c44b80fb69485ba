#include "service/CallEffects.h"

#include <cstring>

namespace {

struct CreatingCall {
  const char* method;
  CallRepeat repeat;
};

// The catalogue's calls that create something, each with what a second copy would cost; a
// new builder of such a call is added here. A listing ("alibaba.item.operate.upshelf") is
// not one: listing an item that is on sale already creates nothing, so a listing whose reply
// was lost is asked again like a read.
const CreatingCall kCreatingCalls[] = {
    // A new item: the publishing's mark settles an unclear outcome online (publishing/README.md).
    {"alibaba.item.publish.submit", CallRepeat::kOnce},
    {"alibaba.item.publish.distribute.submit", CallRepeat::kOnce},
    // A standard product: a second one stays in the category's catalogue for good.
    {"taobao.product.add", CallRepeat::kOnce},
    {"tmall.product.schema.add", CallRepeat::kOnce},
    // A picture in the picture space: a second copy lies there unused, named by no item.
    {"taobao.picture.upload", CallRepeat::kSpareCopy},
    // A picture added to an item, or joined to it: a second copy shows on the item to buyers
    // and takes one of its few picture places.
    {"taobao.item.img.upload", CallRepeat::kOnce},
    {"taobao.item.img.upload.tmall", CallRepeat::kOnce},
    {"taobao.item.joint.img", CallRepeat::kOnce},
    {"taobao.item.joint.img.tmall", CallRepeat::kOnce},
    // A property value's picture: a second upload would be refused or replace the first,
    // and either answer would be taken for the outcome.
    {"taobao.item.propimg.upload", CallRepeat::kOnce},
    {"taobao.item.joint.propimg", CallRepeat::kOnce},
    // A SKU: a second one of the same properties is refused, which would read as a failure.
    {"taobao.item.sku.add", CallRepeat::kOnce},
    // A rating: given once per trade and never taken back.
    {"taobao.traderate.add", CallRepeat::kOnce},
    {"taobao.traderate.list.add", CallRepeat::kOnce},
};

}  // namespace

CallRepeat RepeatOfCall(const char* method) {
  if (!method) return CallRepeat::kRead;
  for (const CreatingCall& c : kCreatingCalls)
    if (strcmp(c.method, method) == 0) return c.repeat;
  return CallRepeat::kRead;
}

bool CreatesOnMarketplace(const char* method) { return RepeatOfCall(method) != CallRepeat::kRead; }

void RegisterCallEffects() { SetCallRepeatTest(&RepeatOfCall); }
