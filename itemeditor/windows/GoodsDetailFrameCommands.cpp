// The storing commands of the item detail window: save, save as a new local item, save and
// update online, reload from the marketplace, and the layout commands of the docked window.
#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/ChosenPictures.h"
#include "foundation/TextList.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/PropCatalogue.h"
#include "itemeditor/SkuEdits.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "itemeditor/windows/GoodsDetailFrameOperateWnd.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ItemListsHost.h"
#include "platform/base/FileApi.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/Window.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/PropsString.h"
#include "store/StoreHost.h"

namespace {

BOOL FileExists(const CString& path) {
  return !path.IsEmpty() && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

// The names of the category's top-level properties and of their values, for pairs the stored
// list does not name yet.
class CatalogueNames {
 public:
  explicit CatalogueNames(const CString& cid) : m_cid(static_cast<unsigned>(strtoul(cid.GetString(), nullptr, 10))) {}
  CString PropName(const CString& pid) {
    if (!m_propsRead) {
      m_propsRead = true;
      for (int sale = 0; sale < 2; ++sale)
        for (const CStoredProp& p : ReadStoredProps(m_cid, "0", "0", sale)) m_props[p.pid] = p.name;
    }
    auto it = m_props.find(pid);
    return it == m_props.end() || it->second.IsEmpty() ? pid : it->second;
  }
  CString ValueName(const CString& pid, const CString& vid) {
    auto& values = m_values[pid];
    if (values.empty())
      for (const CStoredPropValue& v : ReadStoredPropValues(m_cid, pid)) values[v.vid] = v.name;
    auto it = values.find(vid);
    return it == values.end() || it->second.IsEmpty() ? vid : it->second;
  }

 private:
  unsigned m_cid;
  bool m_propsRead = false;
  std::map<CString, CString> m_props;
  std::map<CString, std::map<CString, CString>> m_values;
};

}  // namespace

CString MergePropertyAliases(const CGoodsInfo& g, const CString& storedNames) {
  std::map<CString, CString> aliases;
  ForEachPropsTriple(g.reply_property_alias, [&](int, const char*, const CStringParser& parts) {
    aliases[CString(parts.GetField(0)) + ":" + parts.GetField(1)] = parts.GetField(2);
  });
  if (storedNames.IsEmpty() && aliases.empty()) return CString();
  CStringArray pids, vids, pnames, vnames;
  int named = SplitPropsName(storedNames, pids, vids, pnames, vnames);
  std::map<CString, int> byPair;
  for (int i = 0; i < named; ++i) byPair[pids[i] + ":" + vids[i]] = i;
  CatalogueNames catalogue(g.cid);
  CStringArray entries;
  CStringArray propPids, propVids;
  int pairs = SplitPropsString(g.props, propPids, propVids);
  for (int i = 0; i < pairs; ++i) {
    CString pair = propPids[i] + ":" + propVids[i];
    auto old = byPair.find(pair);
    CString pname = old != byPair.end() ? pnames[old->second] : catalogue.PropName(propPids[i]);
    CString vname = old != byPair.end() ? vnames[old->second] : catalogue.ValueName(propPids[i], propVids[i]);
    auto alias = aliases.find(pair);
    if (alias != aliases.end() && !alias->second.IsEmpty()) vname = alias->second;
    entries.Add(pair + ":" + pname + ":" + vname);
  }
  // Typed values of input properties keep their entries, with the text now typed.
  CStringArray inputPids, inputTexts;
  SplitString(',', g.input_pids, inputPids);
  SplitString(',', g.input_str, inputTexts);
  for (INT_PTR k = 0; k < inputPids.GetSize() && k < inputTexts.GetSize(); ++k) {
    for (int i = 0; i < named; ++i) {
      if (pids[i] != inputPids[k]) continue;
      CString pair = pids[i] + ":" + vids[i];
      bool listed = false;
      for (int p = 0; p < pairs && !listed; ++p) listed = propPids[p] + ":" + propVids[p] == pair;
      if (!listed && !inputTexts[k].IsEmpty()) entries.Add(pair + ":" + pnames[i] + ":" + inputTexts[k]);
    }
  }
  CString out;
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    if (i) out += ";";
    out += entries[i];
  }
  return out;
}

