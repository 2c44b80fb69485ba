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

// The bytes read from the opening are the file checked, whatever is put at its name since,
// and whatever size it had when opened; a file grown past the bound since gives none.
TEST_F(PictureFileTest, ReadsTheFileItCheckedWithinTheBound) {
  CPictureFile picture;
  ASSERT_TRUE(picture.OpenInFolder(P("in").c_str(), "own.jpg"));
  ASSERT_EQ(0, unlink(P("in/own.jpg").c_str()));
  ASSERT_EQ(0, symlink(P("private/id.jpg").c_str(), P("in/own.jpg").c_str()));
  std::string bytes;
  ASSERT_TRUE(picture.ReadAll(bytes));
  EXPECT_EQ(kJpeg, bytes);

  Put("in/grows.jpg", kJpeg);
  CPictureFile grows;
  ASSERT_TRUE(grows.Open(P("in/grows.jpg").c_str()));
  std::ofstream(P("in/grows.jpg"), std::ios::binary | std::ios::app) << "more";
  ASSERT_TRUE(grows.ReadAll(bytes));
  EXPECT_EQ(kJpeg + "more", bytes);
  ASSERT_EQ(0, truncate(P("in/grows.jpg").c_str(), off_t(CPictureFile::kMaxBytes)));
  ASSERT_TRUE(grows.ReadAll(bytes));
  EXPECT_EQ(size_t(CPictureFile::kMaxBytes), bytes.size());
  ASSERT_EQ(0, truncate(P("in/grows.jpg").c_str(), off_t(CPictureFile::kMaxBytes) + 1));
  EXPECT_FALSE(grows.ReadAll(bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(CPictureFile().ReadAll(bytes));
}

// A path is opened beneath the folder it is spelled below, with no link anywhere on the way:
// at its name, at a folder below, or (for a folder an archive may have brought) at the folder
// itself. Two names of one file are one file.
TEST_F(PictureFileTest, OpensBeneathTheFolderWithNoLinkOnTheWay) {
  mkdir(P("in/sub").c_str(), 0700);
  Put("in/sub/deep.jpg", kJpeg);
  symlink(P("private").c_str(), P("in/out").c_str());
  symlink(P("private/id.jpg").c_str(), P("in/link.jpg").c_str());
  symlink(P("in").c_str(), P("lent").c_str());
  ASSERT_EQ(0, link(P("in/own.jpg").c_str(), P("in/hard.jpg").c_str()));
  using Link = CPictureFile::FolderLink;
  const struct {
    std::string folder, path;
    Link folderLink;
    bool kept;
  } cases[] = {
      {P("in"), P("in/own.jpg"), Link::kFollowed, true},
      {P("in/"), P("in//sub/./deep.jpg"), Link::kFollowed, true},
      {P("in"), P("in\\sub\\deep.jpg"), Link::kFollowed, true},
      {P("in"), P("in/sub/../own.jpg"), Link::kFollowed, true},
      {P("in"), P("in/hard.jpg"), Link::kFollowed, true},
      {P("lent"), P("lent/own.jpg"), Link::kFollowed, true},  // the program's own folder may be a link
      {P("lent"), P("lent/own.jpg"), Link::kRefused, false},  // an archive's may not
      {P("in"), P("in/own.jpg"), Link::kRefused, true},
      {P("in"), P("in/link.jpg"), Link::kFollowed, false},
      {P("in"), P("in/out/id.jpg"), Link::kFollowed, false},
      {P("in"), P("in/../private/id.jpg"), Link::kFollowed, false},
      {P("in"), P("private/id.jpg"), Link::kFollowed, false},
      {P("in"), P("inside/own.jpg"), Link::kFollowed, false},  // a mere prefix of the name
      {P("in"), P("in"), Link::kFollowed, false},
      {P("in"), "in/own.jpg", Link::kFollowed, false},  // not absolute
  };
  for (const auto& c : cases) {
    CPictureFile picture;
    EXPECT_EQ(c.kept, picture.OpenInside(c.folder.c_str(), c.path.c_str(), c.folderLink)) << c.folder << " " << c.path;
  }
  CPictureFile own, hard, other;
  ASSERT_TRUE(own.Open(P("in/own.jpg").c_str()));
  ASSERT_TRUE(hard.Open(P("in/hard.jpg").c_str()));
  ASSERT_TRUE(other.Open(P("in/sub/deep.jpg").c_str()));
  EXPECT_EQ(own.Identity(), hard.Identity());
  EXPECT_NE(own.Identity(), other.Identity());
  EXPECT_EQ("", CPictureFile().Identity());
}

// A copy into a new file never writes through what is at the target.
TEST_F(PictureFileTest, ACopyToANewFileLeavesWhatIsThere) {
  CPictureFile picture;
  ASSERT_TRUE(picture.Open(P("in/own.jpg").c_str()));
  symlink(P("private/id.jpg").c_str(), P("target-link.jpg").c_str());
  EXPECT_FALSE(picture.CopyToNew(P("private/id.jpg").c_str()));
  EXPECT_FALSE(picture.CopyToNew(P("target-link.jpg").c_str()));
  EXPECT_EQ("\xFF\xD8\xFF\xE0secret", ReadWhole(P("private/id.jpg")));
  ASSERT_TRUE(picture.CopyToNew(P("new.jpg").c_str()));
  EXPECT_EQ(kJpeg, ReadWhole(P("new.jpg")));
}

// A tool's result goes into the file it opened, through the opening: the file's other names
// see it, and a link put at the name since, leading elsewhere, is not written through.
TEST_F(PictureFileTest, OverwriteWritesThroughTheOpeningOnly) {
  const std::string secret = std::string("\xFF\xD8\xFF", 3) + " the seller's own";
  Put("private/id.jpg", secret);
  Put("result.jpg", std::string("\xFF\xD8\xFF", 3) + "new");
  ASSERT_EQ(0, link(P("in/own.jpg").c_str(), P("in/other-name.jpg").c_str()));
  CPictureFile picture;
  ASSERT_TRUE(picture.OpenInside(P("in").c_str(), P("in/own.jpg").c_str()));
  ASSERT_EQ(0, unlink(P("in/own.jpg").c_str()));
  ASSERT_EQ(0, symlink(P("private/id.jpg").c_str(), P("in/own.jpg").c_str()));
  ASSERT_TRUE(picture.OverwriteFrom(P("result.jpg").c_str()));
  EXPECT_EQ(secret, ReadWhole(P("private/id.jpg")));
  EXPECT_EQ(std::string("\xFF\xD8\xFF", 3) + "new", ReadWhole(P("in/other-name.jpg")));
  EXPECT_EQ(DWORD(6), picture.Size());
  EXPECT_FALSE(picture.OverwriteFrom(P("missing.jpg").c_str()));
}

}  // namespace picture_file_test
