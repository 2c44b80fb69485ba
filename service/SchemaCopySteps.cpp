#include "service/SchemaCopySteps.h"

#include "foundation/GoodsNumIID.h"
#include "foundation/NotifyContext.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/SchemaHost.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "service/PublishTexts.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "store/LocalDB.h"

namespace schemacopy {

using TopSchema::CField;
using TopSchema::FieldMap;
using TopSchema::FindSchemaField;

const char kNoEditSchemaText[] = "获取宝贝编辑规则失败";

int32_t StopBeforeSend(CNotifyContext* ctx, const char* reason) {
  AddRefContext(ctx);
  CNotifyContext::SendNotify(ctx, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reason));
  CNotifyContext::SendNotify(ctx, WM_UPLOAD_MAIN_PICTURE_TEXT, reinterpret_cast<LPARAM>(kPublishAbortText));
  NotifyAndReleaseContext(ctx, WM_UPLOAD_STEP_FINISHED);
  return kStoppedBeforeSend;
}

CFieldMapOwner::~CFieldMapOwner() { TopSchema::CTopSchemaUtil::FreeFieldMapPtr(map); }

char SellerType() { return GetServiceHost().ShopType().Left(1) == "B" ? 'B' : 'C'; }

void ClearField(FieldMap* fields, const char* id) {
  if (CField* field = FindSchemaField(fields, id)) field->ClearValue();
}

TopSchema::CMultiComplexField* SkuField(FieldMap* fields) {
  CField* field = FindSchemaField(fields, "sku");
  if (!field) field = FindSchemaField(fields, "darwin_sku");
  return dynamic_cast<TopSchema::CMultiComplexField*>(field);
}

void ResetSkus(FieldMap* fields, const char* price) {
  TopSchema::CMultiComplexField* sku = SkuField(fields);
  if (!sku) return;
  bool tmall = SellerType() == 'B';
  for (TopSchema::CComplexValue* value : sku->GetComplexValues()) {
    if (!value) continue;
    if (price) value->SetInputFieldValue(tmall ? "sku_price" : "skuPrice", price);
    value->Remove(tmall ? "sku_id" : "skuId");
  }
}

void WriteWirelessDesc(FieldMap* fields, const CString& wapDesc, const CString& desc,
                       const CString& picPath, int editMode) {
  const TopSchema::CItemSchemaHelper& helper = TopSchema::theItemSchemaHelper;
  CField* field = FindSchemaField(fields, "wirelessDesc");
  if (!field) return;
  std::string text;
  if (helper.HasWapDescContent(wapDesc)) {
    text = wapDesc.GetString();
  } else if (!desc.IsEmpty()) {
    if (TopSchema::CWapDescConverter* converter = TopSchema::CSchemaHost::GetWapDescConverter())
      text = converter->RunHtmlToWapDesc(desc.GetString(), picPath.GetString());
    if (!helper.HasWapDescContent(text.c_str())) return;
  } else {
    return;
  }
  helper.BuildWirelessDescModules(field, text.c_str(), editMode);
}

void CopyLocalDescriptions(FieldMap* fields, const char* numIid) {
  CLocalDB* db = GetServiceHost().LocalDB();
  if (!db) return;
  CGoodsNumIID n;
  n.SetFromString(numIid);
  CString desc = db->GetItemDesc(n, kOnlineItemState);
  if (!desc.IsEmpty())
    if (CField* field = FindSchemaField(fields, "desc")) TopSchema::CTopSchemaUtil::SetFieldValue(field, desc.GetString());
  WriteWirelessDesc(fields, db->GetItemWirelessDesc(n, kOnlineItemState), desc, CString(), 1);
}

std::string ParamText(const FieldMap* fields) { return TopSchema::CSchemaWriter::WriteParamString(*fields); }

}  // namespace schemacopy
