#include "publishing/TaskReportRecordItem.h"

IMPLEMENT_DYNCREATE(CTaskReportRecordItem, CXTPReportRecordItemText)
