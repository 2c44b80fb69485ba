// The weekly upload meter against the fake KEP service (a Wednesday), and the question the
// seller is asked before an upload task starts.
#include "service/tests/AccountFixture.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <cstdlib>

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "transport/TopResponse.h"

namespace upload_meter_test {

namespace {

using fakes::GatewayFault;

// 2026-12-16, the Wednesday of the fake's meter.
const int kToday = fakes::FakeCatalogue::DayNumber(2026, 12, 16);
constexpr int kWednesday = 3;

// A box the seller answered: its text, its type and the answer given.
struct Box {
  std::string text;
  UINT type;
};

class UploadMeterTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT type) {
      boxes.push_back({text.GetString(), type});
      return answer;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    AccountTest::TearDown();
  }
  void SetSlot(int slot, int daysAgo, int num) {
    std::lock_guard<std::mutex> lock(catalogue.mutex);
    catalogue.meter.dates[slot] = kToday - daysAgo;
    catalogue.meter.nums[slot] = num;
  }
  // The meter read from a reply with this maximum, today's slot and one more slot.
  int ReadMeter(int maximum, int todays, int slot, int daysAgo, int num) {
    catalogue.meter.maxApiCount = maximum;
    SetSlot(kWednesday, 0, todays);
    SetSlot(slot, daysAgo, num);
    Service().GetUploadMeter(nullptr);
    return service->GetRemaining();
  }
  std::vector<Box> boxes;
  int answer = IDYES;
};

}  // namespace

// The slot of today was last used two weeks ago: the KEP service starts it afresh for today
// and its old count does not count.
TEST_F(UploadMeterTest, AStaleSlotOfTodayIsStartedAfresh) {
  Watchdog dog;
  CTBService& s = Service();
  SetSlot(kWednesday, 14, 9);
  SetSlot(1, 7, 20);  // exactly a week ago: no longer counts
  SetSlot(4, 6, 10);  // six days ago: counts
  TaskWindows row;
  CNotifyContext* c = row.MakeContext(nullptr, 0);
  EXPECT_EQ(s.GetUploadMeter(c), 0);
  ASSERT_TRUE(row.WaitEnded("owner 12934 0"));
  EXPECT_EQ(row.Of("owner"), std::vector<std::string>{"12934 0"});  // one end for both requests

  EXPECT_EQ(s.SlotIndex(), kWednesday);
  EXPECT_EQ(s.Today(), kToday);
  EXPECT_EQ(s.MaximumUploads(), 200);
  EXPECT_EQ(s.SlotDate(kWednesday), kToday);
  EXPECT_EQ(s.SlotCount(kWednesday), 0);
  EXPECT_EQ(s.SlotCount(1), 0);
  EXPECT_EQ(s.SlotCount(4), 10);
  EXPECT_EQ(s.GetRemaining(), 190);

  fakes::GatewayRequest get = LastOf("kep.uploadapiuse.get");
  EXPECT_EQ(get.Param("app_key"), "23000002");  // the maker's own key pair
  EXPECT_EQ(get.Param("userid"), "2200001");
  fakes::GatewayRequest update = LastOf("kep.uploadapiuse.update");
  EXPECT_EQ(update.Param("position"), "3");
  EXPECT_EQ(update.Param("date"), std::to_string(kToday));
  EXPECT_EQ(update.Param("num"), "0");
  EXPECT_EQ(catalogue.meter.dates[kWednesday], kToday);

  // Read again: today's slot is current now, so nothing is started afresh.
  EXPECT_EQ(s.GetUploadMeter(nullptr), 0);
  EXPECT_EQ(gateway.CountMethod("kep.uploadapiuse.update"), 1);
}

TEST_F(UploadMeterTest, AFailedReadLeavesTheMeterEmptyAndAnEnabledCheckRefuses) {
  Watchdog dog;
  CTBService& s = Service();
  account.uploadItemLimited = 1;
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.kep-busy"));
  s.GetUploadMeter(nullptr);
  EXPECT_EQ(s.MaximumUploads(), 0);
  EXPECT_EQ(s.SlotIndex(), -1);
  EXPECT_EQ(s.ConfirmWeeklyUploadLimit(1), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "根据淘宝防控规则，最近一周剩余上传商品数量0个，你当前选择的上传商品个数是1个，请你合理安排上传数量！");

  // The current key pair is not the KEP service's: refused as well.
  catalogue.kepAppKey = "21000001";
  s.GetUploadMeter(nullptr);
  EXPECT_EQ(s.MaximumUploads(), 0);

  // A date outside the calendar is not taken for today.
  catalogue.kepAppKey = "23000002";
  catalogue.meter.currentDate = "2147483647-99-2147483647 10:00:00";
  s.GetUploadMeter(nullptr);
  EXPECT_EQ(s.MaximumUploads(), 200);
  EXPECT_EQ(s.SlotIndex(), -1);
  EXPECT_EQ(s.Today(), 0);
}

