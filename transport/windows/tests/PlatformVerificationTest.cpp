// The verification probe against the fake gateway: the seller's way through its task dialogs
// when the platform asks for verification, reports the attempts used up, lets the shop pass,
// or cannot be reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Cursor.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakePublishSubmit.h"
#include "tests/support/TestWaits.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"
#include "transport/windows/PlatVerificationProgressTaskDlg.h"
#include "transport/windows/PlatformVerification.h"

namespace {

using fakes::GatewayFault;

// The service's side of the probe, with the reply callback's flag handling.
class TestHost : public IPlatformVerificationHost {
 public:
  explicit TestHost(CTBHttp& client) : m_client(client) {}
  CString SellerNick() override { return "demo_seller"; }
  CString ShopType() override { return shopType; }
  CProbeSubmitResult SubmitPublishDistribute(const CPublishSubmitParams& p, CNotifyContext*) override {
    waitCursorDuringSubmit.push_back(GetCursor() == LoadCursor(nullptr, IDC_WAIT));
    CProbeSubmitResult r = SubmitPublishDistributeHere(m_client, p, nullptr);
    if (r.code == TOP_E_NEEDS_VERIFICATION) needsVerificationFlag = 1, verified = 0;
    if (r.code == TOP_E_BLOCKED) blockedFlag = 1;
    return r;
  }
  int IsVerified() override { return verified; }
  void SetVerified(int v) override { verified = v; }
  void ClearFaceVerificationFlags() override { needsVerificationFlag = blockedFlag = 0; }
  void ShellOpen(LPCSTR address) override { opened.push_back(address); }
  CWnd* MainFrame() override { return mainFrame; }
  CString VerificationPageHost() override { return "m.shop.example"; }

  CString shopType = "C";
  int verified = 0, needsVerificationFlag = 0, blockedFlag = 0;
  std::vector<CString> opened;
  std::vector<bool> waitCursorDuringSubmit;
  CWnd* mainFrame = nullptr;

 private:
  CTBHttp& m_client;
};

// What one task dialog showed, and the button the seller chose there.
struct Shown {
  CString title, instruction, content, footer;
  LPCSTR icon;
  std::vector<int> buttons;
  HWND owner;
  int width;
};

class PlatformVerificationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    // The program marks the publish submit as a call that creates something (the service's
    // call table), so a probe whose connection broke is never sent again.
    SetCallRepeatTest([](const char* method) {
      return method && CString(method) == fakes::kPublishDistributeSubmit ? CallRepeat::kOnce : CallRepeat::kRead;
    });
    gateway.AddApp("21000001", "current-secret");
    fakes::AddPublishDistributeSubmit(gateway);
    ASSERT_NE(0, gateway.Start());
    CTransportContext& ctx = CTransportContext::Get();
    ctx.SetKeyPairs({"21000001", "current-secret"}, {"21000001", "current-secret"});
    ctx.SetSessionKey("6100session");
    ctx.netSleepTime = 20;
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 1;
    s.requestTimeout = s.sessionTimeout = kEventWaitMs;
    client = std::make_unique<CTBHttp>(s);
    host = std::make_unique<TestHost>(*client);
    // The seller: skips the countdown, then answers each dialog from the script.
    CXTPTaskDialog::SetShowHook([this](CXTPTaskDialog& d) {
      if (d.GetWindowTitle() == "检测平台是否需要人脸检验") {
        countdownContent = d.GetContent();
        d.ClickButton(1);
        return;
      }
      Shown s{d.GetWindowTitle(), d.GetMainInstruction(), d.GetContent(), d.GetFooter(), d.GetMainIcon(), {},
              ::GetParent(d.m_hWnd), d.GetWidth()};
      for (const auto& b : d.GetButtons()) s.buttons.push_back(b.id);
      shown.push_back(s);
      if (!pngName.empty()) {
        UiTestSavePng(d.m_hWnd, pngName.c_str());
        pngName.clear();
      }
      ASSERT_FALSE(choices.empty()) << "unexpected dialog";
      int choice = choices.front();
      choices.erase(choices.begin());
      d.ClickButton(choice);
    });
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT type) {
      boxes.push_back(text);
      boxTypes.push_back(type);
      return IDOK;
    });
  }
  void TearDown() override {
    SetCallRepeatTest(nullptr);
    CXTPTaskDialog::SetShowHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    host.reset();
    client.reset();
    gateway.Stop();
    CTransportContext::Get().netSleepTime = 6000;
  }
  int Submits() { return gateway.CountMethod(fakes::kPublishDistributeSubmit); }

  fakes::FakeGateway gateway;
  std::unique_ptr<CTBHttp> client;
  std::unique_ptr<TestHost> host;
  std::vector<int> choices;
  std::vector<Shown> shown;
  std::vector<CString> boxes;
  std::vector<UINT> boxTypes;
  CString countdownContent;
  std::string pngName;
};

