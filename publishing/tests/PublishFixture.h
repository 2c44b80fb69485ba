#pragma once
// Publishing against the fake marketplace: a seller account (databases, seller record) whose
// application answers the picture questions with the real picture jobs, a service with a
// small retry budget, the marketplace's picture space in the seller's own CDN folder, the
// item-picture methods, the publish submit and the ordinary shop's publish schema served to
// the schema library over the fake.
#include "service/tests/AccountFixture.h"

#include <filesystem>
#include <fstream>

#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "pictures/DescImageManager.h"
#include "pictures/ImageHelper.h"
#include "platform/net/NetDestinationGuard.h"
#include "schema/SchemaCache.h"
#include "schema/SchemaHost.h"
#include "schema/SchemaReplyText.h"
#include "service/PublishTexts.h"
#include "tests/fakes/FakePictureMethods.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "tests/fakes/FakePublishMethods.h"
#include "tests/fakes/FakeSchemaMethods.h"
#include "transport/RequestParams.h"

inline const char kPublishCid[] = "50010";

// The application with the pictures subsystem's answers.
class PublishAppHost : public AccountHost {
 public:
  int PadImageToRatio(const char* path, int mode) override { return g_imageHelper.PadImageToRatio(path, mode); }
  int PictureKeepsRatio(const char* path, int mode) const override { return g_imageHelper.KeepsRatio(path, mode); }
  int PictureFileLoads(const char* path) const override {
    int w = 0, h = 0;
    GetImageDimensions(path, w, h);
    return w > 0 && h > 0;
  }
  int PictureBytesKeepRatio(const char* data, size_t size, int mode) const override {
    return g_imageHelper.BytesKeepRatio(data, size, mode);
  }
  int PictureBytesLoad(const char* data, size_t size) const override {
    int w = 0, h = 0;
    GetImageDimensions(data, size, w, h);
    return w > 0 && h > 0;
  }
  int ParseCdnImageUrl(const char* url, CString& owner, CString& name) const override {
    return g_descImageManager.ParseCdnImageUrl(url, owner, name);
  }
  CString PictureCategoryId() const override { return "77"; }
  // The item pages and [system] synch_remove_item of the items built from another item.
  CString ItemPageBase() const override { return "https://item.example.com"; }
  int SynchRemoveItem() const override { return synchRemoveItem; }
  int synchRemoveItem = 1;
};

// The service's side of the schema library's requests, over the fake: the publish schema in
// the calling thread, cached by category.
class FakeSchemaRequests : public TopSchema::CProductSchemaRequests {
 public:
  explicit FakeSchemaRequests(CTBHttp& http) : m_http(http) {}
  int FetchProductMatchSchema(const std::string&, int, const std::string&) override { return 0; }
  int FetchProductAddSchema(const std::string&, const std::string&, int, const std::string&) override { return 0; }
  int FetchPublishSchema(const std::string& market, const std::string& cid, const std::string& spu, int bufferId,
                         const std::string& path, CNotifyContext*) override {
    CTOPRequestParams p;
    p.InitRequest("alibaba.item.publish.schema.distribute.get", 1);
    p.AddParam("market", market.c_str());
    p.AddParam("item_type", "b");
    p.AddParam("cat_id", cid.c_str());
    p.AddParam("spu_id", spu.c_str());
    auto* r = new Request{bufferId, path};
    return m_http.PostAsync(1, p.BuildQuery(), OnReply, r, nullptr, 1);
  }
  int FetchEditSchema(const std::string& itemId, int bufferId) override {
    CTOPRequestParams p;
    p.InitRequest("alibaba.item.edit.schema.get", 1);
    p.AddParam("item_id", itemId.c_str());
    return m_http.PostAsync(1, p.BuildQuery(), OnReply, new Request{bufferId, ""}, nullptr, 1);
  }
  int FetchCatBrandSchema(const std::string&, int, int, const std::string&, CNotifyContext*) override { return 0; }
  std::string PublishSchemaCachePath(const std::string& cid, const std::string&) override {
    return GetModuleDir().GetString() + std::string("rule/taobao/ai_") + cid + ".xml";
  }
  std::string ProductMatchSchemaCachePath(const std::string&) override { return ""; }
  std::string ProductAddSchemaCachePath(const std::string&, const std::string&) override { return ""; }

 private:
  struct Request {
    int bufferId;
    std::string path;
  };
  static int32_t OnReply(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
    auto* r = static_cast<Request*>(user);
    int32_t result = int32_t(code);
    if (code == 0) {
      CXMLElement reply(root);
      const char* text = reply.IsValid() ? reply.GetEnumValue("result", 15) : nullptr;
      result = text && *text ? 1 : 0;
      if (result == 1) {
        SetReplyBufferText(r->bufferId, 1, text);
        if (r->path.size() > 5) SaveReplyToFile(r->path.c_str(), text);
      }
    } else {
      SetReplyBufferText(r->bufferId, int(code), errorText);
    }
    FreeXmlNodePtr(root);
    delete r;
    return result;
  }
  CTBHttp& m_http;
};

