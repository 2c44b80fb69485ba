/*
 * Keeps one fixed row per upload task kind and answers lookups on it. FindUploadTaskKind scans the
 * table, and the three small getters build on it, each with its own answer for a kind that has no
 * row. UploadFieldMaskTags is separate: it turns a field bit mask into the bracketed suffix of a
 * title. Both tables are constant, so the code holds no changing state and needs no call order.
 */
#include "publishing/UploadTaskKinds.h"

namespace {

// Column masks are sums of the report's column bits: 15 is 1+2+4+8, 9 is 1+8, and 7 leaves out
// only the 8 column.
const CUploadTaskKindInfo kKinds[] = {
    {UPLOAD_TASK_PUBLISH_NEW, "上传新增商品", kCallerListKind, "新增上传成功", 15},
    {UPLOAD_TASK_NET_DATA, "上传网络数据", kCallerListKind, "上传成功", 7},
    {UPLOAD_TASK_ITEM_IMAGES, "上传商品图片", kCallerListKind, "上传成功", 4},
    {UPLOAD_TASK_DELETE_ONLINE, "删除淘宝网上商品", kCallerListKind, "删除网上商品成功", 3},
    {UPLOAD_TASK_DELIST, "下架商品", kCallerListKind, "下架成功", 3},
    {UPLOAD_TASK_LIST, "上架商品", kCallerListKind, "上架成功", 3},
    {UPLOAD_TASK_PUBLISH_FROM_TEMPLATE, "上传新宝贝", kCallerListKind, "新增上传成功", 15},
    {UPLOAD_TASK_DESC, "上传宝贝描述数据", kCallerListKind, "上传成功", 1},
    {UPLOAD_TASK_TIMED_LISTING, "上传宝贝定时上架数据", 16, "上传成功", 1},
    {UPLOAD_TASK_COPY_UPDATE, "复制更新宝贝", kCallerListKind, "上传成功", 7},
    {UPLOAD_TASK_PICTURE_SPACE_DESC, "上传网络数据，描述中的本地图片上传到淘宝图片空间", kCallerListKind, "上传成功", 9},
    {UPLOAD_TASK_RANDOM_MAIN_IMAGE, "随机更换宝贝主图", 16, "上传成功", 1},
    {UPLOAD_TASK_FISSION, "上传裂变宝贝", 16, "上传成功", 1},
    {UPLOAD_TASK_MAIN_IMAGE, "修改宝贝主图", kCallerListKind, "上传成功", 4},
    {UPLOAD_TASK_ANTI_THEFT_PICTURE, "生成自定义图片", kCallerListKind, "生成防盗图片成功", 1},
    {UPLOAD_TASK_SKU_QUANTITY, "批量修改所选宝贝的销售属性SKU数量", 0x10000, "上传成功", 1},
    {UPLOAD_TASK_PUBLISH_NEW_EX, "上传新增商品", kCallerListKind, "新增上传成功", 15},
    {UPLOAD_TASK_NET_DATA_EX, "上传网络数据", kCallerListKind, "上传成功", 7},
    {UPLOAD_TASK_SELECTED_FIELDS, "上传部分宝贝信息", kCallerListKind, "上传成功", 1},
    {UPLOAD_TASK_SKU_QUANTITY_PRICE, "批量修改所选宝贝的销售属性SKU数量和价格", 0x10000, "上传成功", 1},
    {UPLOAD_TASK_MAIN_VIDEO, "修改主图视频", kCallerListKind, "生成主视频成功", 1},
    {UPLOAD_TASK_DELIVERY_TIME, "修改发货时效", kCallerListKind, "修改发货时效成功", 1},
    {UPLOAD_TASK_SQUARE_MAIN_IMAGE, "修改主图1：1", kCallerListKind, "上传成功", 7},
    {UPLOAD_TASK_UPDATE_FIELDS, "上传部分宝贝信息", kCallerListKind, "上传成功", 7},
    {UPLOAD_TASK_RENEW_ITEMS, "翻新重生宝贝", kCallerListKind, "翻新宝贝成功", 1},
    {UPLOAD_TASK_CHECK_DESC_IMAGES, "检测宝贝描述图片规格并修复", kCallerListKind, "检测修复成功", 9},
};

struct FieldTag {
  DWORD bit;
  const char* tag;
};
// Tags appear in this table's order, not in bit order, so moving a row changes the titles.
const FieldTag kFieldTags[] = {
    {0x1, "[标题]"},      {0x1000, "[主图]"},     {0x4000, "[店内分类]"}, {0x200, "[价格]"},
    {0x400, "[数量]"},    {0x10000, "[邮费]"},    {0x2000, "[描述]"},     {0x400000, "[手机详情]"},
    {0x2, "[属性]"},      {0x80, "[销售属性]"},   {0x100, "[SKU]"},       {0x800, "[商家编码]"},
    {0x100000, "[上架时间]"},
};

}  // namespace

// Kinds are compared as whole values, not as flags: 0x80000001 does not match the row of kind 1.
// The pointer refers to the static table and must not be deleted.
const CUploadTaskKindInfo* FindUploadTaskKind(DWORD kind) {
  for (const CUploadTaskKindInfo& info : kKinds)
    if (info.kind == kind) return &info;
  return nullptr;
}

CString UploadTaskResultText(DWORD kind) {
  const CUploadTaskKindInfo* info = FindUploadTaskKind(kind);
  return info ? info->resultText : "未知操作成功";
}

int UploadTaskColumnMask(DWORD kind) {
  const CUploadTaskKindInfo* info = FindUploadTaskKind(kind);
  return info ? info->columnMask : 7;
}

// UPLOAD_TASK_FISSION yields 16 whatever the caller passes, while UPLOAD_TASK_LIST or a kind
// without a row yields callerListKind.
int UploadTaskListKind(DWORD kind, int callerListKind) {
  const CUploadTaskKindInfo* info = FindUploadTaskKind(kind);
  return info && info->listKind != kCallerListKind ? info->listKind : callerListKind;
}

CString UploadFieldMaskTags(DWORD fieldMask) {
  CString tags = "(";
  DWORD named = 0;
  for (const FieldTag& t : kFieldTags) {
    // Collected for every row, set in the mask or not, so that the test after the loop finds only
    // bits without a tag. Mask 0x5 gives "([标题][其他])", since 0x4 has no row.
    named |= t.bit;
    if (fieldMask & t.bit) tags += t.tag;
  }
  if (fieldMask & ~named) tags += "[其他]";
  return tags + ")";
}
