// The settings file, the built-in credentials, the credential key file and the [app] section,
// in a scratch program folder.
#include <gtest/gtest.h>

#include "foundation/Base64.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "platform/base/Profile.h"
#include "platform/net/NetDestinationGuard.h"
#include "shell/Aes.h"
#include "shell/MerchoraApp.h"

#include <fstream>
#include <string>

namespace app_settings_test {

namespace {

class AppSettingsTest : public ScratchProgramDirTest {
 protected:
  AppSettingsTest() : ScratchProgramDirTest("merchora_settings_") {}
  void Ini(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, (dir_ + "tbsystem.ini").c_str());
  }
  // A key file whose plain text is the given one, as the program writes it.
  void KeyFile(const std::string& plain) {
    std::string cipher(plain.size(), '\0');
    ASSERT_TRUE(AesEncryptBuffer(MERCHORA_KEYFILE_PASSPHRASE, reinterpret_cast<const BYTE*>(plain.data()),
                                 reinterpret_cast<BYTE*>(cipher.data()), plain.size()));
    CBase64 coder;
    coder.Encode(reinterpret_cast<const BYTE*>(cipher.data()), unsigned(cipher.size()));
    RawKeyFile(coder.GetEncoded());
  }
  void RawKeyFile(const std::string& content) {
    std::ofstream(dir_ + CREDENTIAL_FILE_NAME, std::ios::binary) << content;
  }
};

TEST_F(AppSettingsTest, WithoutAFileEverySettingIsItsDefault) {
  CMerchoraApp app;
  app.ReadSettings();
  EXPECT_EQ(300, app.m_logLevel);
  EXPECT_EQ(90000, app.m_dbrowlimitnum);
  EXPECT_EQ(1, app.m_wirelessdesccheck);
  EXPECT_EQ(1, app.m_use_edit_fast_update);
  EXPECT_EQ(1, app.m_synch_remove_item);
  EXPECT_EQ(1, app.m_movepicture);
  EXPECT_EQ(0, app.m_uploaditemlimited);
  EXPECT_EQ(200, app.ItemsPageSize());
  EXPECT_EQ(100, app.ShortItemsPageSize());
  EXPECT_EQ(CString((dir_ + "water.jpg").c_str()), app.m_water.path);
  EXPECT_EQ(0, app.m_water.flag);
  EXPECT_EQ(80, app.m_water.quality);
  EXPECT_EQ(0, app.m_plugUrlFlag);
  EXPECT_EQ(CString(MERCHORA_AUTHORIZE_URL), app.m_authorizeAddress);
}

TEST_F(AppSettingsTest, LengthEdgesOfTheWatermarkNameAndThePlugAddress) {
  struct Case {
    const char* water;
    int waterFlag;
    const char* waterPath;
    const char* url;
    int urlFlag;
  } cases[] = {
      {"a.jpg", 1, "a.jpg", "http://a.b", 0},     // 5 characters; 10 characters
      {"a.jp", 0, "water.jpg", "http://a.bc", 1},  // 4 characters; 11 characters
      {"", 0, "water.jpg", "", 0},
  };
  for (const Case& c : cases) {
    Ini("water", "filename", c.water);
    Ini("plug", "url", c.url);
    CMerchoraApp app;
    app.ReadSettings();
    EXPECT_EQ(c.waterFlag, app.m_water.flag) << c.water;
    EXPECT_EQ(CString((dir_ + c.waterPath).c_str()), app.m_water.path) << c.water;
    EXPECT_EQ(c.urlFlag, app.m_plugUrlFlag) << c.url;
  }
}

TEST_F(AppSettingsTest, FileValuesAndGatewayAddressesOverrideTheDefaults) {
  Ini("log", "level", "600");
  Ini("system", "dbrowlimitnum", "500");
  Ini("system", "taobao_items_get_pagesize", "40");
  Ini("gateway", "authorize_url", "http://127.0.0.1:9/authorize");
  Ini("gateway", "redirect_url", "http://127.0.0.1:9/maker/authcode");
  CMerchoraApp app;
  app.ReadSettings();
  EXPECT_EQ(600, app.m_logLevel);
  EXPECT_EQ(500, app.m_dbrowlimitnum);
  EXPECT_EQ(40, app.ItemsPageSize());
  app.InitAppCredentials();
  EXPECT_EQ(CString("http://127.0.0.1:9/authorize?response_type=code&client_id=" MERCHORA_AUTH_APP_KEY
                    "&redirect_uri=http://127.0.0.1:9/maker/authcode&state=1&view=web"),
            app.MakeAuthCodeAddress());
  app.ReadSettings();  // restores the program-wide page sizes for later tests
}

TEST_F(AppSettingsTest, WithoutAKeyFileTheServicePairSignsRequests) {
  CMerchoraApp app;
  app.InitAppCredentials();
  EXPECT_EQ(CString(MERCHORA_SERVICE_APP_KEY), app.m_requestAppKey);
  EXPECT_EQ(CString("demo-secret-merchora-second"), app.m_requestAppSecret);
  EXPECT_EQ(app.m_serviceAppSecret, app.m_requestAppSecret);
  EXPECT_EQ(CString("demo-secret-merchora-first"), app.m_authAppSecret);
  EXPECT_EQ(0, app.m_customCredential);
  EXPECT_EQ(std::string(MERCHORA_SERVICE_APP_KEY), app.m_login.appKey);
}

TEST_F(AppSettingsTest, AKeyFileRoundTripsAndReplacesTheRequestPair) {
  CMerchoraApp writer;
  ASSERT_TRUE(writer.SaveCredentialFile("31000001", "my-own-secret-of-a-seller"));
  std::string content = ReadWhole(dir_ + CREDENTIAL_FILE_NAME);
  EXPECT_EQ(std::string::npos, content.find("my-own-secret")) << "the secret is stored encrypted";
  EXPECT_FALSE(writer.SaveCredentialFile("31:01", "x")) << "a key holding ':' could not be read back";

  CMerchoraApp app;
  app.InitAppCredentials();
  EXPECT_EQ(1, app.m_customCredential);
  EXPECT_EQ(CString("31000001"), app.m_requestAppKey);
  EXPECT_EQ(CString("my-own-secret-of-a-seller"), app.m_requestAppSecret);
  EXPECT_EQ(std::string("31000001"), app.m_login.appKey);
  EXPECT_EQ(CString(MERCHORA_SERVICE_APP_KEY), app.m_serviceAppKey) << "the service pair stays";
}

// Plain texts of 16n, 16n+k and under 16 bytes, with and without the time and address.
TEST_F(AppSettingsTest, KeyFilesOfEveryLengthAreRead) {
  struct Case {
    std::string plain, key, secret;
  } cases[] = {
      {"k:s", "k", "s"},
      {"key1:secret-45678", "key1", "secret-45678"},  // 17 bytes
      {"keyA:secret-4567890123456789012", "keyA", "secret-4567890123456789012"},  // 31 bytes
      {"keyB:0123456789abcdefghijklmnopqrstu", "keyB", "0123456789abcdefghijklmnopqrstu"},  // 32 bytes
      {"keyC:sec:2026-01-02 03:04:05:https://x.example/", "keyC", "sec"},
  };
  for (const Case& c : cases) {
    KeyFile(c.plain);
    CMerchoraApp app;
    ASSERT_EQ(1, app.LoadCredentialFile()) << c.plain;
    EXPECT_EQ(CString(c.key.c_str()), app.m_requestAppKey) << c.plain;
    EXPECT_EQ(CString(c.secret.c_str()), app.m_requestAppSecret) << c.plain;
  }
}

TEST_F(AppSettingsTest, BrokenKeyFilesFallBackToTheServicePair) {
  std::string tooLong;
  {
    std::string plain = "k:" + std::string(1100, 's');
    std::string bytes(plain.size(), 'x');
    CBase64 coder;
    coder.Encode(reinterpret_cast<const BYTE*>(bytes.data()), unsigned(bytes.size()));
    tooLong = coder.GetEncoded();
  }
  CBase64 noColon;
  noColon.Encode(reinterpret_cast<const BYTE*>("abcdefghijklmnopqrst"), 20);
  const std::string cases[] = {"", "!!!! not base64 ~~~~", tooLong, noColon.GetEncoded()};
  for (const std::string& content : cases) {
    RawKeyFile(content);
    CMerchoraApp app;
    app.InitAppCredentials();
    EXPECT_EQ(0, app.m_customCredential) << content.substr(0, 30);
    EXPECT_EQ(CString(MERCHORA_SERVICE_APP_KEY), app.m_requestAppKey) << content.substr(0, 30);
  }
}

TEST_F(AppSettingsTest, TheAppSectionKeepsItsSecretOnlyEncrypted) {
  CMerchoraApp app;
  ASSERT_TRUE(app.WriteAppSection("27000001", "app-section-secret"));
  std::string ini = ReadWhole(dir_ + "tbsystem.ini");
  EXPECT_NE(std::string::npos, ini.find("AppKey=27000001"));
  EXPECT_EQ(std::string::npos, ini.find("app-section-secret"));
  CString key, secret;
  ASSERT_TRUE(app.ReadAppSection(key, secret));
  EXPECT_EQ(CString("27000001"), key);
  EXPECT_EQ(CString("app-section-secret"), secret);
  // The settings file never supplies the credentials.
  app.InitAppCredentials();
  EXPECT_EQ(CString(MERCHORA_SERVICE_APP_KEY), app.m_requestAppKey);
}

}  // namespace

}  // namespace app_settings_test

