#include "itemeditor/windows/GoodsDetailBaseInfoView.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "foundation/UrlCoding.h"
#include "itemeditor/GoodsProperty.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/SellerPictures.h"
#include "itemeditor/windows/ControlStates.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "itemlists/ItemListsHost.h"
#include "pictures/ImageView.h"
#include "platform/base/FileApi.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/FileDialog.h"
#include "service/ProvinceCityList.h"
#include "service/TBService.h"

const DialogTemplate* GoodsDetailBaseInfoTemplate();

namespace {

using V = CGoodsDetailBaseInfoView;

const char* const kProvinces[] = {"安徽", "北京", "重庆", "福建", "甘肃", "广东", "广西", "贵州", "海南",
                                  "河北", "黑龙江", "河南", "湖北", "湖南", "江苏", "江西", "吉林", "辽宁",
                                  "内蒙古", "宁夏", "青海", "山东", "上海", "山西", "陕西", "四川", "天津",
                                  "新疆", "西藏", "云南", "浙江", "香港", "澳门", "台湾", "海外"};
const char* const kCountries[] = {"国内", "美国", "香港", "日本", "英国", "新西兰", "德国", "韩国",
                                  "荷兰", "澳洲", "法国", "意大利", "台湾", "澳门", "加拿大", "瑞士",
                                  "西班牙", "泰国", "新加坡", "马来西亚", "菲律宾", "其他"};
const int kFeeControls[] = {V::kPostFeeLabel, V::kExpressFeeLabel, V::kEmsFeeLabel, V::kPostFee,
                            V::kExpressFee,   V::kEmsFee,          V::kPostFeeUnit, V::kExpressFeeUnit,
                            V::kEmsFeeUnit};
const int kTemplateControls[] = {V::kPostageLabel, V::kPostage};
const int kAuctionControls[] = {V::kIncrementCheck, V::kIncrement, V::kIncrementUnit};
const int kScheduleControls[] = {V::kDate, V::kTime, V::kToday};

CString Flag(int on) { return on ? "true" : "false"; }
int IsTrue(const CString& text) { return text == "true" ? 1 : 0; }

template <size_t N>
void Fill(CComboBox* combo, const char* const (&texts)[N]) {
  if (!combo) return;
  for (const char* t : texts) combo->AddString(t);
}

CString ConditionWord(const CString& code) {
  if (code == "new") return "全新";
  if (code == "unused") return "闲置";
  if (code == "second") return "二手";
  return CString();
}

// Words other than these three keep the record's code: "个人闲置" is the marketplace's
// "unused".
void StoreCondition(const CString& word, CString& code) {
  if (word == "全新") code = "new";
  else if (word == "闲置" || word == "个人闲置") code = "unused";
  else if (word == "二手") code = "second";
}

// The date and time parts of a "yyyy-mm-dd hh:mm:ss" text.
void SplitListTime(const CString& text, SYSTEMTIME& date, SYSTEMTIME& time) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  sscanf(text.GetString(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  date.wYear = static_cast<WORD>(y);
  date.wMonth = static_cast<WORD>(mo);
  date.wDay = static_cast<WORD>(d);
  time.wHour = static_cast<WORD>(h);
  time.wMinute = static_cast<WORD>(mi);
  time.wSecond = static_cast<WORD>(s);
}

// The heap text an entry carries as item data, or NULL.
const char* ItemText(CComboBox* combo, int i) {
  DWORD_PTR data = combo && i >= 0 ? combo->GetItemData(i) : 0;
  return data && data != static_cast<DWORD_PTR>(CB_ERR) ? reinterpret_cast<const char*>(data) : nullptr;
}

void FreeItemTexts(CComboBox* combo) {
  for (int i = 0; combo && i < combo->GetCount(); ++i) {
    char* data = const_cast<char*>(ItemText(combo, i));
    if (!data) continue;
    FreeString(data);
    combo->SetItemData(i, 0);
  }
}

CString SelectedText(CComboBox* combo) {
  CString text;
  if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
  return text;
}

BOOL IsWebAddress(const CString& address) {
  return address.Left(7).CompareNoCase("http://") == 0 || address.Left(8).CompareNoCase("https://") == 0;
}

// Every field the form stores (StoreRecord).
CString CGoodsInfo::* const kFormTexts[] = {
    &CGoodsInfo::title,          &CGoodsInfo::outer_id,       &CGoodsInfo::stuff_status,   &CGoodsInfo::has_showcase,
    &CGoodsInfo::has_warranty,   &CGoodsInfo::has_invoice,    &CGoodsInfo::seller_cids,    &CGoodsInfo::type,
    &CGoodsInfo::increment,      &CGoodsInfo::price,          &CGoodsInfo::has_discount,   &CGoodsInfo::approve_status,
    &CGoodsInfo::list_time,      &CGoodsInfo::auto_repost,    &CGoodsInfo::location_city,  &CGoodsInfo::location_state,
    &CGoodsInfo::freight_payer,  &CGoodsInfo::postage_id,     &CGoodsInfo::post_fee,       &CGoodsInfo::express_fee,
    &CGoodsInfo::ems_fee,        &CGoodsInfo::pic_path,       &CGoodsInfo::picfilepath,    &CGoodsInfo::pic_md5,
    &CGoodsInfo::auction_point,  &CGoodsInfo::item_weight,    &CGoodsInfo::item_size,      &CGoodsInfo::sell_point,
    &CGoodsInfo::barcode,        &CGoodsInfo::qualification,  &CGoodsInfo::global_stock_type,
    &CGoodsInfo::global_stock_country};
int CGoodsInfo::* const kFormNumbers[] = {
    &CGoodsInfo::num, &CGoodsInfo::sell_promise, &CGoodsInfo::newprepay, &CGoodsInfo::sub_stock};

}  // namespace

IMPLEMENT_DYNCREATE(CGoodsDetailBaseInfoView, CFormView)

BEGIN_MESSAGE_MAP(CGoodsDetailBaseInfoView, CFormView)
  ON_WM_DESTROY()
  ON_BN_CLICKED(kSellerCatPick, OnSellerCatPick)
  ON_CBN_SELCHANGE(kSellerCats, OnSellerCatsChange)
  ON_CBN_SELCHANGE(kBidMode, OnBidModeChange)
  ON_CBN_SELCHANGE(kPublishMode, OnPublishModeChange)
  ON_CBN_SELCHANGE(kProvince, OnProvinceChange)
  ON_CBN_DROPDOWN(kCity, OnCityDropDown)
  ON_BN_CLICKED(kToday, OnToday)
  ON_BN_CLICKED(kPickPicture, OnPickPicture)
  ON_BN_CLICKED(kClearPicture, OnClearPicture)
  ON_BN_CLICKED(kErrorDetail, OnErrorDetail)
  ON_BN_CLICKED(kSyncSkuPrices, OnSyncSkuPrices)
  ON_BN_CLICKED(kSyncSkuQuantities, OnSyncSkuQuantities)
  ON_BN_CLICKED(kDivideSkuQuantities, OnDivideSkuQuantities)
  ON_CBN_SELCHANGE(kStockType, OnStockTypeChange)
  ON_CBN_SELCHANGE(kCountry, OnCountryChange)
  ON_BN_CLICKED(kLogisticsWeight, OnNoAction)
END_MESSAGE_MAP()

CGoodsDetailBaseInfoView::CGoodsDetailBaseInfoView() : CFormView(IDD_GOODS_DETAIL_BASEINFO) {
  (void)GoodsDetailBaseInfoTemplate();
  m_strCondition = "全新";
  m_strBidMode = "一口价";
  m_strPrice = "0.00";
  m_strIncrement = "0.00";
  m_strAuctionPoint = "0";
  m_strPublishMode = "放入仓库";
  m_strValidThru = "7天";
  m_strProvince = "浙江";
  m_strCity = "杭州";
  m_strFreightMode = "邮费模版";
  m_strPostFee = m_strExpressFee = m_strEmsFee = "0.00";
  GetLocalTime(&m_date);
  m_time = m_date;
}

CGoodsDetailBaseInfoView::~CGoodsDetailBaseInfoView() = default;

void CGoodsDetailBaseInfoView::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  DDX_Text(pDX, kTitle, m_strTitle);
  DDX_Text(pDX, kOuterId, m_strOuterId);
  DDX_CBString(pDX, kCondition, m_strCondition);
  DDX_Text(pDX, kNum, m_nNum);
  DDX_Check(pDX, kShowcase, m_bShowcase);
  DDX_Check(pDX, kWarranty, m_bWarranty);
  DDX_Check(pDX, kInvoice, m_bInvoice);
  DDX_Check(pDX, kDiscount, m_bDiscount);
  DDX_Check(pDX, kAutoRepost, m_bAutoRepost);
  DDX_Check(pDX, kSellPromise, m_bSellPromise);
  DDX_Check(pDX, kNewPrepay, m_bNewPrepay);
  DDX_CBString(pDX, kBidMode, m_strBidMode);
  DDX_Text(pDX, kPrice, m_strPrice);
  DDX_Check(pDX, kIncrementCheck, m_bIncrement);
  DDX_Text(pDX, kIncrement, m_strIncrement);
  DDX_Text(pDX, kAuctionPoint, m_strAuctionPoint);
  DDX_CBString(pDX, kPublishMode, m_strPublishMode);
  if (!pDX->m_bFailed && m_wndDate.GetSafeHwnd() && m_wndTime.GetSafeHwnd()) {
    if (pDX->m_bSaveAndValidate) {
      m_wndDate.GetTime(&m_date);
      m_wndTime.GetTime(&m_time);
    } else {
      m_wndDate.SetTime(&m_date);
      m_wndTime.SetTime(&m_time);
    }
  }
  DDX_CBString(pDX, kValidThru, m_strValidThru);
  DDX_CBString(pDX, kProvince, m_strProvince);
  DDX_CBString(pDX, kCity, m_strCity);
  DDX_Text(pDX, kPostFee, m_strPostFee);
  DDX_Text(pDX, kExpressFee, m_strExpressFee);
  DDX_Text(pDX, kEmsFee, m_strEmsFee);
  DDX_Text(pDX, kBarcode, m_strBarcode);
  DDX_Text(pDX, kSellPoint, m_strSellPoint);
  DDX_Text(pDX, kWeight, m_strWeight);
  DDX_Text(pDX, kSize, m_strSize);
  DDX_CBString(pDX, kSubStock, m_strSubStock);
  DDX_CBString(pDX, kStockType, m_strStockType);
  DDX_CBString(pDX, kCountry, m_strCountry);
  DDX_Text(pDX, kPictureText, m_strPictureText);
}