// ---- storing ----------------------------------------------------------------------------------

int CGoodsDetailFrame::StoreItem(CGoodsInfo& goods) {
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return kNotStored;
  if (goods.num_iid.GetValue() == 0) {
    IItemListsHost* host = GetItemListsHost();
    goods.num_iid = host ? host->NewLocalItemId() : 0;
    goods.delivery_type = 0;
    goods.delivery_time.Empty();
    if (db->InsertItemAndNotify(&goods, 1) <= 0) return kNotStored;
    ShowStored(goods);
    return kStoredNew;
  }
  const int rc = StoreChanges(*db, goods);
  if (rc != kStoredChanges) return rc;
  RefreshOnSaleRow(goods);
  return rc;
}

namespace {

// With SKUs the quantity is their sum and the price their lowest: those follow the merged
// lists and are nobody's change of their own.
ItemFieldSet FollowingSkus(const CGoodsInfo& goods) {
  ItemFieldSet following = 0;
  if (SumCommaList(goods.sku_quantities) > 0) following |= FieldGroupOf(&CGoodsInfo::num);
  if (!MinPositivePrice(goods.sku_prices).IsEmpty()) following |= FieldGroupOf(&CGoodsInfo::price);
  return following;
}

// The groups of the window's record the seller changed against what it gives back untouched
// (the SKUs apart: their rows are compared one by one).
ItemFieldSet ChangedFieldGroups(const CGoodsInfo& goods, const CGoodsInfo& untouched) {
  const ItemFieldSet skuGroup = FieldGroupOf(&CGoodsInfo::sku_properties);
  // What the SKUs decided before and no longer do is the window's value now, as its boxes
  // show it.
  const ItemFieldSet released = FollowingSkus(untouched) & ~FollowingSkus(goods);
  return ((DifferingFieldGroups(goods, untouched) & ~skuGroup) | released) & ~FollowingSkus(goods);
}

// "SKU（红色，M）": the values of its key by the names the item gives them, else the
// category's.
CString SkuName(const CString& key, const CGoodsInfo& item) {
  CStringArray pids, vids, pnames, vnames;
  const int named = SplitPropsName(item.property_alias, pids, vids, pnames, vnames);
  CatalogueNames catalogue(item.cid);
  CStringArray keyPids, keyVids;
  const int pairs = SplitPropsString(key, keyPids, keyVids);
  CString values;
  for (int p = 0; p < pairs; ++p) {
    CString value;
    for (int i = 0; i < named && value.IsEmpty(); ++i)
      if (pids[i] == keyPids[p] && vids[i] == keyVids[p]) value = vnames[i];
    if (value.IsEmpty()) value = catalogue.ValueName(keyPids[p], keyVids[p]);
    if (p) values += "，";
    values += value;
  }
  return "SKU（" + values + "）";
}

}  // namespace

// A download (or another window) may have stored a newer version of the item while the
// window was open: the fields the seller did not change keep it. The fields he changed are
// those in which the window's values differ from what it gave back untouched, and his SKUs
// are merged one by one; where the stored item changed too, he says which values stay.
// Reading the item and writing it are one unit, and a field he changed that changed again
// meanwhile is asked about anew.
int CGoodsDetailFrame::StoreChanges(CLocalDB& db, CGoodsInfo& goods) {
  const CGoodsInfo& untouched = m_wndTab.GetUntouchedRecord();
  ItemFieldSet changed = ChangedFieldGroups(goods, untouched);
  CSkuEdits skus(ReadSkuRows(untouched), ReadSkuRows(goods));
  CGoodsInfo known = m_wndTab.GetStoredRecord();
  for (;;) {
    CGoodsInfo stored;
    if (db.GetItem(goods.num_iid, goods.item_state, &stored) <= 0) return kItemGone;
    const ItemFieldSet overwritten =
        changed & DifferingFieldGroups(stored, known) & DifferingFieldGroups(stored, goods);
    const CSkuEdits crossed = skus.CrossedBy(ReadSkuRows(known), ReadSkuRows(stored));
    if ((overwritten || !crossed.IsEmpty()) && !ConfirmOverwrite(overwritten, crossed, stored)) {
      changed &= ~overwritten;
      skus.Drop(crossed);
    }
    CGoodsInfo merged;
    const int rc = WriteChanges(db, goods, changed, skus, stored, merged);
    if (rc == kStoredChanges) {
      goods = merged;
      ShowStored(merged);
    }
    if (rc != kChangedAgain) return rc;
    known = stored;  // what he was asked about stands; what changed since is asked now
  }
}

