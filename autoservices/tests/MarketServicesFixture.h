#pragma once
// The timed services against the fake marketplace: the account's databases and a service
// object talking to the fake gateway (item operations, sold trades and ratings), the
// services' host answering with both and with an item picker a test supplies, buyer fields
// decrypted as the application does, the services' clock stopped, and service frames made
// for a test and destroyed after it.

#include "autoservices/tests/AutoServicesFixture.h"
#include "service/tests/ItemDownloadFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "autoservices/AutoServiceFrame.h"
#include "autoservices/AutoServiceFrameOperateWnd.h"
#include "platform/ui/Dialog.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakeTradeMethods.h"
#include "transport/SecurityClient.h"

namespace autoservices_market {

// The application as the services see it, with the marketplace service.
class MarketServicesHost : public autoservices_fixture::FakeAutoServicesHost {
 public:
  CTBService* Service() const override { return service; }
  int SelectGoods(CWnd* owner, const char* sql, const char* caption, CArray<CGoodsNumIID>& chosen) override {
    return selectGoods ? selectGoods(owner, sql, caption, chosen) : 0;
  }
  CTBService* service = nullptr;
  std::function<int(CWnd*, const char*, const char*, CArray<CGoodsNumIID>&)> selectGoods;
};

// The application as the marketplace service sees it: buyer fields decrypted with the
// seller's secret from the fake.
class DecryptingHost : public WalkHost {
 public:
  CString DecryptBuyerData(const char* text, int kind) const override {
    return client.Decrypt(text, kind, SellerNick());
  }
  int ReportOrderQuery(const char*, const char*) override { return 0; }
  mutable CTopSecurityClient client;
};

class MarketServicesTest : public ItemDownloadTest {
 protected:
  static constexpr const char* kTradeKey = "0123456789abcdef";

  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ItemDownloadTest::SetUp();
    gateway.SetSecret(2, kTradeKey);
    CTransportContext::Get().SetSecurityRandomCode("RANDOMCODE42");
    CTransportContext::Get().SetSellerUserId("2200001");
    decrypting.seller = account.seller;
    decrypting.dataDir = account.dataDir;
    decrypting.imageDir = walkHost.imageDir;
    decrypting.nick = "demo_seller";
    SetServiceHost(&decrypting);
    WalkService();
    decrypting.client.SetHttpClient(service.get());
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
    host.db = &db;
    host.font = &font;
    host.service = service.get();
    SetAutoServicesHost(&host);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      boxes.push_back(text.GetString());
      return IDOK;
    });
  }
  void TearDown() override {
    for (CAutoServiceFrame* f : frames) {
      if (f->GetSafeHwnd()) f->DestroyWindow();
      delete f;
    }
    frames.clear();
    UiSetMessageBoxHook(nullptr);
    UiSetModalDialogHook(nullptr);
    SetAutoServicesHost(nullptr);
    SetServiceClock(-1);
    ItemDownloadTest::TearDown();
  }

  // A service frame of the class, hidden, kept until the test ends.
  template <class Frame>
  Frame* Make(const char* title = "服务") {
    auto* frame = new Frame;
    frames.push_back(frame);
    EXPECT_TRUE(frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr));
    return frame;
  }
  // The frame's window goes (its cycle ends first) and the account's user database is closed
  // and opened again, as between two runs of the program.
  void Restart(CAutoServiceFrame* frame) {
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
    db.CloseUserDB();
    ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);
  }
  static void Tick(CAutoServiceFrame* frame) { frame->SendMessage(WM_TIMER, AUTOSERVICE_TIMER); }
  static void Click(CWnd& wnd, int id) {
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(wnd.m_hWnd, id)));
  }
  static std::string ItemText(CWnd& wnd, int id) {
    char text[1024] = {0};
    ::GetWindowTextA(::GetDlgItem(wnd.m_hWnd, id), text, sizeof text);
    return text;
  }
  static std::string StateText(CAutoServiceFrame* frame) {
    return ItemText(*frame->GetOperateWnd(), IDC_AUTOSERVICE_STATE);
  }
  // The log's lines without their time stamps.
  static std::vector<std::string> LogLines(CAutoServiceFrame* frame) {
    std::vector<std::string> lines;
    std::string text = frame->GetLog().GetLogText().GetString();
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      // "yyyy-mm-dd hh:mm:ss mmm " comes first.
      if (line.size() > 24) lines.push_back(line.substr(24));
      at = end + 2;
    }
    return lines;
  }
  // The walk fake's operations so far, as "down <item>" and "up <item>".
  std::vector<std::string> Operations() {
    std::lock_guard<std::mutex> lock(walks.mutex);
    std::vector<std::string> out;
    for (const std::string& op : walks.operations) {
      std::string rest = op.substr(op.find(' ') + 1);
      rest = rest.substr(0, rest.find(' '));
      out.push_back((op.find("downshelf") != std::string::npos ? "down " : "up ") + rest);
    }
    return out;
  }
  size_t OperationCount() {
    std::lock_guard<std::mutex> lock(walks.mutex);
    return walks.operations.size();
  }
  // The next request of the method is carried out by the platform and stays on its way until
  // the test lets its reply go (gateway.ReleaseHeld()) or the client gives it up.
  void HoldNext(const char* method) {
    fakes::GatewayFault held = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held);
    held.method = method;
    gateway.PushFault(held);
  }
  bool WaitHeld() { return UiPumpUntil([&] { return gateway.HeldCount() == 1; }, kEventWaitMs); }
  std::vector<std::string> Panes() {
    std::lock_guard<std::mutex> lock(host.mutex);
    return host.panes;
  }
  int IntOf(const char* sql) {
    CppSQLite3Table t = db.UserGetTable(sql);
    if (t.NumRows() == 0) return -1;
    t.SetRow(0);
    return t.GetIntField(0, -1);
  }
  // A local time in seconds since 1970.
  static int64_t At(int year, int month, int day, int hour, int minute, int second = 0) {
    SYSTEMTIME local{};
    local.wYear = WORD(year);
    local.wMonth = WORD(month);
    local.wDay = WORD(day);
    local.wHour = WORD(hour);
    local.wMinute = WORD(minute);
    local.wSecond = WORD(second);
    return ServiceTimeOf(local);
  }

  DecryptingHost decrypting;
  MarketServicesHost host;
  CFont font;
  fakes::FakeTradeMethods trades{gateway, kTradeKey, 2};
  std::vector<CAutoServiceFrame*> frames;
  std::vector<std::string> boxes;
};

}  // namespace autoservices_market
