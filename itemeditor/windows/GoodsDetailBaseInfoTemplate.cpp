// Dialog 149, the base-info page of the item detail window: its controls in dialog units.
#include "itemeditor/windows/GoodsDetailBaseInfoView.h"

namespace {

using V = CGoodsDetailBaseInfoView;
constexpr DWORD kLabel = SS_LEFT | WS_VISIBLE;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kHidden = WS_DISABLED;  // neither visible nor enabled
constexpr int kStatic = 0xFFFF;

const DialogItemTemplate kGoodsDetailBaseInfoItems[] = {
    {"Static", "宝贝名称:", kStatic, 6, 9, 40, 10, kLabel, 0},
    {"Edit", "", V::kTitle, 38, 7, 232, 13, kEdit, 0},
    {"Static", "商家编码:", kStatic, 6, 26, 40, 10, kLabel, 0},
    {"Edit", "", V::kOuterId, 38, 24, 75, 13, kEdit, 0},
    {"Static", "新旧程度:", kStatic, 118, 26, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kCondition, 148, 24, 46, 80, kCombo, 0},
    {"Static", "数量:", kStatic, 202, 26, 24, 10, kLabel, 0},
    {"Edit", "", V::kNum, 222, 24, 48, 13, kEdit, 0},
    {"Button", "橱窗推荐", V::kShowcase, 38, 41, 44, 11, kCheck, 0},
    {"Button", "保修", V::kWarranty, 84, 41, 30, 11, kCheck, 0},
    {"Button", "发票", V::kInvoice, 116, 41, 30, 11, kCheck, 0},
    {"Button", "店铺VIP打折", V::kDiscount, 148, 41, 60, 11, kCheck, 0},
    {"Button", "退换货承诺", V::kSellPromise, 210, 41, 54, 11, kCheck, 0},
    {"Button", "服务保障七天退", V::kNewPrepay, 162, 142, 72, 11, kCheck, 0},
    {"Button", "自动重发一次", V::kAutoRepost, 210, 41, 54, 11, BS_AUTOCHECKBOX | kHidden, 0},
    {"Static", "出价方式:", kStatic, 6, 59, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kBidMode, 38, 57, 45, 80, kCombo, 0},
    {"Static", "一口价:", V::kPriceLabel, 88, 59, 32, 10, kLabel, 0},
    {"Edit", "", V::kPrice, 114, 57, 39, 13, kEdit, 0},
    {"Button", "自定义加价幅度", V::kIncrementCheck, 159, 58, 52, 11, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"Edit", "", V::kIncrement, 213, 57, 33, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
    {"Static", "元", V::kIncrementUnit, 249, 59, 12, 10, SS_LEFT, 0},
    {"Static", "价格随属性最低价", V::kPriceFollowsSkus, 159, 59, 110, 10, SS_LEFT, 0},
    {"Static", "返点比例:", kStatic, 6, 75, 40, 10, kLabel, 0},
    {"Edit", "", V::kAuctionPoint, 38, 74, 27, 13, kEdit, 0},
    {"Static", "‰", kStatic, 67, 75, 10, 10, kLabel, 0},
    {"Static", "发布方式:", kStatic, 78, 75, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kPublishMode, 108, 74, 46, 80, kCombo, 0},
    {"SysDateTimePick32", "", V::kDate, 157, 74, 52, 13, DTS_SHORTDATEFORMAT | WS_TABSTOP, 0},
    {"SysDateTimePick32", "", V::kTime, 211, 74, 42, 13, DTS_TIMEFORMAT | WS_TABSTOP, 0},
    {"Button", "今天", V::kToday, 255, 74, 22, 13, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0},
    {"Static", "有效期:", kStatic, 6, 92, 40, 10, SS_LEFT, 0},
    {"ComboBox", "", V::kValidThru, 38, 90, 38, 80, CBS_DROPDOWN | WS_VSCROLL | kHidden, 0},
    {"Static", "所在地:", kStatic, 6, 92, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kProvince, 38, 90, 45, 200, kCombo, 0},
    {"Static", "城市:", kStatic, 88, 92, 24, 10, kLabel, 0},
    {"ComboBox", "", V::kCity, 108, 90, 46, 200, kCombo, 0},
    {"Static", "库存计数:", kStatic, 160, 92, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kSubStock, 192, 90, 54, 80, kCombo, 0},
    {"Static", "运费:", kStatic, 6, 109, 40, 10, SS_LEFT, 0},
    {"ComboBox", "", V::kFreightCombo, 38, 107, 45, 80, CBS_DROPDOWNLIST | WS_VSCROLL, 0},
    {"Static", "运费模版:", V::kPostageLabel, 6, 109, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kPostage, 38, 107, 117, 120, kList, 0},
    {"Static", "平邮:", V::kPostFeeLabel, 6, 109, 24, 10, kLabel, 0},
    {"Edit", "", V::kPostFee, 26, 107, 27, 13, kEdit, 0},
    {"Static", "元", V::kPostFeeUnit, 54, 109, 10, 10, kLabel, 0},
    {"Static", "快递:", V::kExpressFeeLabel, 66, 109, 24, 10, kLabel, 0},
    {"Edit", "", V::kExpressFee, 86, 107, 27, 13, kEdit, 0},
    {"Static", "元", V::kExpressFeeUnit, 114, 109, 10, 10, kLabel, 0},
    {"Static", "EMS:", V::kEmsFeeLabel, 126, 109, 24, 10, kLabel, 0},
    {"Edit", "", V::kEmsFee, 146, 107, 27, 13, kEdit, 0},
    {"Static", "元", V::kEmsFeeUnit, 174, 109, 10, 10, kLabel, 0},
    {"Static", "店内分类:", kStatic, 6, 125, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kSellerCats, 38, 123, 154, 120, kCombo, 0},
    {"Button", ">>>", V::kSellerCatPick, 195, 123, 20, 13, kButton, 0},
    {"Static", "全球购商品采购地:", kStatic, 6, 142, 60, 10, kLabel, 0},
    {"ComboBox", "", V::kCountry, 66, 140, 46, 200, kCombo, 0},
    {"ComboBox", "", V::kStockType, 116, 140, 40, 80, kCombo, 0},
    {"Static", "售后说明:", kStatic, 154, 142, 40, 10, SS_LEFT, 0},
    {"ComboBox", "", V::kAfterSale, 186, 140, 60, 80, CBS_DROPDOWN | WS_VSCROLL, 0},
    {"Static", "条形码:", kStatic, 6, 158, 40, 10, kLabel, 0},
    {"Edit", "", V::kBarcode, 38, 156, 75, 13, kEdit, 0},
    {"Static", "重量:", kStatic, 118, 158, 24, 10, kLabel, 0},
    {"Edit", "", V::kWeight, 138, 156, 30, 13, kEdit, 0},
    {"Static", "千克", kStatic, 170, 158, 18, 10, kLabel, 0},
    {"Static", "体积:", kStatic, 186, 158, 24, 10, kLabel, 0},
    {"Edit", "", V::kSize, 206, 156, 30, 13, kEdit, 0},
    {"Static", "立方米", kStatic, 237, 158, 28, 10, kLabel, 0},
    {"Button", "宝贝卖点", kStatic, 6, 173, 267, 48, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Edit", "", V::kSellPoint, 10, 184, 258, 31,
     ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "同步属性价格", V::kSyncSkuPrices, 6, 226, 46, 14, kButton, 0},
    {"Button", "同步属性库存", V::kSyncSkuQuantities, 56, 226, 46, 14, kButton, 0},
    {"Button", "库存平均分配到属性", V::kDivideSkuQuantities, 105, 226, 63, 14, kButton, 0},
    {"Button", "修改物流重量", V::kLogisticsWeight, 171, 226, 46, 14, BS_PUSHBUTTON, 0},
    {"Button", "宝贝图片", V::kPictureGroup, 279, 6, 120, 144, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Edit", "", V::kPictureText, 279, 153, 90, 13, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE, 0},
    {"Button", "...", V::kPickPicture, 372, 153, 12, 13, kButton, 0},
    {"Button", "X", V::kClearPicture, 387, 153, 12, 13, kButton, 0},
    {"Static", "淘宝网上该商品链接", V::kDetailLink, 279, 169, 100, 10, SS_NOTIFY | WS_VISIBLE, 0},
    {"Static", "网页编辑宝贝", V::kEditLink, 279, 182, 100, 10, SS_NOTIFY | WS_VISIBLE, 0},
    {"Edit", "", V::kErrorText, 279, 195, 120, 28,
     ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_VISIBLE, 0},
    {"Button", "查看错误详情", V::kErrorDetail, 279, 226, 46, 14, kButton, 0},
};

const DialogTemplate kGoodsDetailBaseInfoTemplate = {IDD_GOODS_DETAIL_BASEINFO, WS_CHILD | DS_SETFONT, 0, 0, 0, 405, 246, nullptr,
                                  "MS Shell Dlg", 9, kGoodsDetailBaseInfoItems, static_cast<int>(sizeof(kGoodsDetailBaseInfoItems) / sizeof(kGoodsDetailBaseInfoItems[0]))};
REGISTER_DIALOG_TEMPLATE(kGoodsDetailBaseInfoTemplate);

}  // namespace

// Keeps the template's registration in a program that links the form from a library.
const DialogTemplate* GoodsDetailBaseInfoTemplate() { return &kGoodsDetailBaseInfoTemplate; }
