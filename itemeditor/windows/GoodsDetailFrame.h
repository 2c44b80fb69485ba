// CGoodsDetailFrame: the item detail window. One item record of the local store shown in six
// tab pages (base info, properties and SKUs, description, preview, mobile description,
// pictures) with a bar of storing commands along the bottom. The item-list frame docks one
// instance in its detail pane and shows the focused item in it; the application opens
// standalone ones. It writes through the item store only and reaches the marketplace only
// through the service.
#pragma once

#include "itemeditor/ItemFieldGroups.h"
#include "itemeditor/windows/GoodsDetailFrameTab.h"
#include "itemlists/GoodsDetailPaneWnd.h"
#include "platform/ui/CommandBars.h"
#include "store/GoodsInfo.h"

class CGoodsDetailBaseInfoView;
class CGoodsDetailFrameOperateWnd;
class CGoodsDetailWirelessFrame;
class CGoodsFrame;
class CGoodsMulPicView;
class CGoodsProperty;
class CHtmlBrowse;
class CHtmlEditFrame;
class CLocalDB;
class CSkuEdits;

// The fields of the shown item that no page edits; they go back into every record the window
// assembles for storing.
struct CGoodsDetailKeyInfo {
  int id = 0;
  CGoodsNumIID num_iid;
  CString detail_url;
  CString modified;
  CString product_id;
  int item_state = 1;
  CString pic_path;
  int edit_state = 9;
  CString errormemo;
  int img_num = 0;
  int propimg_num = 0;
  CString nick;
  CString iid;  // the wireless description
  CString input_custom_cpv;
  CString sku_ids;
  int delivery_type = 0;
  CString delivery_time;

  void CopyFrom(const CGoodsInfo& g);
  // Writes the key fields over the record (input_custom_cpv and sku_ids apart).
  void WriteTo(CGoodsInfo& g) const;
};

class CGoodsDetailFrame : public CXTPFrameWnd, public IGoodsDetailPaneWnd {
 public:
  enum Id : UINT { kTabControl = 21044, kBaseInfo = 8997 };
  // Sent by the property page's SKU table when its SKUs change.
  enum Message : UINT { WM_DETAIL_SKUS_CHANGED = WM_APP + 0x120 };

  CGoodsDetailFrame();
  ~CGoodsDetailFrame() override;

  void SetShowOperateBar(int show) { m_nShowOperateBar = show; }
  void SetOwnerFrame(CGoodsFrame* owner) override { m_pOwnerFrame = owner; }
  void ShowItem(CGoodsNumIID numIid, int itemState) override;
  BOOL LeaveItem(CGoodsNumIID numIid, int itemState) override;
  CGoodsNumIID GetShownItem() override { return m_key.num_iid; }
  // Whether the pages hold a change a save would store: a group of fields or a SKU that
  // differs from what they give back untouched (pages that cannot give their values back
  // hold one).
  BOOL HoldsChanges();
  // Asks about the seller's changes before anything takes the window from its item, as
  // "是否保存对宝贝的修改？" with save, discard and stay: TRUE when nothing holds it any more
  // (nothing changed, stored, or dropped), FALSE when he stays or the save failed (said).
  BOOL SettleChanges();
  // The item the window opens on (NULL: a new item). With reloaded, the marketplace's version
  // of the item shown instead: judged against the item opened, so a save stores it.
  void SetItem(const CGoodsInfo* goods, BOOL reloaded = FALSE);
  // Fills a freshly constructed record with the item as edited: 1, or 0 without a record or
  // when the base page refused its values.
  int CollectItem(CGoodsInfo* goods);
  CComboBox* GetPostageTemplateCombo() override;
  // The base page's price box follows the SKU table while both pages are loaded: the SKUs'
  // lowest price, read-only, while they have prices; the seller's own box without them.
  void FollowSkuTable();
  CWnd* GetDetailWnd() override { return this; }
  void SetDescHtml(LPCSTR text);
  CString GetDescHtml();

  // The storing commands of the bar and its layout commands (8996 centre, 8997 dock, 8998
  // full screen).
  // TRUE when the item was stored.
  BOOL Save();
  void SaveAsNewItem();
  void SaveAndUpdateOnline();
  void ReloadFromMarketplace();
  void LayoutCommand(UINT id);

