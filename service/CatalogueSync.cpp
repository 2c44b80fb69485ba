// The catalogue synchronisation: the senders of CTBService that keep the account's reference
// data in the local store (areas, item categories, delivery templates, shop categories, the
// shop's id and title, category properties) and their reply callbacks.
#include "service/CatalogueSync.h"

#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "schema/PublishSchemaFetch.h"
#include "service/SellerAccount.h"
#include "service/ServiceHost.h"
#include "service/ShopInfo.h"
#include "service/TBService.h"
#include "service/TopCallRoad.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// A category download writes this many children per transaction.
constexpr int kCategoryBatch = 2000;
// Positions are posted every this many children (areas and categories).
constexpr int kProgressStep = 100;

const char kItemCatsFields[] = "cid,parent_cid,name,is_parent,status,sort_order";
const char kItemPropsFields[] =
    "pid,name,is_key_prop,is_sale_prop,is_color_prop,is_enum_prop,is_input_prop,child_template,"
    "must,multi,parent_pid,parent_vid,status,sort_order";
const char kItemPropValuesFields[] = "pid,prop_name,vid,name,is_parent,status,sort_order";
const char kItemPropsWithValuesFields[] =
    "pid,name,prop_values,is_enum_prop,is_input_prop,must,multi,parent_pid,parent_vid,status,"
    "is_key_prop,is_sale_prop,is_color_prop,sort_order,child_template,is_item_prop,features,"
    "is_taosir,taosir_do,is_material,material_do";

// The block of the catalogue callbacks: what the reply alone does not tell.
struct CCatalogueParam : CTopCallbackParam {
  int fullDownload = 0;  // item categories: the whole tree replaces the stored one
  CString cid;           // category properties: the category asked about
};

// The callbacks that report no failure text to the task row (the shop's id and title).
constexpr CTopReplyRoute kSilentTaskRoute{0, WM_TASK_FINISHED};

using Exec = int (CLocalDB::*)(const char*);

// A reply value inside '...' of a statement.
CString Q(const char* value) { return SqlEscape(value); }
CString Base64Of(const char* value) { return value && *value ? Base64EncodeString(value) : CString(); }
int TrueAsOne(const char* value) { return strcmp(value ? value : "", "true") == 0 ? 1 : 0; }

// The list of a reply: the first element of the name below the root (not among its
// siblings), its children counted and walked in order.
class CReplyList {
 public:
  CReplyList(const CTopReply& reply, const char* name)
      : m_list(reply.Succeeded() ? reply.root.GetEnum(name, 0, 15) : nullptr) {}
  int Total() const { return m_list.GetChildCount(); }
  // Visits every child named `child` (others are only counted); a visit returning false
  // stops the walk. `after` runs after every child with the number processed so far.
  bool Walk(const char* child, const std::function<bool(const CXMLElement&)>& visit,
            const std::function<bool(int)>& after) const {
    int done = 0;
    for (tag_XMLElement* c = m_list.GetFirstChild(); c; c = c->nextSib) {
      ++done;
      if (c->name && strcmp(c->name, child) == 0 && !visit(CXMLElement(c))) return false;
      if (!after(done)) return false;
    }
    return true;
  }

 private:
  CXMLElement m_list;
};

// Runs one batch text on a database of the account; a refused batch stops the task row with
// its error text.
bool RunBatch(Exec exec, const CString& text, CNotifyContext* notify) {
  CLocalDB* db = GetServiceHost().LocalDB();
  if (db && (db->*exec)(text) >= 0) return true;
  CNotifyContext::SendNotify(notify, WM_TASK_ERROR, reinterpret_cast<LPARAM>(CATALOGUE_STORE_FAILED_TEXT));
  return false;
}

void PostPosition(CNotifyContext* notify, int done) {
  CNotifyContext::PostNotify(notify, WM_TASK_PROGRESS, LPARAM(done));
}

// What a table rewrite needs: the list and child names, the statement that empties the
// table (may be empty), the database, and how often positions are posted (with one more at
// the end when asked).
struct CTableRewrite {
  const char* list;
  const char* child;
  const char* clear;
  Exec exec;
  int step;
  bool finalPosition;
};