TEST_F(PlatformVerificationTest, VerificationNeededTwiceThenPassed) {
  Watchdog dog;
  gateway.PushFault(fakes::NeedsVerificationFault(), 2);
  auto* frame = new CFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(frame->Create(nullptr, "Merchora", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  host->mainFrame = frame;
  choices = {kProbeVerifyButton, kProbeVerifyButton, kProbeVerifyButton, kProbeVerifyButton};
  pngName = "verification_probe_needed";
  EXPECT_EQ(1, CheckPlatformVerification(*host, nullptr));
  EXPECT_EQ(CString("...6..."), countdownContent);
  ASSERT_EQ(4u, shown.size());
  for (int i : {0, 2}) {
    EXPECT_EQ(CString("账号风险监测"), shown[i].title);
    EXPECT_EQ(CString("亲爱的商家：demo_seller"), shown[i].instruction);
    EXPECT_EQ((std::vector<int>{30583, 34952}), shown[i].buttons);
    EXPECT_EQ(TD_WARNING_ICON, shown[i].icon);
    EXPECT_EQ(nullptr, shown[i].owner);
    EXPECT_EQ(430, shown[i].width);
  }
  for (int i : {1, 3}) {
    EXPECT_EQ(CString("解除风险"), shown[i].title);
    EXPECT_EQ(CString("是否已完成人脸核验实名认证？"), shown[i].content);
    EXPECT_EQ(CString("请使用淘宝APP或千牛在弹出的浏览器窗口中扫码完成人脸核验"), shown[i].footer);
    EXPECT_EQ(frame->m_hWnd, shown[i].owner);
  }
  ASSERT_EQ(2u, host->opened.size());
  EXPECT_EQ(CString("https://m.shop.example/app/qn/risk-test-module/isv?riskStatus=needs_verification"),
            host->opened[0]);
  EXPECT_EQ((std::vector<CString>{"实名认证成功！"}), boxes);
  EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), boxTypes[0] & MB_ICONMASK);
  EXPECT_EQ(1, host->verified);
  EXPECT_EQ(0, host->needsVerificationFlag);
  EXPECT_EQ(3, Submits());
  // The probe record as the gateway received it.
  auto requests = gateway.Requests();
  const auto& last = requests.back();
  EXPECT_TRUE(last.signatureOk);
  EXPECT_EQ("taobao", last.Param("market"));
  EXPECT_EQ("50023725", last.Param("cat_id"));
  EXPECT_EQ("<itemParam></itemParam>", last.Param("schema"));
  frame->DestroyWindow();
}

TEST_F(PlatformVerificationTest, OrdinaryErrorPassesAtOnceWithoutAMessage) {
  Watchdog dog;
  host->shopType = "B";
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.item-publish-error", "category error"));
  const HCURSOR before = GetCursor();
  EXPECT_EQ(1, CheckPlatformVerification(*host, nullptr));
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(1, host->verified);
  EXPECT_EQ("tmall", gateway.Requests().back().Param("market"));
  // The submit runs under the wait cursor, which ends with it.
  EXPECT_EQ(host->waitCursorDuringSubmit, std::vector<bool>{true});
  EXPECT_EQ(before, GetCursor());
}

