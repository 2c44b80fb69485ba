/*
 * Builds the basic-information tab, where each visible row edits one property of the loaded items
 * independently of the others. A row's apply handler reads its controls, stops with a message
 * where a required input is missing, stores the value in the view's members and calls Apply, which
 * hands the frame the row's callback with the view as its context. The callback copies the members
 * into the item, and its result tells whether it wrote anything. Some handlers recognise a choice
 * by its displayed text, so those texts must match the ones the combos are filled with.
 */
#include "batch/BatchUpdateGoodsBaseInfoView.h"

#include <iterator>
#include <string>

#include "batch/BatchUpdateGoodsFrame.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "service/ProvinceCityList.h"
#include "store/GoodsInfo.h"

namespace {

using BaseInfoView = CBatchUpdateGoodsBaseInfoView;
// An auto radio button clears its neighbours only within its WS_GROUP. In the table the first
// radio of a row opens a group and the next control with WS_GROUP ends it, so a further radio of a
// row must stand between the two.
constexpr DWORD kBaseInfoRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kBaseInfoButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kBaseInfoLabel = SS_LEFT | WS_VISIBLE;
// A drop-down list takes no typing, so the text of a combo is one of its entries or nothing.
constexpr DWORD kBaseInfoCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kBaseInfoEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
constexpr short kBaseInfoButtonX = 300;

// The y of a row (dialog units).
constexpr short BaseInfoRowY(int row) { return static_cast<short>(6 + row * 16); }

// Dialog 152: a label, the choice and the apply button per row; each row's radios are a group
// of their own. The validity row is hidden and disabled.
const DialogItemTemplate kBaseInfoViewItems[] = {
    {"Static", "地区", 0xFFFF, 6, BaseInfoRowY(0) + 2, 60, 10, kBaseInfoLabel, 0},
    {"ComboBox", "", BaseInfoView::kProvince, 84, BaseInfoRowY(0), 70, 200, kBaseInfoCombo | WS_GROUP, 0},
    {"Static", "城市", 0xFFFF, 160, BaseInfoRowY(0) + 2, 20, 10, kBaseInfoLabel, 0},
    {"ComboBox", "", BaseInfoView::kCity, 182, BaseInfoRowY(0), 80, 200, kBaseInfoCombo, 0},
    {"Button", "批量修改所属地区", BaseInfoView::kApplyLocation, kBaseInfoButtonX, BaseInfoRowY(0), 110, 14, kBaseInfoButton, 0},

    {"Static", "新旧程度", 0xFFFF, 6, BaseInfoRowY(1) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Button", "全新", BaseInfoView::kNew, 84, BaseInfoRowY(1) + 2, 50, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "二手", BaseInfoView::kSecondHand, 138, BaseInfoRowY(1) + 2, 50, 10, kBaseInfoRadio, 0},
    {"Button", "闲置", BaseInfoView::kUnused, 192, BaseInfoRowY(1) + 2, 50, 10, kBaseInfoRadio, 0},
    {"Button", "批量修改新旧程度", BaseInfoView::kApplyStuffStatus, kBaseInfoButtonX, BaseInfoRowY(1), 110, 14,
     kBaseInfoButton | WS_GROUP, 0},

    {"Static", "出售方式", 0xFFFF, 6, BaseInfoRowY(2) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Button", "一口价", BaseInfoView::kFixedPrice, 84, BaseInfoRowY(2) + 2, 50, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "拍卖", BaseInfoView::kAuction, 138, BaseInfoRowY(2) + 2, 50, 10, kBaseInfoRadio, 0},
    {"Button", "批量修改出售方式", BaseInfoView::kApplySaleType, kBaseInfoButtonX, BaseInfoRowY(2), 110, 14,
     kBaseInfoButton | WS_GROUP, 0},

    {"Static", "有效期", 0xFFFF, 6, BaseInfoRowY(3) + 2, 60, 10, SS_LEFT, 0},
    {"Button", "７天", BaseInfoView::kValidity7, 84, BaseInfoRowY(3) + 2, 50, 10,
     BS_AUTORADIOBUTTON | WS_GROUP | WS_DISABLED, 0},
    {"Button", "１４天", BaseInfoView::kValidity14, 138, BaseInfoRowY(3) + 2, 50, 10, BS_AUTORADIOBUTTON | WS_DISABLED, 0},
    {"Button", "批量修改有效期", BaseInfoView::kApplyValidity, kBaseInfoButtonX, BaseInfoRowY(3), 110, 14,
     BS_PUSHBUTTON | WS_GROUP | WS_DISABLED, 0},

    {"Static", "发票情况", 0xFFFF, 6, BaseInfoRowY(3) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Button", "有发票", BaseInfoView::kHasInvoice, 84, BaseInfoRowY(3) + 2, 50, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "无发票", BaseInfoView::kNoInvoice, 138, BaseInfoRowY(3) + 2, 50, 10, kBaseInfoRadio, 0},
    {"Button", "批量修改发票情况", BaseInfoView::kApplyInvoice, kBaseInfoButtonX, BaseInfoRowY(3), 110, 14,
     kBaseInfoButton | WS_GROUP, 0},

    {"Static", "保修情况", 0xFFFF, 6, BaseInfoRowY(4) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Button", "有保修", BaseInfoView::kHasWarranty, 84, BaseInfoRowY(4) + 2, 50, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "无保修", BaseInfoView::kNoWarranty, 138, BaseInfoRowY(4) + 2, 50, 10, kBaseInfoRadio, 0},
    {"Button", "批量修改保修情况", BaseInfoView::kApplyWarranty, kBaseInfoButtonX, BaseInfoRowY(4), 110, 14,
     kBaseInfoButton | WS_GROUP, 0},

    {"Static", "自动重发", 0xFFFF, 6, BaseInfoRowY(5) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Button", "使用", BaseInfoView::kAutoRepost, 84, BaseInfoRowY(5) + 2, 50, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "不使用", BaseInfoView::kNoAutoRepost, 138, BaseInfoRowY(5) + 2, 50, 10, kBaseInfoRadio, 0},
    {"Button", "批量修改自动重发状态", BaseInfoView::kApplyAutoRepost, kBaseInfoButtonX, BaseInfoRowY(5), 110, 14,
     kBaseInfoButton | WS_GROUP, 0},

    {"Static", "橱窗推荐", 0xFFFF, 6, BaseInfoRowY(6) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Button", "推荐", BaseInfoView::kShowcase, 84, BaseInfoRowY(6) + 2, 50, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "不推荐", BaseInfoView::kNoShowcase, 138, BaseInfoRowY(6) + 2, 50, 10, kBaseInfoRadio, 0},
    {"Button", "批量修改橱窗推荐状态", BaseInfoView::kApplyShowcase, kBaseInfoButtonX, BaseInfoRowY(6), 110, 14,
     kBaseInfoButton | WS_GROUP, 0},

    {"Static", "会员打折", 0xFFFF, 6, BaseInfoRowY(7) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Button", "参与会员打折", BaseInfoView::kDiscount, 84, BaseInfoRowY(7) + 2, 66, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "不参与会员打折", BaseInfoView::kNoDiscount, 154, BaseInfoRowY(7) + 2, 74, 10, kBaseInfoRadio, 0},
    {"Button", "批量修改会员打折状态", BaseInfoView::kApplyDiscount, kBaseInfoButtonX, BaseInfoRowY(7), 110, 14,
     kBaseInfoButton | WS_GROUP, 0},

    {"Static", "全球购商品采购地", 0xFFFF, 6, BaseInfoRowY(8) + 2, 76, 10, kBaseInfoLabel, 0},
    {"ComboBox", "", BaseInfoView::kOrigin, 84, BaseInfoRowY(8), 70, 200, kBaseInfoCombo | WS_GROUP, 0},
    {"ComboBox", "", BaseInfoView::kStockKind, 160, BaseInfoRowY(8), 60, 60, kBaseInfoCombo, 0},
    {"Button", "批量修改采购地", BaseInfoView::kApplyGlobalStock, kBaseInfoButtonX, BaseInfoRowY(8), 110, 14, kBaseInfoButton,
     0},

    {"Static", "承诺退换货", 0xFFFF, 6, BaseInfoRowY(9) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Button", "是", BaseInfoView::kPromise, 84, BaseInfoRowY(9) + 2, 50, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "否", BaseInfoView::kNoPromise, 138, BaseInfoRowY(9) + 2, 50, 10, kBaseInfoRadio, 0},
    {"Button", "批量修改承诺退换货", BaseInfoView::kApplySellPromise, kBaseInfoButtonX, BaseInfoRowY(9), 110, 14,
     kBaseInfoButton | WS_GROUP, 0},

    {"Static", "服务保障七天退", 0xFFFF, 6, BaseInfoRowY(10) + 2, 76, 10, kBaseInfoLabel, 0},
    {"Button", "支持", BaseInfoView::kSevenDays, 84, BaseInfoRowY(10) + 2, 50, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "不支持", BaseInfoView::kNoSevenDays, 138, BaseInfoRowY(10) + 2, 50, 10, kBaseInfoRadio, 0},
    {"Button", "批量修改服务保障七天退", BaseInfoView::kApplyNewPrepay, kBaseInfoButtonX, BaseInfoRowY(10), 110, 14,
     kBaseInfoButton | WS_GROUP, 0},
    {"Static", "说明：卖家选择的值只是一个因素，最终以类目和选择的属性条件来确定是否支持7天", 0xFFFF, 70,
     BaseInfoRowY(11) - 3, 330, 10, kBaseInfoLabel, 0},

    {"Static", "库存计数", 0xFFFF, 6, BaseInfoRowY(12) + 2, 60, 10, kBaseInfoLabel, 0},
    {"ComboBox", "", BaseInfoView::kStockCounting, 84, BaseInfoRowY(12), 80, 60, kBaseInfoCombo, 0},
    {"Button", "批量修改库存计数", BaseInfoView::kApplySubStock, kBaseInfoButtonX, BaseInfoRowY(12), 110, 14, kBaseInfoButton,
     0},

    {"Static", "新重量", 0xFFFF, 6, BaseInfoRowY(13) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Edit", "", BaseInfoView::kWeight, 84, BaseInfoRowY(13), 80, 13, kBaseInfoEdit, 0},
    {"Button", "批量修改重量", BaseInfoView::kApplyWeight, kBaseInfoButtonX, BaseInfoRowY(13), 110, 14, kBaseInfoButton, 0},

    {"Static", "体积", 0xFFFF, 6, BaseInfoRowY(14) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Edit", "", BaseInfoView::kSize, 84, BaseInfoRowY(14), 80, 13, kBaseInfoEdit, 0},
    {"Button", "批量修改体积", BaseInfoView::kApplySize, kBaseInfoButtonX, BaseInfoRowY(14), 110, 14, kBaseInfoButton, 0},

    {"Static", "发货时效", 0xFFFF, 6, BaseInfoRowY(15) + 2, 60, 10, kBaseInfoLabel, 0},
    {"Button", "今日发", BaseInfoView::kDeliverToday, 84, BaseInfoRowY(15) + 2, 36, 10, kBaseInfoRadio | WS_GROUP, 0},
    {"Button", "24小时内发货", BaseInfoView::kDeliver24Hours, 122, BaseInfoRowY(15) + 2, 60, 10, kBaseInfoRadio, 0},
    {"Button", "48小时内发", BaseInfoView::kDeliver48Hours, 184, BaseInfoRowY(15) + 2, 52, 10, kBaseInfoRadio, 0},
    {"Button", "大于48小时发货，选择天数：", BaseInfoView::kDeliverInDays, 84, BaseInfoRowY(16) + 2, 120, 10, kBaseInfoRadio, 0},
    {"ComboBox", "", BaseInfoView::kDeliveryDays, 206, BaseInfoRowY(16), 50, 120, kBaseInfoCombo | WS_GROUP, 0},
    {"Button", "批量修改发货时效", BaseInfoView::kApplyDelivery, kBaseInfoButtonX, BaseInfoRowY(15), 110, 14, kBaseInfoButton,
     0},
};
// The height comes from the row formula: BaseInfoRowY(17) + 4 = 6 + 17 * 16 + 4 = 282. The last
// row in use is 16, so a further row needs a larger number here too.
const DialogTemplate kBaseInfoViewTemplate = {IDD_BATCH_UPDATE_GOODS_BASEINFO, WS_CHILD | DS_SETFONT, 0, 0, 0, 420,
                                              BaseInfoRowY(17) + 4, nullptr, "MS Shell Dlg", 9, kBaseInfoViewItems,
                                              static_cast<int>(sizeof(kBaseInfoViewItems) / sizeof(kBaseInfoViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kBaseInfoViewTemplate);

// These texts are both the names written into the items and the keys handed to ProvinceCityList,
// so a changed spelling affects both.
const char* const kBaseInfoProvinces[] = {"安徽", "北京", "重庆", "福建", "甘肃", "广东", "广西", "贵州", "海南",
                                          "河北", "黑龙江", "河南", "湖北", "湖南", "江苏", "江西", "吉林", "辽宁",
                                          "内蒙古", "宁夏", "青海", "山东", "上海", "山西", "陕西", "四川", "天津",
                                          "新疆", "西藏", "云南", "浙江", "香港", "澳门", "台湾", "海外"};
// The first entry, the domestic one, has a special role: OnOriginChanged knows it by its index 0
// and OnApplyGlobalStock by its text. It must keep both.
const char* const kBaseInfoOrigins[] = {"国内", "美国", "香港", "日本", "英国",   "新西兰", "德国", "韩国",
                                        "荷兰", "澳洲", "法国", "意大利", "台湾", "澳门",   "加拿大", "瑞士",
                                        "西班牙", "泰国", "新加坡", "马来西亚", "菲律宾", "其他"};
// Each number gives the visible text of an entry and also its item data, which OnApplyDelivery
// reads back.
const int kBaseInfoDeliveryDays[] = {3, 5, 7, 10, 15, 20, 30, 45, 90};

// The true/false rows.
const char* const kBaseInfoYesNo[] = {"true", "false"};

// Empties the combo before filling it, so a repeated call does not double the entries. A selection
// of -1 leaves nothing selected, which ComboText reports as an empty text.
void FillBaseInfoCombo(CWnd* view, int id, const char* const* texts, int count, int selection) {
  view->SendDlgItemMessage(id, CB_RESETCONTENT);
  for (int i = 0; i < count; ++i) view->SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
  view->SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(selection));
}

// The item's text field set to the value unless it holds it already (exact comparison).
BOOL SetBaseInfoText(CString& field, const CString& value) {
  if (field == value) return FALSE;
  field = value;
  return TRUE;
}
// The counterpart of SetBaseInfoText for the fields held as numbers.
BOOL SetBaseInfoInt(int& field, int value) {
  if (field == value) return FALSE;
  field = value;
  return TRUE;
}

}  // namespace

// Lets the framework create the view from its runtime class, which needs the constructor without
// parameters.
IMPLEMENT_DYNCREATE(CBatchUpdateGoodsBaseInfoView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsBaseInfoView, CFormView)
  ON_CBN_SELCHANGE(kProvince, OnProvinceChanged)
  ON_CBN_DROPDOWN(kCity, OnCityDropDown)
  ON_CBN_SELCHANGE(kOrigin, OnOriginChanged)
  ON_BN_CLICKED(kApplyLocation, OnApplyLocation)
  ON_BN_CLICKED(kApplyStuffStatus, OnApplyStuffStatus)
  ON_BN_CLICKED(kApplySaleType, OnApplySaleType)
  ON_BN_CLICKED(kApplyInvoice, OnApplyInvoice)
  ON_BN_CLICKED(kApplyWarranty, OnApplyWarranty)
  ON_BN_CLICKED(kApplyAutoRepost, OnApplyAutoRepost)
  ON_BN_CLICKED(kApplyShowcase, OnApplyShowcase)
  ON_BN_CLICKED(kApplyDiscount, OnApplyDiscount)
  ON_BN_CLICKED(kApplyGlobalStock, OnApplyGlobalStock)
  ON_BN_CLICKED(kApplySellPromise, OnApplySellPromise)
  ON_BN_CLICKED(kApplyNewPrepay, OnApplyNewPrepay)
  ON_BN_CLICKED(kApplySubStock, OnApplySubStock)
  ON_BN_CLICKED(kApplyWeight, OnApplyWeight)
  ON_BN_CLICKED(kApplySize, OnApplySize)
  ON_BN_CLICKED(kApplyDelivery, OnApplyDelivery)
END_MESSAGE_MAP()

CBatchUpdateGoodsBaseInfoView::CBatchUpdateGoodsBaseInfoView() : CFormView(IDD_BATCH_UPDATE_GOODS_BASEINFO) {}
CBatchUpdateGoodsBaseInfoView::~CBatchUpdateGoodsBaseInfoView() = default;

// Sets the starting choices: the first province, the second stock kind, the first number of days,
// and nothing for the origin and the stock counting. The city combo stays empty until it is
// dropped down.
void CBatchUpdateGoodsBaseInfoView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  FillBaseInfoCombo(this, kProvince, kBaseInfoProvinces, static_cast<int>(std::size(kBaseInfoProvinces)), 0);
  const char* const kinds[] = {"现货", "代购"};
  FillBaseInfoCombo(this, kStockKind, kinds, 2, 1);
  FillBaseInfoCombo(this, kOrigin, kBaseInfoOrigins, static_cast<int>(std::size(kBaseInfoOrigins)), -1);
  const char* const counting[] = {"拍下减库存", "付款减库存"};
  FillBaseInfoCombo(this, kStockCounting, counting, 2, -1);
  SendDlgItemMessage(kDeliveryDays, CB_RESETCONTENT);
  for (int days : kBaseInfoDeliveryDays) {
    CString text;
    text.Format("%d天", days);
    // CB_ADDSTRING returns the index of the new entry; the number of days is attached there, so it
    // need not be parsed back out of the text.
    const LRESULT at = SendDlgItemMessage(kDeliveryDays, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    SendDlgItemMessage(kDeliveryDays, CB_SETITEMDATA, static_cast<WPARAM>(at), days);
  }
  SendDlgItemMessage(kDeliveryDays, CB_SETCURSEL, 0);
}

// Empty both without a selection and for an entry without text, so callers can take an empty
// result as no choice. CB_GETLBTEXTLEN leaves out the terminating null: a text of 4 bytes gets a
// buffer of 5.
CString CBatchUpdateGoodsBaseInfoView::ComboText(int id) const {
  CString text;
  const LRESULT at = SendDlgItemMessage(id, CB_GETCURSEL);
  if (at < 0) return text;
  const LRESULT length = SendDlgItemMessage(id, CB_GETLBTEXTLEN, static_cast<WPARAM>(at));
  if (length <= 0) return text;
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  SendDlgItemMessage(id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str());
}

// The shown city belongs to the former province, so list and selection are dropped; otherwise an
// apply could pair the new province with the old city. The new list is loaded only when the city
// combo opens.
void CBatchUpdateGoodsBaseInfoView::OnProvinceChanged() {
  SendDlgItemMessage(kCity, CB_RESETCONTENT);
  SendDlgItemMessage(kCity, CB_SETCURSEL, static_cast<WPARAM>(-1));
}

// Refills the list for the selected province each time it opens. The shown city is read first,
// because CB_RESETCONTENT drops the selection along with the entries, and is selected again if the
// new list holds it.
void CBatchUpdateGoodsBaseInfoView::OnCityDropDown() {
  const CString shown = ComboText(kCity);
  SendDlgItemMessage(kCity, CB_RESETCONTENT);
  // The array ends with a null pointer, which stops the loop. Without an array the combo just
  // stays empty.
  if (const char* const* cities = ProvinceCityList(ComboText(kProvince)))
    for (; *cities; ++cities) SendDlgItemMessage(kCity, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(*cities));
  // Starting at -1 searches the whole list. The exact search ignores case but compares the full
  // text, so a city whose name only begins with the shown one is not taken. Without a shown city
  // the search is skipped.
  const LRESULT at =
      shown.IsEmpty() ? CB_ERR : SendDlgItemMessage(kCity, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(shown.GetString()));
  SendDlgItemMessage(kCity, CB_SETCURSEL, static_cast<WPARAM>(at == CB_ERR ? -1 : at));
}

// Index 0 is the domestic origin, for which OnApplyGlobalStock ignores the stock kind, so that
// combo is disabled. Without a selection the index is -1 and the combo stays enabled.
void CBatchUpdateGoodsBaseInfoView::OnOriginChanged() {
  const LRESULT at = SendDlgItemMessage(kOrigin, CB_GETCURSEL);
  if (CWnd* kind = GetDlgItem(kStockKind)) kind->EnableWindow(at != 0);
}

// Radios and values pair by index: with radios[1] checked the result is values[1]. When none is
// checked, value is left untouched, so a handler can pass a member directly and keep its former
// content on a refusal.
BOOL CBatchUpdateGoodsBaseInfoView::ReadRadioChoice(const int* radios, const char* const* values, int count,
                                                    const char* message, CString& value) const {
  for (int i = 0; i < count; ++i) {
    if (IsDlgButtonChecked(radios[i]) != BST_CHECKED) continue;
    value = values[i];
    return TRUE;
  }
  AfxMessageBox(message, MB_OK);
  return FALSE;
}

// The view itself is the context, so the handler must have set the members its callback reads
// before it calls this. Without a frame nothing happens.
void CBatchUpdateGoodsBaseInfoView::Apply(BOOL (*callback)(CGoodsInfo*, void*)) {
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(callback, this);
}

// Both texts must be present before either member is written, so province and city always change
// as a pair. After a change of province the city is empty and has to be chosen again.
void CBatchUpdateGoodsBaseInfoView::OnApplyLocation() {
  const CString province = ComboText(kProvince);
  if (province.IsEmpty()) {
    AfxMessageBox("请选择商品所在地区", MB_OK);
    return;
  }
  const CString city = ComboText(kCity);
  if (city.IsEmpty()) {
    AfxMessageBox("请选择商品所在城市", MB_OK);
    return;
  }
  m_strProvince = province;
  m_strCity = city;
  Apply(ApplyLocationToGoods);
}

// The values are the texts the item's stuff_status takes, in the order of the radios: the third
// radio gives "unused". Apply runs only after a successful read, so a missing choice changes no
// item.
void CBatchUpdateGoodsBaseInfoView::OnApplyStuffStatus() {
  const int radios[] = {kNew, kSecondHand, kUnused};
  const char* const values[] = {"new", "second", "unused"};
  if (ReadRadioChoice(radios, values, 3, "请选择商品新旧程度", m_strStuffStatus)) Apply(ApplyStuffStatusToGoods);
}

// The same path as OnApplyStuffStatus; the chosen text ends up in the item's type field.
void CBatchUpdateGoodsBaseInfoView::OnApplySaleType() {
  const int radios[] = {kFixedPrice, kAuction};
  const char* const values[] = {"fixed", "auction"};
  if (ReadRadioChoice(radios, values, 2, "请选择出售方式", m_strSaleType)) Apply(ApplySaleTypeToGoods);
}

// kBaseInfoYesNo puts "true" first, so the affirmative radio must be the first of the array. This
// holds for the four handlers below that use it as well.
void CBatchUpdateGoodsBaseInfoView::OnApplyInvoice() {
  const int radios[] = {kHasInvoice, kNoInvoice};
  if (ReadRadioChoice(radios, kBaseInfoYesNo, 2, "请选择发票状态", m_strHasInvoice)) Apply(ApplyInvoiceToGoods);
}

void CBatchUpdateGoodsBaseInfoView::OnApplyWarranty() {
  const int radios[] = {kHasWarranty, kNoWarranty};
  if (ReadRadioChoice(radios, kBaseInfoYesNo, 2, "请选择保修状态", m_strHasWarranty)) Apply(ApplyWarrantyToGoods);
}

void CBatchUpdateGoodsBaseInfoView::OnApplyAutoRepost() {
  const int radios[] = {kAutoRepost, kNoAutoRepost};
  if (ReadRadioChoice(radios, kBaseInfoYesNo, 2, "请选择是否自动上架", m_strAutoRepost)) Apply(ApplyAutoRepostToGoods);
}

void CBatchUpdateGoodsBaseInfoView::OnApplyShowcase() {
  const int radios[] = {kShowcase, kNoShowcase};
  if (ReadRadioChoice(radios, kBaseInfoYesNo, 2, "请选择是否橱窗推荐", m_strHasShowcase)) Apply(ApplyShowcaseToGoods);
}

void CBatchUpdateGoodsBaseInfoView::OnApplyDiscount() {
  const int radios[] = {kDiscount, kNoDiscount};
  if (ReadRadioChoice(radios, kBaseInfoYesNo, 2, "请选择是否会员打折", m_strHasDiscount)) Apply(ApplyDiscountToGoods);
}

// Both members are cleared first, so a domestic origin applies empty texts and wipes the fields of
// the items. A missing origin brings no message and has the same effect.
void CBatchUpdateGoodsBaseInfoView::OnApplyGlobalStock() {
  m_strGlobalStockType.Empty();
  m_strGlobalStockCountry.Empty();
  const CString origin = ComboText(kOrigin);
  // A domestic origin clears the global-purchase fields.
  if (!origin.IsEmpty() && origin != "国内") {
    m_strGlobalStockCountry = origin;
    const CString kind = ComboText(kStockKind);
    // The first stock kind gives "1", the second "2". The combo starts on the second, so a foreign
    // origin alone leads to "2". The texts must equal those added in OnInitialUpdate.
    m_strGlobalStockType = kind == "现货" ? "1" : kind == "代购" ? "2" : "";
  }
  Apply(ApplyGlobalStockToGoods);
}

// The item holds this choice as a number while ReadRadioChoice delivers text, so it passes through
// a local string: "1" becomes 1 and "0" becomes 0.
void CBatchUpdateGoodsBaseInfoView::OnApplySellPromise() {
  const int radios[] = {kPromise, kNoPromise};
  const char* const values[] = {"1", "0"};
  CString value;
  if (!ReadRadioChoice(radios, values, 2, "请选择是否承诺退换货", value)) return;
  m_nSellPromise = value == "1" ? 1 : 0;
  Apply(ApplySellPromiseToGoods);
}

// Converts its choice as OnApplySellPromise does and ends in newprepay. The note under this row
// tells the user that the category and the selected attributes also decide whether the seven days
// are supported.
void CBatchUpdateGoodsBaseInfoView::OnApplyNewPrepay() {
  const int radios[] = {kSevenDays, kNoSevenDays};
  const char* const values[] = {"1", "0"};
  CString value;
  if (!ReadRadioChoice(radios, values, 2, "请选择是否支持服务保障（七天退货）", value)) return;
  m_nNewPrepay = value == "1" ? 1 : 0;
  Apply(ApplyNewPrepayToGoods);
}

void CBatchUpdateGoodsBaseInfoView::OnApplySubStock() {
  // No choice counts as 0 and is applied as such.
  const CString counting = ComboText(kStockCounting);
  // Reducing the stock at the order gives 1, at the payment 2. The comparison uses the exact texts
  // added in OnInitialUpdate: if only one side were reworded, a real choice would turn into 0.
  m_nSubStock = counting == "拍下减库存" ? 1 : counting == "付款减库存" ? 2 : 0;
  Apply(ApplySubStockToGoods);
}

// Only an empty edit is refused; other input goes to the items as the text that was typed.
void CBatchUpdateGoodsBaseInfoView::OnApplyWeight() {
  CString weight;
  GetDlgItemText(kWeight, weight);
  if (weight.IsEmpty()) {
    AfxMessageBox("请输入新的重量", MB_OK);
    return;
  }
  m_strWeight = weight;
  Apply(ApplyWeightToGoods);
}

// Treats its edit as OnApplyWeight does, with the text going to item_size.
void CBatchUpdateGoodsBaseInfoView::OnApplySize() {
  CString size;
  GetDlgItemText(kSize, size);
  if (size.IsEmpty()) {
    AfxMessageBox("请输入新的体积", MB_OK);
    return;
  }
  m_strSize = size;
  Apply(ApplySizeToGoods);
}

// Radios and types pair by index, and the numbers do not follow the order on screen: today gives
// 4, within 24 hours 3, within 48 hours 0, and a number of days 2. The loop ends at the first
// checked radio.
void CBatchUpdateGoodsBaseInfoView::OnApplyDelivery() {
  const int radios[] = {kDeliverToday, kDeliver24Hours, kDeliver48Hours, kDeliverInDays};
  const int types[] = {4, 3, 0, 2};
  int chosen = -1;
  for (int i = 0; i < 4 && chosen < 0; ++i)
    if (IsDlgButtonChecked(radios[i]) == BST_CHECKED) chosen = i;
  if (chosen < 0) {
    AfxMessageBox("请选择发货时效类型", MB_OK);
    return;
  }
  m_nDeliveryType = types[chosen];
  // Emptied on each apply, so a number of days from an earlier one does not go along with a type
  // that has none.
  m_strDeliveryTime.Empty();
  if (m_nDeliveryType == 2) {
    const LRESULT at = SendDlgItemMessage(kDeliveryDays, CB_GETCURSEL);
    // Takes the item data and not the index: the third entry gives "7". Without a selection the
    // time stays empty.
    if (at >= 0) m_strDeliveryTime.Format("%d", static_cast<int>(SendDlgItemMessage(kDeliveryDays, CB_GETITEMDATA, at)));
  }
  Apply(ApplyDeliveryToGoods);
}

// ---- the callbacks ----------------------------------------------------------------------------

namespace {
// The cast is unchecked, so the callbacks must be given a pointer to this view. Null stays null,
// which is why a caller may test the result.
const CBatchUpdateGoodsBaseInfoView* BaseInfoOf(void* view) { return static_cast<const CBatchUpdateGoodsBaseInfoView*>(view); }
}  // namespace

// Compares and writes the two fields as a pair: an item in the same province but another city
// counts as changed, and only a full match returns FALSE.
BOOL ApplyLocationToGoods(CGoodsInfo* goods, void* view) {
  const auto* v = BaseInfoOf(view);
  if (!goods || !v) return FALSE;
  if (goods->location_state == v->m_strProvince && goods->location_city == v->m_strCity) return FALSE;
  goods->location_state = v->m_strProvince;
  goods->location_city = v->m_strCity;
  return TRUE;
}

// The chain tests both pointers before the view is read, so a null gives FALSE without a write.
// The other one-line callbacks rely on the same order.
BOOL ApplyStuffStatusToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoText(goods->stuff_status, BaseInfoOf(view)->m_strStuffStatus);
}
BOOL ApplySaleTypeToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoText(goods->type, BaseInfoOf(view)->m_strSaleType);
}
BOOL ApplyInvoiceToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoText(goods->has_invoice, BaseInfoOf(view)->m_strHasInvoice);
}
BOOL ApplyWarrantyToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoText(goods->has_warranty, BaseInfoOf(view)->m_strHasWarranty);
}
BOOL ApplyAutoRepostToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoText(goods->auto_repost, BaseInfoOf(view)->m_strAutoRepost);
}
BOOL ApplyShowcaseToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoText(goods->has_showcase, BaseInfoOf(view)->m_strHasShowcase);
}
BOOL ApplyDiscountToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoText(goods->has_discount, BaseInfoOf(view)->m_strHasDiscount);
}

// Empty members are a valid choice here: an item with type "2" and a country gets both emptied and
// counts as changed, while one with both already empty returns FALSE.
BOOL ApplyGlobalStockToGoods(CGoodsInfo* goods, void* view) {
  const auto* v = BaseInfoOf(view);
  if (!goods || !v) return FALSE;
  if (goods->global_stock_type == v->m_strGlobalStockType && goods->global_stock_country == v->m_strGlobalStockCountry)
    return FALSE;
  goods->global_stock_type = v->m_strGlobalStockType;
  goods->global_stock_country = v->m_strGlobalStockCountry;
  return TRUE;
}

// With a choice of 1, an item already at 1 returns FALSE and one at 0 is written and returns TRUE.
// The next two callbacks compare in the same way.
BOOL ApplySellPromiseToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoInt(goods->sell_promise, BaseInfoOf(view)->m_nSellPromise);
}
BOOL ApplyNewPrepayToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoInt(goods->newprepay, BaseInfoOf(view)->m_nNewPrepay);
}
BOOL ApplySubStockToGoods(CGoodsInfo* goods, void* view) {
  return goods && view && SetBaseInfoInt(goods->sub_stock, BaseInfoOf(view)->m_nSubStock);
}

// Makes no comparison, unlike the callbacks above: an item counts as changed even if it already
// had this weight. The size callback below does the same.
BOOL ApplyWeightToGoods(CGoodsInfo* goods, void* view) {
  if (!goods || !view) return FALSE;
  goods->item_weight = BaseInfoOf(view)->m_strWeight;
  return TRUE;
}
BOOL ApplySizeToGoods(CGoodsInfo* goods, void* view) {
  if (!goods || !view) return FALSE;
  goods->item_size = BaseInfoOf(view)->m_strSize;
  return TRUE;
}
// Type and time are written together, so an item that goes from a number of days to another type
// also loses its old delivery_time. There is no comparison here either, so each item given counts
// as changed.
BOOL ApplyDeliveryToGoods(CGoodsInfo* goods, void* view) {
  const auto* v = BaseInfoOf(view);
  if (!goods || !v) return FALSE;
  goods->delivery_type = v->m_nDeliveryType;
  goods->delivery_time = v->m_strDeliveryTime;
  return TRUE;
}
