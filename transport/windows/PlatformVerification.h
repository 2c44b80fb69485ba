// The platform verification probe: submits an empty item to the publish interface and, while
// the platform answers that the shop owner must pass a face verification, guides the seller
// to the marketplace's verification page and probes again.
//
// The probe runs in the calling thread (the user-interface thread) and blocks it for its
// dialogs and submits. What it needs of the marketplace service it reaches through
// IPlatformVerificationHost, which the service object implements.
#pragma once

#include "platform/ui/Wnd.h"
#include "transport/windows/PublishParams.h"

class CNotifyContext;
class CTBHttp;

// The outcome of one probe submit.
struct CProbeSubmitResult {
  DWORD code = 0;        // the classified result code (0: the submit went through)
  bool answered = true;  // false: no readable answer of the platform came (network failure)
};

class IPlatformVerificationHost {
 public:
  virtual ~IPlatformVerificationHost() = default;
  virtual CString SellerNick() = 0;
  // The seller's shop type; "B..." is a Tmall shop.
  virtual CString ShopType() = 0;
  // The service's publish-distribute submit, run here. Its reply callback raises the
  // face-verification flags and clears the verified flag on the two verification codes.
  virtual CProbeSubmitResult SubmitPublishDistribute(const CPublishSubmitParams& params,
                                                     CNotifyContext* notify) = 0;
  virtual int IsVerified() = 0;
  virtual void SetVerified(int verified) = 0;
  // Clears the publish-blocker record's two face-verification flags.
  virtual void ClearFaceVerificationFlags() = 0;
  virtual void ShellOpen(LPCSTR address) = 0;
  // The main frame: owner of the dialog shown after the page was opened (may be NULL).
  virtual CWnd* MainFrame() = 0;
  // The host of the marketplace's mobile web pages (a value of the installation).
  virtual CString VerificationPageHost() = 0;
};

// Button ids of the probe's dialogs.
enum : int {
  kProbeVerifyButton = 30583,
  kProbeCancelButton = 34952,
};

// The probe record: an empty item in a fixed category of the seller's market.
CPublishSubmitParams MakeVerificationProbeParams(const CString& shopType);
// "https://<host>/app/qn/risk-test-module/isv?riskStatus=needs_verification".
CString VerificationPageAddress(const CString& host);

// 1 passed, 0 not passed. A probe whose submit got no answer from the platform neither
// passes nor fails: it returns 1, so publishing goes on as it would have without the probe,
// but leaves the verified flag unset so that the next publish task probes again.
int CheckPlatformVerification(IPlatformVerificationHost& host, CNotifyContext* notify);

// What the publishing launchers call before a task that publishes new items: nothing while
// the shop has passed in this run, else the probe. 1 when publishing may start.
int EnsurePlatformVerified(IPlatformVerificationHost& host, CNotifyContext* notify);
// The ribbon command: probes every time, then says "人脸核验完成！" whatever the outcome.
void RunPlatformVerificationCommand(IPlatformVerificationHost& host);

// The service's submit of the probe record over the marketplace client: posts
// "alibaba.item.publish.distribute.submit" (gateway kind 1) run here and classifies the reply.
CProbeSubmitResult SubmitPublishDistributeHere(CTBHttp& client, const CPublishSubmitParams& params,
                                               HANDLE cancelEvent);
