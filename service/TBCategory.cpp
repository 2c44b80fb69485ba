/*
 * Builds the request texts for category, property, area, time and a few other catalogue calls. A
 * method tests the arguments it insists on, names the platform call and its session flag to a
 * CTopQuery, chains the parameters and returns what Build() gives; sending is left to the caller.
 * The class has no fields, so the methods share nothing and can be called in any order. Several
 * methods test nothing, so a non-empty result does not prove that the arguments were complete.
 */
#include "service/TBCategory.h"

#include "service/TopQuery.h"

namespace {

// Neither cid nor pid is tested here or in the two methods that call this, so a null reaches Text
// and the query is still built.
CString PropRequest(const char* method, int withSession, const char* cid, const char* pid,
                    const char* childPath) {
  return CTopQuery(method, withSession)
      .Text("cid", cid)
      .Text("pid", pid)
      .Text("child_path", childPath)
      .Build();
}

}  // namespace

CString CTBCategory::MakeItemCatsGetRequest(const char* fields, const char* parentCid,
                                            const char* cids, const char* datetime) const {
  // Only fields must be given. The test is for a null pointer, so an empty text passes.
  if (!fields) return CString();
  return CTopQuery("taobao.itemcats.get", 1)
      .Text("fields", fields)
      .Text("parent_cid", parentCid)
      .Text("cids", cids)
      .Text("datetime", datetime)
      .Build();
}

CString CTBCategory::MakeItemPropsGetRequest(const char* fields, const char* cid, int32_t type,
                                             const char* pid, const char* parentPid,
                                             int isKeyProp, int isSaleProp, int isColorProp,
                                             int isEnumProp, int isInputProp) const {
  // A null fields is let through here, while the property values request refuses it.
  if (!cid) return CString();
  // For example, isKeyProp 1, isSaleProp 0 and isColorProp 2 give is_key_prop "true", no
  // is_sale_prop and is_color_prop "false". A caller that wants "false" sent must therefore not
  // pass 0.
  return CTopQuery("taobao.itemprops.get", 0)
      .Text("fields", fields)
      .Text("cid", cid)
      .Int("type", type)
      .Text("pid", pid)
      .Text("parent_pid", parentPid)
      .TriState("is_key_prop", isKeyProp)
      .TriState("is_sale_prop", isSaleProp)
      .TriState("is_color_prop", isColorProp)
      .TriState("is_enum_prop", isEnumProp)
      .TriState("is_input_prop", isInputProp)
      .Build();
}

CString CTBCategory::MakeItemPropValuesGetRequest(const char* fields, const char* cid,
                                                  int32_t type, const char* pvs) const {
  if (!fields || !cid) return CString();
  return CTopQuery("taobao.itempropvalues.get", 0)
      .Text("fields", fields)
      .Text("cid", cid)
      .Int("type", type)
      .Text("pvs", pvs)
      .Build();
}

CString CTBCategory::MakeItemCatsListGetRequest(const char* parentCid, const char* cids) const {
  // Either argument is enough: a parentCid with null cids goes on, and only two nulls are refused.
  if (!parentCid && !cids) return CString();
  return CTopQuery("taobao.itemcats.list.get", 0)
      .Text("parent_cid", parentCid)
      .Text("cids", cids)
      .Build();
}

CString CTBCategory::MakeSellerCatsListGetRequest(const char* nick) const {
  if (!nick) return CString();
  return CTopQuery("taobao.sellercats.list.get", 1).Text("nick", nick).Build();
}

CString CTBCategory::MakeSpuGetRequest(const char* fields, const char* cid,
                                       const char* props) const {
  if (!fields || !cid || !props) return CString();
  return CTopQuery("taobao.spu.get", 0)
      .Text("fields", fields)
      .Text("cid", cid)
      .Text("props", props)
      .Build();
}

CString CTBCategory::MakeItemPropGetRequest(const char* cid, const char* pid,
                                            const char* childPath) const {
  return PropRequest("taobao.itemprop.get", 1, cid, pid, childPath);
}

CString CTBCategory::MakeItemPropListGetRequest(const char* cid, const char* pid,
                                                const char* childPath) const {
  // Takes the same parameters as the single property request but passes 0 as the session flag,
  // where that one passes 1.
  return PropRequest("taobao.itemprop.list.get", 0, cid, pid, childPath);
}

CString CTBCategory::MakeTimeGetRequest() const {
  // The field list is fixed here, so a caller cannot ask for more.
  return CTopQuery("taobao.time.get", 1).Text("fields", "time").Build();
}

CString CTBCategory::MakeAreasGetRequest() const {
  return CTopQuery("taobao.areas.get", 0).Text("fields", "id,type,name,parent_id,zip").Build();
}

CString CTBCategory::MakeQualificationDisplayGetRequest(const char* param, const char* itemId,
                                                        const char* categoryId) const {
  // No argument is tested, so the caller has to make sure they are present.
  return CTopQuery("taobao.item.qualification.display.get", 1)
      .Text("param", param)
      .Text("item_id", itemId)
      .Text("category_id", categoryId)
      .Build();
}

// The platform's key is spelled "appley".
CString CTBCategory::MakeKfcKeywordSearchRequest(const char* nick, const char* content,
                                                 const char* apply) const {
  return CTopQuery("taobao.kfc.keyword.search", 1)
      .Text("nick", nick)
      .Text("content", content)
      .Text("appley", apply)
      .Build();
}

CString CTBCategory::MakeWholesaleCategoryGetRequest() const {
  return CTopQuery("alibaba.wholesale.category.get", 0).Build();
}
