// The check's own look at the demo marketplace: signed calls with the demo seller's key pair
// and session, as any client of the platform makes them, so that what the program sent is
// seen where the seller's buyers would see it. Texts are UTF-8.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class CDemoMarket {
 public:
  explicit CDemoMarket(int port);

  struct Item {
    std::map<std::string, std::string> fields;  // empty when the marketplace has no such item
    std::vector<std::map<std::string, std::string>> skus;
  };
  // The item as "taobao.item.seller.get" answers it.
  Item Find(long long numIid);
  // The number of items on sale (or in the warehouse), as the list methods count them.
  int Count(bool onsale);
  // The number of the item on sale or in the warehouse with the title; 0 when none.
  long long FindByTitle(const std::string& title);
  // How many items on sale or in the warehouse have the title.
  int CountTitled(const std::string& title);
  // The addresses of the pictures in the picture space.
  std::vector<std::string> SpacePictures();
  // The reply of a signed call; fails the check when none came.
  std::string Call(const std::string& method, std::map<std::string, std::string> params);

 private:
  // Every item on sale, then every item in the warehouse, with its number and title, until
  // `visit` answers false.
  void ForEachListed(const std::function<bool(long long numIid, const std::string& title)>& visit);

  std::string m_base, m_appKey, m_secret, m_session;
};
