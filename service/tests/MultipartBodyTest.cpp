// The three multipart bodies of the picture uploads, compared byte for byte with bodies
// written here from the agreed layout (only the time stamp is taken from the body, and the
// signature is computed with the gateway's own rule), and each one accepted by the gateway.
#include "service/tests/ServiceFixture.h"

#include <fstream>

#include "tests/fakes/FakeGateway.h"

namespace multipart_body_test {

namespace {

// The length is passed explicitly because the bytes hold zeros, at which a plain C string would
// end. The line break followed by two dashes resembles the start of a delimiter, so a body builder
// that treats the picture as text would show up in the comparison.
const std::string kPicture("\xff\xd8\x00\x01jpeg\x00\r\n--\x00tail", 17);

// The expected body from an ordered list of text parts and the file part.
std::string Body(const std::vector<std::pair<std::string, std::string>>& parts,
                 const std::string& filePart, const std::string& fileName,
                 const std::string& bytes) {
  // The delimiter is written once here and then after each text part, so every part finds its
  // opening delimiter already in place and the file part below adds none of its own.
  std::string b = "----11e867f7b2b\r\n";
  for (const auto& p : parts)
    b += "Content-Disposition: form-data; name=\"" + p.first +
         "\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + p.second +
         "\r\n----11e867f7b2b\r\n";
  // The ".jpg" ending is fixed and added to `fileName`, so an empty name gives ".jpg" alone.
  b += "Content-Disposition: form-data; name=\"" + filePart + "\"; filename=\"" + fileName +
       ".jpg\"\r\nContent-Type: image/jpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n";
  b += bytes;
  // The two extra dashes after the delimiter close the whole body; no part may follow them.
  b += "\r\n----11e867f7b2b--\r\n";
  return b;
}

// The value of a text part as the body carries it.
std::string PartValue(const std::string& body, const std::string& key) {
  // The closing quote belongs to the search text, so "sign" does not find "sign_method". A part
  // that is absent gives an empty string, and a value is read up to its first line break.
  std::string head = "name=\"" + key + "\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
  size_t at = body.find(head);
  if (at == std::string::npos) return "";
  at += head.size();
  return body.substr(at, body.find("\r\n", at) - at);
}

// Copies by length, so zero bytes of the picture survive; building the string from the pointer
// alone would cut the body at the first zero.
std::string Str(const CString& s) { return std::string(s.GetString(), size_t(s.GetLength())); }

class MultipartBodyTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    picture = dir_ + "photo.png";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // test reads them.
    std::ofstream(picture, std::ios::binary) << kPicture;
  }
  // The expected sign of the signed pairs, the time stamp taken from the body.
  static std::string Sign(std::map<std::string, std::string> signedPairs, const std::string& body) {
    // The map is a copy, so the caller's pairs stay without the time stamp. The other pairs come
    // from the test and not from the body, so a parameter the builder signs but the test does not
    // list changes the sign and fails the comparison.
    signedPairs["timestamp"] = PartValue(body, "timestamp");
    return fakes::TopSignature(signedPairs, "current-secret");
  }
  std::string picture;
  CTBGoods goods;
  // The file part is named after the MD5 of the picture's bytes: "photo.png" appears in the
  // expected bodies as this digest plus ".jpg".
  const std::string digest = fakes::Md5Hex(kPicture);
};

TEST_F(MultipartBodyTest, ItemPictureBodyIsExactAndSignsWhatItCarries) {
  // "2" is expected as the position, "9001" as the id, and the 1 after them as is_major "true".
  std::string body = Str(goods.MakeItemImgUploadBody("601", picture.c_str(), "2", "9001", 1, 0, 0));
  std::map<std::string, std::string> signedPairs = {
      {"app_key", "21000001"}, {"format", "xml"}, {"method", "taobao.item.img.upload"},
      {"session", "6100session"}, {"sign_method", "md5"}, {"v", "2.0"}, {"num_iid", "601"},
      {"id", "9001"}, {"position", "2"}, {"is_major", "true"}, {"is_rectangle", "false"}};
  std::string sign = Sign(signedPairs, body);
  // The order of this list is the order of the parts on the wire and is checked, while the order
  // in `signedPairs` has no effect because a map sorts its keys.
  EXPECT_EQ(body, Body({{"app_key", "21000001"}, {"format", "xml"}, {"num_iid", "601"},
                        {"is_major", "true"}, {"is_rectangle", "false"},
                        {"method", "taobao.item.img.upload"}, {"position", "2"}, {"id", "9001"},
                        {"session", "6100session"}, {"sign", sign}, {"sign_method", "md5"},
                        {"timestamp", PartValue(body, "timestamp")}, {"v", "2.0"}},
                       "image", digest, kPicture));
}

