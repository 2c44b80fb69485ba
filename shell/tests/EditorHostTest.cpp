// The application's side of the item editor against the fake marketplace: "同步保存到淘宝"
// of the detail window runs the online update of the stored item while the bar waits, and
// answers 0 or 1 once the edit went out (anything else shows the window's error box).
#include "publishing/tests/PublishTaskFixture.h"

#include "platform/user/tests/UserTestSupport.h"
#include "shell/EditorHost.h"
#include "shell/MerchoraApp.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakeEditMethods.h"
#include "tests/fakes/FakeUtf8.h"

namespace editor_host_test {

namespace {

class EditorHostTest : public PublishTaskTest {
 protected:
  void SetUp() override {
    PublishTaskTest::SetUp();
    edits = std::make_unique<fakes::FakeEditMethods>(gateway);
    schemas->SetSchema("taobao", kPublishCid, fakes::FakeSchemaMethods::TaobaoSample());
    SetStoreService(&Svc());
    app.SetService(&Svc());
  }
  void TearDown() override {
    app.SetService(nullptr);
    SetStoreService(nullptr);
    PublishTaskTest::TearDown();
    edits.reset();
  }
  CMerchoraApp app;
  std::unique_ptr<fakes::FakeEditMethods> edits;
};

TEST_F(EditorHostTest, UpdateOnlineRunsHereAndAnswersSuccessOnceTheEditWentOut) {
  Watchdog dog;
  CGoodsInfo item;
  item.num_iid = CGoodsNumIID(7901);
  item.item_state = 16;
  item.edit_state = 8;
  item.cid = kPublishCid;
  item.title = "同步的标题";
  item.desc = "<p>描述文字，够十个字节</p>";
  item.postage_id = "31";
  item.price = "19.90";
  item.num = 5;
  item.pic_path = "https://img.fake.example/bao/7901.jpg";
  item.props = "20000:3271";
  ASSERT_GT(db.UserExecDML(db.InsertItem(&item)), 0);
  fakes::FakeOnlineItem online;
  online.numIid = "7901";
  online.title = fakes::U8(u8"旧标题");
  edits->SetItem(online);
  CEditorHost host;
  int result = host.StartNetDataUpdate("7901");
  EXPECT_TRUE(result == 0 || result == 1) << result;
  EXPECT_EQ(fakes::U8(u8"同步的标题"), edits->Item("7901").title);  // sent before the answer
  EXPECT_EQ(1u, edits->Edits().size());
}

}  // namespace

}  // namespace editor_host_test
