// CGoodsDetailFrameTab: the six pages of the item detail window. It keeps the window's copy of
// the item and the set of pages loaded from it since the item changed: a page loads the first
// time its tab is shown, so walking a list loads only the visible page of each item.
#pragma once

#include "platform/ui/TabControl.h"
#include "store/GoodsInfo.h"

class CGoodsDetailFrame;
class CGoodsProperty;

// Bits of the loaded-pages set.
enum GoodsDetailPageBit {
  kPageBaseInfo = 0x01,
  kPageProperties = 0x02,
  kPageDescription = 0x04,
  kPagePreview = 0x08,
  kPagePictures = 0x10,
  kPageWireless = 0x20,
  kPageAll = 0xFF,
};

// Tab indexes.
enum GoodsDetailTab {
  kTabBaseInfo = 0,
  kTabProperties = 1,
  kTabDescription = 2,
  kTabPreview = 3,
  kTabWireless = 4,
  kTabPictures = 5,
};

// The quantity of an item with SKUs is the sum of theirs, its price the lowest of theirs.
void FollowSkuLists(CGoodsInfo& goods);

class CGoodsDetailFrameTab : public CXTPTabControl {
 public:
  void SetOwner(CGoodsDetailFrame* owner) { m_pOwner = owner; }
  // A complete copy of the record (sold_quantity too) as the item the window opens on: what
  // the pages give back untouched and what the store held; NULL is ignored.
  void SetRecord(const CGoodsInfo* goods);
  // The record shown in its place (the marketplace's version of the item, reloaded), judged
  // against the item the window opened on; NULL is ignored.
  void ShowRecord(const CGoodsInfo* goods);
  // The set becomes the page's bit alone; another index clears the pages for a new item.
  void LoadTabPage(int index);
  // Fills the record from the copy and the loaded pages; FALSE when the base page refused
  // its values, the property page holds SKUs it could not place or the description the
  // seller changed could not be read (the record is then incomplete and must not be stored).
  // Quiet, the last two are not told in a box (the base page's own box still is).
  BOOL SaveTabPages(CGoodsInfo* goods, BOOL quiet = FALSE);
  // After the pages were cleared for a new item: what they give back so is untouched.
  void KeepUntouchedNewItem();

  CGoodsInfo& GetRecord() { return m_record; }
  // What SaveTabPages gives back while the seller changes nothing since the window opened
  // the item: the fields that differ from it are his changes.
  const CGoodsInfo& GetUntouchedRecord() const { return m_untouched; }
  // The item as the store held it when the window last read or wrote it.
  const CGoodsInfo& GetStoredRecord() const { return m_stored; }
  int GetLoadedPages() const { return m_nLoaded; }
  void SetSelectedItem(CXTPTabManagerItem* pItem) override;

 private:
  void LoadPropertyPage(BOOL withAliases);
  // The fields that follow from the others (the quantity and price of SKUs) and the fields
  // no page edits (the window's key record).
  void FinishRecord(CGoodsInfo& goods) const;
  // The description as the seller left it; FALSE (said in a box) when he changed it and it
  // could not be read.
  BOOL StoreDescriptionPage(CGoodsInfo& goods, BOOL quiet);
  void ClearPages();
  BOOL ConfirmNoSkuIsLost(CGoodsProperty& page, BOOL quiet);
  // After the property page is shown: what it gives back untouched.
  void KeepUntouchedPropertyPage();
  // The page's groups of fields the seller changed since it was shown (all without a load).
  void StorePropertyPage(CGoodsProperty& page, CGoodsInfo& goods);
  CGoodsDetailFrame* m_pOwner = nullptr;
  CGoodsInfo m_record;
  CGoodsInfo m_untouched;
  CGoodsInfo m_stored;
  int m_nLoaded = 0;
  CGoodsInfo m_untouchedProperties;
  BOOL m_bUntouchedProperties = FALSE;
};