// The rewrite of a whole table (or of the rows the reply names) from a reply list in one
// batch, with `tail` before its commit. A missing or empty list writes nothing.
void RewriteTable(const CTopReply& reply, CNotifyContext* notify, const CTableRewrite& t,
                  const std::function<CString(const CXMLElement&)>& row, const CString& tail = CString()) {
  CReplyList list(reply, t.list);
  int total = list.Total();
  if (total == 0) return;
  CNotifyContext::SendNotify(notify, WM_TASK_TOTAL, LPARAM(total));
  CString text = "begin transaction;";
  text += t.clear;
  list.Walk(
      t.child,
      [&](const CXMLElement& c) {
        text += row(c);
        return true;
      },
      [&](int done) {
        if (done % t.step == 0) PostPosition(notify, done);
        return true;
      });
  if (t.finalPosition) PostPosition(notify, total);
  text += tail + "commit;";
  RunBatch(t.exec, text, notify);
}

template <class Body>
int32_t RunCatalogueReply(DWORD code, tag_XMLElement* root, void* userData, const char* errorText,
                          Body&& body, const CTopReplyRoute& route = kTaskRowRoute) {
  return RunTopReply<CCatalogueParam>(code, root, userData, errorText, route,
                                      std::forward<Body>(body));
}

// The request of a catalogue sender: the first pool, the given gateway, the context.
CTopRequest CatalogueRequest(CNotifyContext* notify, int gateway, int runHere = 0) {
  CTopRequest r;
  r.notify = notify;
  r.gateway = gateway;
  r.runHere = runHere;
  return r;
}

}  // namespace

// ---- areas ---------------------------------------------------------------------------------

namespace {

// Length in bytes of the character starting at p (GBK: a lead byte from 0x81 opens two).
int GbkCharLength(const char* p) {
  return static_cast<unsigned char>(p[0]) >= 0x81 && p[1] ? 2 : 1;
}

// Byte offset of the first occurrence of `part` that starts on a character boundary, -1
// when none: a byte search could match the tail of one character and the head of the next.
int FindWholeChars(const CString& text, const char* part) {
  size_t n = strlen(part);
  const char* s = text.GetString();
  for (int at = 0; s[at]; at += GbkCharLength(s + at))
    if (strncmp(s + at, part, n) == 0) return at;
  return -1;
}

}  // namespace

CString ShortenAreaName(const CString& name) {
  for (const char* suffix : {"省", "市", "县", "自治区"}) {
    int n = int(strlen(suffix));
    int end = name.GetLength() - n;
    if (end >= 0 && FindWholeChars(name, suffix) == end) return name.Left(end);
  }
  return name;
}

int32_t OnAreasGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam& p, const CTopReply& reply) {
    static const CTableRewrite kAreas{"areas", "area", "delete from areas;", &CLocalDB::SystemExecDML,
                                      kProgressStep, true};
    RewriteTable(reply, p.m_notify, kAreas, [](const CXMLElement& a) {
      CString row;
      row.Format("insert into areas (area_id,area_type,area_name,parent_id,zip) values "
                 "('%s','%s','%s','%s','%s');",
                 Q(RecordField(a, "id")).GetString(), Q(RecordField(a, "type")).GetString(),
                 Q(ShortenAreaName(RecordField(a, "name"))).GetString(),
                 Q(RecordField(a, "parent_id")).GetString(), Q(RecordField(a, "zip")).GetString());
      return row;
    });
  });
}

int32_t CTBService::DownloadAreas(CNotifyContext* notify) {
  return SendTopRequest(CatalogueRequest(notify, kGatewayCatalogue),
                        [this] { return MakeAreasGetRequest(); }, new CCatalogueParam, OnAreasGet);
}

// ---- item categories -----------------------------------------------------------------------