int CGoodsDetailFrame::WriteChanges(CLocalDB& db, const CGoodsInfo& goods, ItemFieldSet changed,
                                    const CSkuEdits& skus, const CGoodsInfo& seen, CGoodsInfo& merged) {
  int outcome = kNotStored;
  db.UserDB().RunAtomic([&] {
    if (db.GetItem(goods.num_iid, goods.item_state, &merged) <= 0) {
      outcome = kItemGone;
      return -1;
    }
    if ((changed & DifferingFieldGroups(merged, seen)) != 0 ||
        !skus.CrossedBy(ReadSkuRows(seen), ReadSkuRows(merged)).IsEmpty()) {
      outcome = kChangedAgain;
      return 0;
    }
    CopyFieldGroups(merged, goods, changed);
    if (!skus.IsEmpty()) {
      std::vector<CSkuRow> rows = ReadSkuRows(merged);
      skus.ApplyTo(rows);
      WriteSkuRows(merged, rows);
    }
    FollowSkuLists(merged);
    merged.edit_state = 8;
    const int rc = db.UpdateItemAndNotify(&merged, 1);
    if (rc > 0) outcome = kStoredChanges;
    return rc;
  });
  return outcome;
}

BOOL CGoodsDetailFrame::ConfirmOverwrite(ItemFieldSet fields, const CSkuEdits& skus, const CGoodsInfo& stored) {
  CString names = FieldGroupNames(fields);
  for (int i = 0; i < skus.Count(); ++i) {
    if (!names.IsEmpty()) names += "、";
    names += SkuName(skus.Key(i), stored);
  }
  CString text;
  text.Format("打开宝贝以后，下列内容在本地库中已被更新（例如下载了网上的宝贝）：\r\n%s\r\n\r\n"
              "是否用您的修改覆盖它们？选“否”保留已更新的内容，您的其他修改照常保存。",
              names.GetString());
  return ::MessageBox(GetSafeHwnd(), text, "操作提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CGoodsDetailFrame::RefreshOnSaleRow(CGoodsInfo& goods) {
  if (goods.item_state != GOODS_VIEW_ONSALE || !m_pOwnerFrame) return;
  CGoodsReportCtrl* report = m_pOwnerFrame->GetReportCtrl(GOODS_VIEW_ONSALE_FILTERED);
  if (report && report->IsLoaded()) report->UpdateItemRow(&goods, 1);
}

BOOL CGoodsDetailFrame::Save() {
  CGoodsInfo goods;
  if (!CollectItem(&goods)) return FALSE;
  const int stored = StoreItem(goods);
  if (stored == kStoredNew) SetStatus("新增宝贝保存成功");
  else if (stored == kStoredChanges) SetStatus("修改宝贝信息成功");
  else TellNotStored(stored, goods);
  return stored == kStoredNew || stored == kStoredChanges;
}

BOOL CGoodsDetailFrame::HoldsChanges() {
  CGoodsInfo goods;
  if (!m_wndTab.SaveTabPages(&goods, TRUE)) return TRUE;
  const CGoodsInfo& untouched = m_wndTab.GetUntouchedRecord();
  return ChangedFieldGroups(goods, untouched) != 0 || !CSkuEdits(ReadSkuRows(untouched), ReadSkuRows(goods)).IsEmpty();
}

BOOL CGoodsDetailFrame::SettleChanges() {
  if (!HoldsChanges()) return TRUE;
  const HWND self = m_hWnd;
  const int answer = MessageBox("您修改了这个宝贝的信息，还没有保存。\r\n\r\n是否保存对宝贝的修改？"
                                "选“是”保存，选“否”放弃修改，选“取消”留在这个宝贝继续编辑。",
                                "操作提示", MB_YESNOCANCEL | MB_ICONQUESTION);
  // The window (and with it this object) may have gone with its owner meanwhile.
  if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this) return TRUE;
  if (answer == IDYES) return Save();
  return answer == IDNO;
}

