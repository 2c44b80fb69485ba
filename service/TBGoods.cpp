/*
 * Builds the request texts for reading and changing items, SKUs, pictures and stock, and also
 * strips elements with a source address from a piece of HTML. The builders return a finished
 * CTopQuery text, or an empty one when an argument they test is missing; helpers hold the
 * parameters that paired calls have in common. Some builders test for null only, some use
 * IsEmptyText and some test nothing, so the caller must know which applies. The HTML method stands
 * apart: it changes the caller's text in place.
 */
#include "service/TBGoods.h"

#include "foundation/HtmlDocument.h"
#include "service/TopQuery.h"

#include <cstdlib>
#include <vector>

namespace {

// Sent with the SKU add, update and delete alike, so a change here affects all three. The commas
// at both ends are part of the value sent.
const char* const kIgnoreWarnings = ",ifd_warning,FakeCredit_Warning,";

// The SKU add and update take the same parameters.
CString SkuChangeRequest(const char* method, const CGoodsNumIID& numIid, const char* properties,
                         const char* quantity, const char* price, const char* outerId) {
  // Required arguments are tested by the callers, because the add insists on quantity and price
  // and the update does not. A test placed here would bind both.
  return CTopQuery(method, 1)
      .Number("num_iid", numIid)
      .Text("properties", properties)
      .Text("quantity", quantity)
      .Text("price", price)
      .Text("outer_id", outerId)
      .Text("ignorewarning", kIgnoreWarnings)
      .Build();
}

// The on-sale and the inventory lists take the same filter.
CTopQuery& ItemsListFilter(CTopQuery& query, const CItemsListQuery& q) {
  // Adds to the caller's own query and returns a reference to it, so the caller can go on
  // chaining. The query must be a named variable, since a temporary cannot bind to this parameter,
  // and it has to live until Build() has run.
  return query.Paged(q)
      .Text("q", q.q)
      .Text("cid", q.cid)
      .Text("seller_cids", q.seller_cids)
      .Text("order_by", q.order_by)
      .Text("start_modified", q.start_modified)
      .Text("end_modified", q.end_modified);
}

CString PictureDeleteRequest(const char* method, const CGoodsNumIID& numIid, const char* id) {
  // Only the picture id can be tested for null; numIid is a reference and goes on with whatever
  // value it holds.
  if (!id) return CString();
  return CTopQuery(method, 1).Number("num_iid", numIid).Text("id", id).Build();
}

}  // namespace

CString CTBGoods::MakeItemsOnsaleGetRequest(const CItemsOnsaleQuery* q) const {
  // The record is tested before its fields member is read; the order keeps a null record from
  // being dereferenced.
  if (!q || !q->fields) return CString();
  CTopQuery query("taobao.items.onsale.get", 1);
  // The shared filter goes in first, then the two conditions that only the on-sale list takes.
  return ItemsListFilter(query, *q).Text("has_discount", q->has_discount).Text("has_showcase", q->has_showcase).Build();
}

CString CTBGoods::MakeItemsInventoryGetRequest(const CItemsInventoryQuery* q) const {
  if (!q || !q->fields) return CString();
  CTopQuery query("taobao.items.inventory.get", 1);
  return ItemsListFilter(query, *q).Text("banner", q->banner).Build();
}

CString CTBGoods::MakeItemSellerGetRequest(const char* fields, const char* iid,
                                           const char* numIid) const {
  // fields is required together with at least one of the two item ids. With fields and numIid
  // filled and iid empty the request is built; with both ids empty it is refused.
  if (IsEmptyText(fields) || (IsEmptyText(iid) && IsEmptyText(numIid))) return CString();
  return CTopQuery("taobao.item.seller.get", 1)
      .Text("fields", fields)
      .Text("iid", iid)
      .Text("num_iid", numIid)
      .Build();
}

