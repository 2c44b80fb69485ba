#pragma once
// Request builders of the buyer-data secret, the security tokens and the item diagnosis.

#include "platform/base/String.h"

#include <cstdint>

class CTBSecret {
 public:
  CString MakeTopSecretGetRequest(int32_t secretVersion, const char* randomNum,
                                  const char* customerUserId) const;
  CString MakeSecTokenGetRequest(const char* oeid, const char* ieid, const char* openId) const;
  CString MakeClientTokenGetRequest(const char* secToken) const;
  // "req" = "{ item_id_list: [" + itemIds + "]}": the caller's comma list goes in as it is
  // (its only caller passes stored decimal item numbers).
  CString MakeItemDiagnoseListGetRequest(const char* itemIds) const;
};
