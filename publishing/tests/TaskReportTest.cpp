// The kinds' table and title tags, the cells the upload-step messages fill, the progress
// cell's close box and the plain task cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kernel/Kernel.h"
#include "publishing/BatchTaskReportRecord.h"
#include "publishing/ReportRecordItemProgress.h"
#include "publishing/TaskReportRecordItem.h"
#include "publishing/UploadTaskKinds.h"
#include "service/ServiceMessages.h"

namespace task_report_test {

namespace {

std::string S(const CString& text) { return text.GetString(); }

TEST(UploadTaskKinds, EachKindHasItsTitleListKindResultTextAndColumns) {
  struct Case {
    DWORD kind;
    const char* title;
    int listKind;  // as a launcher on list 0x2000 passes it on
    const char* result;
    int mask;
  } cases[] = {
      {1, "上传新增商品", 0x2000, "新增上传成功", 15},
      {8, "删除淘宝网上商品", 0x2000, "删除网上商品成功", 3},
      {0x800, "上传宝贝定时上架数据", 16, "上传成功", 1},
      {0x2000, "上传网络数据，描述中的本地图片上传到淘宝图片空间", 0x2000, "上传成功", 9},
      {0x40000, "上传裂变宝贝", 16, "上传成功", 1},
      {0x80000001, "生成自定义图片", 0x2000, "生成防盗图片成功", 1},
      {0x80000004, "批量修改所选宝贝的销售属性SKU数量", 0x10000, "上传成功", 1},
      {0x80000080, "修改主图视频", 0x2000, "生成主视频成功", 1},
      {0x80000400, "上传部分宝贝信息", 0x2000, "上传成功", 7},
      {0xF0000020, "检测宝贝描述图片规格并修复", 0x2000, "检测修复成功", 9},
  };
  for (const Case& c : cases) {
    const CUploadTaskKindInfo* info = FindUploadTaskKind(c.kind);
    ASSERT_NE(info, nullptr) << std::hex << c.kind;
    EXPECT_STREQ(info->title, c.title);
    EXPECT_EQ(UploadTaskListKind(c.kind, 0x2000), c.listKind) << std::hex << c.kind;
    EXPECT_EQ(S(UploadTaskResultText(c.kind)), c.result);
    EXPECT_EQ(UploadTaskColumnMask(c.kind), c.mask);
  }
  // A kind outside the table (the log-view kinds are started elsewhere).
  EXPECT_EQ(FindUploadTaskKind(0xF0000001), nullptr);
  EXPECT_EQ(S(UploadTaskResultText(0x12345)), "未知操作成功");
  EXPECT_EQ(UploadTaskColumnMask(0x12345), 7);
  EXPECT_EQ(UploadTaskListKind(0x12345, 5), 5);
}

TEST(UploadTaskKinds, FieldMaskTitleTagsInTheirOrderWithOthersLast) {
  struct Case {
    DWORD mask;
    const char* tags;
  } cases[] = {
      {0, "()"},
      {0x1 | 0x200, "([标题][价格])"},
      // In the tags' order, not the bits'.
      {0x100000 | 0x2 | 0x1000, "([主图][属性][上架时间])"},
      {0x402000, "([描述][手机详情])"},
      // The dialog's "其他": the outer id is named, the rest is "[其他]".
      {0xE8830, "([商家编码][其他])"},
      {0x8000000, "([其他])"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(UploadFieldMaskTags(c.mask)), c.tags) << std::hex << c.mask;
}

TEST(BatchTaskReportRecord, StepMessagesFillTheirCells) {
  using R = CBatchTaskReportRecord;
  struct Case {
    UINT message;
    const char* lParam;  // NULL: a NULL lParam
    int column;
    const char* expected;
  } cases[] = {
      {WM_UPLOAD_SYNC_RESULT, nullptr, R::kColumnSync, "成功"},
      {WM_UPLOAD_SYNC_RESULT, "x", R::kColumnSync, "失败"},
      {WM_TASK_ITEM_DONE, "x", R::kColumnSync, "失败"},
      {WM_UPLOAD_MAIN_PICTURE_DONE, "图片上传成功", R::kColumnMainPicture, "图片上传成功"},
      {WM_UPLOAD_MAIN_PICTURE_TEXT, nullptr, R::kColumnMainPicture, ""},  // NULL leaves it
      {WM_UPLOAD_MAIN_PICTURE_TEXT, "中断传输", R::kColumnMainPicture, "中断传输"},
      {WM_UPLOAD_RESULT_TEXT, nullptr, R::kColumnResult, ""},
      {WM_UPLOAD_RESULT_TEXT, "排队中", R::kColumnResult, "排队中"},
      {WM_UPLOAD_DESC_PICTURES_MOVED, "描述中本地图片上传图片空间成功", R::kColumnDescPictures,
       "描述中本地图片上传图片空间成功"},
      {WM_UPLOAD_DESC_PICTURES_TEXT, nullptr, R::kColumnDescPictures, ""},
      {WM_TASK_FINISHED, "x", R::kColumnTime, "进行中..."},  // not a step message
  };
  for (const Case& c : cases) {
    R record(4, "名称");
    record.OnUploadMessage(c.message, LPARAM(c.lParam));
    EXPECT_EQ(S(record.GetText(c.column)), c.expected) << c.message;
    EXPECT_EQ(S(record.GetText(R::kColumnNumber)), "4");
    EXPECT_EQ(S(record.GetErrorText()), "");
  }
}

// Two errors make one preview of two lines; a later success takes the result cell and the
// time, and the error lines stay.
TEST(BatchTaskReportRecord, ErrorsCollectUnderTheRowAndASuccessKeepsThem) {
  using R = CBatchTaskReportRecord;
  R record(0, "宝贝");
  record.OnUploadMessage(WM_UPLOAD_ITEM_FAILED, LPARAM("类目不存在"));
  EXPECT_EQ(S(record.GetText(R::kColumnResult)), "上传错误");
  EXPECT_EQ(S(record.GetText(R::kColumnTime)).size(), 8u);  // HH:MM:SS
  record.OnUploadMessage(WM_UPLOAD_ITEM_FAILED, LPARAM("图片太大"));
  EXPECT_EQ(S(record.GetErrorText()), "【错误原因】：类目不存在\r\n图片太大");
  ASSERT_NE(record.GetItemPreview(), nullptr);
  EXPECT_EQ(record.GetItemPreview()->GetLineCount(), 2);
  record.OnUploadMessage(WM_UPLOAD_ITEM_SUCCEEDED, LPARAM("上传成功"));
  EXPECT_EQ(S(record.GetText(R::kColumnResult)), "上传成功");
  EXPECT_EQ(S(record.GetErrorText()), "【错误原因】：类目不存在\r\n图片太大");
  // A NULL error text still marks the row failed and adds an empty line, nothing worse.
  record.OnUploadMessage(WM_UPLOAD_ITEM_FAILED, 0);
  EXPECT_EQ(S(record.GetText(R::kColumnResult)), "上传错误");
}

TEST(BatchTaskReportRecord, DynamicCreationGivesEmptyCells) {
  std::unique_ptr<CObject> object(RUNTIME_CLASS(CBatchTaskReportRecord)->CreateObject());
  auto* record = dynamic_cast<CBatchTaskReportRecord*>(object.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetItemCount(), CBatchTaskReportRecord::kColumnCount);
  EXPECT_EQ(S(record->GetText(CBatchTaskReportRecord::kColumnTime)), "");
  EXPECT_EQ(record->GetNumIid().GetValue(), 0);
}

XTP_REPORTRECORDITEM_CLICKARGS ClickAt(int x, int y) {
  XTP_REPORTRECORDITEM_CLICKARGS args;
  args.rcItem = CRect(100, 40, 300, 60);  // a cell 200 x 20 at (100, 40) of the report
  args.ptClient = CPoint(100 + x, 40 + y);
  return args;
}

// The close box (the last 20 pixels) aborts a running cell and sets its event; a finished
// cell ignores clicks, and a click elsewhere does nothing.
TEST(ReportRecordItemProgress, CloseBoxAbortsARunningCellOnly) {
  CXTPReportRecordItemProgress cell;
  auto away = ClickAt(100, 10);
  cell.OnClick(&away);
  EXPECT_FALSE(cell.IsFinished());
  auto close = ClickAt(190, 10);
  cell.OnClick(&close);
  EXPECT_TRUE(cell.IsFinished());
  EXPECT_EQ(WaitForSingleObject(cell.GetEvent(), 0), WAIT_OBJECT_0);

  CXTPReportRecordItemProgress finished;
  int handled = 0;
  finished.SetCloseHandler([&] { ++handled; });
  finished.Abort(FALSE);  // the task reported its own abort: no event
  EXPECT_EQ(WaitForSingleObject(finished.GetEvent(), 0), WAIT_TIMEOUT);
  finished.OnClick(&close);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(WaitForSingleObject(finished.GetEvent(), 0), WAIT_TIMEOUT);
  EXPECT_FALSE(finished.IsSelfDrawn());  // text only from now on
}

TEST(TaskReportRecordItem, ATextCellThatIgnoresClicks) {
  std::unique_ptr<CObject> object(RUNTIME_CLASS(CTaskReportRecordItem)->CreateObject());
  auto* item = dynamic_cast<CTaskReportRecordItem*>(object.get());
  ASSERT_NE(item, nullptr);
  item->SetValue("等待中");
  item->SetDisabled(TRUE);
  auto click = ClickAt(5, 5);
  item->OnClick(&click);
  EXPECT_EQ(S(item->GetCaption(nullptr)), "等待中");
  EXPECT_TRUE(item->IsDisabled());
}

}  // namespace

}  // namespace task_report_test
