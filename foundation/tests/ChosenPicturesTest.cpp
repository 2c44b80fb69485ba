// The rule every road that uploads a local file named by a description or an item record
// follows: a file is taken when it opens beneath one of the account's picture folders with no
// link on the way or was agreed to in a question of this run; the question's text;
// the editor's copy of a picture the seller chose; the upload copy made from the opened file.
#include "foundation/ChosenPictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/FileUtil.h"
#include "foundation/tests/ScratchProgramDir.h"

namespace chosen_pictures_test {

namespace {

std::string Jpeg(char fill) { return std::string("\xFF\xD8\xFF\xE0", 4) + std::string(500, fill) + "\xFF\xD9"; }

class ChosenPicturesTest : public ScratchProgramDirTest {
 protected:
  ChosenPicturesTest() : ScratchProgramDirTest("merchora-chosenpictures-") {}
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ForgetOutsidePictureAnswers();
    account = dir_ + "seller";
    for (const char* folder : {"seller/local_image", "seller/image", "seller/tmp_image", "seller/chosen_image",
                               "seller/chosen_image2", "seller/notes", "home/seller"})
      std::filesystem::create_directories(dir_ + folder);
  }
  void TearDown() override {
    ForgetOutsidePictureAnswers();
    ScratchProgramDirTest::TearDown();
  }
  std::string Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
    return dir_ + name;
  }
  LocalPictureStand Stand(const std::string& path) const {
    CPictureFile picture;
    LocalPictureStand stand = OpenChosenPicture(account.c_str(), path.c_str(), picture);
    EXPECT_EQ(stand == LocalPictureStand::kTaken, picture.IsOpen()) << path;
    return stand;
  }
  std::string account;
};

}  // namespace

TEST_F(ChosenPicturesTest, OnlyTheOpenedFileInsideTheAccountsPictureFoldersIsTaken) {
  std::string secret = Put("home/seller/id.jpg", Jpeg('s'));
  // A folder link inside the account that leads out, and a link at the file's own name.
  ASSERT_EQ(0, symlink((dir_ + "home/seller").c_str(), (dir_ + "seller/chosen_image/out").c_str()));
  ASSERT_EQ(0, symlink(secret.c_str(), (dir_ + "seller/chosen_image/link.jpg").c_str()));
  const struct {
    std::string path;
    LocalPictureStand stand;
  } cases[] = {
      {Put("seller/local_image/1_0.jpg", Jpeg('a')), LocalPictureStand::kTaken},
      {Put("seller/image/2_img_7.jpg", Jpeg('b')), LocalPictureStand::kTaken},
      {Put("seller/tmp_image/f.jpg", Jpeg('c')), LocalPictureStand::kTaken},
      {Put("seller/chosen_image/d.jpg", Jpeg('d')), LocalPictureStand::kTaken},
      // Spelled the long way round, still the same file inside.
      {dir_ + "seller/notes/../chosen_image//d.jpg", LocalPictureStand::kTaken},
      {secret, LocalPictureStand::kNotChosen},
      {dir_ + "seller/chosen_image/../../home/seller/id.jpg", LocalPictureStand::kNotChosen},
      {dir_ + "seller/chosen_image/out/id.jpg", LocalPictureStand::kNotChosen},
      {Put("seller/chosen_image2/e.jpg", Jpeg('e')), LocalPictureStand::kNotChosen},  // a mere prefix
      {Put("seller/notes/f.jpg", Jpeg('f')), LocalPictureStand::kNotChosen},
      {Put("seller/f.jpg", Jpeg('f')), LocalPictureStand::kNotChosen},
      {dir_ + "seller/chosen_image/link.jpg", LocalPictureStand::kNoPicture},
      {Put("seller/chosen_image/text.jpg", "no picture"), LocalPictureStand::kNoPicture},
      {dir_ + "seller/chosen_image/missing.jpg", LocalPictureStand::kNoPicture},
      {"", LocalPictureStand::kNoPicture},
  };
  for (const auto& c : cases) EXPECT_EQ(c.stand, Stand(c.path)) << c.path;
  // Without an account folder nothing lies inside.
  CPictureFile picture;
  EXPECT_EQ(LocalPictureStand::kNotChosen, OpenChosenPicture("", (dir_ + "seller/chosen_image/d.jpg").c_str(), picture));
  EXPECT_TRUE(ProgramPictureFolders("").empty());
}

