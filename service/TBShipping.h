#pragma once
// Request builder of the shipping list.

#include "platform/base/String.h"
#include "service/RequestRecords.h"

class CTBShipping {
 public:
  CString MakeShippingsSendGetRequest(const CShippingsQuery* query) const;
};
