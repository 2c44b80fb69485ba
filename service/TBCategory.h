#pragma once
// Request builders of item categories, properties and values, seller categories, areas, the
// server time, and a few catalogue calls that no command issues. An empty body means a
// required argument was missing.

#include "platform/base/String.h"

#include <cstdint>

class CTBCategory {
 public:
  CString MakeItemCatsGetRequest(const char* fields, const char* parentCid, const char* cids,
                                 const char* datetime) const;
  // The five flags are tri-state: 0 leaves the key out, 1 sends "true", else "false".
  CString MakeItemPropsGetRequest(const char* fields, const char* cid, int32_t type,
                                  const char* pid, const char* parentPid, int isKeyProp,
                                  int isSaleProp, int isColorProp, int isEnumProp,
                                  int isInputProp) const;
  CString MakeItemPropValuesGetRequest(const char* fields, const char* cid, int32_t type,
                                       const char* pvs) const;
  CString MakeItemCatsListGetRequest(const char* parentCid, const char* cids) const;
  CString MakeSellerCatsListGetRequest(const char* nick) const;
  CString MakeSpuGetRequest(const char* fields, const char* cid, const char* props) const;
  CString MakeItemPropGetRequest(const char* cid, const char* pid, const char* childPath) const;
  CString MakeItemPropListGetRequest(const char* cid, const char* pid,
                                     const char* childPath) const;
  CString MakeTimeGetRequest() const;
  CString MakeAreasGetRequest() const;
  CString MakeQualificationDisplayGetRequest(const char* param, const char* itemId,
                                             const char* categoryId) const;
  CString MakeKfcKeywordSearchRequest(const char* nick, const char* content,
                                      const char* apply) const;
  CString MakeWholesaleCategoryGetRequest() const;
};
