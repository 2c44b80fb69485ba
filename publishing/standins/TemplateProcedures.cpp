// Stand-ins of the procedures that build an item's request from another item's schema: until
// they land each stops before sending.
#include "service/TBService.h"

int32_t CTBService::PublishItemFromTemplate(TopSchema::FieldMap*, const char*, const char*,
                                            const char*, DWORD, CNotifyContext*, int) {
  return int32_t(0x80000000);
}
int32_t CTBService::CopyUpdateItem(TopSchema::FieldMap*, const char*, const char*, const char*,
                                   DWORD, CNotifyContext*, int) {
  return int32_t(0x80000000);
}
int32_t CTBService::RenewItem(const char*, CNotifyContext*) { return int32_t(0x80000000); }