// The item asked for may be the one shown (the list's focus put back on it, a double click
// on its row): the seller's changes stay where they are.
BOOL CGoodsDetailFrame::LeaveItem(CGoodsNumIID numIid, int itemState) {
  const BOOL shown = numIid == m_key.num_iid && numIid.GetValue() != 0 &&
                     strcmp(CLocalDB::ItemTableOf(itemState), CLocalDB::ItemTableOf(m_key.item_state)) == 0;
  if (shown) return !HoldsChanges();
  return SettleChanges();
}

void CGoodsDetailFrame::TellNotStored(int outcome, CGoodsInfo& goods) {
  if (outcome != kItemGone) {
    SetStatus("宝贝没有保存：写入本地库失败");
    MessageBox("写入本地库失败，您的修改没有保存。请检查程序文件夹所在的磁盘是否已满或只读，然后再保存。", "警告",
               MB_OK | MB_ICONWARNING);
    return;
  }
  SetStatus("宝贝没有保存：本地库中已没有这个宝贝");
  if (MessageBox("这个宝贝在窗口打开以后已从本地库中移除（例如在列表中删除了），您的修改没有保存。\r\n\r\n"
                 "是否把您的修改另存为一个新的本地宝贝？选“否”不保存。",
                 "操作提示", MB_YESNO | MB_ICONQUESTION) == IDYES)
    StoreAsNewItem(goods);
}

void CGoodsDetailFrame::SaveAsNewItem() {
  CGoodsInfo goods;
  if (CollectItem(&goods)) StoreAsNewItem(goods);
}

void CGoodsDetailFrame::StoreAsNewItem(CGoodsInfo& goods) {
  CLocalDB* db = GetStoreLocalDB();
  IItemListsHost* host = GetItemListsHost();
  if (!db || !host) return;
  const CString sourceNumber = goods.num_iid.ToString();
  const int sourceState = goods.item_state;
  if (goods.picfilepath.IsEmpty() && !goods.pic_path.IsEmpty())
    goods.picfilepath = host->MakePicturePathByNumIid(sourceState, goods.num_iid);
  goods.num_iid = host->NewLocalItemId();
  goods.item_state = 1;
  if (!goods.picfilepath.IsEmpty()) {
    CString target = host->MakePicturePathByNumIid(1, goods.num_iid);
    // Only a picture the account's folders vouch for is copied; one outside them keeps its
    // path (the upload asks about it); one never there or not copied is not named.
    ItemPictureCopy copy = target.IsEmpty() ? ItemPictureCopy::kMissing
                                            : CopyItemPicture(GetServiceHost().UserDataDir(), goods.picfilepath, target);
    if (copy != ItemPictureCopy::kLeftOutside) goods.picfilepath = copy == ItemPictureCopy::kCopied ? target : CString();
  }
  goods.edit_state = 9;
  goods.img_num = 0;
  goods.delivery_type = 0;
  goods.delivery_time.Empty();
  if (db->InsertItemAndNotify(&goods, 1) <= 0) return;
  const CString newNumber = goods.num_iid.ToString();
  host->CopyItemPictures(sourceNumber, sourceState, newNumber, 1);
  host->CopyItemPropPictures(sourceNumber, sourceState, newNumber, 1);
  // From now on the window shows the new local item, so a later save updates that one.
  m_key.num_iid = goods.num_iid;
  m_key.item_state = 1;
  m_key.edit_state = 9;
  m_key.img_num = 0;
  m_key.delivery_type = 0;
  m_key.delivery_time.Empty();
  m_wndTab.SetRecord(&goods);
  if (m_pOperate) m_pOperate->ShowOnlineButtons(FALSE);
  AddSourceRow(sourceNumber, goods);
  SetStatus("另存为新宝贝成功,请到本地库存查看");
}

