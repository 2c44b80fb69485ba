// What the transport writes to the program log. Every text passes through MaskSecrets
// first: request bodies and replies carry the session key, the signature, tokens, secrets
// and the security random code, none of which may reach a log file in the clear.
#pragma once

#include "platform/base/String.h"

#include <functional>

void TransportLogError(const CString& text);
void TransportLogInfo(const CString& text);
bool TransportLogInfoEnabled();

// Where the lines go. By default the program log; tests put their own sink here.
struct TransportLogSink {
  std::function<void(int priority, const CString& text)> write;  // 300 error, 600 info
  std::function<bool()> infoEnabled;
};
void SetTransportLogSink(const TransportLogSink& sink);

// At most this many bytes of a reply become an error text or a log line.
constexpr int kLoggedReplyLimit = 4096;
// The first kLoggedReplyLimit bytes of the text (never cutting a UTF-8 character in two),
// followed by a note of its whole length when it was longer.
CString CapReplyText(const char* text, int length);

// The text with the values of sensitive names replaced by "***": form pairs and fragments
// (name=value), attributes, JSON members with plain, backslash-escaped, entity-escaped
// or percent-encoded quotes, multipart fields and XML elements (with attributes). A value
// cut short (a truncated reply) is masked to the end of the text.
// Sensitive: session, sign, random_num, and every name containing "token" or "secret".
CString MaskSecrets(const CString& text);
bool IsSensitiveParamName(const std::string& name);