TEST_F(PlatformVerificationTest, SellerGivesUpOrVerificationFails) {
  Watchdog dog;
  struct Case {
    std::vector<int> choices;
    size_t dialogs;
  } cases[] = {
      {{kProbeCancelButton}, 1},                       // "取消发布任务"
      {{kProbeVerifyButton, kProbeCancelButton}, 2},   // "认证失败"
  };
  for (const Case& c : cases) {
    shown.clear();
    host->opened.clear();
    gateway.PushFault(fakes::NeedsVerificationFault());
    choices = c.choices;
    EXPECT_EQ(0, CheckPlatformVerification(*host, nullptr));
    EXPECT_EQ(c.dialogs, shown.size());
    EXPECT_EQ(c.dialogs - 1, host->opened.size());
    EXPECT_EQ(0, host->verified);
    EXPECT_EQ(1, host->needsVerificationFlag);
    EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(PlatformVerificationTest, AttemptsUsedUpShowTheLimitAndBlock) {
  Watchdog dog;
  gateway.PushFault(fakes::VerificationBlockedFault());
  choices = {kProbeCancelButton};
  EXPECT_EQ(0, CheckPlatformVerification(*host, nullptr));
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(CString("您的人脸核验次数已达上限，请明天再来！！"), shown[0].content);
  EXPECT_EQ(TD_ERROR_ICON, shown[0].icon);
  EXPECT_EQ((std::vector<int>{34952}), shown[0].buttons);
  EXPECT_EQ(0, host->verified);
  EXPECT_EQ(1, host->blockedFlag);
}

// A network failure says nothing about the shop: publishing is not held up, but the shop is
// not taken as verified, so the next publish task asks the platform again; once the shop has
// passed, the tasks no longer probe.
TEST_F(PlatformVerificationTest, NetworkFailureIsNotKnownAndAskedAgain) {
  Watchdog dog;
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Drop), 10);
  EXPECT_EQ(1, EnsurePlatformVerified(*host, nullptr));
  EXPECT_EQ(0, host->verified);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(shown.empty());
  gateway.ClearFaults();
  int before = Submits();
  EXPECT_EQ(1, EnsurePlatformVerified(*host, nullptr));
  EXPECT_EQ(before + 1, Submits());
  EXPECT_EQ(1, host->verified);
  EXPECT_EQ(1, EnsurePlatformVerified(*host, nullptr));
  EXPECT_EQ(before + 1, Submits());
}

TEST_F(PlatformVerificationTest, RibbonCommandProbesEveryTimeAndSaysDone) {
  Watchdog dog;
  host->verified = 1;
  RunPlatformVerificationCommand(*host);
  EXPECT_EQ(1, Submits());
  EXPECT_EQ((std::vector<CString>{"人脸核验完成！"}), boxes);
}

TEST(PublishParamsTest, ProbeRecordAndOneCharacterTest) {
  Watchdog dog;
  CPublishSubmitParams taobao = MakeVerificationProbeParams("C");
  EXPECT_EQ(CString("taobao"), taobao.market);
  EXPECT_EQ(CString("tmall"), MakeVerificationProbeParams("B2").market);
  EXPECT_EQ(CString("taobao"), MakeVerificationProbeParams("").market);
  EXPECT_TRUE(taobao.spu_id.IsEmpty() && taobao.barcode.IsEmpty() && taobao.source_item_info.IsEmpty());
  EXPECT_TRUE(IsOneCharString("1", '1'));
  EXPECT_FALSE(IsOneCharString("11", '1'));
  EXPECT_FALSE(IsOneCharString("", '1'));
  EXPECT_FALSE(IsOneCharString(nullptr, '1'));
  EXPECT_FALSE(IsOneCharString("0", '1'));
}

TEST_F(PlatformVerificationTest, CountdownShowsSixThenFiveToOneAndClosesItself) {
  Watchdog dog;
  CXTPTaskDialog::SetShowHook(nullptr);
  class Watched : public CPlatVerificationProgressTaskDlg {
   public:
    std::vector<CString> contents;
   protected:
    void OnTimer(DWORD ms, BOOL& reset) override {
      // Before and after: a first tick that comes late (a loaded machine) still sees "...6...".
      Note();
      CPlatVerificationProgressTaskDlg::OnTimer(ms, reset);
      Note();
    }

   private:
    void Note() {
      if (contents.empty() || contents.back() != GetContent()) contents.push_back(GetContent());
    }
  } dlg;
  dlg.SetContent("...6...");
  dlg.AddButton("开始检测", 1);
  EXPECT_EQ(1, dlg.DoModal());
  EXPECT_EQ((std::vector<CString>{"...6...", "...5...", "...4...", "...3...", "...2...", "...1..."}), dlg.contents);
  EXPECT_EQ(0, dlg.m_nCounter);
}

}  // namespace
