// The batch editor as a state machine over an in-memory user database: loading on the timer
// (missing numbers give no row), applying (a callback that changes nothing still leaves edits
// pending), cancelling with its question, saving only the changed records and telling the
// goods frame, the rows taken out of the batch or restored, a close in the middle of saving,
// failed writes told in one box, the owner destroyed while the save loop runs, the report's
// double and right clicks and the context menu's commands, and the tabs made from the table.
#include "batch/tests/BatchFrameFixture.h"

#include <QtWidgets/QWidget>

#include "batch/BatchEditTabs.h"
#include "batch/BatchUpdateGoodsPriceView.h"
#include "platform/ui/CloseQuestions.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Face.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollView.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/GoodsInfo.h"

namespace batchtest {
namespace batch_update_goods_frame_test {
namespace {

const char* const kMark = "【改】";

TEST_F(BatchFrameTest, LoadsTheStoredItemsAndLeavesMissingOnesOut) {
  Watchdog dog;
  StoreShopItems(3);
  const LONGLONG missing = 510000000001LL;
  ASSERT_NE(Open({Key(2), missing, Key(0), Key(1)}), nullptr);
  EXPECT_EQ(::GetWindow(frameHwnd, GW_OWNER), main.m_hWnd);
  char title[64] = {0};
  ::GetWindowText(frameHwnd, title, sizeof(title));
  EXPECT_STREQ(title, "批量修改商品信息");
  CRect rect;
  ::GetWindowRect(frameHwnd, &rect);
  EXPECT_EQ(rect.Width(), 1000);  // the widest tab page's room

  ASSERT_EQ(frame->GetRecordCount(), 4);
  EXPECT_EQ(frame->GetRecordAt(1), nullptr);
  for (int slot : {0, 2, 3}) {
    ASSERT_NE(frame->GetRecordAt(slot), nullptr) << slot;
    EXPECT_EQ(frame->GetRecordAt(slot)->edit_state, 1) << slot;
  }
  EXPECT_EQ(frame->GetRecordAt(0)->num_iid.GetValue(), Key(2));
  EXPECT_EQ(RowCount(), 3);
  EXPECT_EQ(RowOf(missing), nullptr);
  EXPECT_EQ(frame->FindGoods(missing), nullptr);
  EXPECT_EQ(frame->GetIdList().GetSize(), 4);
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);
  EXPECT_FALSE(frame->GetOperateWnd()->GetProgressCtrl().IsWindowVisible());