BOOL CGoodsDetailBaseInfoView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE && (pMsg->wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 &&
      m_tip.GetSafeHwnd())
    m_tip.RelayEvent(pMsg);
  return CFormView::PreTranslateMessage(pMsg);
}

// ---- creation ----------------------------------------------------------------------------------

void CGoodsDetailBaseInfoView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  BindCombos();
  IItemEditorHost* host = GetItemEditorHost();
  if (!m_tip.GetSafeHwnd() && m_tip.Create(this)) {
    CFont* font = host ? host->GetNormalFont() : nullptr;
    if (font) m_tip.SetFont(static_cast<HFONT>(font->GetSafeHandle()));
  }
  if (!m_pPicture) {
    CWnd* group = GetDlgItem(kPictureGroup);
    if (!group) return;
    CRect r;
    group->GetWindowRect(&r);
    ScreenToClient(&r);
    r.DeflateRect(5, 20, 5, 30);
    auto* view = new CImageView;  // deletes itself with its window
    if (!view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, this, kPictureView)) return;
    m_pPicture = view;
    m_pPicture->OnInitialUpdate();
    m_wndDate.SubclassDlgItem(kDate, this);
    m_wndTime.SubclassDlgItem(kTime, this);
    m_wndDetailLink.SubclassDlgItem(kDetailLink, this);
    m_wndEditLink.SubclassDlgItem(kEditLink, this);
  }
  SetDateTimeNow();
  Fill(Combo(kProvince), kProvinces);
  const char* const conditions[] = {"全新", "二手", "个人闲置"};
  Fill(Combo(kCondition), conditions);
  const char* const bids[] = {"一口价", "拍卖"};
  Fill(Combo(kBidMode), bids);
  const char* const publish[] = {"立刻上架", "设定时间", "放入仓库"};
  Fill(Combo(kPublishMode), publish);
  const char* const valid[] = {"7天", "14天"};
  Fill(Combo(kValidThru), valid);
  if (auto* cats = Combo(kSellerCats)) cats->AddString("未选择");
  if (auto* type = Combo(kStockType)) {
    type->AddString("现货");
    type->AddString("代购");
    type->SetCurSel(1);
  }
  Fill(Combo(kCountry), kCountries);
  const char* const stock[] = {"拍下减库存", "付款减库存"};
  Fill(Combo(kSubStock), stock);
  if (CWnd* detail = GetDlgItem(kErrorDetail)) detail->ModifyStyle(0, BS_FLAT);
  if (m_tip.GetSafeHwnd()) {
    if (CWnd* w = GetDlgItem(kSyncSkuQuantities))
      m_tip.AddTool(w, "将宝贝每个销售属性中的库存数量设置为当前数量数值， \n这样明细中的数量将自动变为销售属性库存之和");
    if (CWnd* w = GetDlgItem(kDivideSkuQuantities)) m_tip.AddTool(w, "将当前的数量平均分配到宝贝每个销售属性中的库存中");
    if (CWnd* w = GetDlgItem(kSyncSkuPrices)) m_tip.AddTool(w, "将宝贝销售属性中的价格设置为宝贝明细中一口价一样");
  }
}

