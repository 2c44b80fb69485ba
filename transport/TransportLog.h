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

// The text with the values of sensitive names replaced by "***": form pairs (name=value),
// multipart fields, XML elements (<name>value</name>) and JSON members ("name":"value").
// Sensitive: session, sign, random_num, and every name containing "token" or "secret".
CString MaskSecrets(const CString& text);
bool IsSensitiveParamName(const std::string& name);
