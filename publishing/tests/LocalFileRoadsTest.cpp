// Every road of an upload task that reads a local file an item record names, against every
// way a name may lead somewhere else: a file is taken only when it opens beneath the account's
// picture folders with no link on the way (or the seller said yes, which he does not here),
// and what goes up is the bytes of the file that was opened. A file swapped after the
// judgement is shown by PictureLinkRoadsTest; the rule itself by foundation's tests.
#include "publishing/tests/PublishTaskFixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"

namespace local_file_roads_test {

namespace {

// How a record's path leads to its file.
enum class Placement { kAsNamed, kBackslashes, kDotsInside, kDotsOut, kLinkAtName, kLinkedFolder, kHardLink };

struct PlacementCase {
  Placement placement;
  const char* name;
  bool taken;
};

const PlacementCase kPlacements[] = {
    {Placement::kAsNamed, "the file as named", true},
    {Placement::kBackslashes, "'\\' for '/'", true},
    {Placement::kDotsInside, "'..' that stays inside", true},
    {Placement::kDotsOut, "'..' that leads out", false},
    {Placement::kLinkAtName, "a link at the name", false},
    {Placement::kLinkedFolder, "a link as a folder on the way", false},
    // A hard link is the file itself inside the folder: someone who could make it could
    // have copied the file there.
    {Placement::kHardLink, "a hard link inside", true},
};

// A square picture whose bytes no other index gives (the fake's pictures repeat their colours;
// a decoder ignores what follows the picture's end).
std::string UniquePicture(int index) { return fakes::FakeJpeg(64, 64, index) + "#" + std::to_string(index); }

class LocalFileRoadsTest : public PublishTaskTest {
 protected:
  void SetUp() override {
    PublishTaskTest::SetUp();
    ForgetOutsidePictureAnswers();
    local = std::string(app.dataDir.GetString()) + "/local_image/";
    std::filesystem::create_directories(dir_ + "home/seller");
    std::filesystem::create_directories(Utf8Path((local + "sub").c_str()));
    ASSERT_EQ(0, symlink((dir_ + "home/seller").c_str(), Utf8Path((local + "elsewhere").c_str()).c_str()));
  }
  void TearDown() override {
    ForgetOutsidePictureAnswers();
    PublishTaskTest::TearDown();
  }
  // A square picture (sent as it is, never padded) at the placement, its record path and the
  // bytes of the file the path leads to.
  struct Named {
    std::string path, bytes;
  };
  Named Place(Placement placement, int index) {
    const std::string n = std::to_string(index);
    const std::string home = dir_ + "home/seller/p" + n + ".jpg";
    std::ofstream(home, std::ios::binary) << UniquePicture(index);
    const std::string bytes = ReadFileToString(home.c_str());
    std::string own = local + "p" + n + ".jpg";
    std::ofstream(Utf8Path(own.c_str()), std::ios::binary) << UniquePicture(index);
    switch (placement) {
      case Placement::kAsNamed: return {own, bytes};
      case Placement::kBackslashes: {
        std::string path = own;
        std::replace(path.begin() + std::ptrdiff_t(app.dataDir.GetLength()), path.end(), '/', '\\');
        return {path, bytes};
      }
      case Placement::kDotsInside: return {local + "sub/../p" + n + ".jpg", bytes};
      case Placement::kDotsOut: return {local + "../../home/seller/p" + n + ".jpg", bytes};
      case Placement::kLinkAtName: {
        unlink(Utf8Path(own.c_str()).c_str());
        EXPECT_EQ(0, symlink(home.c_str(), Utf8Path(own.c_str()).c_str()));
        return {own, bytes};
      }
      case Placement::kLinkedFolder: return {local + "elsewhere/p" + n + ".jpg", bytes};
      case Placement::kHardLink: {
        unlink(Utf8Path(own.c_str()).c_str());
        EXPECT_EQ(0, link(home.c_str(), Utf8Path(own.c_str()).c_str()));
        return {own, bytes};
      }
    }
    return {};
  }
  // Whether any request carried the bytes as a file.
  bool Sent(const std::string& bytes) {
    for (const auto& r : gateway.Requests())
      for (const auto& [field, file] : r.files)
        if (file == bytes) return true;
    for (const auto& u : space.Uploads())
      if (u.bytes == bytes) return true;
    return false;
  }
  std::string local;
};

}  // namespace

// The publish task's main, list and SKU steps: one item for each road and placement, the
// other pictures of the item good, so that each road is reached.
TEST_F(LocalFileRoadsTest, ThePublishStepsTakeOnlyTheFileOpenedBeneathThePictureFolders) {
  Watchdog dog;
  enum Road { kMain, kList, kSku, kRoads };
  const char* const roads[] = {"main picture", "list picture", "SKU picture"};
  std::vector<Named> named[kRoads];
  int64_t number = 9100;
  int index = 300;
  for (const PlacementCase& c : kPlacements) {
    for (int road = kMain; road < kRoads; ++road) {
      Named file = Place(c.placement, index++);
      named[road].push_back(file);
      std::string main = file.path;
      if (road != kMain) {
        main = local + "m" + std::to_string(number) + ".jpg";
        std::ofstream(Utf8Path(main.c_str()), std::ios::binary) << UniquePicture(index++);
      }
      AddItem(number, "路" + std::to_string(number), "", main);
      if (road == kList) AddPictureRow(number, 1, file.path);
      if (road == kSku) AddPropPictureRow(number, "1627207:28341", file.path);
      ++number;
    }
  }
  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(9100, int(number - 9100)));
  ASSERT_TRUE(WaitFinished(hwnd));
  for (size_t p = 0; p < std::size(kPlacements); ++p)
    for (int road = kMain; road < kRoads; ++road)
      EXPECT_EQ(kPlacements[p].taken, Sent(named[road][p].bytes)) << roads[road] << ", " << kPlacements[p].name;
  Close(hwnd);
}

// The main picture task (kind 4) reads the item's main picture file.
TEST_F(LocalFileRoadsTest, TheMainPictureTaskTakesOnlyTheFileOpenedBeneathThePictureFolders) {
  Watchdog dog;
  std::vector<Named> named;
  int64_t number = 9200;
  int index = 400;
  for (const PlacementCase& c : kPlacements) {
    named.push_back(Place(c.placement, index++));
    AddItem(number++, "主图", "", named.back().path);
  }
  HWND hwnd = Start(UPLOAD_TASK_ITEM_IMAGES, 9200, int(number - 9200));
  ASSERT_TRUE(WaitFinished(hwnd));
  for (size_t p = 0; p < std::size(kPlacements); ++p)
    EXPECT_EQ(kPlacements[p].taken, Sent(named[p].bytes)) << kPlacements[p].name;
  Close(hwnd);
}

}  // namespace local_file_roads_test
