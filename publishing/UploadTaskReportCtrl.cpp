#include "publishing/UploadTaskReportCtrl.h"

#include "publishing/BatchTaskReportRecord.h"

namespace {
struct ColumnSpec {
  const char* caption;
  int width;
};
const ColumnSpec kColumns[CBatchTaskReportRecord::kColumnCount] = {
    {" ", 50},           {"名称", 500},          {"完成时间", 150}, {"返回信息", 500},
    {"同步数据", 150},   {"主图上传返回", 500},  {"描述中本地图片搬家返回", 500}};
// A message of the toolkit's own that this report answers without acting on it.
const UINT kIgnoredToolkitMessage = 0x46C;
}  // namespace

CUploadTaskReportCtrl::CUploadTaskReportCtrl() = default;

BOOL CUploadTaskReportCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
  if (!CXTPReportControl::Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id)) return FALSE;
  for (int i = 0; i < CBatchTaskReportRecord::kColumnCount; ++i) {
    auto* column = new CXTPReportColumn(i, kColumns[i].caption, kColumns[i].width, TRUE);
    column->SetSortable(TRUE);
    column->SetVisible(TRUE);
    AddColumn(column);
  }
  // Error lines show under the rows of failed items.
  EnablePreviewMode(TRUE);
  GetPaintManager()->m_strNoItems = "";
  return TRUE;
}

CBatchTaskReportRecord* CUploadTaskReportCtrl::GetTaskRecord(int rowIndex) {
  CXTPReportRecords* records = GetRecords();
  if (rowIndex < 0 || rowIndex >= records->GetCount()) return nullptr;
  return dynamic_cast<CBatchTaskReportRecord*>(records->GetAt(rowIndex));
}

void CUploadTaskReportCtrl::OnRecordMessage(UINT message, int rowIndex, LPARAM lParam) {
  CBatchTaskReportRecord* record = GetTaskRecord(rowIndex);
  if (!record) return;
  BeginUpdate();
  record->OnUploadMessage(message, lParam);
  EndUpdate();
}

BOOL CUploadTaskReportCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == kIgnoredToolkitMessage) {
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CXTPReportControl::OnWndMsg(message, wParam, lParam, pResult);
}