TEST_F(MultipartBodyTest, ItemPictureWithoutPositionIdOrSessionForTmall) {
  // The session key must be emptied before the body is built. The session part then disappears
  // from both the body and the signed pairs, instead of being sent with an empty value.
  CTransportContext::Get().SetSessionKey("");
  // The empty position and id are likewise left out altogether. The last two flags, now 1, give
  // the ".tmall" method name and is_rectangle "true".
  std::string body = Str(goods.MakeItemImgUploadBody("601", picture.c_str(), "", "", 0, 1, 1));
  std::map<std::string, std::string> signedPairs = {
      {"app_key", "21000001"}, {"format", "xml"}, {"method", "taobao.item.img.upload.tmall"},
      {"sign_method", "md5"}, {"v", "2.0"}, {"num_iid", "601"}, {"is_major", "false"},
      {"is_rectangle", "true"}};
  std::string sign = Sign(signedPairs, body);
  EXPECT_EQ(body, Body({{"app_key", "21000001"}, {"format", "xml"}, {"num_iid", "601"},
                        {"is_major", "false"}, {"is_rectangle", "true"},
                        {"method", "taobao.item.img.upload.tmall"}, {"sign", sign},
                        {"sign_method", "md5"}, {"timestamp", PartValue(body, "timestamp")},
                        {"v", "2.0"}},
                       "image", digest, kPicture));
}

TEST_F(MultipartBodyTest, PropertyPictureIdNeedsFourCharacters) {
  // Both sides of the limit: "123" is dropped without an error, and "1234" is sent and signed.
  for (std::string id : {"123", "1234"}) {
    SCOPED_TRACE(id);
    std::string body =
        Str(goods.MakePropImgUploadBody(601, "1627207:28320", picture.c_str(), id.c_str(), "1"));
    std::map<std::string, std::string> signedPairs = {
        {"app_key", "21000001"}, {"format", "xml"}, {"method", "taobao.item.propimg.upload"},
        {"session", "6100session"}, {"sign_method", "md5"}, {"v", "2.0"}, {"num_iid", "601"},
        {"properties", "1627207:28320"}, {"position", "1"}};
    std::vector<std::pair<std::string, std::string>> parts = {
        {"app_key", "21000001"}, {"format", "xml"}, {"num_iid", "601"},
        {"method", "taobao.item.propimg.upload"}, {"properties", "1627207:28320"},
        {"position", "1"}};
    // The id has to enter both lists, since a part that is carried but not signed would give
    // another sign. Its place in `parts` is after the position and before the session.
    if (id.size() > 3) {
      signedPairs["id"] = id;
      parts.push_back({"id", id});
    }
    std::string sign = Sign(signedPairs, body);
    parts.insert(parts.end(), {{"session", "6100session"}, {"sign", sign}, {"sign_method", "md5"},
                               {"timestamp", PartValue(body, "timestamp")}, {"v", "2.0"}});
    EXPECT_EQ(body, Body(parts, "image", digest, kPicture));
  }
}