  // The tabs whose views the program has, in the editor's order, each view given the frame.
  EXPECT_EQ(TabCaptions(), (std::vector<std::string>{
                              "  标题  ",
                              "   价格   ",
                              "   数量   ",
                              " 返点比例 ",
                              "  类目属性  ",
                              " 店铺内分类 ",
                              "   图片   ",
                              "   邮费   ",
                              "  发布方式  ",
                              "  宝贝描述  ",
                              " 宝贝描述图片搬家 ",
                              "  无线描述  ",
                              "  商家编码  ",
                              "  宝贝卖点  ",
                              " 其他基本信息 ",
                          }));
  auto* price = dynamic_cast<CBatchUpdateGoodsPriceView*>(TabWindow("   价格   "));
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->m_pBatchFrame, frame);
  EXPECT_EQ(price->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 1);
}

// Applying changes the loaded records in the selection's order; whether or not a callback
// changed anything, edits are pending, and the cancel button, the close box and the desktop's
// close (Alt+F4, the window manager's button) ask first.
TEST_F(BatchFrameTest, CancelAsksOnceEditsArePendingEvenIfNothingChanged) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(1), Key(0)}), nullptr);
  constexpr UINT kDesktopClose = 0;
  struct Step {
    const char* name;
    BatchGoodsCallback callback;
    UINT close;  // the bar's cancel (2), WM_CLOSE or the desktop's close
    int answer;
    bool stays;
  } steps[] = {
      {"nothing changed, cancel, no", ChangeNothing, CBatchUpdateGoodsOperateWnd::kCancel, IDNO, true},
      {"titles changed, close box, no", MarkTitle, WM_CLOSE, IDNO, true},
      {"the desktop's close, no", nullptr, kDesktopClose, IDNO, true},
      {"the desktop's close, yes", nullptr, kDesktopClose, IDYES, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.callback) frame->ApplyToAllGoods(s.callback, const_cast<char*>(kMark));
    EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kEditsPending);
    boxes.clear();
    answer = s.answer;
    if (s.close == WM_CLOSE) {
      ::SendMessage(frameHwnd, WM_CLOSE, 0, 0);
    } else if (s.close == kDesktopClose) {
      UiPostFace(UiFind(frameHwnd), [](QWidget* face) { face->close(); });
      EXPECT_TRUE(UiPumpUntil([&] { return !boxes.empty(); }, kEventWaitMs)) << "the desktop's close asked nothing";
    } else {
      Click(s.close);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "操作提示");
    EXPECT_EQ(boxes[0].text, "是否放弃所有批量修改操作？");
    EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IsOpen(), s.stays);
    if (s.stays && s.callback == ChangeNothing) {
      EXPECT_EQ(frame->GetRecordAt(0)->edit_state, 1);
      EXPECT_EQ(frame->GetRecordAt(0)->title, Stored(Key(1)).title);
    }
    if (s.stays && s.callback == MarkTitle) {
      EXPECT_EQ(frame->GetRecordAt(0)->edit_state, 8);
      EXPECT_EQ(frame->GetRecordAt(0)->title, Stored(Key(1)).title + kMark);
    }
  }
  // Discarded: nothing was written and the lists were not told.
  EXPECT_EQ(Stored(Key(1)).title.Find(kMark), -1);
  EXPECT_TRUE(goodsFrame.reloads.empty());
}

// The roads that take the editor with another window ask the editor's own question first, once:
// its owner's close and the desktop's session end. "否" keeps the editor with its edits and
// the owner; "是" lets the owner's close take both, and nothing is written.
TEST_F(BatchFrameTest, EveryRoadThatTakesTheEditorAsksItsQuestionOnce) {
  Watchdog dog;
  StoreShopItems(1);
  ASSERT_NE(Open({Key(0)}), nullptr);
  frame->ApplyToAllGoods(MarkTitle, const_cast<char*>(kMark));
  struct Road {
    const char* name;
    std::function<BOOL()> close;  // TRUE when the road went on past the question
    int answer;
  };
  auto ownersClose = [&] {
    ::SendMessage(main.m_hWnd, WM_CLOSE, 0, 0);
    return !::IsWindow(main.m_hWnd);
  };
  auto sessionEnd = [] {
    BOOL agreed = UiQueryEndSession();
    UiEndSession(agreed);
    return agreed;
  };
  const Road roads[] = {
      {"the owner's close, no", ownersClose, IDNO},
      {"the session's end, no", sessionEnd, IDNO},
      {"the session's end, yes", sessionEnd, IDYES},
      {"the owner's close, yes", ownersClose, IDYES},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    boxes.clear();
    answer = road.answer;
    EXPECT_EQ(road.close(), road.answer == IDYES);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "是否放弃所有批量修改操作？");
    if (road.answer == IDNO) {
      ASSERT_TRUE(IsOpen());
      EXPECT_TRUE(::IsWindow(main.m_hWnd));
      EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kEditsPending);
      EXPECT_EQ(frame->GetRecordAt(0)->title, Stored(Key(0)).title + kMark);
    }
  }
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Stored(Key(0)).title.Find(kMark), -1);
  EXPECT_TRUE(goodsFrame.reloads.empty());
}

