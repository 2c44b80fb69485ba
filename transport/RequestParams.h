// Request parameters of the open platform and their MD5 signature. A request builder makes
// one parameter object on its stack, lets it add the common parameters for a method, adds
// the method's own, takes the signed form body and lets the object go.
#pragma once

#include "platform/base/String.h"

#include <map>
#include <string>

struct CAppKeyPair;

class CRequestParams {
 public:
  // std::string compares as unsigned bytes, a prefix first: upper case sorts before lower
  // case, which is the order the platform signs in.
  using ParamMap = std::map<std::string, std::string>;

  CRequestParams() = default;
  CRequestParams(const CRequestParams&) = delete;
  CRequestParams& operator=(const CRequestParams&) = delete;

  virtual void AddAppKey() = 0;
  virtual CString Sign() = 0;
  virtual void InitRequest(const char* method, int withSession) = 0;

  // Ignored for an empty value; a name already present keeps its first value.
  void AddParam(const char* name, const char* value);
  void AddIntParam(const char* name, int32_t value);
  CString GetParam(const char* name) const;
  void SetCommonParams(const char* appKey, const char* method, const char* session);
  CString SignWithSecret(const char* secret) const;
  static CString EncodeValue(const char* value);
  CString BuildQuery();
  const CString& LastSignature() const { return m_lastSignature; }
  const ParamMap& Params() const { return m_params; }

 protected:
  ~CRequestParams() = default;
  // Common parameters for the method with the pair's key; the session only when the flag
  // is set and the text is not empty; the last-request time stamped when asked.
  void InitWithPair(const CAppKeyPair& pair, const char* method, int withSession,
                    const CString& session, bool stampTime);

  ParamMap m_params;
  CString m_lastSignature;
};

// Nearly every marketplace call: the current key pair and the seller's session.
class CTOPRequestParams : public CRequestParams {
 public:
  void AddAppKey() override;
  CString Sign() override;
  void InitRequest(const char* method, int withSession) override;
};

// Calls of the vendor's KEP service: the second key pair and the seller's session.
class CKEPRequestParams : public CRequestParams {
 public:
  void AddAppKey() override;
  CString Sign() override;
  void InitRequest(const char* method, int withSession) override;
};

// The second key pair with a session of its own; leaves the last-request time alone.
class CSessionRequestParam : public CRequestParams {
 public:
  void AddAppKey() override;
  CString Sign() override;
  void InitRequest(const char* method, int withSession) override;

 protected:
  CString m_session;
};

// The session of the second authorisation, taken when the object is made.
class CTovraskSession2RequestParam : public CSessionRequestParam {
 public:
  CTovraskSession2RequestParam();
};

// The local time plus the server-time offset, "%04d-%02d-%02d %02d:%02d:%02d".
CString MakeRequestTimestamp();

// Gives an already built form body a fresh time stamp and signature. The signature is made
// with the secret of the key pair whose key the body carries (the current pair when it is
// neither), so KEP bodies stay valid when repeated. Empty when the body has fewer than five
// fields; the caller then sends the old body again.
CString ResignRequestBody(const char* body);

// The same for a multipart body (the picture uploads'): the text parts before the file are
// the signed parameters, the timestamp and sign parts get their new values in place, the file
// stays as it was. Empty when the body has no timestamp or sign part.
std::string ResignMultipartBody(const char* body, size_t length);

// The "method" field of a request body, a form body or a multipart one ("" when it has none).
std::string RequestMethodOf(const char* body, size_t length);

// What a second copy of a call costs on the marketplace, which decides when the transport may
// send it again. Which class a method is in is the request catalogue's knowledge, registered
// by the service; without a test every call is a read.
enum class CallRepeat {
  // A read, or a change that sets what it names to the same values again: asked again after
  // every transient answer and every broken reply.
  kRead = 0,
  // Creates something whose second copy nothing uses (a picture in the picture space): its
  // transfer is never sent twice once it may have left, but the platform's transient answers
  // (a time-out, a system error, its remote service failing) repeat it as they repeat a read.
  kSpareCopy,
  // Creates something a second copy of which would be seen or must be settled online (an
  // item, a SKU, a rating): sent again only when the platform says it did not act.
  kOnce,
};
using CallRepeatTest = CallRepeat (*)(const char* method);
void SetCallRepeatTest(CallRepeatTest test);
CallRepeat RequestRepeatOf(const char* body, size_t length);
// A call that creates something (kSpareCopy or kOnce): never sent again once it may have
// reached the platform, unless an answer of the platform allows it.
bool IsOnceOnlyRequest(const char* body, size_t length);
