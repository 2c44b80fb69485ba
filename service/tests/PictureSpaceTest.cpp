// The picture space against the fake marketplace: uploads in the caller's thread with their
// limits and reasons, the categories, the requests nothing issues yet, and the mobile
// description made from a PC description (its pictures go through the upload).
#include "service/tests/AccountFixture.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/ChosenPictures.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "tests/fakes/FakeReplyXml.h"
#include "transport/TopResponse.h"

namespace picture_space_test {

namespace {

class PictureSpaceTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // A 20 MiB body takes its time on a loaded machine under the sanitizers.
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 2;
    s.requestTimeout = s.sessionTimeout = 180000;
    service = std::make_unique<CTBService>(s);
  }
  // A file of `size` bytes in the scratch folder.
  std::string MakeFile(const std::string& name, size_t size) {
    std::string path = dir_ + name;
    std::ofstream out(path, std::ios::binary);
    std::string block(65536, '\x5a');
    for (size_t left = size; left > 0;) {
      size_t n = std::min(left, block.size());
      out.write(block.data(), std::streamsize(n));
      left -= n;
    }
    return path;
  }
  int Uploads() { return gateway.CountMethod("taobao.picture.upload"); }

  fakes::FakePictureSpaceMethods space{gateway};
};

TEST_F(PictureSpaceTest, TheSizeLimitIsTwentyMebibytesInclusive) {
  Watchdog dog;
  std::string exact = MakeFile("exact.jpg", 20971520);
  std::string over = MakeFile("over.jpg", 20971521);
  CString url = "earlier";
  EXPECT_EQ(0u, service->UploadPicture("101", exact.c_str(), nullptr, url));
  EXPECT_EQ(CString("https://img.fake.example/space/8001.jpg"), url);
  ASSERT_EQ(1u, space.Uploads().size());
  EXPECT_EQ(20971520u, space.Uploads()[0].bytes.size());
  EXPECT_EQ("101", space.Uploads()[0].categoryId);
  EXPECT_EQ("exact.jpg", space.Uploads()[0].title);

  account.keepsRatio = 1;
  service->PreparePictureUpload("101", over.c_str());
  EXPECT_FALSE(service->HasPreparedPicture("101", over.c_str()));
  EXPECT_EQ(0x80000000u, service->UploadPicture("101", over.c_str(), nullptr, url));
  EXPECT_EQ(CString("上传单个图片不能超过(20M)限制大小"), service->GetLastErrorText());
  EXPECT_EQ(CString(), url);
  EXPECT_EQ(1, Uploads());
}

// Once the marketplace said the space is full, later uploads fail at once.
TEST_F(PictureSpaceTest, AFullSpaceRefusesTheRestOfTheRunWithoutTraffic) {
  std::string file = MakeFile("a.jpg", 100);
  space.SetSpaceFull(true);
  CString url;
  EXPECT_EQ(0x80FB0000u, service->UploadPicture("0", file.c_str(), nullptr, url));
  EXPECT_EQ(1, service->IsPictureSpaceFull());
  space.SetSpaceFull(false);
  EXPECT_EQ(0x80000000u, service->UploadPicture("0", file.c_str(), nullptr, url));
  EXPECT_EQ(CString("图片空间剩余空间不足"), service->GetLastErrorText());
  EXPECT_EQ(1, Uploads());
}

TEST_F(PictureSpaceTest, FailuresLeaveTheirReasonAndAnEmptyAddress) {
  std::string file = MakeFile("b.jpg", 100);
  CString url = "earlier";
  std::string missing = dir_ + "missing.jpg";
  EXPECT_EQ(0x80000000u, service->UploadPicture("0", missing.c_str(), nullptr, url));
  EXPECT_EQ(CString(("打开文件出错" + missing).c_str()), service->GetLastErrorText());
  EXPECT_EQ(0, Uploads());

  // A success without "picture" gives no address (the earlier one is not kept).
  url = "earlier";
  space.SetBareUploads(true);
  EXPECT_EQ(0u, service->UploadPicture("0", file.c_str(), nullptr, url));
  EXPECT_EQ(CString(), url);

  // A success of another method.
  gateway.SetMethod("taobao.picture.upload", [](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    return fakes::MethodReply{fakes::ReplyOf("taobao.picture.get", "<picture/>")};
  });
  EXPECT_EQ(0x81010101u, service->UploadPicture("0", file.c_str(), nullptr, url));
  EXPECT_EQ(CString("执行taobao.picture.upload 上传图片返回内容中没有picture_upload_response"),
            service->GetLastErrorText());
}

