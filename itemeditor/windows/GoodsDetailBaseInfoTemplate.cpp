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

const DialogItemTemplate kItems[] = {
    {"Static", "宝贝名称:", kStatic, 8, 10, 40, 10, kLabel, 0},
    {"Edit", "", V::kTitle, 50, 8, 310, 13, kEdit, 0},
    {"Static", "商家编码:", kStatic, 8, 28, 40, 10, kLabel, 0},
    {"Edit", "", V::kOuterId, 50, 26, 100, 13, kEdit, 0},
    {"Static", "新旧程度:", kStatic, 158, 28, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kCondition, 198, 26, 62, 80, kCombo, 0},
    {"Static", "数量:", kStatic, 270, 28, 24, 10, kLabel, 0},
    {"Edit", "", V::kNum, 296, 26, 64, 13, kEdit, 0},
    {"Button", "橱窗推荐", V::kShowcase, 50, 45, 48, 11, kCheck, 0},
    {"Button", "保修", V::kWarranty, 102, 45, 32, 11, kCheck, 0},
    {"Button", "发票", V::kInvoice, 138, 45, 32, 11, kCheck, 0},
    {"Button", "店铺VIP打折", V::kDiscount, 174, 45, 58, 11, kCheck, 0},
    {"Button", "退换货承诺", V::kSellPromise, 236, 45, 54, 11, kCheck, 0},
    {"Button", "服务保障七天退", V::kNewPrepay, 294, 45, 70, 11, kCheck, 0},
    {"Button", "自动重发一次", V::kAutoRepost, 294, 45, 60, 11, BS_AUTOCHECKBOX | kHidden, 0},
    {"Static", "出价方式:", kStatic, 8, 64, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kBidMode, 50, 62, 60, 80, kCombo, 0},
    {"Static", "一口价:", V::kPriceLabel, 118, 64, 32, 10, kLabel, 0},
    {"Edit", "", V::kPrice, 152, 62, 52, 13, kEdit, 0},
    {"Button", "自定义加价幅度", V::kIncrementCheck, 212, 63, 70, 11, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"Edit", "", V::kIncrement, 284, 62, 44, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
    {"Static", "元", V::kIncrementUnit, 332, 64, 12, 10, SS_LEFT, 0},
    {"Static", "返点比例:", kStatic, 8, 82, 40, 10, kLabel, 0},
    {"Edit", "", V::kAuctionPoint, 50, 80, 36, 13, kEdit, 0},
    {"Static", "‰", kStatic, 89, 82, 10, 10, kLabel, 0},
    {"Static", "发布方式:", kStatic, 104, 82, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kPublishMode, 144, 80, 62, 80, kCombo, 0},
    {"SysDateTimePick32", "", V::kDate, 212, 80, 62, 13, DTS_SHORTDATEFORMAT | WS_TABSTOP, 0},
    {"SysDateTimePick32", "", V::kTime, 278, 80, 52, 13, DTS_TIMEFORMAT | WS_TABSTOP, 0},
    {"Button", "今天", V::kToday, 334, 80, 26, 13, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0},
    {"Static", "有效期:", kStatic, 8, 100, 40, 10, SS_LEFT, 0},
    {"ComboBox", "", V::kValidThru, 50, 98, 50, 80, CBS_DROPDOWN | WS_VSCROLL | kHidden, 0},
    {"Static", "所在地:", kStatic, 8, 100, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kProvince, 50, 98, 60, 200, kCombo, 0},
    {"Static", "城市:", kStatic, 118, 100, 24, 10, kLabel, 0},
    {"ComboBox", "", V::kCity, 144, 98, 62, 200, kCombo, 0},
    {"Static", "库存计数:", kStatic, 214, 100, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kSubStock, 256, 98, 72, 80, kCombo, 0},
    {"Static", "运费:", kStatic, 8, 118, 40, 10, SS_LEFT, 0},
    {"ComboBox", "", V::kFreightCombo, 50, 116, 60, 80, CBS_DROPDOWNLIST | WS_VSCROLL, 0},
    {"Static", "运费模版:", V::kPostageLabel, 8, 118, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kPostage, 50, 116, 156, 120, kList, 0},
    {"Static", "平邮:", V::kPostFeeLabel, 8, 118, 24, 10, kLabel, 0},
    {"Edit", "", V::kPostFee, 34, 116, 36, 13, kEdit, 0},
    {"Static", "元", V::kPostFeeUnit, 72, 118, 10, 10, kLabel, 0},
    {"Static", "快递:", V::kExpressFeeLabel, 88, 118, 24, 10, kLabel, 0},
    {"Edit", "", V::kExpressFee, 114, 116, 36, 13, kEdit, 0},
    {"Static", "元", V::kExpressFeeUnit, 152, 118, 10, 10, kLabel, 0},
    {"Static", "EMS:", V::kEmsFeeLabel, 168, 118, 24, 10, kLabel, 0},
    {"Edit", "", V::kEmsFee, 194, 116, 36, 13, kEdit, 0},
    {"Static", "元", V::kEmsFeeUnit, 232, 118, 10, 10, kLabel, 0},
    {"Static", "店内分类:", kStatic, 8, 136, 40, 10, kLabel, 0},
    {"ComboBox", "", V::kSellerCats, 50, 134, 206, 120, kCombo, 0},
    {"Button", ">>>", V::kSellerCatPick, 260, 134, 26, 13, kButton, 0},
    {"Static", "全球购商品采购地:", kStatic, 8, 154, 72, 10, kLabel, 0},
    {"ComboBox", "", V::kCountry, 82, 152, 62, 200, kCombo, 0},
    {"ComboBox", "", V::kStockType, 148, 152, 50, 80, kCombo, 0},
    {"Static", "售后说明:", kStatic, 206, 154, 40, 10, SS_LEFT, 0},
    {"ComboBox", "", V::kAfterSale, 248, 152, 80, 80, CBS_DROPDOWN | WS_VSCROLL, 0},
    {"Static", "条形码:", kStatic, 8, 172, 40, 10, kLabel, 0},
    {"Edit", "", V::kBarcode, 50, 170, 100, 13, kEdit, 0},
    {"Static", "重量:", kStatic, 158, 172, 24, 10, kLabel, 0},
    {"Edit", "", V::kWeight, 184, 170, 40, 13, kEdit, 0},
    {"Static", "千克", kStatic, 226, 172, 18, 10, kLabel, 0},
    {"Static", "体积:", kStatic, 248, 172, 24, 10, kLabel, 0},
    {"Edit", "", V::kSize, 274, 170, 40, 13, kEdit, 0},
    {"Static", "立方米", kStatic, 316, 172, 28, 10, kLabel, 0},
    {"Button", "宝贝卖点", kStatic, 8, 188, 356, 52, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Edit", "", V::kSellPoint, 14, 200, 344, 34,
     ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "同步属性价格", V::kSyncSkuPrices, 8, 246, 62, 14, kButton, 0},
    {"Button", "同步属性库存", V::kSyncSkuQuantities, 74, 246, 62, 14, kButton, 0},
    {"Button", "库存平均分配到属性", V::kDivideSkuQuantities, 140, 246, 84, 14, kButton, 0},
    {"Button", "修改物流重量", V::kLogisticsWeight, 228, 246, 62, 14, BS_PUSHBUTTON, 0},
    {"Button", "宝贝图片", V::kPictureGroup, 372, 6, 160, 156, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Edit", "", V::kPictureText, 372, 166, 120, 13, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE, 0},
    {"Button", "...", V::kPickPicture, 496, 166, 16, 13, kButton, 0},
    {"Button", "X", V::kClearPicture, 516, 166, 16, 13, kButton, 0},
    {"Static", "淘宝网上该商品链接", V::kDetailLink, 372, 184, 100, 10, SS_NOTIFY | WS_VISIBLE, 0},
    {"Static", "网页编辑宝贝", V::kEditLink, 372, 198, 100, 10, SS_NOTIFY | WS_VISIBLE, 0},
    {"Edit", "", V::kErrorText, 372, 212, 160, 30,
     ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_VISIBLE, 0},
    {"Button", "查看错误详情", V::kErrorDetail, 372, 246, 62, 14, kButton, 0},
};

const DialogTemplate kTemplate = {IDD_GOODS_DETAIL_BASEINFO, WS_CHILD | DS_SETFONT, 0, 0, 0, 540, 266, nullptr,
                                  "MS Shell Dlg", 9, kItems, static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))};
REGISTER_DIALOG_TEMPLATE(kTemplate);

}  // namespace

// Keeps the template's registration in a program that links the form from a library.
const DialogTemplate* GoodsDetailBaseInfoTemplate() { return &kTemplate; }