CString CTBGoods::MakeItemImgDeleteRequest(const CGoodsNumIID& numIid, const char* id) const {
  return PictureDeleteRequest("taobao.item.img.delete", numIid, id);
}

CString CTBGoods::MakePropImgDeleteRequest(const CGoodsNumIID& numIid, const char* id) const {
  return PictureDeleteRequest("taobao.item.propimg.delete", numIid, id);
}

CString CTBGoods::MakeItemSkuGetRequest(const char* fields, const char* nick,
                                        const char* skuId) const {
  // These are null tests, so an empty text passes here although the seller item request above
  // would refuse it.
  if (!fields || !nick || !skuId) return CString();
  return CTopQuery("taobao.item.sku.get", 1)
      .Text("fields", fields)
      .Text("nick", nick)
      .Text("sku_id", skuId)
      .Build();
}

CString CTBGoods::MakeItemSkuAddRequest(const CGoodsNumIID& numIid, const char* properties,
                                        const char* quantity, const char* price,
                                        const char* outerId) const {
  // outerId may be null; the other three texts may not.
  if (!properties || !quantity || !price) return CString();
  return SkuChangeRequest("taobao.item.sku.add", numIid, properties, quantity, price, outerId);
}

CString CTBGoods::MakeItemSkusGetRequest(const char* numIids, const char* fields) const {
  if (!numIids || !fields) return CString();
  return CTopQuery("taobao.item.skus.get", 1)
      .Text("num_iids", numIids)
      .Text("fields", fields)
      .Build();
}

CString CTBGoods::MakeItemSkuUpdateRequest(const CGoodsNumIID& numIid, const char* properties,
                                           const char* quantity, const char* price,
                                           const char* outerId) const {
  // Only properties, which tells the SKU apart, is required. A change of price alone may thus pass
  // a null quantity, which reaches the shared helper as it is.
  if (!properties) return CString();
  return SkuChangeRequest("taobao.item.sku.update", numIid, properties, quantity, price, outerId);
}

CString CTBGoods::MakeItemSkuDeleteRequest(const CGoodsNumIID& numIid, const char* properties,
                                           const char* itemPrice, const char* itemNum) const {
  if (!properties) return CString();
  // Kept in a variable rather than one chain, because the item count is added only under a
  // condition.
  CTopQuery query("taobao.item.sku.delete", 1);
  query.Number("num_iid", numIid)
      .Text("properties", properties)
      .Text("item_price", itemPrice)
      .Text("ignorewarning", kIgnoreWarnings);
  // The emptiness test comes first because strtol must not get a null pointer. "3" is added, while
  // "0", "-2" and "abc" (which parses as 0) leave item_num out. The original text is passed on,
  // not the parsed number, so "007" stays "007".
  if (!IsEmptyText(itemNum) && strtol(itemNum, nullptr, 10) > 0) query.Text("item_num", itemNum);
  return query.Build();
}

CString CTBGoods::MakeDeliveryTemplatesGetRequest(const char* fields) const {
  if (!fields) return CString();
  return CTopQuery("taobao.delivery.templates.get", 1).Text("fields", fields).Build();
}

CString CTBGoods::MakeAftersaleGetRequest() const {
  return CTopQuery("taobao.aftersale.get", 0).Build();
}

CString CTBGoods::MakeItemsSellerListGetRequest(const char* fields, const char* numIids) const {
  // Uses IsEmptyText on both arguments, so it is stricter than the SKU list request, which tests
  // for null only.
  if (IsEmptyText(fields) || IsEmptyText(numIids)) return CString();
  return CTopQuery("taobao.items.seller.list.get", 1)
      .Text("fields", fields)
      .Text("num_iids", numIids)
      .Build();
}

