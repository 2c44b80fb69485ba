// What a CSV export says to the seller when it ends, the same for every export command: where
// the file went and how many item rows it holds.
#pragma once

#include "platform/base/String.h"

// "导出完成，共导出N条宝贝记录到文件：\n<path>", or "导出已停止，…" when the seller stopped it.
CString CsvExportEndText(bool stopped, int rows, const char* path);