void CGoodsDetailBaseInfoView::SetDateTimeNow() {
  GetLocalTime(&m_date);
  m_time = m_date;
}

void CGoodsDetailBaseInfoView::OnDestroy() {
  FreeItemTexts(GetPostageCombo());
  FreeItemTexts(Combo(kSellerCats));
  CFormView::OnDestroy();
}

// ---- small helpers -----------------------------------------------------------------------------

void CGoodsDetailBaseInfoView::BindCombos() {
  if (!m_combos.empty()) return;
  const int ids[] = {kCondition, kBidMode,  kPublishMode, kValidThru, kProvince, kCity,      kFreightCombo,
                     kPostage,   kSubStock, kAfterSale,   kStockType, kCountry,  kSellerCats};
  for (int id : ids) {
    auto combo = std::make_unique<CComboBox>();
    if (combo->SubclassDlgItem(id, this)) m_combos[id] = std::move(combo);
  }
}

CComboBox* CGoodsDetailBaseInfoView::Combo(int id) {
  auto it = m_combos.find(id);
  return it == m_combos.end() || !it->second->GetSafeHwnd() ? nullptr : it->second.get();
}

CComboBox* CGoodsDetailBaseInfoView::GetPostageCombo() { return m_hWnd ? Combo(kPostage) : nullptr; }

CString CGoodsDetailBaseInfoView::ComboText(int id) {
  CString text;
  if (CWnd* w = GetDlgItem(id)) w->GetWindowText(text);
  return text;
}