// An account folder reached through a link: a record may name a picture by the account's
// spelling or by the path the system knows the folder by; both are inside.
TEST_F(ChosenPicturesTest, APictureFolderIsInsideByEitherSpelling) {
  ASSERT_EQ(0, symlink((dir_ + "seller").c_str(), (dir_ + "linked").c_str()));
  const std::string linked = dir_ + "linked";
  const std::string real = Put("seller/image/3_0.jpg", Jpeg('r'));
  const std::string secret = Put("home/seller/id.jpg", Jpeg('s'));
  const struct {
    std::string path;
    LocalPictureStand stand;
  } cases[] = {
      {linked + "/image/3_0.jpg", LocalPictureStand::kTaken},
      {real, LocalPictureStand::kTaken},
      {secret, LocalPictureStand::kNotChosen},
  };
  for (const auto& c : cases) {
    CPictureFile picture;
    EXPECT_EQ(c.stand, OpenChosenPicture(linked.c_str(), c.path.c_str(), picture)) << c.path;
  }
}

TEST_F(ChosenPicturesTest, OneQuestionAJobNamesTheFilesOnceAndAYesHoldsForTheRun) {
  std::string own = Put("seller/chosen_image/own.jpg", Jpeg('o'));
  std::vector<std::string> outside;
  for (int i = 1; i <= 6; ++i) outside.push_back(Put("home/seller/p" + std::to_string(i) + ".jpg", Jpeg(char('0' + i))));
  COutsidePictures job(account.c_str());
  job.Note(own.c_str());
  job.Note((dir_ + "home/seller/missing.jpg").c_str());
  for (const std::string& path : outside) job.Note(path.c_str());
  job.Note((dir_ + "home//seller/p1.jpg").c_str());  // the same file again
  ASSERT_EQ(6, job.Count());
  std::string question = job.Question("宝贝描述").GetString();
  EXPECT_EQ(0u, question.find("宝贝描述中有6个图片使用了软件图片文件夹以外的本地路径：\n" + outside[0] + "\n"));
  EXPECT_NE(std::string::npos, question.find(outside[4] + "\n" + outside[5] + "\n这些图片会上传到淘宝，是否使用？"));
  EXPECT_EQ(std::string::npos, question.find("……"));

  // No: left out of this job; the next job asks again instead of refusing them unasked.
  job.Answer(false);
  EXPECT_EQ(LocalPictureStand::kNotChosen, Stand(outside[0]));
  COutsidePictures next(account.c_str());
  for (const std::string& path : outside) next.Note(path.c_str());
  EXPECT_EQ(6, next.Count());

  // Yes: the files named go up for the rest of the run, by whatever spelling; no others.
  ForgetOutsidePictureAnswers();
  COutsidePictures agreed(account.c_str());
  agreed.Note(outside[0].c_str());
  agreed.Answer(true);
  EXPECT_EQ(LocalPictureStand::kTaken, Stand(dir_ + "home/./seller/p1.jpg"));
  EXPECT_EQ(LocalPictureStand::kNotChosen, Stand(outside[1]));
}