namespace {

// The stored rows of the categories by cid, so a category the reply brings again updates its
// row (by rowid, which needs no index on cid) instead of adding a second one.
class CStoredCategories {
 public:
  void Load() {
    CLocalDB* db = GetServiceHost().LocalDB();
    if (!db) return;
    CppSQLite3Table t = db->SystemGetTable("select rowid,cid from itemcate;");
    for (int row = 0; row < t.NumRows(); ++row) {
      t.SetRow(row);
      m_rows.emplace(t.GetStringField(1, ""), strtoll(t.GetStringField(0, "0"), nullptr, 10));
    }
  }
  // The statement that stores one "normal" category.
  CString Store(const char* cid, const char* parentCid, const CString& name, unsigned isParent,
                unsigned sortOrder) {
    CString sql;
    auto stored = m_rows.find(cid);
    if (stored != m_rows.end() || m_added.count(cid)) {
      // prop_modified and value_modified stay as the schema download left them.
      sql.Format("update itemcate set parent_cid='%s', name='%s', is_parent=%u, status='normal', "
                 "sort_order=%u where ",
                 Q(parentCid).GetString(), name.GetString(), isParent, sortOrder);
      CString where;
      if (stored != m_rows.end())
        where.Format("rowid=%lld;", static_cast<long long>(stored->second));
      else
        where.Format("cid='%s';", Q(cid).GetString());
      return sql + where;
    }
    m_added.insert(cid);
    sql.Format("insert into itemcate (cid, parent_cid, name, is_parent, status, sort_order) values "
               "('%s','%s','%s',%u,'normal',%u);",
               Q(cid).GetString(), Q(parentCid).GetString(), name.GetString(), isParent, sortOrder);
    return sql;
  }

 private:
  std::unordered_map<std::string, long long> m_rows;
  std::unordered_set<std::string> m_added;
};

CString DeletedCategory(const char* cid, const char* parentCid) {
  CString sql;
  sql.Format("update itemcate set status='deleted' where cid='%s' and parent_cid='%s';",
             Q(cid).GetString(), Q(parentCid).GetString());
  return sql;
}

// The categories of the reply in batches of 2000; the last batch stamps itemcatsmodified
// with the marketplace's present time. A full download empties the table in its first batch,
// so a failed request or an empty reply keeps the stored tree.
void StoreCategories(const CTopReply& reply, CNotifyContext* notify, bool full) {
  CReplyList list(reply, "item_cats");
  int total = list.Total();
  if (total == 0) return;
  CNotifyContext::SendNotify(notify, WM_TASK_TOTAL, LPARAM(total));
  CStoredCategories stored;
  if (!full) stored.Load();
  CString text = full ? "begin transaction;delete from itemcate;" : "begin transaction;";
  bool ok = list.Walk(
      "item_cat",
      [&](const CXMLElement& c) {
        const char* cid = RecordField(c, "cid");
        const char* parentCid = RecordField(c, "parent_cid");
        CString status = RecordField(c, "status");
        if (status == "normal")
          text += stored.Store(cid, parentCid, Base64Of(RecordField(c, "name")),
                               TrueAsOne(RecordField(c, "is_parent")),
                               unsigned(strtoul(RecordField(c, "sort_order"), nullptr, 10)));
        else if (status == "deleted")
          text += DeletedCategory(cid, parentCid);
        return true;
      },
      [&](int done) {
        if (done % kProgressStep != 0) return true;
        PostPosition(notify, done);
        if (done % kCategoryBatch != 0) return true;
        text += "commit;";
        bool written = RunBatch(&CLocalDB::SystemExecDML, text, notify);
        text = "begin transaction;";
        return written;
      });
  if (!ok) return;
  PostPosition(notify, total);
  CString stamp;
  stamp.Format("update sysconfig set value='%s' where name='itemcatsmodified';",
               Q(GetFutureTimeString(CTransportContext::Get().serverTimeOffset)).GetString());
  text += stamp + "commit;";
  RunBatch(&CLocalDB::SystemExecDML, text, notify);
}

}  // namespace

int32_t OnItemCatsGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam& p, const CTopReply& reply) {
    StoreCategories(reply, p.m_notify, p.fullDownload != 0);
  });
}

int32_t CTBService::GetItemCats(const char* modifiedSince, CNotifyContext* notify) {
  bool full = !modifiedSince || !*modifiedSince;
  CString datetime = full ? "1970-01-01 00:00:00" : modifiedSince;
  auto* p = new CCatalogueParam;
  p->fullDownload = full ? 1 : 0;
  return SendTopRequest(CatalogueRequest(notify, kGatewayCatalogue),
                        [&] { return MakeItemCatsGetRequest(kItemCatsFields, nullptr, nullptr, datetime); },
                        p, OnItemCatsGet);
}

// ---- delivery templates and shop categories ------------------------------------------------

int32_t OnDeliveryTemplatesGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam& p, const CTopReply& reply) {
    static const CTableRewrite kPostage{"delivery_templates", "delivery_template", "delete from postage;",
                                        &CLocalDB::UserExecDML, 1, false};
    RewriteTable(reply, p.m_notify, kPostage, [](const CXMLElement& t) {
      CString row;
      row.Format("insert into postage(id,name,created,modified) values ('%s','%s','%s','%s');",
                 Q(RecordField(t, "template_id")).GetString(),
                 Base64Of(RecordField(t, "name")).GetString(),
                 Q(RecordField(t, "created")).GetString(), Q(RecordField(t, "modified")).GetString());
      return row;
    });
  });
}

int32_t CTBService::GetDeliveryTemplates(CNotifyContext* notify) {
  return SendTopRequest(
      CatalogueRequest(notify, kGatewayTop),
      [this] { return MakeDeliveryTemplatesGetRequest("template_id,template_name,created,modified,assumer"); },
      new CCatalogueParam, OnDeliveryTemplatesGet);
}

int32_t OnSellerCatsGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam& p, const CTopReply& reply) {
    static const CTableRewrite kShopCats{"seller_cats", "seller_cat", "delete from shopcat;",
                                         &CLocalDB::UserExecDML, 1, false};
    RewriteTable(reply, p.m_notify, kShopCats, [](const CXMLElement& c) {
      const char* parentCid = RecordField(c, "parent_cid");
      CString row;
      row.Format("insert into shopcat(cid,parent_cid,name,is_parent) values ('%s','%s','%s',%d);",
                 Q(RecordField(c, "cid")).GetString(), Q(parentCid).GetString(),
                 Base64Of(RecordField(c, "name")).GetString(), strcmp(parentCid, "0") == 0 ? 1 : 0);
      return row;
    });
  });
}

int32_t CTBService::GetSellerCats(const char* nick, CNotifyContext* notify) {
  if (!GetServiceHost().SellerRecord().has_shop) {
    // No shop, no shop categories: the task row is finished at once.
    AddRefContext(notify);
    NotifyAndReleaseContext(notify, WM_TASK_FINISHED);
    return 0;
  }
  CString seller = nick ? nick : "";
  return SendTopRequest(CatalogueRequest(notify, kGatewayTop),
                        [&] { return MakeSellerCatsListGetRequest(seller); }, new CCatalogueParam,
                        OnSellerCatsGet);
}

// ---- the shop ------------------------------------------------------------------------------

int32_t OnShopSellerGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(
      code, root, userData, errorText,
      [](CCatalogueParam&, const CTopReply& reply) {
        CXMLElement shop = reply.Succeeded() ? reply.root.GetEnum("shop", 0, 15) : nullptr;
        if (!shop.IsValid()) return;
        CString sid = RecordField(shop, "sid"), title = RecordField(shop, "title");
        if (CShopInfo* info = GetServiceHost().ShopInfo()) info->Set(sid, title);
        if (CLocalDB* db = GetServiceHost().LocalDB()) {
          db->SetUserConfig("taobao_shop_id", sid);
          db->SetUserConfig("taobao_shop_title", title);
        }
      },
      kSilentTaskRoute);
}

int32_t CTBService::GetShopSeller(CNotifyContext* notify) {
  return SendTopRequest(CatalogueRequest(notify, kGatewayTop),
                        [this] { return MakeShopSellerGetRequest("sid,title"); }, new CCatalogueParam,
                        OnShopSellerGet);
}

// ---- category schemas ----------------------------------------------------------------------

const char* MarketName(int market) {
  switch (market) {
    case 2: return "tmall";
    case 3: return "litetao";
    default: return "taobao";
  }
}

int CTBService::FetchCategorySchemaIfNeeded(const char* cid, const char* spuId, const char*,
                                            const char*, CNotifyContext* notify, int runHere) {
  int market = GetServiceHost().ShopType().Left(1) == "C" ? 1 : 2;
  CString spu = spuId ? spuId : "";
  if (market == 2 && spu.IsEmpty()) spu = "0";
  AddRefContext(notify);
  GetPublishSchema(cid, market, spu, notify, runHere);
  NotifyAndReleaseContext(notify, WM_TASK_FINISHED);
  return 0;
}

// The schema's reply is stored as the category's property catalogue by the item schema.
int32_t CTBService::GetPublishSchema(const char* cid, int market, const char* spuId,
                                     CNotifyContext* notify, int runHere) {
  CString category = cid ? cid : "", spu = spuId ? spuId : "";
  CString body = MakePublishSchemaGetRequest(MarketName(market), "b", category, spu, nullptr);
  return PostPublishSchemaGet(*this, body, category, market, notify, runHere);
}