CString CTBGoods::MakeJointImgRequest(const char* numIid, const char* id, const char* picPath,
                                      int isMajor, int isRectangle, int32_t position,
                                      int tmall) const {
  if (!numIid || !picPath) return CString();
  // Any non-zero tmall selects the other platform call; the parameters are the same for both. A
  // null id is not refused.
  return CTopQuery(tmall ? "taobao.item.joint.img.tmall" : "taobao.item.joint.img", 1)
      .Text("num_iid", numIid)
      .Text("pic_path", picPath)
      .Text("id", id)
      .Bool("is_major", isMajor)
      .Bool("is_rectangle", isRectangle)
      .NonNegative("position", position)
      .Build();
}

CString CTBGoods::MakeJointPropImgRequest(const char* numIid, const char* id,
                                          const char* properties, const char* picPath,
                                          int32_t position) const {
  // properties and id are not tested, so a null in either still yields a request.
  if (!numIid || !picPath) return CString();
  return CTopQuery("taobao.item.joint.propimg", 1)
      .Text("num_iid", numIid)
      .Text("properties", properties)
      .Text("pic_path", picPath)
      .Text("id", id)
      .NonNegative("position", position)
      .Build();
}

CString CTBGoods::MakeItemQuantityUpdateRequest(const char* numIid, const char* skuId,
                                                const char* outerId, int32_t quantity) const {
  // Nothing is tested, neither the ids nor the range of quantity. The type is fixed here and out
  // of the caller's hands.
  return CTopQuery("taobao.item.quantity.update", 1)
      .Text("num_iid", numIid)
      .Text("sku_id", skuId)
      .Text("outer_id", outerId)
      .Int("quantity", quantity)
      .Text("type", "1")
      .Build();
}

CString CTBGoods::MakeSkusQuantityUpdateRequest(const char* numIid,
                                                const char* skuidQuantities) const {
  // skuidQuantities must arrive as one ready-made text; it is neither composed nor checked here.
  return CTopQuery("taobao.skus.quantity.update", 1)
      .Text("num_iid", numIid)
      .Text("skuid_quantities", skuidQuantities)
      .Text("type", "1")
      .Build();
}

CString CTBGoods::MakeWirelessPictureCheckRequest(const char* url) const {
  return CTopQuery("taobao.wireless.picture.check", 0).Text("url", url).Build();
}

CString CTBGoods::MakeWirelessContentCheckRequest(const char* text) const {
  return CTopQuery("taobao.wireless.content.check", 0).Text("text", text).Build();
}

CString CTBGoods::MakeItemUpdateTitleRequest(const char* numIid, const char* title) const {
  // Passes only the item id and the title to the general item update, and tests neither.
  return CTopQuery("taobao.item.update", 1)
      .Text("num_iid", numIid)
      .Text("title", title)
      .Build();
}

// Removes the elements that have a non-empty src, whatever their tag, so scripts and frames go as
// well as pictures. Returns 1 when html was rewritten; returns 0 with html untouched when it could
// not be loaded or nothing matched.
int CTBGoods::RemoveSrcElements(CString& html) const {
  CHtmlDocument document;
  if (!document.LoadHtmlText(html)) return 0;
  CHtmlElement body = document.GetBody();
  CHtmlElementCollection all = document.GetAll();
  // Collected first: removing while walking the live collection would skip elements.
  std::vector<CHtmlElement> found;
  for (LONG i = 0; i < all.GetLength(); ++i) {
    CHtmlElement element = all.Item(i);
    // An element whose src is present but empty counts as having none and stays.
    if (!element.GetAttribute("src").IsEmpty()) found.push_back(element);
  }
  // Leaving here keeps the caller's text exactly as it was, instead of replacing it with the
  // document's own rendering of the same markup.
  if (found.empty()) return 0;
  // TRUE takes the element's children out with it, so text nested inside a removed element is lost
  // too.
  for (CHtmlElement& element : found) element.RemoveNode(TRUE);
  // Read only after the removals, so the result reflects them. Just the inside of the body comes
  // back: a head or outer tags in the input are not returned.
  html = body.GetInnerHTML();
  return 1;
}
