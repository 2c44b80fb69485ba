// CGoodsDetailBaseInfoView: the first page of the item detail window. The item's general
// fields (title, condition, quantity, price and bidding, publishing time, location, postage,
// guarantees, overseas purchase, stock counting, selling points, weight and volume, main
// picture, shop categories, links, last upload error) shown as words on dialog 149 and moved
// to and from an item record as the record's codes.
#pragma once

#include <map>
#include <memory>

#include "foundation/windows/XInfoTip.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/FormView.h"
#include "platform/ui/HyperLink.h"
#include "store/GoodsInfo.h"

class CGoodsDetailFrame;
class CImageView;

#define IDD_GOODS_DETAIL_BASEINFO 149

class CGoodsDetailBaseInfoView : public CFormView {
 public:
  enum Id : int {
    kErrorDetail = 1000,
    kTitle = 1015,
    kCondition = 1016,
    kNum = 1017,
    kShowcase = 1018,
    kInvoice = 1019,
    kTime = 1020,
    kValidThru = 1021,
    kProvince = 1022,
    kCity = 1023,
    kPostFeeLabel = 1024,
    kExpressFeeLabel = 1025,
    kEmsFeeLabel = 1026,
    kPostFee = 1027,
    kExpressFee = 1028,
    kEmsFee = 1029,
    kPictureGroup = 1032,
    kFreightCombo = 1033,
    kPostFeeUnit = 1034,
    kExpressFeeUnit = 1035,
    kEmsFeeUnit = 1036,
    kPostageLabel = 1037,
    kPostage = 1038,
    kPickPicture = 1039,
    kClearPicture = 1040,
    kToday = 1041,
    kDetailLink = 1172,
    kErrorText = 1173,
    kWeight = 1175,
    kSellPoint = 1195,
    kSellPromise = 1310,
    kNewPrepay = 1334,
    kSyncSkuQuantities = 1430,
    kSellerCatPick = 1458,
    kSellerCats = 1459,
    kBarcode = 1467,
    kSize = 1500,
    kCountry = 1519,
    kWarranty = 1523,
    kBidMode = 1524,
    kPublishMode = 1525,
    kOuterId = 1526,
    kPriceLabel = 1527,
    kPrice = 1528,
    kIncrementCheck = 1529,
    kIncrement = 1530,
    kIncrementUnit = 1531,
    kDiscount = 1532,
    kAuctionPoint = 1533,
    kDate = 1534,
    kAutoRepost = 1535,
    kPictureText = 1537,
    kSyncSkuPrices = 1660,
    kDivideSkuQuantities = 1680,
    kEditLink = 1690,
    kLogisticsWeight = 1696,
    kStockType = 1714,
    kSubStock = 1719,
    kAfterSale = 1727,
    kPriceFollowsSkus = 1740,
    kPictureView = 4882,
  };

  CGoodsDetailBaseInfoView();
  ~CGoodsDetailBaseInfoView() override;

  // Direction 0 loads the record (NULL: clears the form for a new item); direction 1 reads
  // the controls and, with a record, writes into it the form's fields the seller changed
  // since the load (all of them for a new item). FALSE when the controls could not be read
  // (a quantity that is no number): the record is left as it was.
  BOOL ExchangeItemData(CGoodsInfo* goods, int direction);
  void SetOwner(CGoodsDetailFrame* owner) { m_pOwner = owner; }
  void ShowPicture(LPCSTR path);
  CString GetPostageTemplateId();
  void SelectPostageTemplate(LPCSTR postageId);
  void ShowSellerCats(LPCSTR cids);
  void ShowBidMode(LPCSTR mode);
  // An item with SKU prices takes the lowest of them as its price whenever it is stored: its
  // price box is read-only then, with the reason beside it (where an auction's increment goes).
  void ShowPriceSource(BOOL auction);
  // The SKUs changed in the window: with a lowest price they decide the price, shown in the
  // box; without (empty) the box is the seller's again and keeps what it shows, which a save
  // then stores.
  void FollowSkuPrices(LPCSTR lowest);
  BOOL IsPriceFollowingSkus() const { return m_bPriceFollowsSkus; }
  void ShowPublishMode(LPCSTR mode);
  void ShowFreightMode(LPCSTR mode);
  void EnableOverseasFields(int enable);
  // The same without the domestic default: which overseas fields may change, values kept.
  void EnableOverseasControls(int enable);
  void EnableSevenDayReturn(int enable);

  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  CImageView* GetPictureView() const { return m_pPicture; }
  CComboBox* GetPostageCombo();
  // The list of the id, NULL before the form has its controls.
  CComboBox* Combo(int id);
  const CString& GetSellerCids() const { return m_strSellerCids; }
  const CString& GetFreightMode() const { return m_strFreightMode; }
  CXTPHyperLink& GetDetailLink() { return m_wndDetailLink; }
  CXTPHyperLink& GetEditLink() { return m_wndEditLink; }

