#pragma once
// A seller account against the fake picture space for the tests of the rule that a local file
// goes up only when the seller chose it (foundation/ChosenPictures.h): his own picture in the
// account's picture folder, a private one beside the account, the answers of this run
// forgotten, and the message boxes answered by the test (each kept with its type).

#include "service/tests/AccountFixture.h"

#include <filesystem>
#include <fstream>

#include "foundation/ChosenPictures.h"
#include "pictures/PicturesHost.h"
#include "pictures/tests/FakePicturesHost.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "tests/fakes/FakePublishMethods.h"

class LocalPicturesTest : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    ForgetOutsidePictureAnswers();
    account.dataDir = (dir_ + "seller").c_str();  // ASCII, so the test names its files plainly
    service = std::make_unique<CTBService>(SettingsForGateway(gateway.Port()));
    pictures.service = service.get();
    SetPicturesHost(&pictures);
    std::filesystem::create_directories(dir_ + "seller/chosen_image");
    std::filesystem::create_directories(dir_ + "home/seller");
    own = Put("seller/chosen_image/own.jpg", 0);
    secret = Put("home/seller/private-id.jpg", 1);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT type) {
      boxes.push_back(text.GetString());
      types.push_back(type);
      return answer;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    SetPicturesHost(nullptr);
    ForgetOutsidePictureAnswers();
    AccountTest::TearDown();
  }
  // A picture of its own bytes at the path below the scratch folder.
  std::string Put(const std::string& name, int index) {
    std::ofstream(dir_ + name, std::ios::binary) << fakes::FakeJpeg(40, 30, index);
    return dir_ + name;
  }
  // The titles the picture space was sent (a picture goes up under its own file name, a
  // fitted one under a name that ends in it).
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const auto& u : space.Uploads()) out.push_back(u.title);
    return out;
  }
  bool SentAny(const std::string& name) const {
    for (const std::string& title : Titles())
      if (title.find(name) != std::string::npos) return true;
    return false;
  }

  fakes::FakePictureSpaceMethods space{gateway};
  picture_test_host::FakePicturesHost pictures;
  std::string own, secret;
  int answer = IDNO;
  std::vector<std::string> boxes;
  std::vector<UINT> types;
};