TEST_F(BatchFrameTest, ConfirmWritesTheChangedRecordsClosesAndReloadsTheBand) {
  Watchdog dog;
  StoreShopItems(3);
  const CString untouchedTime = Stored(Key(2)).edit_dt;
  ASSERT_NE(Open({Key(0), Key(1), Key(2)}), nullptr);
  frame->ApplyToAllGoods(
      [](CGoodsInfo* g, void*) -> BOOL {
        if (g->num_iid.GetValue() == Key(2)) return FALSE;
        g->price = "88.00";
        return TRUE;
      },
      nullptr);
  EXPECT_EQ(frame->GetRecordAt(2)->edit_state, 1);
  bool cancelDisabled = false;
  int stateWhileSaving = -1;
  host.beforePump = [&](int) {
    cancelDisabled = !frame->GetOperateWnd()->GetCancelButton().IsWindowEnabled();
    stateWhileSaving = frame->GetState();
  };
  Click(CBatchUpdateGoodsOperateWnd::kConfirm);
  EXPECT_TRUE(cancelDisabled);
  EXPECT_EQ(stateWhileSaving, CBatchUpdateGoodsFrame::kSaving);
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(boxes.empty());  // a clean frame closes without a question
  for (int i : {0, 1}) {
    CGoodsInfo g = Stored(Key(i));
    EXPECT_EQ(g.price, CString("88.00")) << i;
    EXPECT_EQ(g.edit_state, 8) << i;
  }
  EXPECT_EQ(Stored(Key(2)).edit_dt, untouchedTime);
  EXPECT_EQ(goodsFrame.reloads, std::vector<WPARAM>{WPARAM(kBand)});
  EXPECT_EQ(host.pumps, 3);
}

TEST_F(BatchFrameTest, AnUnchangedConfirmWritesNothingAndStillReloads) {
  Watchdog dog;
  StoreShopItems(2);
  const CString before = Stored(Key(0)).edit_dt;
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  Click(CBatchUpdateGoodsOperateWnd::kConfirm);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Stored(Key(0)).edit_dt, before);
  EXPECT_EQ(goodsFrame.reloads, std::vector<WPARAM>{WPARAM(kBand)});
}

// A restored record is as stored (its identity kept) and unchanged; a removed one is gone from
// the report and the batch, its number still listed. Neither is written.
TEST_F(BatchFrameTest, RestoredAndRemovedRecordsAreNotWritten) {
  Watchdog dog;
  StoreShopItems(3);
  ASSERT_NE(Open({Key(0), Key(1), Key(2)}), nullptr);
  frame->ApplyToAllGoods(MarkTitle, const_cast<char*>(kMark));
  frame->GetRecordAt(0)->detail_url = "https://item.example.com/kept";
  frame->GetRecordAt(0)->sold_quantity = 42;

  Select(Key(0));
  Command(CBatchUpdateGoodsFrame::kRestoreOriginal);
  CGoodsInfo* restored = frame->FindGoods(Key(0));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->title, Stored(Key(0)).title);
  EXPECT_EQ(restored->edit_state, 1);
  EXPECT_EQ(restored->detail_url, CString("https://item.example.com/kept"));
  EXPECT_EQ(restored->sold_quantity, 42);

  Select(Key(1));
  Command(CBatchUpdateGoodsFrame::kRemoveFromBatch);
  EXPECT_EQ(frame->FindGoods(Key(1)), nullptr);
  EXPECT_EQ(RowOf(Key(1)), nullptr);
  EXPECT_EQ(RowCount(), 2);
  EXPECT_EQ(frame->GetRecordCount(), 2);
  EXPECT_EQ(frame->GetIdList().GetSize(), 3);
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kEditsPending);

  Click(CBatchUpdateGoodsOperateWnd::kConfirm);
  EXPECT_EQ(Stored(Key(0)).title.Find(kMark), -1);
  EXPECT_EQ(Stored(Key(1)).title.Find(kMark), -1);
  EXPECT_EQ(Stored(Key(2)).title, liststest::ShopItem(2).title + kMark);
}

