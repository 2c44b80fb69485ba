// Stand-ins of the service members that the schema cache and the publishing steps build:
// until they land each answers "nothing there" (no schema, no map, a failed upload, a
// refused submit), so the Tmall publish refuses with its own texts.
#include "service/TBService.h"

#include "transport/TopResponse.h"

CString CTBService::GetProductMatchSchemaXml(const char*) { return CString(); }

CString CTBService::GetProductAddSchemaXml(const char*, const char*) { return CString(); }

TopSchema::FieldMap* CTBService::GetPublishSchemaFieldMap(const char*, const char*,
                                                          CNotifyContext*) {
  return nullptr;
}

int CTBService::UploadPictureFile(const char*, const char* filePath, HANDLE, CString& url) {
  url.Empty();
  SetLastErrorText(CString("文件不存在") + (filePath ? filePath : ""));
  return 0;
}

int CTBService::UploadItemPictures(int, int, const char*, CNotifyContext*) { return 0; }

int32_t CTBService::SubmitPublishDistribute(const CPublishSubmitParams&, const char*,
                                            CNotifyContext*, int) {
  return int32_t(TOP_E_FAILED);
}