TEST_F(ChosenPicturesTest, TheEditorKeepsOneCopyOfEachPictureTheSellerChose) {
  std::string picked = Put("home/seller/photo.PNG", Jpeg('p'));
  CString kept = KeepChosenPicture(account.c_str(), picked.c_str());
  ASSERT_FALSE(kept.IsEmpty());
  EXPECT_EQ(0, kept.Find(ChosenPictureFolder(account.c_str())));
  EXPECT_EQ(".png", std::string(kept.Right(4).GetString()));
  EXPECT_EQ(Jpeg('p'), ReadFileToString(kept));
  EXPECT_EQ(LocalPictureStand::kTaken, Stand(kept.GetString()));
  // The same picture again is the same copy; a picture already inside stays where it is.
  EXPECT_EQ(kept, KeepChosenPicture(account.c_str(), Put("home/seller/again.png", Jpeg('p')).c_str()));
  EXPECT_EQ(kept, KeepChosenPicture(account.c_str(), kept));
  std::string item = Put("seller/local_image/5_0.jpg", Jpeg('i'));
  EXPECT_EQ(CString(item.c_str()), KeepChosenPicture(account.c_str(), item.c_str()));
  EXPECT_EQ(CString(), KeepChosenPicture(account.c_str(), Put("home/seller/notes.txt", "text").c_str()));
  EXPECT_EQ(CString(), KeepChosenPicture("", picked.c_str()));
  // Nothing of the copying is left in the folder.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ + "seller/chosen_image")) files += entry.is_regular_file();
  EXPECT_EQ(1, files);
}

