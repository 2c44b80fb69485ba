// The description movers take a local picture only when the seller chose it in this program:
// every mode, against the fake picture space, with the seller's own picture in the account's
// picture folder and a private one beside it; the one question a job asks when the seller is at
// the screen, No by default, and asked once a job.
#include "pictures/tests/LocalPicturesFixture.h"

#include <atomic>
#include <thread>

#include "pictures/DescImageManager.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/user/tests/UserTestSupport.h"

namespace mover_local_pictures_test {

namespace {

class MoverLocalPicturesTest : public LocalPicturesTest {
 protected:
  int Run(int mode, CWnd* owner, const std::string& desc, CString& out) {
    TBGoodsDescImageManage::CDescImageManager& m = g_descImageManager;
    switch (mode) {
      case 1: return m.RunMovePcDesc(owner, "0", desc.c_str(), out, "8801");
      case 2: return m.RunMoveWapDesc(owner, "0", desc.c_str(), out, "8801");
      case 3: return m.RunMovePcDescFitted(owner, "0", desc.c_str(), out, "8801");
      default: return m.RunMoveWapDescFitted(owner, "0", desc.c_str(), out, "8801");
    }
  }
};

}  // namespace

// Nobody at the screen: in every mode a private picture, however it is written, fails the item
// with the reason; nothing of it goes up and the description is kept as it was, not stored
// without the picture. The seller's own picture alone goes up. The private file is named
// plainly, as a description stored without any scrub would name it.
TEST_F(MoverLocalPicturesTest, EveryModeFailsThePrivatePictureAndKeepsTheText) {
  Watchdog dog;
  const struct {
    int mode;
    std::string desc;
  } cases[] = {
      {1, "<img src=\"" + secret + "\"><img src=\"" + own + "\">"},
      {1, "<img src=\" file://" + secret + "\"><img src=\"" + own + "\">"},
      {1, "<table background=\"" + secret + "\"><tr><td>cell</td></tr></table><img src=\"" + own + "\">"},
      {3, "<img src=\"" + secret + "\"><img src=\"FILE://" + secret + "\"><img src=\"" + own + "\">"},
      {2, "<wapDesc><img>" + secret + "</img><img>file://" + secret + "</img><img>" + own + "</img></wapDesc>"},
      {4, "<wapDesc><img>" + secret + "</img><txt>t</txt><img>" + own + "</img></wapDesc>"},
  };
  for (const auto& c : cases) {
    CString out = "kept";
    EXPECT_EQ(-1, Run(c.mode, nullptr, c.desc, out)) << c.desc;
    EXPECT_EQ(CString("kept"), out) << c.desc;
    EXPECT_EQ(CString(("上传图片失败，宝贝详情中" + secret + "不是在本软件中选择的图片，未上传").c_str()),
              g_descImageManager.GetLastErrorText())
        << c.desc;
  }
  EXPECT_FALSE(SentAny("private-id")) << testing::PrintToString(Titles());
  for (int mode : {1, 2, 3, 4}) {
    std::string desc = mode % 2 ? "<img src=\"" + own + "\">" : "<wapDesc><img>" + own + "</img></wapDesc>";
    CString out;
    EXPECT_EQ(1, Run(mode, nullptr, desc, out)) << mode;
    EXPECT_EQ(std::string::npos, std::string(out.GetString()).find(own)) << out.GetString();
  }
  EXPECT_TRUE(SentAny("own.jpg"));
  EXPECT_TRUE(boxes.empty());
}

// A description stored before the rule, whose local pictures lie outside the account's
// folders: with the seller at the screen one question names them all, the count and the first
// five, No by default; the item then fails with the reason and its text is kept, and the next
// job asks again. With Yes they go up.
TEST_F(MoverLocalPicturesTest, OneQuestionAJobDefaultNo) {
  Watchdog dog;
  CFrameWnd* owner = new CFrameWnd;
  ASSERT_TRUE(owner->Create(nullptr, "任务", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  std::vector<std::string> old;
  std::string desc = "<p>old</p><img src=\"" + own + "\">";
  for (int i = 0; i < 6; ++i) {
    old.push_back(Put("home/seller/private-old" + std::to_string(i) + ".jpg", 10 + i));
    desc += "<img src=\"" + old.back() + "\">";
  }
  CString out = "kept";
  ASSERT_EQ(-1, Run(1, owner, desc, out));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(0u, boxes[0].find("宝贝描述中有6个图片使用了软件图片文件夹以外的本地路径：\n" + old[0] + "\n"));
  EXPECT_NE(std::string::npos, boxes[0].find(old[4] + "\n" + old[5] + "\n"));
  EXPECT_EQ(UINT(MB_YESNO | MB_DEFBUTTON2), types[0] & (MB_TYPEMASK | MB_DEFMASK));
  EXPECT_FALSE(SentAny("private-old"));
  EXPECT_EQ(CString("kept"), out);
  EXPECT_NE(-1, g_descImageManager.GetLastErrorText().Find("不是在本软件中选择的图片，未上传"));
  ASSERT_EQ(-1, Run(3, owner, desc, out));
  EXPECT_EQ(2u, boxes.size());
  EXPECT_FALSE(SentAny("private-old"));

  answer = IDYES;
  ASSERT_EQ(1, Run(1, owner, desc, out));
  EXPECT_EQ(3u, boxes.size());
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(SentAny(("private-old" + std::to_string(i)).c_str())) << i;
  owner->DestroyWindow();
}

// A worker's job (a task's items, a pool's publishes) runs where it is called: no progress
// box and no question, whatever owner it names, since a box for every item would disable the
// seller's windows while the workers cycle. A picture nobody was asked about is left out with
// the reason; the seller's own goes up. The same job on the thread of his windows shows its box
// and asks.
TEST_F(MoverLocalPicturesTest, AWorkerMovesWithoutABoxOrAQuestion) {
  Watchdog dog;
  std::atomic<int> dialogs{0};
  UiSetModalDialogHook([&](CDialog*) { ++dialogs; });
  CFrameWnd* owner = new CFrameWnd;
  ASSERT_TRUE(owner->Create(nullptr, "任务", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  std::string outside = Put("home/seller/private-old.jpg", 7);
  std::string withOutside = "<img src=\"" + outside + "\"><img src=\"" + own + "\">";
  int left = 0, moved = 0;
  CString leftReason, movedOut;
  std::thread worker([&] {
    CString out = "kept";
    left = Run(1, owner, withOutside, out);
    leftReason = g_descImageManager.GetLastErrorText();
    moved = Run(3, owner, "<img src=\"" + own + "\">", movedOut);
  });
  worker.join();
  EXPECT_EQ(0, dialogs.load());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(-1, left);
  EXPECT_NE(-1, leftReason.Find("不是在本软件中选择的图片，未上传")) << leftReason.GetString();
  EXPECT_FALSE(SentAny("private-old"));
  EXPECT_EQ(1, moved);
  EXPECT_EQ(std::string::npos, std::string(movedOut.GetString()).find(own)) << movedOut.GetString();

  CString out;
  EXPECT_EQ(-1, Run(1, owner, withOutside, out));
  EXPECT_EQ(1, dialogs.load());
  EXPECT_EQ(1u, boxes.size());
  UiSetModalDialogHook(nullptr);
  owner->DestroyWindow();
}

}  // namespace mover_local_pictures_test
