#include "csvexchange/ExportEndText.h"

CString CsvExportEndText(bool stopped, int rows, const char* path) {
  CString text;
  text.Format("%s共导出%d条宝贝记录到文件：\n%s", stopped ? "导出已停止，" : "导出完成，", rows, path ? path : "");
  return text;
}