class PublishTest : public AccountTest {
 protected:
  // A program path (GBK) as the file system names it.
  static std::string Utf8Path(const CString& path) { return AnsiToUtf8String(path).GetString(); }
  // Writes a picture of the size to a program path, folders made first.
  static void WritePicture(const CString& path, int w, int h, int index = 0) {
    std::filesystem::path file(Utf8Path(path));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << fakes::FakeJpeg(w, h, index);
  }
  void SetUp() override {
    AccountTest::SetUp();
    app.seller = account.seller;
    app.dataDir = account.dataDir;
    SetServiceHost(&app);
    std::filesystem::create_directories(Utf8Path(app.dataDir + "/local_image"));
    WritePrivateProfileString("system", "movepicture", "1", (dir_ + "tbsystem.ini").c_str());
    WritePrivateProfileString("system", "desccdnmark1", publish.CdnMarker().c_str(), (dir_ + "tbsystem.ini").c_str());
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 4;
    s.requestTimeout = kEventWaitMs;
    s.methodTimeouts = methodTimeouts;
    s.sessionTimeout = kEventWaitMs;
    s.repetitions = 2;
    service = std::make_unique<CTBService>(s);
    space.SetPictureFolder(publish.CdnFolder("2200001"));
    pictures.SetUrlFolder(publish.CdnFolder("2200001"));
    std::filesystem::create_directories(dir_ + "rule/taobao");
    // Registered after the account's catalogue, whose schema method it replaces.
    schemas = std::make_unique<fakes::FakeSchemaMethods>(gateway);
    schemas->SetSchema("taobao", kPublishCid, fakes::FakePublishMethods::OrdinaryShopSchema());
    requests = std::make_unique<FakeSchemaRequests>(*service);
    TopSchema::CSchemaHost::SetProductSchemaRequests(requests.get());
    TopSchema::CSchemaHost::SetSellerType("C");
    // Other sellers' pictures come from the fake's picture hosts on this machine.
    SetOutsideFetchesMayUseLoopback(true);
  }
  void TearDown() override {
    SetOutsideFetchesMayUseLoopback(false);
    TopSchema::CSchemaHost::SetProductSchemaRequests(nullptr);
    publish.Hold(false);
    service.reset();
    requests.reset();
    AccountTest::TearDown();
  }
  CTBService& Svc() { return *service; }
  // How long the service waits for a reply: far past any healthy one, but for the calls a test
  // of a time-out names here before SetUp (each its own short wait).
  std::map<std::string, DWORD> methodTimeouts;

  // A picture file of the size in the account's picture folder, where the editor and the
  // imports put the pictures the seller chose; its path.
  std::string Picture(const std::string& name, int w, int h, int index = 0) {
    CString path = app.dataDir + "/local_image/" + name.c_str();
    WritePicture(path, w, h, index);
    return path.GetString();
  }
  // A local item ready for publishing (category, description, postage, title, source row).
  void AddItem(int64_t number, const std::string& title, const std::string& picPath, const std::string& picFile,
               bool withSource = true) {
    CGoodsInfo item;
    item.num_iid = CGoodsNumIID(number);
    item.item_state = 1;
    item.edit_state = 1;
    item.cid = kPublishCid;
    item.title = title.c_str();
    item.desc = "<p>一段足够长的描述 & <b>粗体</b></p>";
    item.postage_id = "31";
    item.price = "19.90";
    item.num = 5;
    item.props = "20000:3271";
    item.pic_path = picPath.c_str();
    item.picfilepath = picFile.c_str();
    ASSERT_GT(db.UserExecDML(db.InsertItem(&item)), 0);
    if (!withSource) return;
    CItemSourceInfo source;
    source.num_iid = std::to_string(number).c_str();
    source.item_id = std::to_string(number + 900000).c_str();
    source.item_url = ("https://detail.example/" + std::to_string(number)).c_str();
    source.shop_id = "88";
    source.type = "1";
    db.AddItemSource(&source);
  }
  // A row of the item's local picture list (file path or address), by position.
  void AddPictureRow(int64_t number, int position, const std::string& fileOrAddress) {
    ASSERT_GE(db.SaveLocalItemImage(std::to_string(number).c_str(), "", fileOrAddress.c_str(), position), 0);
  }
  void AddPropPictureRow(int64_t number, const std::string& properties, const std::string& fileOrAddress) {
    ASSERT_GE(db.SaveLocalItemPropImage(std::to_string(number).c_str(), "", fileOrAddress.c_str(),
                                        properties.c_str(), "0"),
              0);
  }
  std::string Local(int64_t number, const char* column) {
    return UserValue(("select " + std::string(column) + " from local_items where num_iid='" + std::to_string(number) +
                      "';")
                         .c_str());
  }
  // The picture rows of the item: "position:url:filepath" in position order.
  std::vector<std::string> PictureRows(int64_t number, const char* table = "local_itemimg") {
    std::vector<std::string> out;
    CppSQLite3Table t = db.UserGetTable(("select position,url,filepath from " + std::string(table) +
                                         " where num_iid='" + std::to_string(number) + "' order by position;")
                                            .c_str());
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      out.push_back(std::string(t.GetStringField(0, "")) + ":" + t.GetStringField(1, "") + ":" +
                    Base64DecodeString(t.GetStringField(2, "")).GetString());
    }
    return out;
  }
  std::vector<std::string> SpaceUploads() {
    std::vector<std::string> out;
    for (const auto& u : space.Uploads()) out.push_back(u.bytes);
    return out;
  }

  PublishAppHost app;
  fakes::FakePictureSpaceMethods space{gateway};
  fakes::FakePictureMethods pictures{gateway};
  std::unique_ptr<fakes::FakeSchemaMethods> schemas;
  fakes::FakePublishMethods publish{gateway};
  std::unique_ptr<FakeSchemaRequests> requests;
};
