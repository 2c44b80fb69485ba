// Fuzz target: any bytes as a marketplace reply. The reply check classifies them (read as
// UTF-8 and as ISO-8859-1); a reply it accepts hands every "item" element it holds (the
// root's own, a list's, a detail's) to the item parser, which stores the item's picture and
// SKU rows in a scratch account's databases (made anew every few hundred inputs). The
// parser runs in the mode that starts no picture download. The bytes are also read as a
// publish submit's reply cut short, for the new item's id.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/XmlTree.h"
#include "foundation/fuzz/FuzzScratch.h"
#include "service/PublishSentMarks.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/TransportLog.h"

namespace {

class Host : public IServiceHost {
 public:
  explicit Host(std::string dataDir) : m_dataDir(std::move(dataDir)) {}
  CString SellerNick() const override { return "fuzz_seller"; }
  CString SellerUserId() const override { return "2200001"; }
  CString ShopType() const override { return "C"; }
  CString UserDataDir() const override { return m_dataDir.c_str(); }
  CWnd* MainFrame() const override { return nullptr; }
  bool IsExiting() const override { return false; }
  CString VerificationPageHost() const override { return "m.shop.example"; }
  CString AuthorizePageAddress() const override { return "https://oauth.example/authorize"; }
  CString ContainerAddress() const override { return CString(); }
  int PictureFileLoads(const char*) const override { return 0; }
  int PictureKeepsRatio(const char*, int) const override { return 0; }

 private:
  std::string m_dataDir;
};

// The scratch account and a service whose gateway is a closed port (nothing here sends),
// kept for the program's life.
struct Account {
  static constexpr int kFreshAfter = 400;
  std::string dir = FuzzScratchFolder();
  CLocalDB db;
  std::unique_ptr<Host> host;
  std::unique_ptr<CTBService> service;
  int uses = 0;

  Account() {
    mkdir((dir + "fuzz_seller").c_str(), 0700);
    host = std::make_unique<Host>(dir + "fuzz_seller");
    SetServiceHost(host.get());
    SetTransportLogSink({[](int, const CString&) {}, [] { return false; }});
    Open();
    CTBHttpSettings settings;
    for (CString& relay : settings.relayHost) relay = "127.0.0.1";
    settings.fixedHost = settings.kepHost = settings.mockHost = "127.0.0.1";
    settings.gatewayPort = settings.gatewayHttpsPort = settings.mockPort = 1;
    settings.threads = 1;
    service = std::make_unique<CTBService>(settings);
  }
  void Open() {
    if (db.OpenSystemDB((dir + "tbsystem.db").c_str()) != 1 || db.OpenUserDB((dir + "user.db").c_str()) != 1) abort();
    SetStoreLocalDB(&db);
  }
  void Next() {
    if (++uses % kFreshAfter) return;
    SetStoreLocalDB(nullptr);
    db.CloseUserDB();
    db.CloseSystemDB();
    unlink((dir + "tbsystem.db").c_str());
    unlink((dir + "user.db").c_str());
    Open();
  }
};

// Every element named "item" among the root's children and their children, and the root.
void ParseItems(CTBService& service, tag_XMLElement* root) {
  auto parse = [&](tag_XMLElement* node) {
    if (!node->name || strcmp(node->name, "item") != 0) return;
    CGoodsInfo goods;
    service.ParseItemXml(0, node, &goods, nullptr);
  };
  parse(root);
  for (tag_XMLElement* child = root->firstChild; child; child = child->nextSib) {
    parse(child);
    for (tag_XMLElement* grandchild = child->firstChild; grandchild; grandchild = grandchild->nextSib)
      parse(grandchild);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Account& account = *new Account;
  const char* reply = reinterpret_cast<const char*>(data);
  for (int utf8 = 1; utf8 >= 0; --utf8) {
    tag_XMLElement* root = nullptr;
    CString errorText;
    DWORD code = CheckTopResponse(reply, int(size), &root, errorText, utf8);
    if ((code == TOP_OK) != (root != nullptr)) abort();
    if (root) ParseItems(*account.service, root);
    FreeXmlNodePtr(root);
  }
  // The same bytes as a publish reply cut short: an id is all digits or nothing.
  CString id = publishsent::ItemIdOfCutReply(std::string(reply, size));
  for (int i = 0; i < id.GetLength(); ++i)
    if (id[i] < '0' || id[i] > '9') abort();
  // A session refusal is taken once per process; the next input may carry another.
  CTransportContext::Get().ResetSessionInvalid();
  account.Next();
  return 0;
}
