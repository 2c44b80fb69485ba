// Stand-ins of the edit submits: until they land nothing is sent.
#include "service/TBService.h"

int32_t CTBService::SubmitItemEdit(const char*, const char*, const char*, const char*,
                                   CNotifyContext*, int) {
  // The notify context is left untouched: no reference is taken or released, so no completion
  // message comes from here.
  return int32_t(0x80000000);
}
int32_t CTBService::SubmitItemEditFast(const char*, const char*, const char*, const char*,
                                       CNotifyContext*, int) {
  return int32_t(0x80000000);
}
int32_t CTBService::OnItemEditSubmit(DWORD code, tag_XMLElement*, void*, const char*) {
  // The code goes back bit for bit, so one with the top bit set returns as a negative number.
  return int32_t(code);
}
int32_t CTBService::OnItemEditFastUpdate(DWORD code, tag_XMLElement*, void*, const char*) {
  return int32_t(code);
}