// The upload reads the file that was judged: a file put in its place afterwards is not what
// goes up, and the copy goes with its object.
TEST_F(ChosenPicturesTest, TheUploadCopyIsMadeFromTheOpenedFile) {
  std::string own = Put("seller/chosen_image/own.jpg", Jpeg('o'));
  CPictureFile picture;
  ASSERT_EQ(LocalPictureStand::kTaken, OpenChosenPicture(account.c_str(), own.c_str(), picture));
  EXPECT_EQ(CString(own.c_str()), OpenedPicturePath(picture));
  ASSERT_EQ(0, unlink(own.c_str()));
  ASSERT_EQ(0, symlink(Put("home/seller/id.jpg", Jpeg('s')).c_str(), own.c_str()));
  std::string folder;
  {
    CPictureUploadCopy copy(picture, (account + "/tmp_image/").c_str(), own.c_str());
    ASSERT_FALSE(copy.Path().IsEmpty());
    EXPECT_EQ("own.jpg", std::filesystem::path(copy.Path().GetString()).filename().string());
    EXPECT_EQ(Jpeg('o'), ReadFileToString(copy.Path()));
    folder = std::filesystem::path(copy.Path().GetString()).parent_path().string();
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(std::filesystem::is_empty(account + "/tmp_image"));
}

// What a road sends: the bytes of the file judged, read from the opening that judged it, or
// a copy made from that opening; why nothing goes up otherwise, without reading through a
// link. Two names of one file are one line of the question, shown by the path the system
// knows it by.
TEST_F(ChosenPicturesTest, ARoadSendsACopyOfTheFileJudgedOrSaysWhyNot) {
  std::string own = Put("seller/image/9_0.jpg", Jpeg('o'));
  std::string secret = Put("home/seller/id.jpg", Jpeg('s'));
  ASSERT_EQ(0, symlink(secret.c_str(), (dir_ + "seller/image/link.jpg").c_str()));
  const struct {
    std::string path;
    LocalPictureStand stand;
    std::string reason;
  } cases[] = {
      {own, LocalPictureStand::kTaken, ""},
      {dir_ + "seller/image/link.jpg", LocalPictureStand::kNoPicture, dir_ + "seller/image/link.jpg不是图片文件"},
      {dir_ + "seller/image/missing.jpg", LocalPictureStand::kNoPicture, dir_ + "seller/image/missing.jpg文件不存在"},
      {secret, LocalPictureStand::kNotChosen, secret + "不是在本软件中选择的图片，未上传"},
  };
  for (const auto& c : cases) {
    CChosenPictureUpload upload(account.c_str(), c.path.c_str(), "9");
    EXPECT_EQ(c.stand, upload.Stand()) << c.path;
    EXPECT_EQ(c.reason, upload.Reason().GetString()) << c.path;
    CString bytes;
    EXPECT_EQ(c.stand == LocalPictureStand::kTaken, upload.Read(bytes)) << c.path;
    EXPECT_EQ(c.stand == LocalPictureStand::kTaken, !upload.Path().IsEmpty()) << c.path;
  }
  std::string copy;
  {
    CChosenPictureUpload upload(account.c_str(), own.c_str(), "9");
    ASSERT_EQ(0, unlink(own.c_str()));
    ASSERT_EQ(0, symlink(secret.c_str(), own.c_str()));
    EXPECT_EQ("9_0.jpg", std::string(upload.UploadName().GetString()));
    CString bytes;
    ASSERT_TRUE(upload.Read(bytes));
    EXPECT_EQ(Jpeg('o'), std::string(bytes.GetString(), bytes.GetLength()));
    // Reading the bytes leaves nothing behind; only a road that reads by name gets a copy.
    EXPECT_TRUE(std::filesystem::is_empty(account + "/tmp_image"));
    copy = upload.Path().GetString();
    EXPECT_EQ(Jpeg('o'), ReadFileToString(copy.c_str()));
  }
  EXPECT_FALSE(std::filesystem::exists(copy));

  ASSERT_EQ(0, link(secret.c_str(), (dir_ + "home/hard.jpg").c_str()));
  COutsidePictures job(account.c_str());
  for (const std::string& path : {dir_ + "home/hard.jpg", secret, dir_ + "seller/image/../../home/seller/id.jpg"})
    job.Note(path.c_str());
  EXPECT_EQ(1, job.Count());
}



// A copy of an item (the lists' copy, the editor's copy, the renewal, their picture rows)
// copies a picture only when the account's folders vouch for it, from that opening; anything
// else at the path stays where it is, never put into a folder that would vouch for it, even a
// file the seller agreed to in this run (the copy would outlast the answer).
TEST_F(ChosenPicturesTest, AnItemsCopyCopiesOnlyWhatTheFoldersVouchFor) {
  std::string secret = Put("home/seller/id.jpg", Jpeg('s'));
  ASSERT_EQ(0, symlink((dir_ + "home/seller").c_str(), (dir_ + "seller/local_image/out").c_str()));
  ASSERT_EQ(0, symlink(secret.c_str(), (dir_ + "seller/local_image/link.jpg").c_str()));
  ASSERT_EQ(0, symlink((dir_ + "home/seller/none.jpg").c_str(), (dir_ + "seller/local_image/dangling.jpg").c_str()));
  std::string agreed = Put("home/seller/agreed.jpg", Jpeg('g'));
  COutsidePictures outside(account.c_str());
  outside.Note(agreed.c_str());
  outside.Answer(true);
  const struct {
    std::string source;
    ItemPictureCopy copy;
  } cases[] = {
      {Put("seller/local_image/1_0.jpg", Jpeg('a')), ItemPictureCopy::kCopied},
      {Put("seller/image/2_img_3.jpg", "bytes of no picture"), ItemPictureCopy::kCopied},
      {secret, ItemPictureCopy::kLeftOutside},  // a record stored before the rule
      {agreed, ItemPictureCopy::kLeftOutside},
      {dir_ + "seller/local_image/link.jpg", ItemPictureCopy::kLeftOutside},
      {dir_ + "seller/local_image/out/id.jpg", ItemPictureCopy::kLeftOutside},
      {dir_ + "seller/local_image/dangling.jpg", ItemPictureCopy::kLeftOutside},
      {dir_ + "seller/local_image/missing.jpg", ItemPictureCopy::kMissing},
      {"", ItemPictureCopy::kMissing},
  };
  const std::string target = dir_ + "seller/local_image/9_0.jpg";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    unlink(target.c_str());
    EXPECT_EQ(c.copy, CopyItemPicture(account.c_str(), c.source.c_str(), target.c_str()));
    std::ifstream copied(target, std::ios::binary);
    if (c.copy == ItemPictureCopy::kCopied) {
      std::ifstream original(c.source, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(original), {}),
                std::string(std::istreambuf_iterator<char>(copied), {}));
    } else {
      EXPECT_FALSE(copied.is_open()) << "a copy was made";
    }
  }
}
}  // namespace chosen_pictures_test