void CGoodsDetailBaseInfoView::ShowItems(const int* ids, int count, BOOL show) {
  for (int i = 0; i < count; ++i)
    if (CWnd* w = GetDlgItem(ids[i])) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL CGoodsDetailBaseInfoView::IsSellerTypeC() const {
  IItemListsHost* host = GetItemListsHost();
  CString type = host ? host->ListsSellerType() : CString();
  return !type.IsEmpty() && type[0] == 'C';
}

void CGoodsDetailBaseInfoView::ShowPicture(LPCSTR path) {
  if (!m_pPicture || !m_pPicture->GetSafeHwnd()) return;
  // A file that is not there shows as no picture, and walking a list of items without
  // pictures reads and paints nothing again.
  CString file = path ? path : "";
  if (!file.IsEmpty() && GetFileAttributes(file) == INVALID_FILE_ATTRIBUTES) file.Empty();
  if (file.IsEmpty() && m_pPicture->m_strImagePath.IsEmpty()) return;
  m_pPicture->SetImageFile(file);
}

CString CGoodsDetailBaseInfoView::GetPostageTemplateId() {
  CComboBox* combo = GetPostageCombo();
  const char* data = combo ? ItemText(combo, combo->GetCurSel()) : nullptr;
  return data ? CString(data) : CString();
}

void CGoodsDetailBaseInfoView::SelectPostageTemplate(LPCSTR postageId) {
  CComboBox* combo = GetPostageCombo();
  if (!combo) return;
  unsigned long long wanted = strtoull(postageId ? postageId : "", nullptr, 10);
  for (int i = 0; i < combo->GetCount(); ++i) {
    const char* data = ItemText(combo, i);
    if (data && strtoull(data, nullptr, 10) == wanted) {
      combo->SetCurSel(i);
      return;
    }
  }
  combo->SetCurSel(-1);
}

void CGoodsDetailBaseInfoView::ShowSellerCats(LPCSTR cids) {
  auto* combo = Combo(kSellerCats);
  if (!combo) return;
  CString list = cids ? cids : "";
  if (!list.IsEmpty()) {
    for (int i = 0; i < combo->GetCount(); ++i) {
      const char* data = ItemText(combo, i);
      if (data && list == data) {
        combo->SetCurSel(i);
        return;
      }
    }
  }
  CStringArray ids;
  SplitString(',', list, ids);
  RemoveBlankStrings(ids);
  IItemEditorHost* host = GetItemEditorHost();
  CTBService* service = host ? host->GetService() : nullptr;
  CString names;
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
    if (i) names += ",";
    if (service) names += service->LookupId(ids[i]);
  }
  if (names.IsEmpty() || names.SpanIncluding(",").GetLength() == names.GetLength()) {
    combo->SetCurSel(0);
    return;
  }
  int at = combo->AddString(names);
  if (at < 0) return;
  combo->SetItemData(at, reinterpret_cast<DWORD_PTR>(CloneString(list)));
  CClientDC dc(combo);
  CFont* old = dc.SelectObject(combo->GetFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  int wanted = names.GetLength() * tm.tmAveCharWidth;
  if (combo->GetDroppedWidth() < wanted) combo->SetDroppedWidth(wanted);
  combo->SetCurSel(at);
}

void CGoodsDetailBaseInfoView::ShowBidMode(LPCSTR mode) {
  CString m = mode ? mode : "";
  if (m == "一口价") {
    SetDlgItemText(kPriceLabel, "一口价:");
    ShowItems(kAuctionControls, 3, FALSE);
  } else if (m == "拍卖") {
    SetDlgItemText(kPriceLabel, "起拍价:");
    ShowItems(kAuctionControls, 3, TRUE);
  }
  ShowPriceSource(m == "拍卖");
}

void CGoodsDetailBaseInfoView::ShowPriceSource(BOOL auction) {
  SendDlgItemMessage(kPrice, EM_SETREADONLY, m_bPriceFollowsSkus, 0);
  if (CWnd* note = GetDlgItem(kPriceFollowsSkus)) note->ShowWindow(m_bPriceFollowsSkus && !auction ? SW_SHOW : SW_HIDE);
}

void CGoodsDetailBaseInfoView::FollowSkuPrices(LPCSTR lowest) {
  const BOOL follows = lowest && *lowest;
  if (!follows && !m_bPriceFollowsSkus) return;
  // A change of the box's own comes after the untouched form was read, as a notice's does.
  ReadUntouchedForm();
  if (follows) AfxSetWindowText(GetDlgItem(kPrice)->GetSafeHwnd(), lowest);
  m_bPriceFollowsSkus = follows;
  ShowPriceSource(m_strBidMode == "拍卖");
}

void CGoodsDetailBaseInfoView::ShowPublishMode(LPCSTR mode) {
  CString m = mode ? mode : "";
  if (m == "设定时间") {
    ShowItems(kScheduleControls, 3, TRUE);
    // Usable with the pickers: it sets them to now at once.
    if (CWnd* today = GetDlgItem(kToday)) today->EnableWindow(TRUE);
  } else if (m == "放入仓库" || m == "立刻上架") {
    ShowItems(kScheduleControls, 3, FALSE);
  }
}

void CGoodsDetailBaseInfoView::ShowFreightMode(LPCSTR mode) {
  CString m = mode ? mode : "";
  if (m == "卖家承担") {
    ShowItems(kFeeControls, 9, FALSE);
    ShowItems(kTemplateControls, 2, FALSE);
  } else if (m == "邮费模版") {
    ShowItems(kFeeControls, 9, FALSE);
    ShowItems(kTemplateControls, 2, TRUE);
  } else if (m == "买家承担") {
    ShowItems(kFeeControls, 9, TRUE);
    ShowItems(kTemplateControls, 2, FALSE);
  }
}

void CGoodsDetailBaseInfoView::EnableSevenDayReturn(int enable) {
  CWnd* box = GetDlgItem(kNewPrepay);
  if (!box) return;
  if (!enable) {
    CheckDlgButton(kNewPrepay, 1);
    m_bNewPrepay = 1;
    box->EnableWindow(FALSE);
  } else {
    box->EnableWindow(TRUE);
  }
}

void CGoodsDetailBaseInfoView::EnableOverseasFields(int enable) {
  if (!enable) {
    CheckDlgButton(kNewPrepay, 1);
    m_bNewPrepay = 1;
  }
  EnableOverseasControls(enable);
}

void CGoodsDetailBaseInfoView::EnableOverseasControls(int enable) {
  CWnd* type = GetDlgItem(kStockType);
  CWnd* box = GetDlgItem(kNewPrepay);
  if (type) type->EnableWindow(enable ? TRUE : FALSE);
  if (box) box->EnableWindow(enable && ComboText(kStockType) != "现货" ? TRUE : FALSE);
}

// ---- the record --------------------------------------------------------------------------------

BOOL CGoodsDetailBaseInfoView::ExchangeItemData(CGoodsInfo* goods, int direction) {
  if (direction == 0) {
    m_bUntouchedForm = FALSE;
    m_bUntouchedUnread = FALSE;
    if (goods) LoadRecord(*goods);
    else ClearForNewItem();
    UpdateData(FALSE);
    if (goods) {
      m_untouchedForm.CopyFrom(*goods);
      m_bUntouchedUnread = TRUE;
    }
    return TRUE;
  }
  // The members still hold the record as loaded until this read.
  ReadUntouchedForm();
  // A value the seller typed that is not taken (a quantity that is no number) stores nothing.
  if (!UpdateData(TRUE)) return FALSE;
  if (goods) StoreChangedFields(*goods);
  return TRUE;
}

namespace {

// The controls whose values the form stores: the exchanged ones and the postage template.
constexpr int kStoredControls[] = {
    CGoodsDetailBaseInfoView::kTitle,        CGoodsDetailBaseInfoView::kOuterId,
    CGoodsDetailBaseInfoView::kCondition,    CGoodsDetailBaseInfoView::kNum,
    CGoodsDetailBaseInfoView::kShowcase,     CGoodsDetailBaseInfoView::kWarranty,
    CGoodsDetailBaseInfoView::kInvoice,      CGoodsDetailBaseInfoView::kDiscount,
    CGoodsDetailBaseInfoView::kAutoRepost,   CGoodsDetailBaseInfoView::kSellPromise,
    CGoodsDetailBaseInfoView::kNewPrepay,    CGoodsDetailBaseInfoView::kBidMode,
    CGoodsDetailBaseInfoView::kPrice,        CGoodsDetailBaseInfoView::kIncrementCheck,
    CGoodsDetailBaseInfoView::kIncrement,    CGoodsDetailBaseInfoView::kAuctionPoint,
    CGoodsDetailBaseInfoView::kPublishMode,  CGoodsDetailBaseInfoView::kDate,
    CGoodsDetailBaseInfoView::kTime,         CGoodsDetailBaseInfoView::kValidThru,
    CGoodsDetailBaseInfoView::kProvince,     CGoodsDetailBaseInfoView::kCity,
    CGoodsDetailBaseInfoView::kPostFee,      CGoodsDetailBaseInfoView::kExpressFee,
    CGoodsDetailBaseInfoView::kEmsFee,       CGoodsDetailBaseInfoView::kBarcode,
    CGoodsDetailBaseInfoView::kSellPoint,    CGoodsDetailBaseInfoView::kWeight,
    CGoodsDetailBaseInfoView::kSize,         CGoodsDetailBaseInfoView::kSubStock,
    CGoodsDetailBaseInfoView::kStockType,    CGoodsDetailBaseInfoView::kCountry,
    CGoodsDetailBaseInfoView::kPictureText,  CGoodsDetailBaseInfoView::kPostage,
};

}  // namespace

// The form shows some codes only approximately (an unset stock counting as the shop's
// default, no fees under a postage template, a template the list does not hold): what it
// stores untouched is read back from the controls as they show the record, so that a save
// stores only the fields the seller changed. The members hold the record as loaded until the
// first read; the controls he changed meanwhile are shown as loaded for the read and then
// given back what he left in them.
void CGoodsDetailBaseInfoView::ReadUntouchedForm() {
  if (!m_bUntouchedUnread) return;
  m_bUntouchedUnread = FALSE;
  CControlStates left;
  left.Take(this, kStoredControls, static_cast<int>(std::size(kStoredControls)));
  UpdateData(FALSE);
  SelectPostageTemplate(m_untouchedForm.postage_id);
  const BOOL read = UpdateData(TRUE);
  if (read) StoreRecord(m_untouchedForm);
  m_bUntouchedForm = read;
  left.PutBack();
}

// Any notice of a control comes before its handler changes anything (a city list refilled as
// it drops down, a price taken from the SKUs on a click).
BOOL CGoodsDetailBaseInfoView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam) ReadUntouchedForm();
  return CFormView::OnCommand(wParam, lParam);
}

