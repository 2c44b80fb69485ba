#include "service/CallEffects.h"

#include "transport/RequestParams.h"

#include <cstring>

namespace {

// The catalogue's calls that create something; a new builder of such a call is added here.
// A listing ("alibaba.item.operate.upshelf") is not one: listing an item that is on sale
// already creates nothing, so a listing whose reply was lost is asked again like a read.
const char* const kCreatingMethods[] = {
    "alibaba.item.publish.submit",             // a new item
    "alibaba.item.publish.distribute.submit",  // a new item
    "taobao.product.add",                      // a standard product
    "tmall.product.schema.add",                // a standard product
    "taobao.picture.upload",                   // a picture in the picture space
    "taobao.item.img.upload",                  // a picture of an item
    "taobao.item.img.upload.tmall",
    "taobao.item.propimg.upload",              // a property picture
    "taobao.item.joint.img",                   // a picture joined to an item
    "taobao.item.joint.img.tmall",
    "taobao.item.joint.propimg",
    "taobao.item.sku.add",                     // a SKU
    "taobao.traderate.add",                    // a rating
    "taobao.traderate.list.add",
};

}  // namespace

bool CreatesOnMarketplace(const char* method) {
  if (!method) return false;
  for (const char* m : kCreatingMethods)
    if (strcmp(m, method) == 0) return true;
  return false;
}

void RegisterCallEffects() { SetOnceOnlyMethodTest(&CreatesOnMarketplace); }