namespace app_settings_test {

namespace {

// Where pictures named by outside data may come from besides the open web: this machine's
// loopback and the private network, each by its own [system] switch, both off without them.
TEST_F(AppSettingsTest, OutsidePicturesReachLoopbackAndThePrivateNetworkOnlyByTheirSwitches) {
  const struct {
    const char* loopback;  // the keys' values; "" leaves a key out
    const char* privateNetwork;
  } cases[] = {{"", ""}, {"1", ""}, {"", "1"}, {"1", "1"}, {"0", "0"}};
  for (const auto& c : cases) {
    Ini("system", "allow_loopback_pictures", *c.loopback ? c.loopback : nullptr);
    Ini("system", "allow_private_network_pictures", *c.privateNetwork ? c.privateNetwork : nullptr);
    CMerchoraApp app;
    app.ReadSettings();
    std::string label = std::string(c.loopback) + "/" + c.privateNetwork;
    EXPECT_EQ(std::string(c.loopback) == "1", OutsideFetchMayConnect("127.0.0.1")) << label;
    EXPECT_EQ(std::string(c.privateNetwork) == "1", OutsideFetchMayConnect("192.168.1.64")) << label;
    EXPECT_EQ(std::string(c.privateNetwork) == "1", OutsideFetchMayConnect("fd00::64")) << label;
    EXPECT_FALSE(OutsideFetchMayConnect("169.254.169.254")) << label;
  }
  SetOutsideFetchesMayUseLoopback(false);
  SetOutsideFetchesMayUsePrivateNetwork(false);
}

}  // namespace

}  // namespace app_settings_test
