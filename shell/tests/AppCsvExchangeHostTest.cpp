// The service worker's CSV jobs reach the CSV exchange through the application, which answers
// the exchange's questions from its own state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "csvexchange/CsvExchangeHost.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/AppCsvExchangeHost.h"
#include "shell/MerchoraApp.h"
#include "store/LocalDB.h"

namespace app_csv_exchange_host_test {

namespace {

class AppCsvExchangeHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("merchora_csvhost_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "seller");
    ASSERT_EQ(db.OpenSystemDB((dir / "tbsystem312.db").string().c_str()), 1);
    ASSERT_EQ(db.OpenUserDB((dir / "seller" / "userm312.db").string().c_str()), 1);
    app.SetUserDataDir((dir / "seller").string().c_str());
    app.SetLocalDB(&db);
    RegisterAppCsvExchangeHost(&app);
  }
  void TearDown() override {
    RegisterAppCsvExchangeHost(nullptr);
    db.CloseUserDB();
    db.CloseSystemDB();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  CLocalDB db;
  CMerchoraApp app;
};

}  // namespace

TEST_F(AppCsvExchangeHostTest, JobsWriteThePackageAndTheHostAnswers) {
  Watchdog dog;
  CGoodsInfo g;
  g.num_iid = 7;
  g.item_state = 1;
  g.title = "导出";
  ASSERT_GT(db.InsertItemAndNotify(&g, 0), 0);
  CArray<CGoodsNumIID> items;
  items.Add(CGoodsNumIID(7));
  items.Add(CGoodsNumIID(8));  // no such item: no row
  std::string path = (dir / "out.csv").string();
  // The export ends with a word: where the file went and how many rows it holds.
  std::vector<std::string> boxes;
  UiSetMessageBoxHook([&](HWND, const CString& text, const CString&, UINT) {
    boxes.push_back(text.GetString());
    return IDOK;
  });
  app.ExportCsvPackage(1, &items, path.c_str(), nullptr, nullptr);
  UiSetMessageBoxHook(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"导出完成，共导出1条宝贝记录到文件：\n" + path});
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ("\xFF\xFE", bytes.str().substr(0, 2));

  ICsvExchangeHost* host = GetCsvExchangeHost();
  ASSERT_NE(nullptr, host);
  EXPECT_EQ(&db, host->LocalDB());
  app.SetLocalItemCounter(41);
  EXPECT_EQ(42, host->NewLocalItemId());
  EXPECT_STREQ(app.m_itemPageBase + "/item.htm?id=", host->ItemPagePrefix());
  EXPECT_STREQ(app.MakePicturePath(4, "9"), host->MakePicturePath(4, "9"));
  host->ShowLocalGoods();  // without a shop frame: nothing happens
}

}  // namespace app_csv_exchange_host_test
