// Reply classification: every reply of the open platform and of the KEP service passes
// through CheckTopResponse before a sender or callback sees it.
#pragma once

#include "foundation/XmlTree.h"
#include "platform/base/String.h"

// Result codes of marketplace calls.
enum : DWORD {
  TOP_OK = 0,
  TOP_E_FAILED = 0x80000000u,          // no class applies; also "no reply came"
  // Transient, and the platform did not act on the call (call limits, too fast, flow control,
  // busy): any call is repeated by the transport.
  TOP_E_CALL_LIMIT = 0x80FE0000u,
  // Transient, but the platform may have acted (a time-out, a system error, its remote
  // service failing): a read is repeated, and a call whose spare copy nothing uses (a
  // picture in the picture space); any other call that creates something is not.
  TOP_E_PLATFORM = 0x80FD0000u,
  TOP_E_TRADE_HOLD = 0x80FC0000u,
  TOP_E_PICTURE_SPACE = 0x80FB0000u,
  TOP_E_PUBLISH_LIMIT = 0x80FA0000u,
  TOP_E_CATEGORY_FULL = 0x80F90000u,
  TOP_E_NO_PERMISSION = 0x80F80000u,
  // The platform refused the request's timestamp (31): the machine's clock is off from the
  // offset measured. Nothing was done; the transport measures the offset again and sends the
  // call once more.
  TOP_E_TIMESTAMP = 0x80F70000u,
  TOP_E_NEEDS_VERIFICATION = 0x80F60000u,
  TOP_E_BLOCKED = 0x80F50000u,
  TOP_E_NOT_XML = 0x81010101u,
  TOP_E_PARAMETER = 0x81010102u,
  TOP_E_BUSINESS = 0x81010103u,
  TOP_E_UNEXPECTED_ROOT = 0x81010104u,
  HTTP_QUEUED = 192,
};

inline bool IsTransientTopResult(DWORD code) {
  return code == TOP_E_CALL_LIMIT || code == TOP_E_PLATFORM;
}

// Whether the transport sends a call again after this answer. A call whose second copy
// would be seen or settled online (onlyUnacted: the submits, a SKU, a rating) goes again only
// when the platform says it did not act; after any other answer its outcome is unclear and
// its caller settles it. Every other call goes again after any transient answer.
inline bool IsRepeatableTopResult(DWORD code, bool onlyUnacted) {
  return onlyUnacted ? code == TOP_E_CALL_LIMIT : IsTransientTopResult(code);
}

// Parses the reply and classifies it. On 0 *root holds the parsed reply and the caller owns
// it; on every other code nothing is handed out and errorText says what went wrong (left as
// it was on success). A reply refusing the seller's session (26, 27, 53) starts the
// program's orderly exit once (CTransportContext) and gives 0x80000000.
DWORD CheckTopResponse(const char* reply, int length, tag_XMLElement** root, CString& errorText,
                       int utf8Flag);

// The class of an error reply from its four texts (GBK), without the session rule.
DWORD ClassifyTopError(const CString& code, const CString& msg, CString& subCode,
                       const CString& subMsg);
