// What the recommendation-template tests share: the editor's fake application with items of
// the marketplace items table and their picture links, and a fake of the item lists'
// application whose item picker answers with a prepared choice.
#pragma once

#include <string>
#include <vector>

#include "foundation/GoodsNumIID.h"
#include "itemeditor/windows/tests/EditorFixture.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/tests/NeutralListsHost.h"
#include "store/GoodsInfo.h"

namespace commendtest {

const char kModeId[] = "pelvoranixte_0123456789ABCDEF0123456789ABCDEF";

inline LONGLONG Key(int i) { return 600000000000LL + i; }

// The i-th on-sale item: title "宝贝<i>", its page and main picture addresses, a price.
inline CGoodsInfo Item(int i) {
  CGoodsInfo g;
  g.num_iid = Key(i);
  g.item_state = 8192;
  g.edit_state = 1;
  g.title.Format("宝贝%d", i);
  g.detail_url.Format("https://item.example.com/item.htm?id=%lld", static_cast<long long>(Key(i)));
  g.pic_path.Format("https://img.example.com/%d.jpg", i);
  g.price.Format("%d.00", 50 + i);
  g.desc = "<p>原描述</p>";
  return g;
}

inline void InsertItem(CLocalDB& db, CGoodsInfo goods) { EXPECT_GE(db.UserExecDML(db.InsertItem(&goods)), 0); }

inline void InsertPicture(CLocalDB& db, int item, const char* name, const char* url, int position) {
  CString sql;
  sql.Format("insert into goodspic(num_iid,name,pic_url,type,position) values ('%lld','%s','%s',0,%d);",
             static_cast<long long>(Key(item)), name, url, position);
  EXPECT_EQ(db.UserExecDML(sql), 1);
}

inline CArray<CGoodsNumIID> Keys(std::initializer_list<int> items) {
  CArray<CGoodsNumIID> keys;
  for (int i : items) keys.Add(CGoodsNumIID(Key(i)));
  return keys;
}

class FakeListsHost : public NeutralListsHost {
 public:
  CString ListsSellerType() const override { return "C"; }
  int SelectGoods(CWnd*, const char* sql, const char* caption, CArray<CGoodsNumIID>& chosen) override {
    pickerQuery = sql;
    pickerCaption = caption;
    for (LONGLONG key : choice) chosen.Add(CGoodsNumIID(key));
    return 1;
  }
  std::vector<LONGLONG> choice;
  std::string pickerQuery, pickerCaption;
};

// The editor's host with the help address set.
class CommendEditorHost : public FakeEditorHost {
 public:
  CString GetHelpAddress() const override { return "https://help.example.com/?a=1&b=2"; }
};

}  // namespace commendtest
