#pragma once
// The road every marketplace call of the service travels: a sender takes a reference on the
// caller's notify context, lets a request builder make the signed body and posts it in one
// of the transport's modes; the transport calls the reply callback exactly once; the
// callback reports through the context's windows, releases its reference and frees its
// parameter block. The last release tells the caller that the whole job is finished.
//
// Senders go through CTBService::SendTopRequest; callbacks run their body inside
// RunTopReply. Both keep the counting right on every path, so a job ends with exactly one
// completion message per context.

#include "foundation/GoodsNumIID.h"
#include "foundation/NotifyContext.h"
#include "foundation/XmlTree.h"
#include "platform/base/String.h"
#include "service/ServiceMessages.h"

#include <cstdint>
#include <memory>

class CTBService;

// The transport operation a sender posts with.
enum TopPostMode {
  kPostFirstPool,   // CTBHttp::PostAsync: a thread of pool 1
  kPostSecondPool,  // CTBHttp::PostAsyncSecondPool: a thread of pool 2
  kPostSerial,      // CTBHttp::PostAsyncSerial: pool 3, one request after the other
  kPostMultipart,   // CTBHttp::PostMultipartAsync: pool 1, retry budget 6
  kPostWholeTransfers,  // CTBHttp::PostAsyncWholeTransfers: pool 1, a stop ends only pauses
};

// Gateway kinds the service passes with a post.
enum TopGatewayKind {
  kGatewaySku = 0,        // SKU requests, picture deletes, joint pictures
  kGatewayTop = 1,        // most calls
  kGatewayKep = 3,        // the maker's KEP service
  kGatewayCatalogue = 8,  // areas, item categories, the server time, the token creation
};

// Where a callback reports: the failure message carrying the error text and the message of
// the last release.
struct CTopReplyRoute {
  UINT failureMessage;
  UINT doneMessage;
};
// A task row of the task pane.
inline constexpr CTopReplyRoute kTaskRowRoute{WM_TASK_ERROR, WM_TASK_FINISHED};
// The step of one item of an upload task.
inline constexpr CTopReplyRoute kUploadStepRoute{WM_UPLOAD_ITEM_FAILED, WM_UPLOAD_STEP_FINISHED};

// The user data a sender hands to its reply callback: allocated by the sender, freed by the
// callback frame. Longer blocks derive from it and free their own fields in their
// destructors.
class CTopCallbackParam {
 public:
  CTopCallbackParam() = default;
  virtual ~CTopCallbackParam();
  CTopCallbackParam(const CTopCallbackParam&) = delete;
  CTopCallbackParam& operator=(const CTopCallbackParam&) = delete;

  // Keeps a heap copy of the text (a picture id to delete, say); NULL keeps none.
  void SetText(const char* text);
  const char* Text() const { return m_text ? m_text : ""; }

  // The item the request concerns (0 when none).
  CGoodsNumIID num_iid;
  // A text of the sender's choosing, owned by the block.
  char* m_text = nullptr;
  // The caller's notify context (may be NULL).
  CNotifyContext* m_notify = nullptr;
  // Filled in by CTBService::SendTopRequest: the service, and whether the request holds a
  // slot of the task semaphore (given back by the callback frame as its first step).
  CTBService* m_service = nullptr;
  int m_taskSlot = 0;
  // What the request's file lives in until its reply is done (an upload copy of a picture
  // the seller chose, which the reply keeps as the row's file); goes with the block.
  std::shared_ptr<const void> m_fileOwner;
};

// What a send needs besides the body: the caller's context, the gateway and posting mode,
// whether the request runs in the caller's thread, whether it takes a task slot (the
// item-list and item-detail downloads only), and the release message of a refusal.
struct CTopRequest {
  CNotifyContext* notify = nullptr;
  int gateway = kGatewayTop;
  TopPostMode mode = kPostFirstPool;
  int runHere = 0;
  int taskSlot = 0;
  UINT doneMessage = WM_TASK_FINISHED;
};

// One reply as a callback body sees it. The tree belongs to the frame, which frees it.
struct CTopReply {
  DWORD code = 0;
  CXMLElement root;
  const char* errorText = "";
  bool Succeeded() const { return code == 0; }
};

// A field of one record of a reply (an item, a SKU, a picture, a property, a value, the
// reply's root): the value of the record's own child so named, "" when it has none. The
// marketplace leaves unset fields out, so a deeper search would take a nested record's
// field (the first SKU's outer_id) for the record's own.
inline const char* RecordField(const CXMLElement& record, const char* name) {
  return record.GetChildValue(name, 1);
}
// A record's own child element so named (a nested list, say), absent when it has none.
inline tag_XMLElement* RecordChild(const CXMLElement& record, const char* name) {
  return record.GetEnum(name, 0, 1);
}

namespace topcallroad {
// The steps of the frame that do not depend on the block's type.
bool BeginReply(CTopCallbackParam* param, DWORD code, tag_XMLElement* root,
                const char* errorText, const CTopReplyRoute& route);
void EndReply(CTopCallbackParam* param, const CTopReplyRoute& route);
}  // namespace topcallroad

// The frame of a reply callback:
//  1. null user data: the tree (if any) is freed, 0 returned, nothing sent;
//  2. a task slot the request held is given back;
//  3. on failure the error text goes to the context's window with the route's failure
//     message;
//  4. the body runs with the block and the reply (on success and on failure);
//  5. the tree is freed, the context's reference released with the route's done message,
//     and the block deleted, whatever the body did (an exception ends with the body);
//  6. the result code is returned.
// A body that starts the job's next request does so while the frame still holds its own
// reference, so the count cannot reach 0 before the last request has answered.
template <class Param, class Body>
int32_t RunTopReply(DWORD code, tag_XMLElement* root, void* userData, const char* errorText,
                    const CTopReplyRoute& route, Body&& body) {
  Param* param = static_cast<Param*>(userData);
  if (!topcallroad::BeginReply(param, code, root, errorText, route)) return 0;
  {
    CTopReply reply;
    reply.code = code;
    reply.root = root;
    reply.root.SetDestroyFlag(1);
    reply.errorText = errorText ? errorText : "";
    try {
      body(*param, reply);
    } catch (...) {
      // The job still ends: the release below runs.
    }
  }
  topcallroad::EndReply(param, route);
  return int32_t(code);
}

// The generic reply callback that only releases its context with 12934 (task rows) and
// frees its block.
int32_t OnTopReplyReleaseOnly(DWORD code, tag_XMLElement* root, void* userData,
                              const char* errorText);

// The replies of senders whose answers nothing reads (the distributor's products, the
// authorisation token's refresh): the first frees its parameter block and releases the
// context it carries with 12934; the second does the same for a plain block whose only
// content is the context.
int32_t OnReplyIgnoredFreeParam(DWORD code, tag_XMLElement* root, void* userData,
                                const char* errorText);
int32_t OnReplyIgnored(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);
