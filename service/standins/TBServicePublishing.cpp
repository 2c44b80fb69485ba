// Stand-ins of the service members that the publishing steps build: until they land each
// answers "nothing there" (a failed upload, a refused submit), so the Tmall publish refuses
// with its own texts.
#include "service/TBService.h"

#include "transport/TopResponse.h"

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