void CGoodsDetailFrame::AddSourceRow(const CString& sourceNumber, const CGoodsInfo& goods) {
  IItemListsHost* host = GetItemListsHost();
  CLocalDB* db = GetStoreLocalDB();
  if (!host || !db) return;
  CItemSourceInfo source;
  source.num_iid = goods.num_iid.ToString();
  source.item_id = sourceNumber;
  source.item_highest_price = source.item_lowest_price = atoi(PriceToFen(goods.price));
  source.shop_id = host->ListsShopId();
  CString type = host->ListsSellerType();
  source.type = !type.IsEmpty() && type[0] == 'C' ? "淘宝" : "天猫";
  source.item_url = host->ItemPageBase() + "/item.htm?id=" + sourceNumber;
  db->AddItemSource(&source);
}

void CGoodsDetailFrame::SaveAndUpdateOnline() {
  CGoodsInfo goods;
  if (!CollectItem(&goods)) return;
  const int stored = StoreItem(goods);
  if (stored < 0) TellNotStored(stored, goods);
  if (stored != kStoredChanges) return;  // a new local item is only stored; a failed store sends nothing
  IItemEditorHost* host = GetItemEditorHost();
  HWND capture = m_pOperate ? m_pOperate->GetSafeHwnd() : GetSafeHwnd();
  SetCapture(capture);
  {
    CWaitCursor wait;
    int result = host ? host->StartNetDataUpdate(goods.num_iid.ToString()) : -1;
    if (result == 0 || result == 1) {
      SetStatus("修改淘宝网上宝贝信息成功");
    } else {
      SetStatus("修改淘宝网上宝贝信息失败");
      MessageBox("", "同步到网络错误", MB_OK);
      wait.Restore();
    }
  }
  ReleaseCapture();
}

void CGoodsDetailFrame::ReloadFromMarketplace() {
  IItemEditorHost* host = GetItemEditorHost();
  CTBService* service = host ? host->GetService() : nullptr;
  IItemListsHost* lists = GetItemListsHost();
  if (!service || !lists) return;
  CGoodsInfo fresh;
  if (service->GetItemDetail(m_key.num_iid, &fresh, nullptr) != 0) return;
  fresh.id = m_key.id;
  fresh.item_state = m_key.item_state;
  fresh.edit_state = m_key.edit_state;
  if (fresh.pic_path != m_key.pic_path) {
    fresh.picfilepath = lists->MakePicturePathByNumIid(2, fresh.num_iid);
    // A picture that did not arrive is not named. The address is fetched as an outside one,
    // as every item picture is (the open web only).
    BOOL ok = !fresh.pic_path.IsEmpty() && !fresh.picfilepath.IsEmpty() &&
              service->DownloadFile(fresh.pic_path, fresh.picfilepath, nullptr, nullptr, nullptr, 1, 1) == 0 &&
              FileExists(fresh.picfilepath);
    if (!ok) fresh.picfilepath.Empty();
  } else {
    fresh.pic_md5.Empty();
    fresh.picfilepath = lists->MakePicturePathByNumIid(fresh.item_state, fresh.num_iid);
  }
  SetItem(&fresh, TRUE);
}

// ---- layout ------------------------------------------------------------------------------------

void CGoodsDetailFrame::LayoutCommand(UINT id) {
  if (!m_pOwnerFrame) return;
  switch (id) {
    case CGoodsDetailFrameOperateWnd::kCenter: {
      int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
      m_pOwnerFrame->FloatDetailPane((cx - 800) / 2, (cy - 600) / 2, 800, 600);
      break;
    }
    case CGoodsDetailFrameOperateWnd::kFullScreen:
      m_pOwnerFrame->FloatDetailPane(0, 0, GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED));
      break;
    case CGoodsDetailFrameOperateWnd::kDock:
      m_pOwnerFrame->DockDetailPane();
      break;
    default:
      break;
  }
}