int32_t CTBService::GetPublishProps(int market, const char* cid, const char* barcode,
                                    const char* schema, const char* propId, const char* vid,
                                    const char* idPrefix, CNotifyContext* notify, int runHere) {
  CString body = MakePublishPropsGetRequest(MarketName(market), cid, barcode, schema, propId);
  return PostPublishPropsGet(*this, body, cid, market, propId, vid, idPrefix, notify, runHere);
}

int32_t CTBService::GetPublishPropsForValue(const char* cid, const char* propId, const char* vid,
                                            const char* fieldId, CNotifyContext* notify,
                                            int runHere) {
  return GetPublishProps(1, cid, nullptr, BuildValueItemParamXml(fieldId, vid), propId, vid,
                         fieldId, notify, runHere);
}

// ---- category properties (no command issues them) -----------------------------------------

namespace {

CString ItemPropRow(const CString& cid, const CXMLElement& p) {
  auto v = [&](const char* name) { return Q(RecordField(p, name)); };
  auto flag = [&](const char* name) { return TrueAsOne(RecordField(p, name)); };
  CString sql;
  // A property fetched again replaces its row.
  sql.Format("delete from itemprop where cid='%s' and parent_pid='%s' and pid='%s';",
             Q(cid).GetString(), v("parent_pid").GetString(), v("pid").GetString());
  CString insert;
  insert.Format("insert into itemprop (cid,pid,name,is_key_prop,is_sale_prop,is_color_prop,"
                "is_enum_prop,is_input_prop,child_template,must,multi,parent_pid,parent_vid,status,"
                "sort_order) values ('%s','%s','%s',%d,%d,%d,%d,%d,'%s',%d,%d,'%s','%s','%s',%d);",
                Q(cid).GetString(), v("pid").GetString(), Base64Of(RecordField(p, "name")).GetString(),
                flag("is_key_prop"), flag("is_sale_prop"), flag("is_color_prop"), flag("is_enum_prop"),
                flag("is_input_prop"), v("child_template").GetString(), flag("must"), flag("multi"),
                v("parent_pid").GetString(), v("parent_vid").GetString(), v("status").GetString(),
                atoi(RecordField(p, "sort_order")));
  return sql + insert;
}

CString PropValueRow(const CString& cid, const char* pid, const char* propName, const CXMLElement& v) {
  auto text = [&](const char* name) { return Q(RecordField(v, name)); };
  CString sql;
  sql.Format("delete from propvalue where cid='%s' and pid='%s' and vid='%s';"
             "insert into propvalue (cid,pid,prop_name,vid,name,is_parent,status,sort_order) values "
             "('%s','%s','%s','%s','%s',%d,'%s',%d);",
             Q(cid).GetString(), Q(pid).GetString(), text("vid").GetString(), Q(cid).GetString(),
             Q(pid).GetString(), Q(propName).GetString(), text("vid").GetString(),
             Base64Of(RecordField(v, "name")).GetString(), TrueAsOne(RecordField(v, "is_parent")),
             text("status").GetString(), atoi(RecordField(v, "sort_order")));
  return sql;
}

// The category's stamp of the marketplace's present time ("prop_modified", "value_modified").
CString StampCategory(const CString& cid, const char* column) {
  CString sql;
  sql.Format("update itemcate set %s='%s' where cid='%s';", column,
             Q(GetFutureTimeString(CTransportContext::Get().serverTimeOffset)).GetString(),
             Q(cid).GetString());
  return sql;
}

// The rows of a properties reply in one batch with the stamps named.
void StoreProperties(const CTopReply& reply, CNotifyContext* notify, const CString& cid, const char* listName,
                     const char* childName, const std::function<CString(const CXMLElement&)>& rows,
                     std::initializer_list<const char*> stamps) {
  CString tail;
  for (const char* column : stamps) tail += StampCategory(cid, column);
  const CTableRewrite t{listName, childName, "", &CLocalDB::SystemExecDML, kProgressStep, true};
  RewriteTable(reply, notify, t, rows, tail);
}

CCatalogueParam* CategoryParam(const char* cid) {
  auto* p = new CCatalogueParam;
  p->cid = cid ? cid : "";
  return p;
}

}  // namespace