TEST_F(BatchFrameTest, WithEveryRecordRemovedConfirmClosesWithoutReload) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  for (int i : {0, 1}) {
    Select(Key(i));
    Command(CBatchUpdateGoodsFrame::kRemoveFromBatch);
  }
  EXPECT_EQ(frame->GetRecordCount(), 0);
  frame->ApplyToAllGoods(MarkTitle, const_cast<char*>(kMark));
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kEditsPending);
  Click(CBatchUpdateGoodsOperateWnd::kConfirm);
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(goodsFrame.reloads.empty());
}

// While the loop runs nothing reaches the records or closes the frame; a close arriving ends
// the loop: the items handled so far are saved, the rest discarded, and the lists reload.
TEST_F(BatchFrameTest, SavingRefusesEverythingAndACloseEndsTheLoop) {
  Watchdog dog;
  StoreShopItems(4);
  ASSERT_NE(Open({Key(0), Key(1), Key(2), Key(3)}), nullptr);
  frame->ApplyToAllGoods(MarkTitle, const_cast<char*>(kMark));
  host.beforePump = [&](int pump) {
    if (pump != 2) return;
    Click(CBatchUpdateGoodsOperateWnd::kCancel);
    EXPECT_FALSE(frame->DestroyWindow());
    frame->ApplyToAllGoods(MarkTitle, const_cast<char*>("再改"));
    Command(CBatchUpdateGoodsFrame::kRemoveFromBatch);
    EXPECT_EQ(Notify(NM_DBLCLK, RowOf(Key(3))), 0);
    EXPECT_EQ(Notify(NM_RCLICK, RowOf(Key(3))), 0);
    Click(CBatchUpdateGoodsOperateWnd::kConfirm);  // a second confirm does nothing
    EXPECT_TRUE(IsOpen());
    ::PostMessage(frameHwnd, WM_CLOSE, 0, 0);
  };
  Select(Key(3));
  Click(CBatchUpdateGoodsOperateWnd::kConfirm);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(host.details.empty());
  EXPECT_FALSE(IsOpen());
  for (int i : {0, 1}) EXPECT_EQ(Stored(Key(i)).title, liststest::ShopItem(i).title + kMark) << i;
  for (int i : {2, 3}) EXPECT_EQ(Stored(Key(i)).title, liststest::ShopItem(i).title) << i;
  EXPECT_EQ(goodsFrame.reloads, std::vector<WPARAM>{WPARAM(kBand)});
}

// Writes that fail are counted and told after the loop in one box naming up to ten titles; the
// others are written, the window closes and the lists reload as ever.
TEST_F(BatchFrameTest, FailedWritesAreToldInOneBox) {
  Watchdog dog;
  struct Case {
    int items;
    int failing;  // the first items fail
    const char* count;
    bool more;
  } cases[] = {{4, 2, "有 2 个宝贝", false}, {13, 12, "有 12 个宝贝", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    ASSERT_EQ(1, db.OpenUserDB(":memory:"));
    StoreShopItems(c.items);
    std::vector<LONGLONG> ids;
    for (int i = 0; i < c.items; ++i) ids.push_back(Key(i));
    ASSERT_NE(Open(ids), nullptr);
    frame->ApplyToAllGoods(MarkTitle, const_cast<char*>(kMark));
    // The first item's row is gone from the store; the writes of the others up to `failing` fail.
    CString sql;
    sql.Format("delete from local_items where num_iid='%lld';"
               "create trigger refuse before update on local_items when cast(new.num_iid as integer) < %lld "
               "begin select raise(abort, 'disk full'); end;",
               static_cast<long long>(Key(0)), static_cast<long long>(Key(c.failing)));
    ASSERT_GE(db.UserExecDML(sql), 0);
    boxes.clear();
    goodsFrame.reloads.clear();
    Click(CBatchUpdateGoodsOperateWnd::kConfirm);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "操作提示");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(boxes[0].text.find(c.count), 0u) << boxes[0].text;
    int titles = 0;
    for (int i = 0; i < c.items; ++i)
      if (boxes[0].text.find(liststest::ShopItem(i).title.GetString()) != std::string::npos) ++titles;
    EXPECT_EQ(titles, std::min(c.failing, 10));
    EXPECT_EQ(boxes[0].text.find("……") != std::string::npos, c.more);
    EXPECT_EQ(Stored(Key(c.items - 1)).title, liststest::ShopItem(c.items - 1).title + kMark);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(goodsFrame.reloads, std::vector<WPARAM>{WPARAM(kBand)});
  }
}

