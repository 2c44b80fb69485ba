// The item-list frame's recommendation-template commands, sent as WM_COMMAND as the
// dispatcher and the menus send them: what reaches the application (the editors, the
// manager, the batch step, the removal) with the checked items, and the empty-selection texts.
#include <gtest/gtest.h>

#include "itemlists/tests/GoodsFrameFixture.h"
#include "itemlists/tests/ShopItems.h"
#include "platform/ui/MessageBox.h"
#include "platform/user/tests/UserTestSupport.h"

namespace liststest {
namespace goods_frame_commend_commands_test {
namespace {

class CommendApp : public FakeApp {
 public:
  using FakeApp::FakeApp;
  void OpenCommendModeEditor(int advanced, const CArray<CGoodsNumIID>& keys) override {
    calls.push_back(advanced ? "advanced" : "simple");
    Keep(keys);
  }
  void OpenCommendModeManager(CWnd* parent) override {
    calls.push_back("manager");
    managerParent = parent;
  }
  int UpdateCommendModesInDescriptions(const CArray<CGoodsNumIID>& keys) override {
    calls.push_back("descriptions");
    Keep(keys);
    return static_cast<int>(keys.GetSize());
  }
  int RemoveCommendTemplates(int itemState, const CArray<CGoodsNumIID>& keys) override {
    calls.push_back("remove");
    removedState = itemState;
    Keep(keys);
    return 1;
  }
  void Keep(const CArray<CGoodsNumIID>& keys) {
    passed.clear();
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) passed.push_back(keys[i].GetValue());
  }
  std::vector<std::string> calls;
  std::vector<LONGLONG> passed;
  CWnd* managerParent = nullptr;
  int removedState = -1;
};

class GoodsFrameCommendCommandsTest : public GoodsFrameFixture {
 protected:
  void SetUp() override {
    GoodsFrameFixture::SetUp();
    commend.shop = app.shop;
    SetItemListsHost(&commend);
    items.Insert({ShopItem(2), ShopItem(4), ShopItem(6), ShopItem(8)});
    OpenFrame();
    commend.goodsFrame = app.goodsFrame;
    local = Show(32859, "库存宝贝", 1);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      boxes.push_back(std::string(caption) + ":" + std::string(text));
      return answer;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    GoodsFrameFixture::TearDown();
  }
  std::vector<LONGLONG> CheckedInListOrder() {
    CArray<CGoodsNumIID> keys;
    int view = 0;
    frame->GetCheckedItems(keys, view);
    std::vector<LONGLONG> out;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) out.push_back(keys[i].GetValue());
    return out;
  }

  CommendApp commend{items.dir.string()};
  CGoodsReportCtrl* local = nullptr;
  std::vector<std::string> boxes;
  int answer = IDYES;
};

TEST_F(GoodsFrameCommendCommandsTest, NothingCheckedShowsEachCommandsTextButTheManagerStillOpens) {
  Watchdog dog;
  struct Case {
    UINT id;
    const char* text;
  };
  const Case cases[] = {{32029, "请勾选添加到宝贝推荐模版的记录"},
                        {32031, "请勾选要修改宝贝推荐模版的记录"},
                        {32032, "请勾选需要清除推荐模板的宝贝记录"},
                        {32034, "请勾选添加到高级宝贝推荐模版的记录"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    boxes.clear();
    frame->SendMessage(WM_COMMAND, c.id);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string("提示:") + c.text);
  }
  EXPECT_TRUE(commend.calls.empty());
  boxes.clear();
  frame->SendMessage(WM_COMMAND, 32030);
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(commend.calls, std::vector<std::string>{"manager"});
  EXPECT_EQ(commend.managerParent, frame);
}

TEST_F(GoodsFrameCommendCommandsTest, TheCheckedItemsReachTheEditorsAndTheBatchStepInListOrder) {
  Watchdog dog;
  for (int i : {6, 2, 8}) local->FindRecord(ShopItem(i).num_iid)->SetChecked(1);
  std::vector<LONGLONG> expected = CheckedInListOrder();
  ASSERT_EQ(expected.size(), 3u);
  const std::pair<UINT, const char*> cases[] = {{32029, "simple"}, {32034, "advanced"}, {32031, "descriptions"}};
  for (const auto& [id, call] : cases) {
    SCOPED_TRACE(id);
    commend.calls.clear();
    commend.passed.clear();
    frame->SendMessage(WM_COMMAND, id);
    EXPECT_EQ(commend.calls, std::vector<std::string>{call});
    EXPECT_EQ(commend.passed, expected);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GoodsFrameCommendCommandsTest, RemovingAsksFirstAndNoDoesNothing) {
  Watchdog dog;
  local->FindRecord(ShopItem(4).num_iid)->SetChecked(1);
  answer = IDNO;
  frame->SendMessage(WM_COMMAND, 32032);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "操作提示:确认清除勾选的宝贝使用的推荐模板？");
  EXPECT_TRUE(commend.calls.empty());
  answer = IDYES;
  frame->SendMessage(WM_COMMAND, 32032);
  EXPECT_EQ(commend.calls, std::vector<std::string>{"remove"});
  EXPECT_EQ(commend.removedState, 1);
  EXPECT_EQ(commend.passed, std::vector<LONGLONG>{ShopItem(4).num_iid.GetValue()});
}

}  // namespace
}  // namespace goods_frame_commend_commands_test
}  // namespace liststest
