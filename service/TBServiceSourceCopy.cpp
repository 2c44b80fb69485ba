// One online item's schema copied onto another, and the 3:4 main pictures of an online item:
// the two edits of the log-view tasks. Both are virtual, so they live in the service's own
// library with the class's table of virtual members. A Tmall shop has no such edits: nothing
// is fetched or sent there.
#include "service/TBService.h"

#include "foundation/CodePage.h"
#include "foundation/UrlCoding.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/TopSchemaUtil.h"
#include "service/SchemaCopySteps.h"
#include "service/ServiceHost.h"

using namespace schemacopy;

int32_t CTBService::CopyItemFromSource(const char* sourceNumIid, const char* targetNumIid,
                                       const char* targetCid, int deleteSource,
                                       CNotifyContext* notify) {
  if (SellerType() == 'B') return 0;
  CFieldMapOwner source(GetEditSchemaFieldMap(sourceNumIid));
  CFieldMapOwner target(source.map ? GetEditSchemaFieldMap(targetNumIid) : nullptr);
  if (!source.map || !target.map) return StopBeforeSend(notify, kNoEditSchemaText);
  ClearField(source.map, "wirelessDesc");
  ResetSkus(source.map);
  TopSchema::theItemSchemaHelper.CopySchemaFieldValues(*target.map, *source.map);
  CopyLocalDescriptions(target.map, sourceNumIid);
  const char* cid = targetCid && *targetCid ? targetCid : nullptr;
  int32_t result = SubmitItemEdit(targetNumIid, cid, nullptr, ParamText(target.map).c_str(), notify, 1);
  if (result == 1 && deleteSource)
    DeleteItem(sourceNumIid, notify, GetServiceHost().SynchRemoveItem() ? 1 : 0);
  return result;
}

int32_t CTBService::UploadThreeToFourImages(const char* numIid, const CString images[5],
                                            CNotifyContext* notify) {
  if (SellerType() == 'B') return 0;
  CFieldMapOwner edit(GetEditSchemaFieldMap(numIid));
  if (!edit.map) return StopBeforeSend(notify, kNoEditSchemaText);
  TopSchema::CField* field = TopSchema::FindSchemaField(edit.map, "threeToFourImages");
  if (field && field->GetType() == TopSchema::FIELD_TYPE_COMPLEX) {
    field->ClearValue();
    // Each address escaped once for the fragment; the reader takes it back to plain text.
    CString fragment = "<threeToFourImages>";
    for (int i = 0; i < 5; ++i) {
      if (images[i].IsEmpty()) continue;
      CString element;
      element.Format("threeToFourImages_%d", i);
      fragment += "<" + element + ">" + HtmlEntityEncode(images[i]) + "</" + element + ">";
    }
    fragment += "</threeToFourImages>";
    TopSchema::CTopSchemaUtil::SetComplexFieldValue(field, AnsiToUtf8String(fragment).GetString());
  }
  return SubmitItemEdit(numIid, nullptr, nullptr, ParamText(edit.map).c_str(), notify, 1);
}