TEST_F(MultipartBodyTest, PictureSpaceBodyTitlesByFileNameInUtf8) {
  std::string named = dir_ + "宝贝.png";  // the program's GBK; the disk's name is UTF-8
  std::ofstream(dir_ + "\xe5\xae\x9d\xe8\xb4\x9d.png", std::ios::binary) << kPicture;
  // With a null title the file name, extension included, serves as both "title" and
  // "image_input_title". The file part is called "img" here, not "image" as in the item and
  // property bodies, and its own file name is still the digest.
  std::string body = Str(goods.MakePictureUploadBody("88", named.c_str(), nullptr));
  const std::string utf8Name = "\xe5\xae\x9d\xe8\xb4\x9d.png";
  std::map<std::string, std::string> signedPairs = {
      {"app_key", "21000001"}, {"format", "xml"}, {"method", "taobao.picture.upload"},
      {"session", "6100session"}, {"sign_method", "md5"}, {"v", "2.0"},
      {"picture_category_id", "88"}, {"image_input_title", utf8Name}, {"title", utf8Name}};
  std::string sign = Sign(signedPairs, body);
  EXPECT_EQ(body, Body({{"app_key", "21000001"}, {"format", "xml"},
                        {"image_input_title", utf8Name}, {"method", "taobao.picture.upload"},
                        {"picture_category_id", "88"}, {"session", "6100session"},
                        {"sign", sign}, {"sign_method", "md5"},
                        {"timestamp", PartValue(body, "timestamp")}, {"title", utf8Name},
                        {"v", "2.0"}},
                       "img", digest, kPicture));
}

TEST_F(MultipartBodyTest, MissingFilesAndPaths) {
  std::string missing = dir_ + "none.jpg";
  // Item and picture space uploads answer a file they cannot read with an empty body, so a caller
  // can tell there is nothing to send.
  EXPECT_TRUE(goods.MakeItemImgUploadBody("601", missing.c_str(), "", "", 1, 0, 0).IsEmpty());
  EXPECT_TRUE(goods.MakeItemImgUploadBody("601", "", "", "", 1, 0, 0).IsEmpty());
  EXPECT_TRUE(goods.MakePictureUploadBody("0", missing.c_str(), "t").IsEmpty());
  // Here the picture exists; the null properties alone make the body empty.
  EXPECT_TRUE(goods.MakePropImgUploadBody(601, nullptr, picture.c_str(), "", "").IsEmpty());
  std::string empty = dir_ + "empty.jpg";
  // Opening the stream creates the file, so this case is a file that exists with zero bytes, and
  // it is refused like a missing one.
  std::ofstream(empty, std::ios::binary).flush();
  EXPECT_TRUE(goods.MakeItemImgUploadBody("601", empty.c_str(), "", "", 1, 0, 0).IsEmpty());
  // A property picture of a missing file is a complete body with an empty file part.
  std::string body = Str(goods.MakePropImgUploadBody(601, "1:2", missing.c_str(), "", ""));
  EXPECT_NE(body.find("filename=\".jpg\"\r\nContent-Type: image/jpeg\r\n"
                      "Content-Transfer-Encoding: binary\r\n\r\n\r\n----11e867f7b2b--\r\n"),
            std::string::npos);
}

TEST_F(MultipartBodyTest, TheGatewayAcceptsEveryBody) {
  CTBService& s = Service();
  std::vector<CString> bodies = {
      s.MakeItemImgUploadBody("601", picture.c_str(), "2", "9001", 1, 0, 0),
      s.MakeItemImgUploadBody("601", picture.c_str(), "", "", 0, 0, 1),
      s.MakePropImgUploadBody(601, "1627207:28320", picture.c_str(), "1234", "1"),
      s.MakePictureUploadBody("88", picture.c_str(), "标题")};
  for (const CString& body : bodies) {
    tag_XMLElement* root = nullptr;
    CString error;
    // The length goes along because the body holds zero bytes. The calls run one after another, so
    // the gateway's requests line up with `bodies`; the result of the call is not looked at, only
    // what the gateway recorded.
    s.PostMultipartSync(kGatewayTop, body, body.GetLength(), nullptr, &root, error);
    FreeXmlNodePtr(root);
  }
  std::vector<fakes::GatewayRequest> requests = gateway.Requests();
  // Must stop the test on a mismatch, because `requests[3]` is read below without another check.
  ASSERT_EQ(requests.size(), bodies.size());
  for (const auto& r : requests) {
    SCOPED_TRACE(r.Param("method"));
    EXPECT_TRUE(r.multipart);
    EXPECT_TRUE(r.signatureOk);
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files.begin()->second, kPicture);
  }
  // Index 3 is the picture space body; its title, given in the program's encoding, arrives as
  // UTF-8.
  EXPECT_EQ(requests[3].Param("title"), "\xe6\xa0\x87\xe9\xa2\x98");
}

}  // namespace

}  // namespace multipart_body_test