// The exit command destroys the main window, and with it the editor it owns, from a message
// the save loop dispatches: the loop ends, the object lives until it has, and what was not
// reached is discarded (under the address sanitizer, a freed frame would be touched here).
TEST_F(BatchFrameTest, TheOwnerGoingWhileSavingEndsTheLoopSafely) {
  Watchdog dog;
  StoreShopItems(3);
  ASSERT_NE(Open({Key(0), Key(1), Key(2)}), nullptr);
  frame->ApplyToAllGoods(MarkTitle, const_cast<char*>(kMark));
  host.beforePump = [&](int pump) {
    if (pump == 1) main.DestroyWindow();
  };
  Click(CBatchUpdateGoodsOperateWnd::kConfirm);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(host.pumps, 1);
  EXPECT_EQ(Stored(Key(0)).title, liststest::ShopItem(0).title + kMark);
  EXPECT_EQ(Stored(Key(1)).title, liststest::ShopItem(1).title);
  EXPECT_EQ(goodsFrame.reloads, std::vector<WPARAM>{WPARAM(kBand)});
}

TEST_F(BatchFrameTest, DoubleClickAndDetailCommandsShowEditedOrStoredRecord) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  frame->ApplyToAllGoods(MarkTitle, const_cast<char*>(kMark));
  const std::string edited = std::string(liststest::ShopItem(1).title.GetString()) + kMark;
  EXPECT_EQ(Notify(NM_DBLCLK, RowOf(Key(1))), 1);
  EXPECT_EQ(Notify(NM_DBLCLK, nullptr), 1);  // below the rows: nothing to show
  Select(Key(1));
  Command(CBatchUpdateGoodsFrame::kShowDetail);
  Command(CBatchUpdateGoodsFrame::kShowOriginal);
  ASSERT_EQ(host.details.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(host.details[i].title, "修改后商品详细信息(" + edited + ")");
    EXPECT_EQ(host.details[i].itemTitle, edited);
  }
  const std::string stored = liststest::ShopItem(1).title.GetString();
  EXPECT_EQ(host.details[2].title, "原始商品详细信息(" + stored + ")");
  EXPECT_EQ(host.details[2].itemTitle, stored);
  for (const DetailAsk& d : host.details) {
    EXPECT_EQ(d.owner, frameHwnd);
    EXPECT_EQ(d.mode, 0);
  }
  // The original is shown only: the loaded record keeps its edit.
  EXPECT_EQ(std::string(frame->FindGoods(Key(1))->title.GetString()), edited);
}