  DECLARE_DYNCREATE(CGoodsDetailBaseInfoView)
  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnDestroy();
  void OnSellerCatPick();
  void OnSellerCatsChange();
  void OnBidModeChange();
  void OnPublishModeChange();
  void OnProvinceChange();
  void OnCityDropDown();
  void OnToday();
  void OnPickPicture();
  void OnClearPicture();
  void OnErrorDetail();
  void OnSyncSkuPrices();
  void OnSyncSkuQuantities();
  void OnDivideSkuQuantities();
  void OnStockTypeChange();
  void OnCountryChange();
  void OnNoAction() {}

  void LoadRecord(const CGoodsInfo& g);
  void ClearForNewItem();
  void StoreRecord(CGoodsInfo& g);
  // What the form would store untouched, read when the first change needs it (a control's
  // change notice, a save): the controls are shown as loaded for the read and then put back
  // as the seller left them. A record shown is only marked, so that walking a list reads no
  // form back.
  void ReadUntouchedForm();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The fields the form stores that differ from what it would store untouched; every field
  // for a new item.
  void StoreChangedFields(CGoodsInfo& g);
  void LoadLinks(const CGoodsInfo& g);
  void ShowError(const CString& errormemo);
  void SetDateTimeNow();
  void PushQuantity(int divide);
  CString ComboText(int id);
  void ShowItems(const int* ids, int count, BOOL show);
  void BindCombos();
  BOOL IsSellerTypeC() const;

  CGoodsDetailFrame* m_pOwner = nullptr;
  CImageView* m_pPicture = nullptr;
  CXInfoTip m_tip;
  CXTPHyperLink m_wndDetailLink;
  CXTPHyperLink m_wndEditLink;
  CDateTimeCtrl m_wndDate;
  CDateTimeCtrl m_wndTime;
  std::map<int, std::unique_ptr<CComboBox>> m_combos;
  CGoodsInfo m_untouchedForm;  // the record shown, then what the form stores of it untouched
  BOOL m_bUntouchedForm = FALSE;
  BOOL m_bUntouchedUnread = FALSE;  // shown, the form not read back yet
  BOOL m_bPriceFollowsSkus = FALSE;
  BOOL m_bPriceFollowedSkus = FALSE;  // as the record was shown

 public:
  // The form values (one per exchanged control) and the texts no control shows.
  CString m_strTitle, m_strOuterId, m_strCondition;
  int m_nNum = 0;
  int m_bShowcase = 0, m_bWarranty = 1, m_bInvoice = 1, m_bDiscount = 1, m_bAutoRepost = 1;
  int m_bSellPromise = 0, m_bNewPrepay = 1, m_bIncrement = 0;
  CString m_strBidMode, m_strPrice, m_strIncrement, m_strAuctionPoint, m_strPublishMode, m_strValidThru;
  SYSTEMTIME m_date{}, m_time{};
  CString m_strProvince, m_strCity, m_strPostFee, m_strExpressFee, m_strEmsFee;
  CString m_strBarcode, m_strSellPoint, m_strWeight, m_strSize, m_strSubStock, m_strStockType, m_strCountry;
  CString m_strPictureText;
  CString m_strSellerCids, m_strFreightMode, m_strPicPath, m_strPicFile, m_strPicMd5, m_strQualification;
};