BOOL CGoodsDetailBaseInfoView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->code == DTN_DATETIMECHANGE) ReadUntouchedForm();
  return CFormView::OnNotify(wParam, lParam, pResult);
}

void CGoodsDetailBaseInfoView::StoreChangedFields(CGoodsInfo& g) {
  if (!m_bUntouchedForm) {
    StoreRecord(g);
    return;
  }
  CGoodsInfo now;
  now.CopyFrom(g);
  StoreRecord(now);
  for (CString CGoodsInfo::*field : kFormTexts)
    if (now.*field != m_untouchedForm.*field) g.*field = now.*field;
  for (int CGoodsInfo::*field : kFormNumbers)
    if (now.*field != m_untouchedForm.*field) g.*field = now.*field;
  // The SKUs took the price over or gave it back: the box's value is the price now.
  if (m_bPriceFollowsSkus != m_bPriceFollowedSkus) g.price = now.price;
}

void CGoodsDetailBaseInfoView::LoadRecord(const CGoodsInfo& g) {
  m_strPicPath = g.pic_path;
  m_strPicFile = g.picfilepath;
  m_strPicMd5 = g.pic_md5;
  if (!m_strPicFile.IsEmpty()) {
    m_strPictureText = m_strPicFile;
    ShowPicture(m_strPicFile);
  } else if (!m_strPicPath.IsEmpty()) {
    m_strPictureText = m_strPicPath;
    IItemListsHost* host = GetItemListsHost();
    ShowPicture(host ? host->MakePicturePathByNumIid(g.item_state, g.num_iid) : CString());
  } else {
    m_strPictureText.Empty();
    ShowPicture("");
  }
  m_strTitle = g.title;
  m_strOuterId = g.outer_id;
  m_strCondition = ConditionWord(g.stuff_status);
  m_nNum = g.num;
  m_bShowcase = IsTrue(g.has_showcase);
  m_bWarranty = IsTrue(g.has_warranty);
  m_bInvoice = IsTrue(g.has_invoice);
  m_bSellPromise = g.sell_promise != 0;
  m_strSellerCids = g.seller_cids;
  ShowSellerCats(m_strSellerCids);
  const CString lowest = MinPositivePrice(g.sku_prices);
  m_bPriceFollowsSkus = m_bPriceFollowedSkus = !lowest.IsEmpty();
  if (g.type == "fixed") {
    m_strBidMode = "一口价";
  } else if (g.type == "auction") {
    m_strBidMode = "拍卖";
    BOOL custom = !g.increment.IsEmpty() && atof(g.increment) > 0;
    if (CWnd* w = GetDlgItem(kIncrement)) w->EnableWindow(custom);
    m_bIncrement = custom ? 1 : 0;
    m_strIncrement = custom ? g.increment : CString();
  } else {
    m_strBidMode.Empty();
  }
  ShowBidMode(m_strBidMode);
  // The box shows what a save stores: with SKU prices their lowest.
  m_strPrice = m_bPriceFollowsSkus ? lowest : g.price;
  m_bDiscount = IsTrue(g.has_discount);
  if (ParseTimeString64(g.list_time) > static_cast<int64_t>(::time(nullptr))) {
    m_strPublishMode = "设定时间";
    SplitListTime(g.list_time, m_date, m_time);
  } else {
    m_strPublishMode = g.approve_status == "instock" ? "放入仓库" : "立刻上架";
  }
  ShowPublishMode(m_strPublishMode);
  m_bAutoRepost = IsTrue(g.auto_repost);
  m_strProvince = g.location_state;
  m_strCity = g.location_city;
  // The mode follows the record, so an unchanged item is stored as it was loaded.
  if (g.freight_payer == "seller") {
    m_strFreightMode = "卖家承担";
  } else if (g.freight_payer == "buyer" && !g.postage_id.IsEmpty() && g.postage_id != "0") {
    m_strFreightMode = "邮费模版";
  } else {
    m_strFreightMode = "买家承担";
    m_strPostFee = g.post_fee;
    m_strExpressFee = g.express_fee;
    m_strEmsFee = g.ems_fee;
  }
  SelectPostageTemplate(g.postage_id);
  ShowFreightMode(m_strFreightMode);
  m_strWeight = g.item_weight;
  m_strSize = g.item_size;
  m_strBarcode = g.barcode;
  m_strSellPoint = g.sell_point;
  m_strQualification = g.qualification;
  m_bNewPrepay = g.newprepay != 0;
  if (g.sub_stock == 1) m_strSubStock = "拍下减库存";
  else if (g.sub_stock == 0) m_strSubStock = IsSellerTypeC() ? "拍下减库存" : "付款减库存";
  else m_strSubStock = "付款减库存";
  LoadLinks(g);
  ShowError(g.errormemo);
  if (g.global_stock_country.IsEmpty() || g.global_stock_country == "国内") {
    m_strStockType = "代购";
    m_strCountry = "国内";
    SetDlgItemText(kStockType, m_strStockType);
    EnableOverseasControls(0);
  } else {
    m_strStockType = g.global_stock_type == "1" ? "现货" : (g.global_stock_type == "2" ? "代购" : "");
    m_strCountry = g.global_stock_country;
    SetDlgItemText(kStockType, m_strStockType);
    EnableOverseasControls(1);
    EnableSevenDayReturn(m_strStockType == "代购" ? 1 : 0);
  }
  // The box shows the record's value: the stock type fixes only its state here (a domestic
  // item's box is not checked first to be cleared by the exchange; the seven-day rule of goods
  // in stock abroad may check it, which this undoes).
  m_bNewPrepay = g.newprepay != 0;
  m_strAuctionPoint = g.auction_point;
}

