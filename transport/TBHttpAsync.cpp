// Asynchronous posts: the post context keeps a request alive from its first send to the one
// call of its reply callback, and repeats it after a pause, freshly signed, while the
// platform answers with a transient code, or (for a read) the reply came broken, and the
// retry budget lasts. A call that creates something is never repeated after a broken reply:
// it may have been carried out. One whose second copy would be seen is repeated only after
// the platform's own refusal, never after a time-out or a system error; a picture for the
// picture space is repeated after those as a read is (CallRepeat). A refused timestamp sends
// any call once more, freshly stamped, after the platform's clock was measured again.
#include "platform/kernel/Kernel.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"

#include <cstring>
#include <new>

namespace {

void FreeContext(HttpPostContext* context) {
  delete[] context->body;
  delete context;
}

}  // namespace

int32_t CTBHttp::NewPostContext(int kind, const char* body, int32_t length,
                                HttpReplyCallback callback, void* userData, HANDLE cancel,
                                int runHere, int32_t priority, int32_t budget, int multipart,
                                int cancelPausesOnly) {
  HttpPostContext* c = new HttpPostContext();
  c->client = this;
  c->kind = kind;
  c->bodyLength = length > 0 ? length : 0;
  c->body = new char[size_t(c->bodyLength) + 1];
  if (c->bodyLength) memcpy(c->body, body, size_t(c->bodyLength));
  c->body[c->bodyLength] = '\0';
  c->callback = callback;
  c->userData = userData;
  c->cancelEvent = cancel;
  c->runHere = runHere;
  c->priority = priority;
  c->budget = budget;
  c->multipart = multipart;
  c->cancelPausesOnly = cancelPausesOnly;
  const CallRepeat repeat = RequestRepeatOf(c->body, size_t(c->bodyLength));
  c->onceOnly = repeat != CallRepeat::kRead ? 1 : 0;
  c->onlyUnacted = repeat == CallRepeat::kOnce ? 1 : 0;
  return SendPostContext(c);
}

int32_t CTBHttp::PostAsync(int kind, const char* body, HttpReplyCallback callback, void* userData,
                           HANDLE cancel, int runHere) {
  return NewPostContext(kind, body, body ? int32_t(strlen(body)) : 0, callback, userData, cancel,
                        runHere, 0, m_retryBudget, 0);
}

int32_t CTBHttp::PostAsyncSecondPool(int kind, const char* body, HttpReplyCallback callback,
                                     void* userData, HANDLE cancel, int runHere) {
  return NewPostContext(kind, body, body ? int32_t(strlen(body)) : 0, callback, userData, cancel,
                        runHere, 2, m_retryBudget, 0);
}

int32_t CTBHttp::PostAsyncSerial(int kind, const char* body, HttpReplyCallback callback,
                                 void* userData, HANDLE cancel, int runHere) {
  return NewPostContext(kind, body, body ? int32_t(strlen(body)) : 0, callback, userData, cancel,
                        runHere, 100, m_retryBudget, 0);
}

int32_t CTBHttp::PostAsyncWholeTransfers(int kind, const char* body, HttpReplyCallback callback,
                                        void* userData, HANDLE cancel, int runHere) {
  return NewPostContext(kind, body, body ? int32_t(strlen(body)) : 0, callback, userData, cancel,
                        runHere, 0, m_retryBudget, 0, 1);
}

int32_t CTBHttp::PostMultipartAsync(int kind, const char* body, int32_t length,
                                    HttpReplyCallback callback, void* userData, HANDLE cancel,
                                    int runHere) {
  return NewPostContext(kind, body, length, callback, userData, cancel, runHere, 0, 6, 1);
}

// A run-here post repeats in this loop, not by recursion, so thousands of repetitions never
// deepen the stack; a queued post is queued again by its completion.
int32_t CTBHttp::SendPostContext(HttpPostContext* c) {
  HANDLE transferCancel = c->cancelPausesOnly ? nullptr : c->cancelEvent;
  if (!c->runHere) {
    return c->multipart ? SendMultipartQueued(c->kind, c->body, c->bodyLength, OnHttpPostComplete, c,
                                              transferCancel, c->priority)
                        : SendFormQueued(c->kind, c->body, c->bodyLength, OnHttpPostComplete, c,
                                         transferCancel, c->priority);
  }
  while (true) {
    bool repeat = false;
    c->repeat = &repeat;
    int32_t result = c->multipart
                         ? SendMultipartInline(c->kind, c->body, c->bodyLength, OnHttpPostComplete, c,
                                               transferCancel)
                         : SendFormInline(c->kind, c->body, c->bodyLength, OnHttpPostComplete, c,
                                          transferCancel);
    if (!repeat) return result;  // the context is gone: its callback has run
  }
}

int32_t OnHttpPostComplete(int32_t, HttpTransferData* data, void* context) {
  HttpPostContext* c = static_cast<HttpPostContext*>(context);
  CString errorText;
  tag_XMLElement* root = nullptr;
  DWORD code = c->client->ParseResponse(data, &root, errorText);
  int32_t result;
  if (code == TOP_OK) {
    result = c->callback(0, root, c->userData, errorText);
  } else if (code == TOP_E_TIMESTAMP && !c->clockMeasured) {
    // The platform refused the timestamp and did nothing: the clock is measured again and
    // the call goes once more, freshly stamped, whatever it does.
    c->clockMeasured = 1;
    std::string fresh = c->client->RestampAfterClockRefusal(c->body, c->bodyLength, c->multipart != 0, c->cancelEvent);
    if (!fresh.empty()) {
      delete[] c->body;
      c->bodyLength = int32_t(fresh.size());
      c->body = new char[fresh.size() + 1];
      memcpy(c->body, fresh.data(), fresh.size());
      c->body[fresh.size()] = '\0';
      if (c->runHere) {
        *c->repeat = true;
        return 0;
      }
      return c->client->SendPostContext(c);
    }
    result = c->callback(code, nullptr, c->userData, errorText);
  } else if ((IsRepeatableTopResult(code, c->onlyUnacted != 0) ||
              (!c->onceOnly && CTBHttp::IsBrokenReply(code, errorText) && c->client->Running())) &&
             c->budget > 0) {
    DWORD pause = DWORD(CTransportContext::Get().netSleepTime.load());
    if (c->cancelEvent) {
      if (WaitForSingleObject(c->cancelEvent, pause) != WAIT_TIMEOUT) {
        result = c->callback(code, nullptr, c->userData, errorText);
        FreeContext(c);
        return result;
      }
    } else {
      Sleep(pause);
    }
    c->budget--;
    // A multipart body is sent again as it is: re-signing it would turn it into a form body
    // that its multipart header no longer describes.
    if (!c->multipart && c->bodyLength > 0) {
      CString fresh = ResignRequestBody(c->body);
      if (!fresh.IsEmpty()) {
        delete[] c->body;
        c->bodyLength = fresh.GetLength();
        c->body = new char[size_t(c->bodyLength) + 1];
        memcpy(c->body, fresh.GetString(), size_t(c->bodyLength) + 1);
      }
    }
    if (c->runHere) {
      *c->repeat = true;
      return 0;
    }
    return c->client->SendPostContext(c);
  } else {
    result = c->callback(code, nullptr, c->userData, errorText);
  }
  FreeContext(c);
  return result;
}
