#include "foundation/PictureFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "foundation/tests/ScratchProgramDir.h"

namespace picture_file_test {

namespace {

const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(2000, 'j') + "\xFF\xD9";

class PictureFileTest : public ScratchProgramDirTest {
 protected:
  PictureFileTest() : ScratchProgramDirTest("merchora-picturefile-") {}
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    mkdir((dir_ + "in").c_str(), 0700);
    mkdir((dir_ + "private").c_str(), 0700);
    Put("in/own.jpg", kJpeg);
    Put("private/id.jpg", "\xFF\xD8\xFF\xE0secret");
  }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
  }
  std::string P(const std::string& name) const { return dir_ + name; }
};

}  // namespace

TEST_F(PictureFileTest, KeepsOnlyARegularPictureWithinTheBound) {
  symlink(P("private/id.jpg").c_str(), P("in/link.jpg").c_str());
  symlink("/dev/zero", P("in/zero.jpg").c_str());
  mkfifo(P("in/pipe.jpg").c_str(), 0600);
  Put("in/notes.jpg", "just some text, no picture");
  // One byte over the bound, sparse: a JPEG's marks at its start.
  Put("in/huge.jpg", kJpeg);
  ASSERT_EQ(0, truncate(P("in/huge.jpg").c_str(), off_t(CPictureFile::kMaxBytes) + 1));
  Put("in/bound.jpg", kJpeg);
  ASSERT_EQ(0, truncate(P("in/bound.jpg").c_str(), off_t(CPictureFile::kMaxBytes)));

  struct Case {
    std::string path;
    bool kept;
  };
  const Case cases[] = {
      {P("in/own.jpg"), true},      {P("in/bound.jpg"), true},  {P("in/link.jpg"), false},
      {P("in/zero.jpg"), false},    {"/dev/zero", false},       {P("in/pipe.jpg"), false},
      {P("in/notes.jpg"), false},   {P("in/huge.jpg"), false},  {P("in"), false},
      {P("in/missing.jpg"), false}, {"", false},
  };
  for (const Case& c : cases) {
    CPictureFile picture;
    EXPECT_EQ(c.kept, picture.Open(c.path.c_str())) << c.path;
    EXPECT_EQ(c.kept, picture.IsOpen()) << c.path;
  }
  CPictureFile own;
  ASSERT_TRUE(own.Open(P("in/own.jpg").c_str()));
  EXPECT_EQ(kJpeg.size(), own.Size());
}

TEST_F(PictureFileTest, OpensAPlainNameInsideTheFolderOnly) {
  symlink(P("private/id.jpg").c_str(), P("in/link.jpg").c_str());
  const char* const refused[] = {"link.jpg", "../private/id.jpg", "..", ".", "", "missing.jpg"};
  for (const char* name : refused) {
    CPictureFile picture;
    EXPECT_FALSE(picture.OpenInFolder(P("in").c_str(), name)) << name;
  }
  CPictureFile picture;
  EXPECT_TRUE(picture.OpenInFolder(P("in/").c_str(), "own.jpg"));
  EXPECT_TRUE(picture.IsInsideFolder(P("in/").c_str()));
  EXPECT_FALSE(picture.IsInsideFolder(P("private").c_str()));
}

// The name is swapped for a link after the check: the copy is still the file that was checked.
TEST_F(PictureFileTest, CopiesTheFileItChecked) {
  CPictureFile picture;
  ASSERT_TRUE(picture.OpenInFolder(P("in").c_str(), "own.jpg"));
  ASSERT_EQ(0, unlink(P("in/own.jpg").c_str()));
  ASSERT_EQ(0, symlink(P("private/id.jpg").c_str(), P("in/own.jpg").c_str()));
  ASSERT_TRUE(picture.CopyTo(P("copy.jpg").c_str()));
  EXPECT_EQ(kJpeg, ReadWhole(P("copy.jpg")));
  // A target that cannot be written leaves nothing and says so.
  EXPECT_FALSE(picture.CopyTo(P("no-such-folder/copy.jpg").c_str()));
  EXPECT_FALSE(CPictureFile().CopyTo(P("nothing.jpg").c_str()));
  EXPECT_NE(0, access(P("nothing.jpg").c_str(), F_OK));
}

// A path whose folder part is a link leading out is judged by where the open file lies.
TEST_F(PictureFileTest, TellsInsideByTheOpenFileNotItsName) {
  symlink(P("private").c_str(), P("in/sub").c_str());
  CPictureFile picture;
  ASSERT_TRUE(picture.Open(P("in/sub/id.jpg").c_str()));
  EXPECT_FALSE(picture.IsInsideFolder(P("in").c_str()));
  EXPECT_TRUE(picture.IsInsideFolder(P("private").c_str()));
  CPictureFile own;
  ASSERT_TRUE(own.Open(P("in/own.jpg").c_str()));
  EXPECT_TRUE(own.IsInsideFolder(P("in").c_str()));
  EXPECT_FALSE(own.IsInsideFolder(P("in/own.jpg").c_str()));
  EXPECT_FALSE(own.IsInsideFolder(P("i").c_str()));  // a mere prefix of the name
}

}  // namespace picture_file_test