void CGoodsDetailBaseInfoView::LoadLinks(const CGoodsInfo& g) {
  CWnd* detail = GetDlgItem(kDetailLink);
  CWnd* edit = GetDlgItem(kEditLink);
  if (g.item_state == 1 || g.item_state == 4 || g.item_state == 8) {
    if (detail) detail->ShowWindow(SW_HIDE);
    if (edit) edit->ShowWindow(SW_HIDE);
    return;
  }
  // Only web addresses are opened: the address comes from the marketplace's reply.
  BOOL showDetail = !g.detail_url.IsEmpty() && IsWebAddress(g.detail_url);
  m_wndDetailLink.SetURL(showDetail ? g.detail_url.GetString() : "");
  if (detail) detail->ShowWindow(showDetail ? SW_SHOW : SW_HIDE);
  CString number = g.num_iid.ToString();
  IItemListsHost* host = GetItemListsHost();
  CString address = host ? host->EditPageBase() + "/sell/publish.htm?itemId=" + number : CString();
  BOOL showEdit = !number.IsEmpty() && IsWebAddress(address);
  m_wndEditLink.SetURL(showEdit ? address.GetString() : "");
  if (edit) edit->ShowWindow(showEdit ? SW_SHOW : SW_HIDE);
}

void CGoodsDetailBaseInfoView::ShowError(const CString& errormemo) {
  BOOL show = !errormemo.IsEmpty();
  // Most items have none: the box keeps a text it shows already, as the exchanged fields do,
  // and the form hears of no change.
  if (HWND box = ::GetDlgItem(m_hWnd, kErrorText)) AfxSetWindowText(box, errormemo);
  const int ids[] = {kErrorText, kErrorDetail};
  ShowItems(ids, 2, show);
}