// The right click opens the menu with the report's windows ticked; a pick runs its command. The
// first three toggle the field chooser (at the frame's client origin), the group box and the
// keyword filter (at the frame's client point 5, 5).
TEST_F(BatchFrameTest, RightClickMenuAndItsToggles) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  frame->ShowWindow(SW_SHOW);
  CGoodsReportCtrl* report = frame->GetReport();
  EXPECT_EQ(Notify(NM_RCLICK, nullptr), 0);

  std::vector<UINT> ticked;
  std::vector<UINT> items;
  UINT pick = CBatchUpdateGoodsFrame::kGroupBox;
  UiSetPopupMenuHook([&](HMENU menu, HWND owner) -> UINT {
    EXPECT_EQ(owner, frameHwnd);
    ticked.clear();
    items.clear();
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      UINT id = ::GetMenuItemID(menu, i);
      items.push_back(id);
      if (id && (::GetMenuState(menu, i, MF_BYPOSITION) & MF_CHECKED)) ticked.push_back(id);
    }
    return pick;
  });
  EXPECT_EQ(Notify(NM_RCLICK, RowOf(Key(0))), 1);
  ASSERT_TRUE(UiPumpUntil([&] { return report->IsGroupByVisible() != FALSE; }, kEventWaitMs));
  EXPECT_EQ(items, (std::vector<UINT>{32864, 32865, 32866, 0, 32867, 0, 32868, 0, 32869, 0, 32870}));
  EXPECT_TRUE(ticked.empty());

  Command(CBatchUpdateGoodsFrame::kFieldChooser);
  Command(CBatchUpdateGoodsFrame::kFilter);
  EXPECT_TRUE(report->IsFieldChooserVisible());
  EXPECT_TRUE(report->IsFilterDlgVisible());
  CPoint origin(0, 0), filterAt(5, 5);
  frame->ClientToScreen(&origin);
  frame->ClientToScreen(&filterAt);
  CRect chooserRect, filterRect;
  report->GetFieldChooser()->GetWindowRect(&chooserRect);
  report->GetFilterDlg()->GetWindowRect(&filterRect);
  EXPECT_EQ(chooserRect.TopLeft(), origin);
  EXPECT_EQ(filterRect.TopLeft(), filterAt);

  pick = 0;
  EXPECT_EQ(Notify(NM_RCLICK, RowOf(Key(1))), 1);
  EXPECT_EQ(ticked, (std::vector<UINT>{32864, 32865, 32866}));
  for (UINT id : {32864u, 32865u, 32866u}) Command(id);
  EXPECT_FALSE(report->IsFieldChooserVisible());
  EXPECT_FALSE(report->IsGroupByVisible());
  EXPECT_FALSE(report->IsFilterDlgVisible());
}

// Without a selected row the row commands do nothing.
TEST_F(BatchFrameTest, RowCommandsWithoutASelectionDoNothing) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  frame->ApplyToAllGoods(MarkTitle, const_cast<char*>(kMark));
  for (UINT id = CBatchUpdateGoodsFrame::kShowDetail; id <= CBatchUpdateGoodsFrame::kRemoveFromBatch; ++id) Command(id);
  EXPECT_TRUE(host.details.empty());
  EXPECT_EQ(frame->GetRecordCount(), 2);
  EXPECT_EQ(frame->GetRecordAt(0)->edit_state, 8);
}

// ---- tabs from the table --------------------------------------------------------------------------

// A sub-frame tab: takes its mode before its window exists, and the batch frame once it is a tab.
class FakeTitleFrame : public CFrameWnd {
  DECLARE_DYNCREATE(FakeTitleFrame)

 public:
  void SetTitleMode(int mode) {
    m_mode = mode;
    log.push_back("mode " + std::to_string(mode) + (m_hWnd ? " with window" : " before window"));
  }
  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) {
    CXTPTabManagerItem* item = frame->GetTabCtrl().FindItem(m_hWnd);
    log.push_back("frame " + std::to_string(m_mode) +
                  (item && item->GetData() == reinterpret_cast<DWORD_PTR>(this) ? " as a tab" : " before its tab"));
  }
  static std::vector<std::string> log;

 private:
  int m_mode = -1;
};
std::vector<std::string> FakeTitleFrame::log;
IMPLEMENT_DYNCREATE(FakeTitleFrame, CFrameWnd)

// A sub-frame whose window cannot be made.
class BrokenFrame : public CFrameWnd {
  DECLARE_DYNCREATE(BrokenFrame)

 public:
  BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
  void SetBatchFrame(CBatchUpdateGoodsFrame*) { ADD_FAILURE() << "a tab that was not made got the frame"; }
};
IMPLEMENT_DYNCREATE(BrokenFrame, CFrameWnd)