  CGoodsDetailFrameTab& GetTabCtrl() { return m_wndTab; }
  CGoodsProperty* GetPropertyPage() const { return m_pProperty; }
  CGoodsDetailBaseInfoView* GetBaseInfoPage() const { return m_pBaseInfo; }
  CGoodsDetailFrameOperateWnd* GetOperateBar() const { return m_pOperate; }
  CHtmlEditFrame* GetDescriptionPage() const { return m_pDescription; }
  CHtmlBrowse* GetPreviewPage() const { return m_pPreview; }
  CGoodsDetailWirelessFrame* GetWirelessPage() const { return m_pWireless; }
  CGoodsMulPicView* GetPicturePage() const { return m_pPictures; }
  CGoodsFrame* GetOwnerFrame() const { return m_pOwnerFrame; }
  const CGoodsDetailKeyInfo& GetKeyInfo() const { return m_key; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_DYNCREATE(CGoodsDetailFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnSkusChanged(WPARAM wParam, LPARAM lParam);
  // Whoever closes the window (its own close, its owner's or parent's, the exit, the session's
  // end) settles the seller's changes first.
  LRESULT OnQueryClose(WPARAM wParam, LPARAM lParam) { return SettleChanges(); }
  void OnDestroy();
  void SetStatus(LPCSTR text);
  // What a store came to.
  enum StoreOutcome : int {
    kStoredNew = 1,       // a new local item
    kStoredChanges = 0,   // the item updated
    kChangedAgain = -1,   // (within StoreChanges) a field being written changed meanwhile
    kNotStored = -2,      // the store failed
    kItemGone = -3,       // the item is no longer in the store
  };
  // Stores a new item (num_iid 0) under a new local number, else updates it (StoreChanges);
  // a StoreOutcome, and the window shows what was stored.
  int StoreItem(CGoodsInfo& goods);
  // Writes the fields and SKUs the seller changed in the window over the item as the store
  // holds it now; goods comes in as the window's values and leaves as the item stored.
  int StoreChanges(CLocalDB& db, CGoodsInfo& goods);
  // One unit: the item read again into merged and, unless a field of the set or a SKU of the
  // edits changed since it was seen, those fields and SKU edits of goods written over it.
  int WriteChanges(CLocalDB& db, const CGoodsInfo& goods, ItemFieldSet changed, const CSkuEdits& skus,
                   const CGoodsInfo& seen, CGoodsInfo& merged);
  // Whether the seller's values go over the fields and SKUs that changed in the store while
  // he edited them (named in one question, the SKUs by the stored item's names).
  BOOL ConfirmOverwrite(ItemFieldSet fields, const CSkuEdits& skus, const CGoodsInfo& stored);
  // The window shows the item as stored: the next save judges the seller's changes against it.
  void ShowStored(const CGoodsInfo& goods);
  // Says that nothing was stored; an item gone from the store may be kept as a new local one.
  void TellNotStored(int outcome, CGoodsInfo& goods);
  // Stores the window's item as a new local item (copying its pictures and noting its source)
  // and shows that one from now on.
  void StoreAsNewItem(CGoodsInfo& goods);
  void RefreshOnSaleRow(CGoodsInfo& goods);
  void AddSourceRow(const CString& sourceNumber, const CGoodsInfo& goods);

  CGoodsDetailFrameTab m_wndTab;
  CGoodsProperty* m_pProperty = nullptr;
  CGoodsDetailBaseInfoView* m_pBaseInfo = nullptr;
  CGoodsDetailFrameOperateWnd* m_pOperate = nullptr;
  CHtmlEditFrame* m_pDescription = nullptr;
  CHtmlBrowse* m_pPreview = nullptr;
  CGoodsDetailWirelessFrame* m_pWireless = nullptr;
  CGoodsMulPicView* m_pPictures = nullptr;
  int m_nShowOperateBar = 1;
  CGoodsFrame* m_pOwnerFrame = nullptr;
  CGoodsDetailKeyInfo m_key;
  BOOL m_bInRecalc = FALSE;
};

// The item's sale aliases merged into the stored property names (entries pid:vid:pname:vname):
// every pid:vid pair of props (and every entry of an input property) keeps its names, a pair
// with an alias takes the alias as its value name, pairs not named yet are named from the
// category's catalogue. Empty when the list was empty and no alias was given.
CString MergePropertyAliases(const CGoodsInfo& goods, const CString& storedNames);