void CGoodsDetailBaseInfoView::ClearForNewItem() {
  for (CString* s : {&m_strTitle, &m_strOuterId, &m_strSellerCids, &m_strWeight, &m_strSize, &m_strBarcode,
                     &m_strSellPoint, &m_strQualification, &m_strPicPath, &m_strPicFile, &m_strPicMd5})
    s->Empty();
  m_strCondition = "全新";
  m_nNum = 0;
  m_bShowcase = 0;
  m_bWarranty = m_bInvoice = 1;
  m_bSellPromise = 0;
  m_bDiscount = m_bNewPrepay = m_bAutoRepost = 1;
  ShowSellerCats("");
  m_strBidMode = "一口价";
  m_bPriceFollowsSkus = m_bPriceFollowedSkus = FALSE;
  ShowBidMode(m_strBidMode);
  m_strPrice = "0.00";
  m_strAuctionPoint = "0";
  m_strPublishMode = "放入仓库";
  ShowPublishMode(m_strPublishMode);
  m_strValidThru = "14天";
  m_strFreightMode = "买家承担";
  m_strPostFee = m_strExpressFee = m_strEmsFee = "0.00";
  m_strStockType = "代购";
  m_strCountry = "国内";
  SetDlgItemText(kStockType, m_strStockType);
  EnableOverseasFields(0);
  ShowFreightMode(m_strFreightMode);
  m_strPictureText.Empty();
  ShowPicture("");
  const int hidden[] = {kDetailLink, kEditLink, kErrorText, kErrorDetail};
  ShowItems(hidden, 4, FALSE);
  m_strSubStock = IsSellerTypeC() ? "拍下减库存" : "付款减库存";
}

void CGoodsDetailBaseInfoView::StoreRecord(CGoodsInfo& g) {
  g.title = m_strTitle;
  g.outer_id = m_strOuterId;
  StoreCondition(m_strCondition, g.stuff_status);
  g.num = m_nNum;
  g.has_showcase = Flag(m_bShowcase);
  g.has_warranty = Flag(m_bWarranty);
  g.has_invoice = Flag(m_bInvoice);
  g.seller_cids = m_strSellerCids;
  if (m_strBidMode == "一口价") {
    g.type = "fixed";
  } else if (m_strBidMode == "拍卖") {
    g.type = "auction";
    g.increment = m_bIncrement ? m_strIncrement : CString();
  }
  g.price = m_strPrice;
  g.has_discount = Flag(m_bDiscount);
  if (m_strPublishMode == "立刻上架") {
    g.approve_status = "onsale";
  } else if (m_strPublishMode == "放入仓库") {
    g.approve_status = "instock";
  } else if (m_strPublishMode == "设定时间") {
    g.approve_status = "onsale";
    g.list_time.Format("%04d-%02d-%02d %02d:%02d:%02d", m_date.wYear, m_date.wMonth, m_date.wDay, m_time.wHour,
                       m_time.wMinute, m_time.wSecond);
  }
  g.auto_repost = Flag(m_bAutoRepost);
  g.location_city = m_strCity;
  g.location_state = m_strProvince;
  if (m_strFreightMode == "卖家承担") {
    g.freight_payer = "seller";
  } else if (m_strFreightMode == "买家承担") {
    g.freight_payer = "buyer";
    g.postage_id = "0";
    g.post_fee = m_strPostFee;
    g.express_fee = m_strExpressFee;
    g.ems_fee = m_strEmsFee;
  } else if (m_strFreightMode == "邮费模版") {
    g.freight_payer = "buyer";
    g.postage_id = GetPostageTemplateId();
    g.post_fee = g.express_fee = g.ems_fee = "0.0";
  }
  g.pic_path = m_strPicPath;
  g.picfilepath = m_strPicFile;
  g.pic_md5 = m_strPicMd5;
  g.auction_point = m_strAuctionPoint;
  g.sell_promise = m_bSellPromise ? 1 : 0;
  g.item_weight = m_strWeight;
  g.item_size = m_strSize;
  g.sell_point = m_strSellPoint;
  g.newprepay = m_bNewPrepay ? 1 : 0;
  g.barcode = m_strBarcode;
  g.qualification = m_strQualification;
  g.sub_stock = m_strSubStock == "付款减库存" ? 2 : (m_strSubStock == "拍下减库存" ? 1 : 0);
  if (m_strCountry.IsEmpty() || m_strCountry == "国内") {
    g.global_stock_type.Empty();
    g.global_stock_country.Empty();
  } else {
    g.global_stock_type = m_strStockType == "现货" ? "1" : (m_strStockType == "代购" ? "2" : "");
    g.global_stock_country = m_strCountry;
  }
}

