// What the item-list benchmarks share: items of a real shop's shape written to a user
// database the way the program stores them, the store's host naming the item-list frame, a
// pump until a condition holds, and the plain readers' texts of their columns.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <sqlite3.h>

#include "itemlists/tests/ShopItems.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiText.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

// The shop's item i in the given state, with the SKU, property and extended texts a downloaded
// item carries (Base64 title and extended-field XML once stored).
inline CGoodsInfo BenchShopItem(int i, int state) {
  CGoodsInfo g = liststest::ShopItem(i, state);
  g.num_iid = 560000000000LL + i;
  g.seller_cids = ",1234567,7654321,";
  g.props = "20000:3275069;1627207:28320;20509:28314";
  g.property_alias = "1627207:28320:颜色分类:白色;20509:28314:尺码:S";
  g.edit_state = i % 9 == 0 ? 2 : 1;
  g.sku_properties = "1627207:28320;20509:28314,1627207:28320;20509:28315";
  g.sku_prices = g.price + "," + g.price;
  g.sku_quantities = "5,5";
  g.brand = "优品";
  g.item_weight = "0.5";
  g.wireless_desc = "<wapDesc><txt>一段手机描述</txt></wapDesc>";
  return g;
}

// Writes `count` items, made by item(i), in one transaction.
template <class Item>
void BenchFillStore(CLocalDB& db, int count, Item item) {
  CString batch = "begin transaction;";
  for (int i = 0; i < count; ++i) {
    CGoodsInfo g = item(i);
    batch += db.InsertItem(&g) + ";";
  }
  batch += "commit;";
  db.UserExecDML(batch);
}

// The store's host: its notices go to the item-list frame set here.
class BenchStoreHost : public IStoreHost {
 public:
  bool IsExiting() const override { return false; }
  HWND GetGoodsFrameWnd() const override { return frame; }
  CString MakePicturePath(int, const char*) const override { return CString(); }
  CString GetShopType() const override { return "C"; }
  HWND frame = nullptr;
};

// The GUI thread runs its loop until done() holds.
template <typename Done>
void BenchPumpUntil(Done done) {
  while (!done()) UiPumpFor(1);
}

// A stored Base64 text, decoded, as the plain model shows it.
inline QString BenchBase64Text(const unsigned char* text) {
  QByteArray bytes = QByteArray::fromBase64(QByteArray(reinterpret_cast<const char*>(text)));
  return UiQString(bytes.constData(), static_cast<int>(bytes.size()));
}

inline QString BenchColumnText(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  return text ? UiQString(reinterpret_cast<const char*>(text)) : QString();
}
