// The picture steps of publishing take an item's local picture (main, list or SKU picture)
// only when the seller chose it in this program: a picture outside the account's picture
// folders is named in one question for the whole task, No by default; with No it is left out
// (an item whose main picture it is fails with the reason), with Yes it goes up.
#include "publishing/tests/PublishTaskFixture.h"

#include "foundation/ChosenPictures.h"

namespace item_local_pictures_test {

namespace {

class ItemLocalPicturesTest : public PublishTaskTest {
 protected:
  void SetUp() override {
    PublishTaskTest::SetUp();
    ForgetOutsidePictureAnswers();
    std::filesystem::create_directories(dir_ + "home/seller");
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT type) {
      std::string t = text.GetString();
      std::lock_guard<std::mutex> lock(boxMutex);
      if (t.find("软件图片文件夹以外") == std::string::npos) {
        boxes.push_back(t);
        return boxAnswer.load();
      }
      questions.push_back(t);
      types.push_back(type);
      return outsideAnswer.load();
    });
  }
  void TearDown() override {
    ForgetOutsidePictureAnswers();
    PublishTaskTest::TearDown();
  }
  // A private picture beside the account, square so that it would go up as it is.
  std::string Private(const std::string& name, int index) {
    std::string path = dir_ + "home/seller/" + name;
    std::ofstream(path, std::ios::binary) << fakes::FakeJpeg(64, 64, index);
    return path;
  }
  bool Sent(const std::string& path) {
    std::string bytes = ReadFileToString(path.c_str());
    for (const auto& u : space.Uploads())
      if (u.bytes == bytes) return true;
    return false;
  }
  std::vector<std::string> Questions() {
    std::lock_guard<std::mutex> lock(boxMutex);
    return questions;
  }

  std::vector<std::string> questions;
  std::vector<UINT> types;
  std::atomic<int> outsideAnswer{IDNO};
};

}  // namespace

TEST_F(ItemLocalPicturesTest, OneQuestionForTheTaskAndWhatTheSellerRefusedStaysHere) {
  Watchdog dog;
  std::string main = Private("main.jpg", 51), row = Private("row.jpg", 52), sku = Private("sku.jpg", 53);
  AddItem(8601, "主图在外", "", main);
  AddItem(8602, "列表图在外", "", Picture("m8602.jpg", 50, 50, 1));
  AddPictureRow(8602, 1, row);
  std::string inside = Picture("l8602.jpg", 40, 40, 2);
  AddPictureRow(8602, 2, inside);
  AddPropPictureRow(8602, "1627207:28341", sku);
  AddItem(8603, "同一张图", "", Picture("m8603.jpg", 50, 50, 3));
  AddPictureRow(8603, 1, row);
  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(8601, 3));
  ASSERT_TRUE(WaitFinished(hwnd));
  ASSERT_EQ(1u, Questions().size());
  EXPECT_EQ("待上传的宝贝中有3个图片使用了软件图片文件夹以外的本地路径：\n" + main + "\n" + row + "\n" + sku +
                "\n这些图片会上传到淘宝，是否使用？",
            Questions()[0]);
  EXPECT_EQ(UINT(MB_YESNO | MB_DEFBUTTON2), types[0] & (MB_TYPEMASK | MB_DEFMASK));
  EXPECT_NE(std::string::npos, ErrorLine(0).find(LeftOutPictureText(main.c_str()).GetString())) << ErrorLine(0);
  EXPECT_NE("8", Local(8601, "item_state"));
  EXPECT_EQ("8", Local(8602, "item_state"));
  EXPECT_EQ("8", Local(8603, "item_state"));
  for (const std::string& path : {main, row, sku}) EXPECT_FALSE(Sent(path)) << path;
  EXPECT_TRUE(Sent(inside));
  Close(hwnd);

  // A new run asks again; Yes sends them.
  ForgetOutsidePictureAnswers();
  outsideAnswer = IDYES;
  AddItem(8611, "同意上传", "", main);
  AddPictureRow(8611, 1, row);
  hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(8611, 1));
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ(2u, Questions().size());
  EXPECT_EQ("8", Local(8611, "item_state"));
  EXPECT_TRUE(Sent(main));
  EXPECT_TRUE(Sent(row));
  Close(hwnd);
}

}  // namespace item_local_pictures_test
