#pragma once
// CBatchUpdateGoodsBaseInfoView: the batch editor's last tab, " 其他基本信息 " (dialog 152): one
// row per item attribute (location, condition, sale type, invoice, warranty, automatic
// relisting, showcase, member discount, global-purchase origin, return promise, seven-day
// return, stock counting, weight, volume, delivery time), each with its own choice and apply
// button. Most rows leave an item that already holds the value unmarked.

#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_BASEINFO 152

class CBatchUpdateGoodsBaseInfoView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsBaseInfoView)

 public:
  enum Id : int {
    kProvince = 1022,
    kCity = 1023,
    kApplyLocation = 1078,
    kNew = 1079,
    kSecondHand = 1080,
    kUnused = 1081,
    kApplyStuffStatus = 1082,
    kFixedPrice = 1083,
    kAuction = 1084,
    kApplySaleType = 1085,
    kValidity7 = 1086,  // the validity row: hidden and disabled
    kValidity14 = 1087,
    kApplyValidity = 1088,
    kHasInvoice = 1089,
    kNoInvoice = 1090,
    kApplyInvoice = 1091,
    kHasWarranty = 1092,
    kNoWarranty = 1093,
    kApplyWarranty = 1094,
    kAutoRepost = 1095,
    kNoAutoRepost = 1096,
    kApplyAutoRepost = 1097,
    kShowcase = 1098,
    kNoShowcase = 1099,
    kApplyShowcase = 1100,
    kDiscount = 1101,
    kNoDiscount = 1102,
    kApplyDiscount = 1103,
    kOrigin = 1519,
    kStockKind = 1714,
    kApplyGlobalStock = 1683,
    kPromise = 1209,
    kNoPromise = 1219,
    kApplySellPromise = 1432,
    kSevenDays = 1294,
    kNoSevenDays = 1302,
    kApplyNewPrepay = 1729,
    kStockCounting = 1719,
    kApplySubStock = 1730,
    kWeight = 1175,
    kApplyWeight = 1790,
    kSize = 1500,
    kApplySize = 1792,
    kDeliverToday = 1803,
    kDeliver24Hours = 1227,
    kDeliver48Hours = 1228,
    kDeliverInDays = 1297,
    kDeliveryDays = 1728,
    kApplyDelivery = 1793,
  };

  CBatchUpdateGoodsBaseInfoView();
  ~CBatchUpdateGoodsBaseInfoView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;

  // The apply buttons, in the order of the rows.
  void OnApplyLocation();
  void OnApplyStuffStatus();
  void OnApplySaleType();
  void OnApplyInvoice();
  void OnApplyWarranty();
  void OnApplyAutoRepost();
  void OnApplyShowcase();
  void OnApplyDiscount();
  void OnApplyGlobalStock();
  void OnApplySellPromise();
  void OnApplyNewPrepay();
  void OnApplySubStock();
  void OnApplyWeight();
  void OnApplySize();
  void OnApplyDelivery();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  CString m_strProvince;
  CString m_strCity;
  CString m_strStuffStatus;
  CString m_strSaleType;
  CString m_strValidThru;
  CString m_strHasInvoice;
  CString m_strHasWarranty;
  CString m_strAutoRepost;
  CString m_strHasShowcase;
  CString m_strHasDiscount;
  int m_nSellPromise = 0;
  CString m_strGlobalStockType;
  CString m_strGlobalStockCountry;
  int m_nNewPrepay = 0;
  int m_nSubStock = 0;
  CString m_strWeight;
  CString m_strSize;
  int m_nDeliveryType = 0;
  CString m_strDeliveryTime;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  // A new province empties the city list; opening the city list fills it with the province's
  // cities and keeps the city shown when the list has it.
  void OnProvinceChanged();
  void OnCityDropDown();
  // The origin "国内" (the first) has no stock kind.
  void OnOriginChanged();

  // The combo's shown text: its selected entry's.
  CString ComboText(int id) const;
  // The value of the first ticked radio of the row; the message (OK button only) and FALSE
  // when none is.
  BOOL ReadRadioChoice(const int* radios, const char* const* values, int count, const char* message,
                       CString& value) const;
  void Apply(BOOL (*callback)(CGoodsInfo*, void*));
};

// The rows' callbacks, in the order of the rows. TRUE when the item changed.
BOOL ApplyLocationToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyStuffStatusToGoods(CGoodsInfo* goods, void* view);
BOOL ApplySaleTypeToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyInvoiceToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyWarrantyToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyAutoRepostToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyShowcaseToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyDiscountToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyGlobalStockToGoods(CGoodsInfo* goods, void* view);
BOOL ApplySellPromiseToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyNewPrepayToGoods(CGoodsInfo* goods, void* view);
BOOL ApplySubStockToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyWeightToGoods(CGoodsInfo* goods, void* view);
BOOL ApplySizeToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyDeliveryToGoods(CGoodsInfo* goods, void* view);