class TableFrame : public CBatchUpdateGoodsFrame {
 protected:
  const BatchEditTabClass* FindTabClass(const char* className) const override {
    static const BatchEditTabClass title = BATCH_EDIT_MODED_FRAME(FakeTitleFrame, SetTitleMode);
    static const BatchEditTabClass broken = BATCH_EDIT_VIEW(BrokenFrame);
    const std::string name = className;
    if (name == "CBatchUpdateGoodsTitleFrame") return &title;
    if (name == "CBatchUpdateGoodsCategroyFrame") return &broken;
    return CBatchUpdateGoodsFrame::FindTabClass(className);
  }
};

TEST_F(BatchFrameTest, TabsComeFromTheTableInOrderAndAMissingOneIsSkipped) {
  Watchdog dog;
  FakeTitleFrame::log.clear();
  frame = new TableFrame;
  ASSERT_TRUE(frame->Create(nullptr, "批量修改商品信息", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), &main));
  frameHwnd = frame->m_hWnd;
  EXPECT_EQ(TabCaptions(), (std::vector<std::string>{
                              "  标题  ",
                              "   价格   ",
                              "   数量   ",
                              " 返点比例 ",
                              " 店铺内分类 ",
                              "   图片   ",
                              "   邮费   ",
                              "  发布方式  ",
                              "  宝贝描述  ",
                              " 宝贝描述图片搬家 ",
                              "  无线描述  ",
                              "  商家编码  ",
                              "  宝贝卖点  ",
                              " 其他基本信息 ",
                          }));
  EXPECT_EQ(FakeTitleFrame::log, (std::vector<std::string>{"mode 0 before window", "frame 0 as a tab",
                                                           "mode 1 before window", "frame 1 as a tab"}));
  // Only the selected tab's page is shown; the price view is the second tab now.
  EXPECT_TRUE(TabWindow("  标题  ")->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(TabWindow("  宝贝卖点  ")->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(TabWindow("   价格   ")->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(TabWindow("   价格   ")->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 1);
}

}  // namespace
}  // namespace batch_update_goods_frame_test
}  // namespace batchtest

namespace batchtest {
namespace batch_update_goods_frame_test {
namespace {

// The editor opens inside the work area at a size that shows every tab page whole under the
// list (the tests' screen has room for all of them; a lower one takes rows from the list
// first): the shop-category tree, say, is as tall as its page allows, not three rows.
TEST_F(BatchFrameTest, TheEditorOpensInsideTheWorkAreaWithEveryTabPageWhole) {
  Watchdog dog;
  StoreShopItems(30);
  std::vector<LONGLONG> ids;
  for (int i = 0; i < 30; ++i) ids.push_back(Key(i));
  ASSERT_NE(Open(ids), nullptr);
  CRect work, placed;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  frame->GetWindowRect(&placed);
  EXPECT_TRUE(placed.left >= work.left && placed.top >= work.top && placed.right <= work.right &&
              placed.bottom <= work.bottom);
  CXTPTabControl& tabs = frame->GetTabCtrl();
  for (int i = 0; i < tabs.GetItemCount(); ++i) {
    auto* view = dynamic_cast<CScrollView*>(reinterpret_cast<CWnd*>(tabs.GetItem(i)->GetData()));
    if (!view) continue;
    tabs.SetCurSel(i);
    CRect shown;
    view->GetClientRect(&shown);
    EXPECT_GE(shown.Height(), view->GetTotalSize().cy) << tabs.GetItem(i)->GetCaption().GetString();
    EXPECT_GE(shown.Width(), view->GetTotalSize().cx) << tabs.GetItem(i)->GetCaption().GetString();
  }
  tabs.SetCurSel(tabs.FindItem(TabWindow(" 店铺内分类 ")->m_hWnd)->GetIndex());
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_shop_categories_tab");
}

}  // namespace
}  // namespace batch_update_goods_frame_test
}  // namespace batchtest
