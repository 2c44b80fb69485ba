// Buyer-data decryption with secrets fetched from the fake gateway, once per version.
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeSecrets.h"
#include "transport/RiskEventReporter.h"
#include "transport/SecurityClient.h"
#include "transport/TBHttp.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

#include <gtest/gtest.h>

namespace transport_security_client_test {

namespace {

const std::string kKey2 = "0123456789abcdef";
const std::string kKey7 = "fedcba9876543210";

class SecurityClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway.AddApp("21000001", "current-secret");
    gateway.SetSecret(2, kKey2);
    gateway.SetSecret(7, kKey7);
    ASSERT_NE(0, gateway.Start());
    CTransportContext& ctx = CTransportContext::Get();
    ctx.SetKeyPairs({"21000001", "current-secret"}, {"23000002", "second-secret"});
    ctx.SetSessionKey("6100session");
    ctx.SetSecurityRandomCode("RANDOMCODE42");
    ctx.SetSellerUserId("2200123");
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 1;
    s.syncRetryPause = s.syncRetryStep = s.syncRetrySleep = 10;
    http = std::make_unique<CTBHttp>(s);
    client.SetHttpClient(http.get());
  }

  fakes::FakeGateway gateway;
  std::unique_ptr<CTBHttp> http;
  CTopSecurityClient client;
};

TEST_F(SecurityClientTest, EachFramingDecryptsWithASecretFetchedOncePerVersion) {
  // "张三" in UTF-8 comes back in GBK.
  std::string name = "\xe5\xbc\xa0\xe4\xb8\x89";
  EXPECT_EQ(CString("张三"), client.Decrypt(fakes::EncryptBuyerField(name, kKey2, 2, '~').c_str(), 0, "shop"));
  EXPECT_EQ(CString("张三"), client.Decrypt(fakes::EncryptBuyerField(name, kKey2, 2, '\x01').c_str(), 1, "shop"));
  EXPECT_EQ(CString("13812345678"),
            client.Decrypt(fakes::EncryptBuyerField("13812345678", kKey2, 2, '$').c_str(), 2, "shop"));
  EXPECT_EQ(CString("13812345678"),
            client.Decrypt(fakes::EncryptBuyerField("13812345678", kKey2, 2, '$', true).c_str(), 2, "shop"));
  EXPECT_EQ(CString("buyer_nick"),
            client.Decrypt(fakes::EncryptBuyerField("buyer_nick", kKey2, 2, '~', true).c_str(), 1, "shop"));
  EXPECT_EQ(1, gateway.CountMethod("taobao.top.secret.get"));
  auto request = gateway.Requests().back();
  EXPECT_TRUE(request.signatureOk);
  EXPECT_EQ("2", request.Param("secret_version"));
  EXPECT_EQ("RANDOMCODE42", request.Param("random_num"));
  EXPECT_EQ("2200123", request.Param("customer_user_id"));

  // A version piece "-7" selects version 7, fetched once more.
  std::string v7 = fakes::EncryptBuyerField(name, kKey7, 7, '~');
  v7.replace(v7.rfind("~7~"), 3, "~-7~");
  CString out;
  EXPECT_EQ(&out, &client.Decrypt(out, v7.c_str(), 0, "shop"));
  EXPECT_EQ(CString("张三"), out);
  EXPECT_EQ(2, gateway.CountMethod("taobao.top.secret.get"));
  EXPECT_EQ(2u, client.CachedCount());
}

TEST_F(SecurityClientTest, ValuesThatAreNotEncryptedComeBackUnchanged) {
  for (const char* v : {"", "$$", "~a~", "$$$$", "~abc~", "~abc$", "plain text", "~QUJD~2x~", "$138$abc$$"}) {
    EXPECT_EQ(CString(v), client.Decrypt(v, 0, "shop")) << v;
  }
  EXPECT_EQ(0, gateway.CountMethod("taobao.top.secret.get"));
}

TEST_F(SecurityClientTest, AWrongSecretFailsCleanly) {
  std::string value = fakes::EncryptBuyerField("\xe5\xbc\xa0\xe4\xb8\x89", "wrong-key-123456", 2, '~');
  EXPECT_EQ(CString(value.c_str()), client.Decrypt(value.c_str(), 0, "shop"));
}

