#pragma once
// The kinds of upload task: for each, the launcher's title, the list kind the items are read
// from (the caller's list, or a fixed one), the text a finished item's "返回信息" cell shows
// and the optional columns of the task report (bit 1 "返回信息", 2 "同步数据", 4 "主图上传返回",
// 8 "描述中本地图片搬家返回").

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

enum : DWORD {
  UPLOAD_TASK_PUBLISH_NEW = 1,
  UPLOAD_TASK_NET_DATA = 2,
  UPLOAD_TASK_ITEM_IMAGES = 4,
  UPLOAD_TASK_DELETE_ONLINE = 8,
  UPLOAD_TASK_DELIST = 0x10,
  UPLOAD_TASK_LIST = 0x20,
  UPLOAD_TASK_PUBLISH_FROM_TEMPLATE = 0x200,
  UPLOAD_TASK_DESC = 0x400,
  UPLOAD_TASK_TIMED_LISTING = 0x800,
  UPLOAD_TASK_COPY_UPDATE = 0x1000,
  UPLOAD_TASK_PICTURE_SPACE_DESC = 0x2000,
  UPLOAD_TASK_RANDOM_MAIN_IMAGE = 0x20000,
  UPLOAD_TASK_FISSION = 0x40000,
  UPLOAD_TASK_MAIN_IMAGE = 0x80000,
  UPLOAD_TASK_ANTI_THEFT_PICTURE = 0x80000001,
  UPLOAD_TASK_SKU_QUANTITY = 0x80000004,
  UPLOAD_TASK_PUBLISH_NEW_EX = 0x80000008,
  UPLOAD_TASK_NET_DATA_EX = 0x80000010,
  UPLOAD_TASK_SELECTED_FIELDS = 0x80000020,
  UPLOAD_TASK_SKU_QUANTITY_PRICE = 0x80000040,
  UPLOAD_TASK_MAIN_VIDEO = 0x80000080,
  UPLOAD_TASK_DELIVERY_TIME = 0x80000100,
  UPLOAD_TASK_SQUARE_MAIN_IMAGE = 0x80000200,
  UPLOAD_TASK_UPDATE_FIELDS = 0x80000400,
  UPLOAD_TASK_RENEW_ITEMS = 0xF0000010,
  UPLOAD_TASK_CHECK_DESC_IMAGES = 0xF0000020,
};

// The list kind of a kind whose items come from the list the command was given on.
constexpr int kCallerListKind = -1;

struct CUploadTaskKindInfo {
  DWORD kind;
  const char* title;  // the launcher's title (the first of two where the launcher chooses)
  int listKind;       // kCallerListKind, or the fixed list kind
  const char* resultText;
  int columnMask;
};

// The kind's row, or NULL for a kind outside the table.
const CUploadTaskKindInfo* FindUploadTaskKind(DWORD kind);
// "未知操作成功" and 7 for a kind outside the table.
CString UploadTaskResultText(DWORD kind);
int UploadTaskColumnMask(DWORD kind);
// The list kind a launcher passes on: the kind's fixed one, else the caller's.
int UploadTaskListKind(DWORD kind, int callerListKind);

// The title suffix of the field-mask kinds: "(" + the tags of the set bits + ")"; "[其他]"
// closes the list when the mask has a bit that no named tag covers. A mask of 0 gives "()".
CString UploadFieldMaskTags(DWORD fieldMask);