int32_t OnItemPropsGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam& p, const CTopReply& reply) {
    StoreProperties(
        reply, p.m_notify, p.cid, "item_props", "item_prop",
        [&](const CXMLElement& prop) { return ItemPropRow(p.cid, prop); }, {"prop_modified"});
  });
}

int32_t OnItemPropValuesGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam& p, const CTopReply& reply) {
    StoreProperties(
        reply, p.m_notify, p.cid, "prop_values", "prop_value",
        [&](const CXMLElement& v) {
          return PropValueRow(p.cid, RecordField(v, "pid"), RecordField(v, "prop_name"), v);
        },
        {"value_modified"});
  });
}

int32_t OnItemPropsWithValuesGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam& p, const CTopReply& reply) {
    StoreProperties(
        reply, p.m_notify, p.cid, "item_props", "item_prop",
        [&](const CXMLElement& prop) {
          CString rows = ItemPropRow(p.cid, prop);
          CString pid = RecordField(prop, "pid"), name = RecordField(prop, "name");
          CXMLElement values = RecordChild(prop, "prop_values");
          for (tag_XMLElement* v = values.GetFirstChild(); v; v = v->nextSib)
            if (v->name && strcmp(v->name, "prop_value") == 0) rows += PropValueRow(p.cid, pid, name, CXMLElement(v));
          return rows;
        },
        {"prop_modified", "value_modified"});
  });
}

int32_t CTBService::GetItemProps(const char* cid, int market, const char*, CNotifyContext* notify, int runHere) {
  return SendTopRequest(
      CatalogueRequest(notify, kGatewayCatalogue, runHere),
      [&] { return MakeItemPropsGetRequest(kItemPropsFields, cid, market, nullptr, nullptr, 0, 0, 0, 0, 0); },
      CategoryParam(cid), OnItemPropsGet);
}

int32_t CTBService::GetItemPropValues(const char* cid, int market, const char* pvs, const char*,
                                      CNotifyContext* notify, int runHere) {
  return SendTopRequest(CatalogueRequest(notify, kGatewayCatalogue, runHere),
                        [&] { return MakeItemPropValuesGetRequest(kItemPropValuesFields, cid, market, pvs); },
                        CategoryParam(cid), OnItemPropValuesGet);
}

int32_t CTBService::GetItemPropsWithValues(const char* cid, const char* parentPid, int market, const char*,
                                           CNotifyContext* notify, int runHere) {
  return SendTopRequest(CatalogueRequest(notify, kGatewayCatalogue, runHere),
                        [&] {
                          return MakeItemPropsGetRequest(kItemPropsWithValuesFields, cid, market, nullptr,
                                                         parentPid, 0, 0, 0, 0, 0);
                        },
                        CategoryParam(cid), OnItemPropsWithValuesGet);
}

// ---- small calls (no command issues them) --------------------------------------------------

int32_t OnSellerIdentityGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam&, const CTopReply& reply) {
    if (reply.Succeeded()) GetServiceHost().SetSessionState(2);
  });
}

int32_t CTBService::GetSellerIdentity(CNotifyContext* notify) {
  CString nick = GetServiceHost().SellerNick();
  return SendTopRequest(
      CatalogueRequest(notify, kGatewayTop),
      [&] { return MakeUserSellerGetRequest("real_name,id_card,phone,mobile,email,birthday", nick); },
      new CCatalogueParam, OnSellerIdentityGet);
}

int32_t OnTimeGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam&, const CTopReply& reply) {
    if (!reply.Succeeded()) return;
    CString serverTime = reply.root.GetEnumValue("time", 15);
    if (serverTime.GetLength() < 16) return;
    CTransportContext::Get().serverTimeOffset = CompareTimeStrings(serverTime, GetNowTimeString());
  });
}

int32_t CTBService::GetServerTimeAsync(CNotifyContext* notify) {
  return SendTopRequest(CatalogueRequest(notify, kGatewayCatalogue), [this] { return MakeTimeGetRequest(); },
                        new CCatalogueParam, OnTimeGet);
}

int32_t OnAftersaleGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunCatalogueReply(code, root, userData, errorText, [](CCatalogueParam&, const CTopReply&) {});
}

int32_t CTBService::GetAftersale(CNotifyContext* notify) {
  return SendTopRequest(CatalogueRequest(notify, kGatewayTop), [this] { return MakeAftersaleGetRequest(); },
                        new CCatalogueParam, OnAftersaleGet);
}
