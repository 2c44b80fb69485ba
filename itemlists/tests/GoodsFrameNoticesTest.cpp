// The item-list frame hears the store's notices from other threads: a record added, changed
// or marked with an upload error, and the columns of an item read before the sender goes on.

#include "itemlists/tests/GoodsFrameFixture.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace goods_frame_notices_test {

using namespace liststest;

class GoodsFrameNoticesTest : public GoodsFrameFixture {};

// One notice per case, sent from a worker thread with a record the worker frees as soon as it
// is released; the reports of the listed views were shown (loaded) before.
TEST_F(GoodsFrameNoticesTest, NoticesFromAWorkerChangeOnlyLoadedReports) {
  Watchdog dog;
  struct Case {
    const char* name;
    int previous;  // -1: an insert; otherwise the item was stored with this state first
    int state;
    std::vector<int> loaded;
    std::vector<std::pair<int, int>> rows;  // view, rows of the item afterwards
  };
  const Case cases[] = {
      {"128 to 256", 128, 256, {128, 256, 4080}, {{128, 0}, {256, 1}, {4080, 1}}},
      {"128 to 256, warehouse only", 128, 256, {4080}, {{4080, 1}, {128, 0}, {256, 0}}},
      {"512 to 8192", 512, 8192, {512, 4080, 8192, 0x4000}, {{512, 0}, {4080, 0}, {8192, 1}, {0x4000, 0}}},
      {"on sale, previous 0", 0, 8192, {8192, 0x4000}, {{8192, 1}, {0x4000, 1}}},
      {"1024 to 128", 1024, 128, {1024, 4080, 128}, {{1024, 0}, {4080, 1}, {128, 1}}},
      {"local 1 to 8", 1, 8, {1, 8}, {{1, 0}, {8, 1}}},
      {"insert 256", -1, 256, {256, 4080, 128}, {{256, 1}, {4080, 1}, {128, 0}}},
      {"insert local", -1, 2, {1, 8}, {{1, 1}, {8, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    items.db.UserExecDML("delete from items; delete from local_items;");
    items.Insert({ShopItem(1, 256), ShopItem(2, 1)});
    const LONGLONG key = ShopItem(50).num_iid;
    if (c.previous >= 0) items.Insert({ShopItem(50, c.previous ? c.previous : c.state)});
    OpenFrame();
    for (int v : c.loaded) ShowView(v);
    CGoodsReportCtrl* before = c.previous > 0 ? reports->GetReportCtrl(c.previous) : nullptr;
    if (before && before->IsLoaded()) {
      EXPECT_EQ(Rows(before, key), 1);
    }
    auto* sent = new CGoodsInfo(ShopItem(50, c.state));
    sent->title = "真丝围巾 改版";
    HWND target = frame->GetSafeHwnd();
    UINT message = c.previous < 0 ? WM_GOODS_INSERTED : WM_GOODS_UPDATED;
    LPARAM previous = c.previous < 0 ? 0 : c.previous;
    OnWorker([&] {
      ::SendMessage(target, message, reinterpret_cast<WPARAM>(sent), previous);
      delete sent;  // released: the frame works on its own copy
    });
    Settle();
    for (const auto& [view, count] : c.rows) {
      SCOPED_TRACE(view);
      CGoodsReportCtrl* r = reports->GetReportOfView(view);
      EXPECT_EQ(Rows(r, key), count);
      EXPECT_EQ(ShownRows(r, key), count);
      if (count) {
        EXPECT_EQ(Cell(r, key, 0), "真丝围巾 改版");
      }
    }
    frame->DestroyWindow();
    frame = nullptr;
  }
}

TEST_F(GoodsFrameNoticesTest, UploadErrorsMarkTheStateReportAndTheWarehouse) {
  Watchdog dog;
  struct Case {
    int state, editState;
    const char* text;
    COLORREF color;
    std::vector<std::pair<int, bool>> marked;
  };
  const Case cases[] = {
      {256, 14, "上传失败", 0x5F5F5F, {{256, true}, {4080, true}, {1024, false}}},
      {1024, 15, "被降权或被屏蔽", 0x808080, {{1024, true}, {4080, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    items.db.UserExecDML("delete from items;");
    const LONGLONG key = ShopItem(60).num_iid;
    items.Insert({ShopItem(60, c.state), ShopItem(61, 256), ShopItem(62, 1024)});
    OpenFrame();
    for (const auto& entry : c.marked) ShowView(entry.first);
    auto* notice = new CGoodsErrorNotify;
    notice->num_iid = key;
    notice->item_state = c.state;
    notice->edit_state = c.editState;
    auto* text = new std::string("宝贝标题包含违禁词");
    HWND target = frame->GetSafeHwnd();
    OnWorker([&] {
      ::SendMessage(target, WM_GOODS_UPLOAD_ERROR, reinterpret_cast<WPARAM>(notice), reinterpret_cast<LPARAM>(text->c_str()));
      delete notice;
      delete text;
    });
    for (const auto& [view, marked] : c.marked) {
      SCOPED_TRACE(view);
      CGoodsReportCtrl* r = reports->GetReportOfView(view);
      EXPECT_EQ(Cell(r, key, 32) == "宝贝标题包含违禁词", marked);
      EXPECT_EQ(Cell(r, key, 30) == c.text, marked);
    }
    frame->DestroyWindow();
    frame = nullptr;
  }
}

TEST_F(GoodsFrameNoticesTest, ColumnsNoticeReadsTheItemBeforeReleasingItsSender) {
  Watchdog dog;
  CGoodsInfo item = ShopItem(70, 8192);
  items.Insert({item});
  OpenFrame();
  CGoodsReportCtrl* onsale = ShowView(8192);
  HWND target = frame->GetSafeHwnd();
  OnWorker([&] {
    CGoodsInfo write = item;
    write.title = "第一次修改的标题";
    items.db.UserExecDML(items.db.UpdateItem(&write));
    ::SendMessage(target, WM_GOODS_COLUMNS_UPDATED, reinterpret_cast<WPARAM>(&write.num_iid), 8192);
    // Released only after the frame read the row: this later write is not what it shows.
    write.title = "第二次修改的标题";
    items.db.UserExecDML(items.db.UpdateItem(&write));
  });
  Settle();
  EXPECT_EQ(Cell(onsale, item.num_iid, 0), "第一次修改的标题");
  // Null records and unknown items change nothing.
  frame->SendMessage(WM_GOODS_INSERTED, 0, 0);
  frame->SendMessage(WM_GOODS_UPDATED, 0, 0);
  CGoodsNumIID unknown = 99;
  frame->SendMessage(WM_GOODS_COLUMNS_UPDATED, reinterpret_cast<WPARAM>(&unknown), 8192);
  EXPECT_EQ(onsale->GetRows()->GetCount(), 1);
}

}  // namespace goods_frame_notices_test
