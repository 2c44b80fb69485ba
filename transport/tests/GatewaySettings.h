#pragma once
// Client settings that send every host the client may use (relays, fixed, key-exchange, mock)
// to the fake gateway on 127.0.0.1, so no test or benchmark reaches the internet. The fake
// speaks plain http on loopback: the settings say so.

#include "transport/TBHttp.h"

inline CTBHttpSettings SettingsForGateway(int port) {
  CTBHttpSettings s;
  for (CString& h : s.relayHost) h = "127.0.0.1";
  s.fixedHost = s.kepHost = s.mockHost = "127.0.0.1";
  s.gatewayPort = s.gatewayHttpsPort = s.mockPort = port;
  s.https = 0;
  return s;
}
