#include "transport/TopResponse.h"

#include "transport/TextCoding.h"
#include "transport/TransportContext.h"
#include "transport/TransportLog.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool Contains(const CString& text, const char* part) { return text.Find(part) >= 0; }

bool IsOneOf(const CString& text, std::initializer_list<const char*> list) {
  for (const char* s : list)
    if (text == s) return true;
  return false;
}

// The platform's flow control turned the call away before its service saw it: "too fast",
// a request limit. Nothing was done, so even a call that creates something may go again.
bool SaysRefusedUnacted(const CString& subCode) {
  return Contains(subCode, "SYS_REQUEST_TOO_FAST") || Contains(subCode, "isp.platform.request-limit");
}

DWORD ClassifyCode15(CString& subCode) {
  subCode.Trim(' ');
  if (Contains(subCode, "isp.system-service-error:PUB_ITEM_COUNTER_OVER_LIMIT_FOR_TOP"))
    return TOP_E_PUBLISH_LIMIT;
  if (subCode == "isp.system-service-error:IC_QUANTITY_ITEM_CAT_TOO_LARGE") return TOP_E_CATEGORY_FULL;
  if (IsOneOf(subCode, {"isp.top-remote-connection-timeout", "isp.item.operate-error", "isp.item.publish-error",
                        "isp.item.edit-error"}))
    return TOP_E_PLATFORM;
  if (Contains(subCode, "SYS_ERROR")) return TOP_E_PLATFORM;
  if (SaysRefusedUnacted(subCode)) return TOP_E_CALL_LIMIT;
  if (Contains(subCode, "isv.trade-hold")) return TOP_E_TRADE_HOLD;
  if (!Contains(subCode, "isp.")) return TOP_E_BUSINESS;
  if (subCode == "isp.system-service-error:IC_IC_CHECKSTEP_NO_PERMISSION") return TOP_E_NO_PERMISSION;
  if (Contains(subCode, "IFD_CHECK_BLOCK")) return TOP_E_PUBLISH_LIMIT;
  for (const char* part : {":PUB_", "IC_IC_CHECKSTEP_", ":IC_", ":CHK_"})
    if (subCode.Find(part) > 0) return TOP_E_BUSINESS;
  if (Contains(subCode, "isp.system-service-error")) return TOP_E_BUSINESS;
  return TOP_E_PLATFORM;
}

// A sub-code naming a time-out, a system error or the platform's own service failing (isp.)
// wins over a "busy" message: the service may have acted before it failed.
DWORD ClassifyAbove100(DWORD code, const CString& subCode, const CString& subMsg) {
  if (subCode == "isp.top-remote-connection-timeout") return TOP_E_PLATFORM;
  if (Contains(subCode, "SYS_ERROR")) return TOP_E_PLATFORM;
  if (SaysRefusedUnacted(subCode)) return TOP_E_CALL_LIMIT;
  // A write the item service turned away (a concurrent change, the stock): nothing was done.
  if (Contains(subCode, "IC_OPTIMISTIC_LOCKING_CONFLICT") || Contains(subCode, "IP_TRADE_INVENTORY_MODIFY_ERROR"))
    return TOP_E_CALL_LIMIT;
  if (Contains(subCode, "isp."))
    return Contains(subCode, "IFD_CHECK_BLOCK") ? TOP_E_BUSINESS : TOP_E_PLATFORM;
  if (Contains(subMsg, "系统繁忙")) return TOP_E_CALL_LIMIT;
  if (code == 530 && subCode.CompareNoCase("isv.invalid-parameter:image-type") == 0) return TOP_E_PARAMETER;
  if (code == 533 &&
      subCode.CompareNoCase("isv.pictureServiceClient-service-error:PICTURE_OVER_AVAILSPACE") == 0)
    return TOP_E_PICTURE_SPACE;
  return TOP_E_BUSINESS;
}

// What a reply leaves in the log and in error texts: its start, capped, never the whole of
// a huge page.
CString RawReply(const char* reply, int length) { return CapReplyText(reply, length); }

CString ReplyErrorText(const char* reply, int length) {
  CString capped = RawReply(reply, length);
  return Utf8ToGbk(capped.str()).c_str();
}

}  // namespace

DWORD ClassifyTopError(const CString& codeText, const CString& msg, CString& subCode,
                       const CString& subMsg) {
  DWORD code = DWORD(strtoul(codeText, nullptr, 10));
  if (code == 7) return TOP_E_CALL_LIMIT;
  if (code == 49) {
    if (msg != "Platform Block") return TOP_E_FAILED;
    if (subCode == "needs_verification") return TOP_E_NEEDS_VERIFICATION;
    if (subCode == "blocked") return TOP_E_BLOCKED;
    return TOP_E_FAILED;
  }
  if (code == 15) return ClassifyCode15(subCode);
  if (code == 31) return TOP_E_TIMESTAMP;
  if (code <= 100) {
    if (Contains(subCode, "SYS_ERROR")) return TOP_E_PLATFORM;
    if (SaysRefusedUnacted(subCode)) return TOP_E_CALL_LIMIT;
    return Contains(subCode, "isp.") ? TOP_E_PLATFORM : TOP_E_PARAMETER;
  }
  return ClassifyAbove100(code, subCode, subMsg);
}

DWORD CheckTopResponse(const char* reply, int length, tag_XMLElement** root, CString& errorText,
                       int utf8Flag) {
  if (root) *root = nullptr;
  tag_XMLElement* tree = reply && length > 0 ? XML2Tree(reply, length, utf8Flag) : nullptr;
  if (!tree) {
    TransportLogError(RawReply(reply, length));
    errorText = ReplyErrorText(reply, length);
    return TOP_E_NOT_XML;
  }
  CXMLElement nav(tree);
  nav.SetDestroyFlag(1);
  const char* name = nav.GetName();
  if (xmltree::AsciiCompareNoCase(name, "error_response") != 0) {
    if (strstr(name, "response")) {
      if (strcmp(name, "item_update_response") == 0 && !nav.GetChild("item")) {
        errorText = "修改宝贝信息，淘宝服务器返回空";
        return TOP_E_PLATFORM;
      }
      nav.SetDestroyFlag(0);
      if (root) *root = tree;
      else FreeXmlNodePtr(tree);
      return TOP_OK;
    }
    TransportLogError(RawReply(reply, length));
    errorText = ReplyErrorText(reply, length);
    return TOP_E_UNEXPECTED_ROOT;
  }

  CString code = nav.GetEnumValue("code", 15);
  CString msg = nav.GetEnumValue("msg", 15);
  CString subCode = nav.GetEnumValue("sub_code", 15);
  CString subMsg = nav.GetEnumValue("sub_msg", 15);
  DWORD number = DWORD(strtoul(code, nullptr, 10));
  DWORD result;
  if (number == 26 || number == 27 || number == 53) {
    result = TOP_E_FAILED;
  } else {
    result = ClassifyTopError(code, msg, subCode, subMsg);
  }
  errorText = "(" + code + ")" + msg + "(" + subCode + ")" + subMsg;
  TransportLogError(RawReply(reply, length));
  if (number == 26 || number == 27 || number == 53) {
    // The seller's session is gone. The program leaves by its main window's exit road
    // (message box first), so open work, transactions and the log are closed properly;
    // this thread only reports a failure and goes on.
    CTransportContext::Get().ReportSessionInvalid(errorText);
  }
  return result;
}
