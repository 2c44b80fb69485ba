/*
 * Asks the demo marketplace directly, over its signed HTTP interface, what it now holds. Each
 * question goes through Call, which adds the common parameters, signs and posts them, and returns
 * the raw XML; the other methods pick their values out of it. Call fails the check only when no
 * reply came, so an error reply reaches the callers as an empty item, a zero or an early end of a
 * list.
 */
#include "app/DemoMarket.h"

#include <curl/curl.h>

#include <ctime>
#include <memory>

#include "app/CheckSupport.h"
#include "tests/fakes/FakeAuthMethods.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeMiniXml.h"
#include "tests/fakes/FakeReplyXml.h"
#include "tests/fakes/FakeShop.h"

namespace {

// curl may deliver one reply in several blocks, so each is appended.
size_t Collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Keeps the children that have no children of their own: an item with num_iid 7 and a filled skus
// list gives just num_iid = "7". Of several children with one name, the last wins.
std::map<std::string, std::string> Texts(const fakes::XmlNode& node) {
  std::map<std::string, std::string> out;
  for (const auto& c : node.children)
    if (c->children.empty()) out[c->name] = c->text;
  return out;
}

}  // namespace

CDemoMarket::CDemoMarket(int port) : m_base("http://127.0.0.1:" + std::to_string(port)) {
  // The key pair and session come from the demo's own seed, so the signature matches only a
  // marketplace seeded with the same values. Nothing is sent yet.
  fakes::FakeShopSeed seed = fakes::FakeShop::DemoSeed(0);
  m_appKey = seed.appKey;
  m_secret = seed.appSecret;
  m_session = seed.session;
}

// `params` is taken by value, so the additions below do not reach the caller's map.
std::string CDemoMarket::Call(const std::string& method, std::map<std::string, std::string> params) {
  params["method"] = method;
  params["app_key"] = m_appKey;
  params["session"] = m_session;
  params["timestamp"] = fakes::PlatformTimeText(static_cast<long long>(time(nullptr)));
  params["v"] = "2.0";
  params["format"] = "xml";
  params["sign_method"] = "md5";
  // Signing comes last so that it covers every parameter set above. The right side is evaluated
  // first, so the signature does not include a "sign" entry made by this line.
  params["sign"] = fakes::TopSignature(params, m_secret);
  std::string body, reply;
  for (const auto& [name, value] : params) body += (body.empty() ? "" : "&") + name + "=" + fakes::UrlEncodeUtf8(value);
  CURL* curl = curl_easy_init();
  std::string url = m_base + "/router/rest";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // the demo is on this machine: never a proxy
  // curl keeps this pointer without copying the text, so `body` must stay unchanged until the
  // transfer is done.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  // The HTTP status is not looked at: any text that came back is returned, error replies included.
  if (rc != CURLE_OK || reply.empty()) Fail("the demo marketplace did not answer " + method);
  return reply;
}

CDemoMarket::Item CDemoMarket::Find(long long numIid) {
  std::string reply = Call("taobao.item.seller.get",
                           {{"num_iid", std::to_string(numIid)},
                            {"fields", "num_iid,title,price,num,props,props_name,approve_status,cid,outer_id,sku,desc"}});
  Item item;
  std::unique_ptr<fakes::XmlNode> root = fakes::ParseMiniXml(reply);
  const fakes::XmlNode* node = root ? root->Child("item") : nullptr;
  // An error reply or unreadable XML has no "item" node, and the empty Item tells the caller so.
  if (!node) return item;
  item.fields = Texts(*node);
  if (const fakes::XmlNode* skus = node->Child("skus"))
    for (const auto& sku : skus->children) item.skus.push_back(Texts(*sku));
  return item;
}

int CDemoMarket::Count(bool onsale) {
  std::string reply = Call(onsale ? "taobao.items.onsale.get" : "taobao.items.inventory.get",
                           {{"fields", "num_iid"}, {"page_size", "1"}});
  // Without the element the text is empty and atoi gives 0.
  return atoi(fakes::TextBetween(reply, "<total_results>", "</total_results>").c_str());
}

void CDemoMarket::ForEachListed(const std::function<bool(long long, const std::string&)>& visit) {
  for (bool onsale : {true, false}) {
    // The page after the last is what ends a list: 450 items come as 200, 200 and 50, then an
    // empty fourth page.
    for (int page = 1;; ++page) {
      std::string reply = Call(onsale ? "taobao.items.onsale.get" : "taobao.items.inventory.get",
                               {{"fields", "num_iid,title"}, {"page_size", "200"}, {"page_no", std::to_string(page)}});
      std::unique_ptr<fakes::XmlNode> root = fakes::ParseMiniXml(reply);
      const fakes::XmlNode* items = root ? root->Child("items") : nullptr;
      // Leaves the page loop only, so the warehouse list still follows the on-sale one.
      if (!items || items->children.empty()) break;
      for (const auto& item : items->children) {
        std::map<std::string, std::string> f = Texts(*item);
        // Returning here ends both lists, which saves the remaining requests once a visitor has
        // its answer.
        if (!visit(atoll(f["num_iid"].c_str()), f["title"])) return;
      }
    }
  }
}

// Titles are compared exactly, as UTF-8 bytes. When several items share the title, the first
// listed is returned, and those on sale come first.
long long CDemoMarket::FindByTitle(const std::string& title) {
  long long found = 0;
  ForEachListed([&](long long numIid, const std::string& listed) {
    if (listed == title) found = numIid;
    return found == 0;
  });
  return found;
}

int CDemoMarket::CountTitled(const std::string& title) {
  int count = 0;
  ForEachListed([&](long long, const std::string& listed) {
    count += listed == title;
    // Always true, so both lists are read to the end and duplicates are counted.
    return true;
  });
  return count;
}

std::vector<std::string> CDemoMarket::SpacePictures() {
  std::vector<std::string> addresses;
  for (int page = 1;; ++page) {
    std::string reply = Call("taobao.picture.get", {{"page_size", "100"}, {"page_no", std::to_string(page)}});
    std::unique_ptr<fakes::XmlNode> root = fakes::ParseMiniXml(reply);
    const fakes::XmlNode* pictures = root ? root->Child("pictures") : nullptr;
    if (!pictures || pictures->children.empty()) break;
    // A picture without a picture_path adds an empty string, so the result's length is still the
    // number of pictures.
    for (const auto& picture : pictures->children) addresses.push_back(Texts(*picture)["picture_path"]);
  }
  return addresses;
}
