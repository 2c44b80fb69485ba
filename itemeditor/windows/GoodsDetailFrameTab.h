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

class CGoodsDetailFrameTab : public CXTPTabControl {
 public:
  void SetOwner(CGoodsDetailFrame* owner) { m_pOwner = owner; }
  // A complete copy of the record (sold_quantity too); NULL is ignored.
  void SetRecord(const CGoodsInfo* goods);
  // The set becomes the page's bit alone; another index clears the pages for a new item.
  void LoadTabPage(int index);
  // Fills the record from the copy and the loaded pages; FALSE when the base page refused
  // its values or the property page holds SKUs it could not place (the record is then
  // incomplete and must not be stored).
  BOOL SaveTabPages(CGoodsInfo* goods);

  CGoodsInfo& GetRecord() { return m_record; }
  int GetLoadedPages() const { return m_nLoaded; }
  void SetSelectedItem(CXTPTabManagerItem* pItem) override;

 private:
  void LoadPropertyPage(BOOL withAliases);
  void ClearPages();
  BOOL ConfirmNoSkuIsLost(CGoodsProperty& page);
  // After the property page is shown: what it gives back untouched.
  void KeepUntouchedPropertyPage();
  // The page's groups of fields the seller changed since it was shown (all without a load).
  void StorePropertyPage(CGoodsProperty& page, CGoodsInfo& goods);
  CGoodsDetailFrame* m_pOwner = nullptr;
  CGoodsInfo m_record;
  int m_nLoaded = 0;
  CGoodsInfo m_untouchedProperties;
  BOOL m_bUntouchedProperties = FALSE;
};
