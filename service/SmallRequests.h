#pragma once
// Reply callbacks and parameter blocks of the service's small single requests: the item
// diagnosis, the full trade, the buyer-data secret asked for directly and the visit counter.
// Nothing in the program issues their requests yet; they keep the call road's counting.

#include "service/TopCallRoad.h"
#include "transport/HttpTransfers.h"
#include "transport/SecurityClient.h"

#include <cstdint>

// The trade fields asked for by CTBService::GetTradeFullinfo.
extern const char* const kTradeFullinfoFields;

// CTBService::GetTradeFullinfo's block: the caller's number travels with the request.
class CTradeFullinfoParam : public CTopCallbackParam {
 public:
  int32_t m_value = 0;
};

// The block of the direct secret request: where the answered secret goes (the application's
// buyer-data secret context) and the upload step it reports to.
class CTopSecretReplyParam : public CTopCallbackParam {
 public:
  CSecretContext* m_target = nullptr;
};

// Releases the task row's context with 12934; a failure sends no 12936.
int32_t OnItemDiagnoseListGet(DWORD code, tag_XMLElement* root, void* userData,
                              const char* errorText);
// On failure 12936 with the error text; stores nothing; releases with 12934.
int32_t OnTradeFullinfoGet(DWORD code, tag_XMLElement* root, void* userData,
                           const char* errorText);
// Raw reply of the direct secret request (user data: a CTopSecretReplyParam whose service
// classifies the reply). On success the five fields go to the target; then 12856 with
// lParam 0, or with the error text on failure, and the release with 12854.
int32_t OnTopSecretGet(int32_t code, HttpTransferData* data, void* userData);
// Reads nothing; the tree handed over is freed. 0.
int32_t OnVisitCounterReply(DWORD code, tag_XMLElement* root, void* userData,
                            const char* errorText);
