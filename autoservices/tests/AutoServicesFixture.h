#pragma once
// The automated services' test bench: a scratch program folder with the account's user
// database, a fake application host (status panes, font, item-list frame and upload task
// recorded), the services' clock stopped where a test puts it, and message boxes answered by
// a hook that keeps their texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "autoservices/AutoServicesHost.h"
#include "autoservices/ServiceClock.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "store/LocalDB.h"

namespace autoservices_fixture {

class FakeAutoServicesHost : public IAutoServicesHost {
 public:
  CLocalDB* LocalDB() const override { return db; }
  void SetPaneText(int paneId, const char* text) override {
    std::lock_guard<std::mutex> lock(mutex);
    panes.push_back(std::to_string(paneId) + " " + text);
  }
  CFont* UiFont() const override { return font; }
  HWND GoodsFrameWnd() const override { return goodsFrame; }
  int StartTimedListingTask(const CArray<CGoodsNumIID>& items) override {
    std::vector<long long> numbers;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) numbers.push_back(items[i]);
    std::lock_guard<std::mutex> lock(mutex);
    uploads.push_back(numbers);
    return 0;
  }

  CLocalDB* db = nullptr;
  CFont* font = nullptr;
  HWND goodsFrame = nullptr;
  std::mutex mutex;
  std::vector<std::string> panes;
  std::vector<std::vector<long long>> uploads;
};

class AutoServicesTest : public ScratchProgramDirTest {
 protected:
  AutoServicesTest() : ScratchProgramDirTest("autoservices_") {}
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
    host.db = &db;
    host.font = &font;
    SetAutoServicesHost(&host);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      std::lock_guard<std::mutex> lock(host.mutex);
      boxes.push_back(text.GetString());
      return IDOK;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    SetAutoServicesHost(nullptr);
    SetServiceClock(-1);
    db.CloseUserDB();
    ScratchProgramDirTest::TearDown();
  }
  void ReopenUserDB() {
    db.CloseUserDB();
    ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);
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
  int IntOf(const char* sql) {
    CppSQLite3Table t = db.UserGetTable(sql);
    if (t.NumRows() == 0) return -1;
    t.SetRow(0);
    return t.GetIntField(0, -1);
  }
  std::vector<std::string> Boxes() {
    std::lock_guard<std::mutex> lock(host.mutex);
    return boxes;
  }
  static void Click(CWnd& wnd, int id) {
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(wnd.m_hWnd, id)));
  }
  static std::string TextOf(HWND hwnd) {
    char text[512] = {0};
    ::GetWindowTextA(hwnd, text, sizeof text);
    return text;
  }
  static std::string ItemText(CWnd& wnd, int id) { return TextOf(::GetDlgItem(wnd.m_hWnd, id)); }
  static bool Visible(CWnd& wnd, int id) {
    return (::GetWindowLong(::GetDlgItem(wnd.m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  static bool Enabled(CWnd& wnd, int id) { return ::IsWindowEnabled(::GetDlgItem(wnd.m_hWnd, id)) != FALSE; }

  CLocalDB db;
  CFont font;
  FakeAutoServicesHost host;
  std::vector<std::string> boxes;
};

}  // namespace autoservices_fixture
