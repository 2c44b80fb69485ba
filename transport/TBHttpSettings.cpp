#include "platform/base/Profile.h"
#include "transport/TBHttp.h"

namespace {

CString ReadText(const char* section, const char* key, const CString& fallback, const char* ini) {
  char buffer[512] = {0};
  GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, ini);
  return CString(buffer);
}

}  // namespace

// [system] multhreadnum, https, http_post_repetitions_num as the settings file names them; the
// addresses of the gateways under [gateway], so the same build talks to the marketplace or
// to a local fake.
CTBHttpSettings CTBHttpSettings::FromIni(const char* iniPath) {
  CTBHttpSettings s;
  CString path = iniPath ? CString(iniPath) : ProgramFolder() + "tbsystem.ini";
  const char* ini = path;
  s.threads = int(GetPrivateProfileInt("system", "multhreadnum", 0, ini));
  s.https = int(GetPrivateProfileInt("system", "https", 1, ini));
  s.repetitions = int(GetPrivateProfileInt("system", "http_post_repetitions_num", 9999, ini));
  UINT replyMb = GetPrivateProfileInt("system", "max_reply_mb", UINT(s.maxReplyBytes >> 20), ini);
  if (replyMb > 0 && replyMb < 4096) s.maxReplyBytes = uint64_t(replyMb) << 20;
  for (int i = 0; i < 3; ++i) {
    CString key;
    key.Format("relay_host%d", i);
    s.relayHost[i] = ReadText("gateway", key, s.relayHost[i], ini);
  }
  s.fixedHost = ReadText("gateway", "fixed_host", s.fixedHost, ini);
  s.kepHost = ReadText("gateway", "kep_host", s.fixedHost, ini);
  s.mockHost = ReadText("gateway", "mock_host", s.mockHost, ini);
  s.gatewayPort = int(GetPrivateProfileInt("gateway", "port", s.gatewayPort, ini));
  s.gatewayHttpsPort = int(GetPrivateProfileInt("gateway", "https_port", s.gatewayHttpsPort, ini));
  s.mockPort = int(GetPrivateProfileInt("gateway", "mock_port", s.mockPort, ini));
  return s;
}
