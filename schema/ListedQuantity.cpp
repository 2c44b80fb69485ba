/*
 * Tests num alone: -1 returns the message, 0 an empty string.
 */
#include "schema/ListedQuantity.h"

#include "store/GoodsInfo.h"

CString ListedQuantityRefusal(const CGoodsInfo& goods) {
  return goods.num < 0 ? CString("【宝贝数量】不能小于0") : CString();
}
