// The mobile description made from a PC description uploads a local picture only when the
// seller chose it in this program (foundation/ChosenPictures.h): the seller's own copy in the
// account's picture folder goes up, a private file beside it is left out of the upload and of
// the mobile description, however the description names it.
#include "service/tests/AccountFixture.h"

#include "foundation/ChosenPictures.h"
#include "tests/fakes/FakePictureSpaceMethods.h"

namespace wireless_desc_local_pictures_test {

namespace {

class WirelessDescLocalPicturesTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    ForgetOutsidePictureAnswers();
    service = std::make_unique<CTBService>(SettingsForGateway(gateway.Port()));
  }
  // A picture file at a program path, folders made first.
  static std::string Put(const CString& path, char fill) {
    CreateDirectoryPath(path);
    std::string jpeg = "\xFF\xD8\xFF" + std::string(300, fill);
    WriteFileData(jpeg.data(), DWORD(jpeg.size()), path, FALSE);
    return path.GetString();
  }

  fakes::FakePictureSpaceMethods space{gateway};
};

}  // namespace

TEST_F(WirelessDescLocalPicturesTest, OnlyTheSellersOwnPictureGoesUp) {
  std::string own = Put(ChosenPictureFolder(account.dataDir) + "own.jpg", 'o');
  std::string secret = Put(CString(dir_.c_str()) + "home/private-id.jpg", 's');
  std::string html = "<p>t</p><img src=\"" + secret + "\"><img src=\"file://" + secret + "\"><img src=\"" + own + "\">";
  CString itemParam, wapDesc;
  EXPECT_EQ(2, service->BuildWirelessDescXml(html.c_str(), itemParam, wapDesc));
  ASSERT_EQ(1u, space.Uploads().size());
  EXPECT_EQ("\xFF\xD8\xFF" + std::string(300, 'o'), space.Uploads()[0].bytes);
  EXPECT_EQ("own.jpg", space.Uploads()[0].title);
  EXPECT_EQ(-1, wapDesc.Find("private-id"));
  EXPECT_EQ(-1, itemParam.Find("private-id"));
}

}  // namespace wireless_desc_local_pictures_test
