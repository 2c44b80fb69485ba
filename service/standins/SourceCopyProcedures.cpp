// Stand-ins of the two virtual procedures of the log-view tasks (copying an item from a source
// item, the 3:4 main pictures): until they land each stops before sending. Virtual members
// live in the service's own library, where the class's table of them is made.
#include "service/TBService.h"

int32_t CTBService::CopyItemFromSource(const char*, const char*, const char*, int,
                                       CNotifyContext*) {
  return int32_t(0x80000000);
}
int32_t CTBService::UploadThreeToFourImages(const char*, const CString[5], CNotifyContext*) {
  return int32_t(0x80000000);
}
