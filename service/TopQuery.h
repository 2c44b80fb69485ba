#pragma once
// The shape every request builder shares: a parameter object made for one method (with or
// without the seller's session), the method's own parameters added by the rules of the
// catalogue, and the signed, URL-encoded form body taken at the end. Nothing survives the
// call.

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"
#include "transport/RequestParams.h"

#include <cstdint>

struct CPagedQuery;

class CTopQuery {
 public:
  CTopQuery(const char* method, int withSession);

  // Added only when the value is non-null and non-empty.
  CTopQuery& Text(const char* key, const char* value);
  // The decimal text, always (0 and negative values included).
  CTopQuery& Int(const char* key, int32_t value);
  // Only when the value is greater than 0.
  CTopQuery& Positive(const char* key, int32_t value);
  // Only when the value is 0 or greater.
  CTopQuery& NonNegative(const char* key, int32_t value);
  // "true" for a non-zero value, "false" for zero; always.
  CTopQuery& Bool(const char* key, int value);
  // 0 leaves the key out, 1 sends "true", any other value "false".
  CTopQuery& TriState(const char* key, int value);
  // The item number's decimal text.
  CTopQuery& Number(const char* key, const CGoodsNumIID& value);
  // A paged list's "fields", and "page_size" and "page_no" when greater than 0.
  CTopQuery& Paged(const CPagedQuery& query);

  // Signs and returns the body.
  CString Build();

 private:
  CTOPRequestParams m_params;
};

// True for a null pointer or a zero-length text (the catalogue's "empty").
inline bool IsEmptyText(const char* text) { return !text || !*text; }
