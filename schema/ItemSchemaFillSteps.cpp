#include "schema/ItemSchemaFillSteps.h"

#include <ctime>

#include "foundation/CodePage.h"
#include "foundation/TimeText.h"
#include "foundation/UrlCoding.h"
#include "schema/AlibabaProps.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/TopSchemaUtil.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace TopSchema {
namespace fill {

namespace {

// The item's picture rows by position; an empty table when the database cannot be read.
CppSQLite3Table PictureRows(const CGoodsInfo& goods, const char* table) {
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return CppSQLite3Table();
  CString sql;
  sql.Format("select id,position,url from %s where num_iid='%s' order by position asc;", table,
             goods.num_iid.ToString().GetString());
  return db->UserGetTable(sql);
}

// The picture tables of downloaded items, or of local ones (item_state 15 and below).
const char* PictureTable(const CGoodsInfo& goods, bool properties) {
  if (goods.item_state >= 16) return properties ? "itempropimg" : "itemimg";
  return properties ? "local_itempropimg" : "local_itemimg";
}

void ApplyPropertyPictures(CAlibabaProps& props, const CGoodsInfo& goods) {
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return;
  CString sql;
  sql.Format("select id,properties,url from %s where num_iid='%s';", PictureTable(goods, true),
             goods.num_iid.ToString().GetString());
  CppSQLite3Table rows = db->UserGetTable(sql);
  for (int r = 0; r < rows.NumRows(); ++r) {
    rows.SetRow(r);
    props.SetPropImage(rows.GetStringField(1, ""), rows.GetStringField(2, ""));
  }
}

}  // namespace

CString Esc(const CString& value) { return HtmlEntityEncode(value); }

std::string Utf8(const CString& text) { return AnsiToUtf8String(text).GetString(); }

int SetPlain(FieldMap* fields, const char* id, const CString& value) {
  CField* field = theItemSchemaHelper.FindSchemaField(fields, id);
  if (!field) return 0;
  CTopSchemaUtil::SetFieldValue(field, value.GetString());
  return 1;
}

int SetFragment(FieldMap* fields, const char* id, const CString& fragment) {
  CField* field = theItemSchemaHelper.FindSchemaField(fields, id);
  if (!field) return 0;
  CTopSchemaUtil::SetFieldValue(field, Utf8(fragment));
  return 1;
}

int SetComplexFragment(FieldMap* fields, const char* id, const CString& fragment) {
  CField* field = theItemSchemaHelper.FindSchemaField(fields, id);
  if (!field) return 0;
  CTopSchemaUtil::SetComplexFieldValue(field, Utf8(fragment));
  return 1;
}

int64_t FutureListTimeSeconds(const CString& listTime) {
  if (listTime.GetLength() < 8) return -1;
  int64_t at = ParseTimeString64(listTime);
  return at - static_cast<int64_t>(time(nullptr)) >= 1 ? at : -1;
}

CString PictureListFragment(const CGoodsInfo& goods, const char* root, const char* element) {
  CString text;
  text.Format("<%s><%s_0>%s</%s_0>", root, element, Esc(goods.pic_path).GetString(), element);
  CppSQLite3Table rows = PictureRows(goods, PictureTable(goods, false));
  int number = 0;
  for (int r = 0; r < rows.NumRows() && r < 5; ++r) {
    rows.SetRow(r);
    CString url = rows.GetStringField(2, "");
    // A row whose upload failed has no address: an empty slot would be sent otherwise.
    if (rows.GetIntField(1, 0) == 0 || url.IsEmpty()) continue;
    ++number;
    CString slot;
    slot.Format("<%s_%d>%s</%s_%d>", element, number, Esc(url).GetString(), element, number);
    text += slot;
  }
  text += CString("</") + root + ">";
  return text;
}

bool LoadItemProperties(CAlibabaProps& props, const CGoodsInfo& goods) {
  if (props.LoadCategory(static_cast<unsigned>(strtoul(goods.cid, nullptr, 10))) <= 0) return false;
  if (goods.property_alias.GetLength() > 5) props.ApplyPropsName(goods.property_alias);
  if (props.m_hasNames) props.ApplyNamedAliases(goods.property_alias);
  if (!props.m_hasNames) {
    props.LoadPropsNameMap(goods.property_alias);
    props.ApplyPropsString(goods.props);
    props.ApplyInputProps(goods.input_pids, goods.input_str);
    props.ApplyCustomValues(goods.input_custom_cpv);
  }
  ApplyPropertyPictures(props, goods);
  return true;
}

void FillSkuField(FieldMap* fields, CAlibabaProps& props, const CGoodsInfo& goods, int editMode, bool tmall) {
  if (goods.sku_num <= 0) return;
  const char* id = "sku";
  CField* field = theItemSchemaHelper.FindSchemaField(fields, id);
  if (!field) {
    id = "darwin_sku";
    field = theItemSchemaHelper.FindSchemaField(fields, id);
  }
  if (!field) return;
  if (editMode) field->ClearValue();
  props.SetSkus(goods.sku_num, goods.sku_properties, goods.sku_quantities, goods.sku_prices, goods.sku_outer_ids);
  CString text = tmall ? props.WriteTmallSkuValueXml() : props.WriteSkuValueXml();
  // The setter takes a row only when it is named after the field: the rows of a darwin_sku
  // field must carry its name, or every SKU would be dropped without a word. Values inside
  // are escaped, so the row tags are the only "<sku>" texts.
  if (field->GetId() != "sku") {
    text.Replace("<sku>", "<darwin_sku>");
    text.Replace("</sku>", "</darwin_sku>");
  }
  CTopSchemaUtil::SetMultiComplexFieldValue(field, Utf8(text));
}

}  // namespace fill
}  // namespace TopSchema
