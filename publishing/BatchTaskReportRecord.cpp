/*
 * Turns upload messages into the visible text of one report row. The default constructor creates
 * the cells and the other constructor delegates to it, so m_items is filled before SetText writes
 * through it. OnUploadMessage then picks the cell by message, and a failure also goes through
 * AddError, which keeps its text in the row's preview instead of a cell.
 */
#include "publishing/BatchTaskReportRecord.h"

#include "platform/base/SystemTime.h"
#include "service/ServiceMessages.h"

IMPLEMENT_DYNCREATE(CBatchTaskReportRecord, CXTPReportRecord)

CString UploadStepTimeText() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  CString text;
  text.Format("%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
  return text;
}

CBatchTaskReportRecord::CBatchTaskReportRecord() {
  // The cells are added in slot order, so a Column value serves both as the index into m_items and
  // as the report column.
  for (auto*& item : m_items) item = static_cast<CXTPReportRecordItemText*>(AddItem(new CXTPReportRecordItemText));
}

CBatchTaskReportRecord::CBatchTaskReportRecord(int index, const char* name) : CBatchTaskReportRecord() {
  m_nIndex = index;
  CString number;
  number.Format("%d", index);
  SetText(kColumnNumber, number);
  SetText(kColumnName, name);
  // The placeholder stays until a success or failure message overwrites it with the time.
  SetText(kColumnTime, "进行中...");
}

CString CBatchTaskReportRecord::GetText(int column) const {
  // An index outside the row, such as 7, gives empty text. SetText has no such check, so it must
  // be given one of the Column values.
  return column >= 0 && column < kColumnCount ? m_items[column]->GetValue() : CString();
}

CString CBatchTaskReportRecord::GetErrorText() const {
  return GetItemPreview() ? GetItemPreview()->GetPreviewText() : CString();
}

void CBatchTaskReportRecord::SetText(int column, const char* text) { m_items[column]->SetValue(text); }

void CBatchTaskReportRecord::AddError(const char* text) {
  if (CXTPReportRecordItemPreview* preview = GetItemPreview()) {
    // Only the first error gets the heading: "a" and then "b" leave "【错误原因】：a", a line break and
    // "b".
    preview->SetPreviewText(preview->GetPreviewText() + "\r\n" + text);
    return;
  }
  SetPreviewItem(new CXTPReportRecordItemPreview(CString("【错误原因】：") + text));
}

void CBatchTaskReportRecord::OnUploadMessage(UINT message, LPARAM lParam) {
  // The pointer is meaningful only for messages that carry text. The two sync messages use lParam
  // as a flag, zero for success, so text must not be read there.
  const char* text = reinterpret_cast<const char*>(lParam);
  switch (message) {
    case WM_UPLOAD_SYNC_RESULT:
    case WM_TASK_ITEM_DONE:
      SetText(kColumnSync, lParam ? "失败" : "成功");
      break;
    case WM_UPLOAD_ITEM_SUCCEEDED:
      // The window hands the task's result text here, never the sender's lParam.
      SetText(kColumnTime, UploadStepTimeText());
      SetText(kColumnResult, text);
      break;
    case WM_UPLOAD_MAIN_PICTURE_DONE:
    case WM_UPLOAD_MAIN_PICTURE_TEXT:
      if (text) SetText(kColumnMainPicture, text);
      break;
    case WM_UPLOAD_RESULT_TEXT:
      if (text) SetText(kColumnResult, text);
      break;
    case WM_UPLOAD_ITEM_FAILED:
      SetText(kColumnTime, UploadStepTimeText());
      SetText(kColumnResult, "上传错误");
      AddError(text ? text : "");
      break;
    case WM_UPLOAD_DESC_PICTURES_MOVED:
    case WM_UPLOAD_DESC_PICTURES_TEXT:
      if (text) SetText(kColumnDescPictures, text);
      break;
    default:
      break;
  }
}