TEST_F(SecurityClientTest, AShortSecretIsRefusedAndAskedForAgain) {
  gateway.SetSecret(3, "short");
  std::string value = fakes::EncryptBuyerField("13812345678", kKey2, 3, '$');
  EXPECT_EQ(CString(value.c_str()), client.Decrypt(value.c_str(), 2, "shop"));
  EXPECT_EQ(CString(value.c_str()), client.Decrypt(value.c_str(), 2, "shop"));
  EXPECT_EQ(2, gateway.CountMethod("taobao.top.secret.get"));
  EXPECT_EQ(0u, client.CachedCount());
}

TEST_F(SecurityClientTest, AReplyForAnotherVersionIsNotUsed) {
  gateway.SetMethod("taobao.top.secret.get", [](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    return fakes::MethodReply{"<top_secret_get_response><secret>" + fakes::Base64Encode(kKey7) +
                              "</secret><secret_version>7</secret_version></top_secret_get_response>"};
  });
  std::string value = fakes::EncryptBuyerField("buyer", kKey7, 2, '~');
  EXPECT_EQ(CString(value.c_str()), client.Decrypt(value.c_str(), 1, "shop"));
  EXPECT_EQ(0u, client.CachedCount());
}

TEST_F(SecurityClientTest, FailedSecretRequestIsRepeatedForTheNextValue) {
  std::string value = fakes::EncryptBuyerField("buyer", kKey2, 9, '~');  // the fake has no version 9
  EXPECT_EQ(CString(value.c_str()), client.Decrypt(value.c_str(), 1, "shop"));
  EXPECT_EQ(CString(value.c_str()), client.Decrypt(value.c_str(), 1, "shop"));
  EXPECT_EQ(2, gateway.CountMethod("taobao.top.secret.get"));
}

TEST_F(SecurityClientTest, EncryptedValuesDecryptBack) {
  EXPECT_EQ(CString("13812345678"), client.Encrypt("13812345678", 2, "shop", 2));  // nothing cached yet
  client.Decrypt(fakes::EncryptBuyerField("x", kKey2, 2, '~').c_str(), 0, "shop");
  for (int type : {0, 1, 2, 3}) {
    CString sealed = client.Encrypt(type == 2 ? "13812345678" : "李四", type, "shop", 2);
    EXPECT_NE(sealed, CString(type == 2 ? "13812345678" : "李四"));
    EXPECT_EQ(CString(type == 2 ? "13812345678" : "李四"), client.Decrypt(sealed, type, "shop")) << type;
  }
  EXPECT_EQ(CString("1381234"), client.Encrypt("1381234", 2, "shop", 2));
  EXPECT_TRUE(client.Encrypt("x", 5, "shop", 2).IsEmpty());
  EXPECT_EQ("YWJj", CSecurityUtil::Base64Encode("abc"));
  EXPECT_EQ("YWI=", CSecurityUtil::Base64Encode("ab"));
  EXPECT_EQ("YQ==", CSecurityUtil::Base64Encode("a"));
}

TEST(SecurityUtilTest, Base64RulesAndBlocks) {
  EXPECT_EQ("abc", CSecurityUtil::Base64Decode("YWJj"));
  EXPECT_EQ("ab", CSecurityUtil::Base64Decode("YWI="));
  EXPECT_EQ("ab", CSecurityUtil::Base64Decode("YWI"));
  EXPECT_EQ("a", CSecurityUtil::Base64Decode("YW*Jj"));
  // 20 bytes of cipher: one block decrypted, the last 4 bytes ignored.
  std::string cipher = CSecurityUtil::Base64Decode(fakes::AesEncryptBase64("0123456789", kKey2));
  CSecurityUtil util;
  CString plain;
  ASSERT_TRUE(util.AesDecryptBase64(fakes::Base64Encode(cipher + "tail"), kKey2, plain));
  EXPECT_EQ(CString("0123456789"), plain);
  EXPECT_FALSE(util.AesDecryptBase64(fakes::Base64Encode(cipher), "short", plain));
}

TEST(RiskEventReporterTest, TheHookSendsNothingAndReturnsZero) {
  EXPECT_FALSE(RiskEventReporter().IsReady());
  EXPECT_EQ(0, RiskEventReporter().ReportOrderQuery("shop", "1001,1002"));
  EXPECT_EQ(0, RiskEventReporter().PostEvent("order"));
}

}  // namespace

}  // namespace transport_security_client_test