// Two threads failing at once each read their own reason afterwards.
TEST_F(PictureSpaceTest, EachThreadReadsItsOwnReason) {
  std::string over = MakeFile("big.jpg", 20971521);
  std::string missing = dir_ + "gone.jpg";
  std::atomic<int> done{0};
  CString first, second;
  auto run = [&](const std::string& path, CString& reason) {
    CString url;
    service->UploadPicture("0", path.c_str(), nullptr, url);
    ++done;
    while (done.load() < 2) std::this_thread::yield();
    reason = service->GetLastErrorText();
  };
  std::thread a(run, over, std::ref(first));
  std::thread b(run, missing, std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(CString("上传单个图片不能超过(20M)限制大小"), first);
  EXPECT_EQ(CString(("打开文件出错" + missing).c_str()), second);
}

TEST_F(PictureSpaceTest, CategoriesComeInReplyOrder) {
  CArray<CStringTriple*> categories;
  ASSERT_EQ(0u, service->GetPictureCategories(categories));
  ASSERT_EQ(3, categories.GetSize());
  EXPECT_EQ(CString("101"), categories[0]->second);
  EXPECT_EQ(CString("主图"), categories[0]->third);
  EXPECT_EQ(CString("0"), categories[0]->first);
  EXPECT_EQ(CString("103"), categories[2]->second);
  EXPECT_EQ(CString("101"), categories[2]->first);
  for (INT_PTR i = 0; i < categories.GetSize(); ++i) delete categories[i];

  space.SetCategories({});
  CArray<CStringTriple*> none;
  EXPECT_EQ(0u, service->GetPictureCategories(none));
  EXPECT_EQ(0, none.GetSize());
  EXPECT_EQ(0u, service->QueryPictureCategory("101", nullptr, nullptr, nullptr));
  EXPECT_EQ("101", LastOf("taobao.picture.category.get").Param("picture_category_id"));
}

// The requests nothing issues yet: a light pass over each, ids with quotes kept as literals.
TEST_F(PictureSpaceTest, TheUnissuedQueriesStoreWhatTheyRead) {
  TaskWindows w;
  int count = 0;
  EXPECT_EQ(0u, service->GetPictureCount(CPictureCountQuery(), nullptr, count));
  EXPECT_EQ(42, count);

  CPictureListQuery query;
  query.page_size = 10;
  service->GetPicturePictures(query, w.MakeContext(), 1);
  EXPECT_EQ("https://img.fake.example/space/8801.jpg",
            UserValue("select picture_path from taobaopicture where picture_id='8801';"));
  EXPECT_EQ(1, w.Count("notify 12932 0"));

  db.UserExecDML("insert into taobaopicture(picture_id,referenced) values('x''y',1);");
  service->GetPictureIsReferenced("x'y", w.MakeContext(), 1);
  EXPECT_EQ("0", UserValue("select referenced from taobaopicture where picture_id='x''y';"));
  service->DeletePictures("8801,x'y", w.MakeContext(), 1);
  EXPECT_EQ(0, UserCount("select count(*) from taobaopicture;"));
  service->GetPictureUserInfo(w.MakeContext(), 1);
  EXPECT_EQ(4, w.Count("owner 12934 4"));
}

// A description with one local picture (used three times, once as a "file:" address with a
// blank before it) and a long text: the picture goes up once, the text is cut
// into pieces of 500 characters.
TEST_F(PictureSpaceTest, TheMobileDescriptionUploadsItsPictureOnceAndCutsLongTexts) {
  // The seller's own picture: a copy the editor kept in the account's picture folder.
  CString folder = ChosenPictureFolder(account.dataDir);
  CreateDirectoryPath(folder);
  std::string picture = (folder + "desc.jpg").GetString(), jpeg = "\xFF\xD8\xFF" + std::string(2000, 'Z');
  WriteFileData(jpeg.data(), DWORD(jpeg.size()), picture.c_str(), FALSE);
  std::string text;
  for (int i = 0; i < 1200; ++i) text += i % 2 ? "好" : "a";
  std::string html = "<p>" + text + "</p><p><img src=\"" + picture + "\"></p><p><img src=\"" + picture +
                     "\"><img src=\" file://" + picture + "\"><img src=\"https://img.fake.example/x.jpg\"></p>";
  CString itemParam, wapDesc;
  EXPECT_EQ(7, service->BuildWirelessDescXml(html.c_str(), itemParam, wapDesc));
  EXPECT_EQ(1, Uploads());
  std::string wap = wapDesc.GetString();
  EXPECT_EQ(0u, wap.find("<wapDesc><txt>"));
  size_t pieces = 0;
  for (size_t at = wap.find("<txt>"); at != std::string::npos; at = wap.find("<txt>", at + 1)) ++pieces;
  EXPECT_EQ(3u, pieces);
  EXPECT_NE(std::string::npos, wap.find("<img>https://img.fake.example/space/8001.jpg</img>"
                                        "<img>https://img.fake.example/space/8001.jpg</img>"
                                        "<img>https://img.fake.example/space/8001.jpg</img>"
                                        "<img>https://img.fake.example/x.jpg</img></wapDesc>"));
  std::string param = itemParam.GetString();
  EXPECT_NE(std::string::npos, param.find("<value>descForMobile</value>"));
  EXPECT_NE(std::string::npos, param.find("<value>image</value>"));

  CString uncut;
  EXPECT_EQ(5, service->BuildWapDescXml(html.c_str(), uncut));
}

// The request of a picture made ready before its upload is what goes out, once, for that file
// and category on that thread only; a picture that needs padding, a full space or a missing
// file get none, and a request left over is never sent for another file.
TEST_F(PictureSpaceTest, APreparedRequestGoesOutOnceForItsOwnFile) {
  std::string a = MakeFile("a.jpg", 100);
  std::string b = MakeFile("b.jpg", 200);
  account.keepsRatio = 1;
  service->PreparePictureUpload("101", a.c_str());
  EXPECT_TRUE(service->HasPreparedPicture("101", a.c_str()));
  EXPECT_FALSE(service->HasPreparedPicture("102", a.c_str()));
  EXPECT_FALSE(service->HasPreparedPicture("101", b.c_str()));
  bool elsewhere = true;
  std::thread([&] { elsewhere = service->HasPreparedPicture("101", a.c_str()); }).join();
  EXPECT_FALSE(elsewhere);

  MakeFile("a.jpg", 300);  // changed after its request was made
  CString url;
  EXPECT_EQ(0u, service->UploadPicture("101", a.c_str(), nullptr, url));
  EXPECT_FALSE(service->HasPreparedPicture("101", a.c_str()));
  EXPECT_EQ(0u, service->UploadPicture("101", a.c_str(), nullptr, url));
  service->PreparePictureUpload("101", a.c_str());
  EXPECT_EQ(0u, service->UploadPicture("101", b.c_str(), nullptr, url));
  EXPECT_FALSE(service->HasPreparedPicture("101", a.c_str()));
  ASSERT_EQ(3u, space.Uploads().size());
  EXPECT_EQ(100u, space.Uploads()[0].bytes.size());
  EXPECT_EQ(300u, space.Uploads()[1].bytes.size());
  EXPECT_EQ(200u, space.Uploads()[2].bytes.size());
  EXPECT_EQ("b.jpg", space.Uploads()[2].title);

  struct Case {
    const char* name;
    int keepsRatio;
    bool spaceFull;
    std::string path;
  } const cases[] = {
      {"needs padding", 0, false, a},
      {"missing", 1, false, dir_ + "missing.jpg"},
      {"space full", 1, true, a},
  };
  for (const Case& c : cases) {
    account.keepsRatio = c.keepsRatio;
    space.SetSpaceFull(c.spaceFull);
    if (c.spaceFull) service->UploadPicture("101", b.c_str(), nullptr, url);
    service->PreparePictureUpload("101", c.path.c_str());
    EXPECT_FALSE(service->HasPreparedPicture("101", c.path.c_str())) << c.name;
  }
  space.SetSpaceFull(false);
  account.keepsRatio = 1;
  service->PreparePictureUpload("101", b.c_str());
  service->ForgetPreparedPicture();
  EXPECT_FALSE(service->HasPreparedPicture("101", b.c_str()));
}

}  // namespace

}  // namespace picture_space_test