TEST_F(UploadMeterTest, TheSellerIsAskedWhileTheAllowanceLasts) {
  Watchdog dog;
  ASSERT_EQ(ReadMeter(15, 4, 5, 2, 6), 5);
  CTBService& s = *service;

  EXPECT_EQ(s.ConfirmWeeklyUploadLimit(6), 1);  // the check is off by default
  EXPECT_TRUE(boxes.empty());
  account.uploadItemLimited = 1;
  EXPECT_EQ(s.ConfirmWeeklyUploadLimit(5), 1);
  answer = IDNO;
  EXPECT_EQ(s.ConfirmWeeklyUploadLimit(5), 0);
  EXPECT_EQ(s.ConfirmWeeklyUploadLimit(6), 0);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text,
            "根据淘宝防控规则，最近一周上传宝贝数量15个，\r\n你剩余上传商品数量5个，\r\n当前选择的上传商品数量是5个，\r\n"
            "是否继续上传宝贝？");
  EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(boxes[2].text, "根据淘宝防控规则，最近一周剩余上传商品数量5个，你当前选择的上传商品个数是6个，请你合理安排上传数量！");
  EXPECT_EQ(boxes[2].type & MB_TYPEMASK, UINT(MB_OK));
}

TEST_F(UploadMeterTest, CountedUploadsAreReportedOnce) {
  Watchdog dog;
  CTBService& s = Service();
  s.GetUploadMeter(nullptr);
  EXPECT_EQ(s.AddUploadMeterCount(nullptr), 0);
  EXPECT_EQ(gateway.CountMethod("kep.uploadapiuse.add"), 0);
  s.AddPendingUploads(3);
  s.AddUploadMeterCount(nullptr);
  EXPECT_EQ(s.PendingUploads(), 0);
  fakes::GatewayRequest add = LastOf("kep.uploadapiuse.add");
  EXPECT_EQ(add.Param("num"), "3");
  EXPECT_EQ(add.Param("position"), "3");
  EXPECT_EQ(s.SlotCount(kWednesday), 3);  // the add's reply is the new meter
  EXPECT_EQ(s.GetRemaining(), 197);
}

// The two boxes as the seller sees them, answered by a person's click.
TEST_F(UploadMeterTest, QuestionAndErrorBoxPictures) {
  Watchdog dog;
  UiTestInitialize();
  UiSetMessageBoxHook(nullptr);
  ASSERT_EQ(ReadMeter(200, 120, 2, 1, 45), 35);
  CTBService& s = *service;
  account.uploadItemLimited = 1;

  struct Shot {
    int items;
    const char* png;
    int expected;
  } const shots[] = {{20, "weekly_upload_limit_question", 1}, {36, "weekly_upload_limit_error", 0}};
  for (const Shot& shot : shots) {
    QString text;
    bool clicked = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || clicked) return;
      text = box->text();
      if (const char* dir = std::getenv("MERCHORA_PNG_DIR"))
        box->grab().save(QString::fromLocal8Bit(dir) + "/" + shot.png + ".png");
      clicked = true;
      // "是" of the question, "确定" of the error.
      QAbstractButton* chosen = box->buttons().first();
      for (QAbstractButton* b : box->buttons())
        if (b->text().startsWith(QString::fromUtf8(u8"是"))) chosen = b;
      chosen->click();
    });
    clicker.start(10);
    std::atomic<int> result{-1};
    std::thread worker([&] { result = s.ConfirmWeeklyUploadLimit(shot.items); });
    EXPECT_TRUE(UiPumpUntil([&] { return result.load() >= 0; }, kEventWaitMs));
    worker.join();
    EXPECT_EQ(result.load(), shot.expected) << shot.png;
    EXPECT_TRUE(text.contains(QString::number(shot.items))) << shot.png;
  }
}

}  // namespace upload_meter_test
