#include "transport/windows/PlatformVerification.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TopResponse.h"
#include "transport/windows/PlatVerificationProgressTaskDlg.h"

namespace {

const int kProbeDialogWidth = 430;

// A task dialog of the probe: command links, 430 pixels wide.
int ShowProbeDialog(CWnd* owner, LPCSTR title, LPCSTR icon, const CString& instruction, LPCSTR content,
                    LPCSTR footer, std::initializer_list<std::pair<LPCSTR, int>> buttons) {
  CXTPTaskDialog dlg(owner);
  dlg.SetWindowTitle(title);
  dlg.SetMainIcon(icon);
  dlg.SetMainInstruction(instruction);
  dlg.SetContent(content);
  if (footer) dlg.SetFooter(footer);
  dlg.SetUseCommandLinks(TRUE);
  for (const auto& b : buttons) dlg.AddButton(b.first, b.second);
  dlg.SetWidth(kProbeDialogWidth);
  return static_cast<int>(dlg.DoModal());
}

void ShowCountdown() {
  CPlatVerificationProgressTaskDlg dlg;
  dlg.SetWindowTitle("检测平台是否需要人脸检验");
  dlg.SetMainIcon(TD_WARNING_ICON);
  dlg.SetMainInstruction("系统检测需要一些时间，这个是正常运行，请耐心等待...");
  dlg.SetContent("...6...");
  dlg.SetUseCommandLinks(TRUE);
  dlg.AddButton("开始检测", 1);
  dlg.SetWidth(kProbeDialogWidth);
  dlg.DoModal();  // how it closes makes no difference
}

}  // namespace

CPublishSubmitParams MakeVerificationProbeParams(const CString& shopType) {
  CPublishSubmitParams p;
  p.market = shopType.Left(1) == "B" ? "tmall" : "taobao";
  p.cat_id = "50023725";
  p.schema = "<itemParam></itemParam>";
  return p;
}

CString VerificationPageAddress(const CString& host) {
  return "https://" + host + "/app/qn/risk-test-module/isv?riskStatus=needs_verification";
}

int CheckPlatformVerification(IPlatformVerificationHost& host, CNotifyContext* notify) {
  ShowCountdown();
  CPublishSubmitParams probe = MakeVerificationProbeParams(host.ShopType());
  CString greeting = CString("亲爱的商家：") + host.SellerNick();
  int asked = 0;
  while (true) {
    CProbeSubmitResult r;
    {
      // The seller sees the wait cursor while the probe asks the marketplace.
      CWaitCursor wait;
      r = host.SubmitPublishDistribute(probe, notify);
    }
    if (r.code == TOP_E_BLOCKED) {
      ShowProbeDialog(nullptr, "账号风险监测", TD_ERROR_ICON, greeting, "您的人脸核验次数已达上限，请明天再来！！",
                      nullptr, {{"我知道了", kProbeCancelButton}});
      return 0;
    }
    if (!r.answered) {
      // Nothing is known: publishing is not held up, and the next task asks again.
      return 1;
    }
    if (r.code != TOP_E_NEEDS_VERIFICATION) {
      if (asked == 1) MessageBox(nullptr, "实名认证成功！", AfxGetAppName(), MB_OK | MB_ICONINFORMATION);
      host.SetVerified(1);
      host.ClearFaceVerificationFlags();
      return 1;
    }
    asked = 1;
    int choice = ShowProbeDialog(
        nullptr, "账号风险监测", TD_WARNING_ICON, greeting,
        "淘宝识别到您的店铺存在一定的安全风险，为保证您经营的安全性，请您联系您店铺的主账号主体完成人脸核验", nullptr,
        {{"去人脸核验", kProbeVerifyButton}, {"取消发布任务", kProbeCancelButton}});
    if (choice != kProbeVerifyButton) return 0;
    host.ShellOpen(VerificationPageAddress(host.VerificationPageHost()));
    choice = ShowProbeDialog(host.MainFrame(), "解除风险", TD_WARNING_ICON, greeting, "是否已完成人脸核验实名认证？",
                             "请使用淘宝APP或千牛在弹出的浏览器窗口中扫码完成人脸核验",
                             {{"已完成实名认证", kProbeVerifyButton}, {"认证失败", kProbeCancelButton}});
    if (choice == kProbeCancelButton) return 0;
  }
}

int EnsurePlatformVerified(IPlatformVerificationHost& host, CNotifyContext* notify) {
  if (host.IsVerified() == 1) return 1;
  return CheckPlatformVerification(host, notify);
}

void RunPlatformVerificationCommand(IPlatformVerificationHost& host) {
  CheckPlatformVerification(host, nullptr);
  AfxMessageBox("人脸核验完成！", MB_OK);
}

namespace {

struct SubmitOutcome {
  CProbeSubmitResult result;
};

int32_t OnProbeSubmitReply(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  FreeXmlNodePtr(root);
  auto* out = static_cast<SubmitOutcome*>(user);
  out->result.code = code;
  // No reply, or bytes that are no reply of the platform: the network failed us.
  bool noReply = code == TOP_E_FAILED && errorText && CString(errorText) == CTBHttp::kNoReplyText;
  out->result.answered = !noReply && code != TOP_E_NOT_XML && code != TOP_E_UNEXPECTED_ROOT;
  return static_cast<int32_t>(code);
}

}  // namespace

CProbeSubmitResult SubmitPublishDistributeHere(CTBHttp& client, const CPublishSubmitParams& params,
                                               HANDLE cancelEvent) {
  CTOPRequestParams request;
  request.InitRequest("alibaba.item.publish.distribute.submit", 1);
  request.AddParam("market", params.market);
  request.AddParam("schema", params.schema);
  request.AddParam("cat_id", params.cat_id);
  request.AddParam("spu_id", params.spu_id);
  request.AddParam("barcode", params.barcode);
  request.AddParam("source_item_info", params.source_item_info);
  CString body = request.BuildQuery();
  SubmitOutcome outcome;
  // Until the reply callback says otherwise nothing is known: a submit that never reached its
  // callback must not count as passed.
  outcome.result.answered = false;
  client.PostAsync(1, body, OnProbeSubmitReply, &outcome, cancelEvent, 1);
  return outcome.result;
}