// ---- control handlers --------------------------------------------------------------------------

void CGoodsDetailBaseInfoView::OnSellerCatPick() {
  IItemEditorHost* host = GetItemEditorHost();
  CWnd* button = GetDlgItem(kSellerCatPick);
  if (!host || !button) return;
  CRect at;
  button->GetWindowRect(&at);
  CString cids = m_strSellerCids;
  if (host->PickSellerCats(this, at, cids) != IDOK) return;
  m_strSellerCids = cids;
  ShowSellerCats(m_strSellerCids);
}

void CGoodsDetailBaseInfoView::OnSellerCatsChange() {
  auto* combo = Combo(kSellerCats);
  int sel = combo ? combo->GetCurSel() : CB_ERR;
  const char* data = sel > 0 ? ItemText(combo, sel) : nullptr;
  m_strSellerCids = data ? data : "";
}

void CGoodsDetailBaseInfoView::OnBidModeChange() { ShowBidMode(SelectedText(Combo(kBidMode))); }

void CGoodsDetailBaseInfoView::OnPublishModeChange() { ShowPublishMode(SelectedText(Combo(kPublishMode))); }

void CGoodsDetailBaseInfoView::OnProvinceChange() {
  if (auto* city = Combo(kCity)) {
    city->ResetContent();
    city->SetCurSel(-1);
  }
}

void CGoodsDetailBaseInfoView::OnCityDropDown() {
  auto* city = Combo(kCity);
  if (!city) return;
  CString saved;
  city->GetWindowText(saved);
  city->ResetContent();
  if (const char* const* cities = ProvinceCityList(ComboText(kProvince)))
    for (; *cities; ++cities) city->AddString(*cities);
  city->SetWindowText(saved);
}

void CGoodsDetailBaseInfoView::OnToday() {
  SetDateTimeNow();
  if (m_wndDate.GetSafeHwnd()) m_wndDate.SetTime(&m_date);
  if (m_wndTime.GetSafeHwnd()) m_wndTime.SetTime(&m_time);
}

void CGoodsDetailBaseInfoView::OnPickPicture() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "JPG文件(*.JPG)|*.JPG||", this);
  dialog.m_ofn.lpstrTitle = "选择图片文件";
  if (dialog.DoModal() != IDOK) return;
  // The item names the editor's own copy of the picture: only a picture the seller chose in
  // this program goes up with the item.
  CString file = KeepSellerPicture(m_hWnd, dialog.GetPathName());
  if (file.IsEmpty()) return;
  ShowPicture(file);
  m_strPicFile = file;
  m_strPicPath.Empty();
  m_strPicMd5 = GetFileMD5String(file);
  m_strPictureText = file;
  SetDlgItemText(kPictureText, file);
}

void CGoodsDetailBaseInfoView::OnClearPicture() {
  m_strPicFile.Empty();
  m_strPicMd5.Empty();
  ShowPicture("");
  m_strPictureText.Empty();
  SetDlgItemText(kPictureText, "");
}

void CGoodsDetailBaseInfoView::OnErrorDetail() {
  CString text;
  GetDlgItemText(kErrorText, text);
  if (text.IsEmpty()) return;
  // The marketplace's text is shown as text, never as markup of its own.
  if (IItemEditorHost* host = GetItemEditorHost()) host->ShowHtmlPreview(this, "错误详情", HtmlEntityEncode(text));
}

void CGoodsDetailBaseInfoView::OnSyncSkuPrices() {
  CGoodsProperty* page = m_pOwner ? m_pOwner->GetPropertyPage() : nullptr;
  if (!page) return;
  CString price;
  GetDlgItemText(kPrice, price);
  if (price.IsEmpty()) return;
  m_pOwner->GetTabCtrl().SetCurSel(1);
  page->SetAllSkuPrices(price);
}

void CGoodsDetailBaseInfoView::PushQuantity(int divide) {
  CGoodsProperty* page = m_pOwner ? m_pOwner->GetPropertyPage() : nullptr;
  if (!page) return;
  CString text;
  GetDlgItemText(kNum, text);
  if (text.IsEmpty()) return;
  m_pOwner->GetTabCtrl().SetCurSel(1);
  int total = page->SetAllSkuQuantities(atoi(text), divide);
  if (total > 0) {
    CString t;
    t.Format("%d", total);
    SetDlgItemText(kNum, t);
  }
}

void CGoodsDetailBaseInfoView::OnSyncSkuQuantities() { PushQuantity(0); }
void CGoodsDetailBaseInfoView::OnDivideSkuQuantities() { PushQuantity(1); }

void CGoodsDetailBaseInfoView::OnStockTypeChange() {
  auto* combo = Combo(kStockType);
  EnableSevenDayReturn(!combo || combo->GetCurSel() != 0);
}

void CGoodsDetailBaseInfoView::OnCountryChange() {
  auto* combo = Combo(kCountry);
  EnableOverseasFields(!combo || combo->GetCurSel() != 0);
}
