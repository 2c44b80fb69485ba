#pragma once
// The column chooser of the custom CSV export: one row per item field (59, fixed), each
// with a tick and an export name the seller may edit; rows are dragged into the order of the
// exported columns. The choice is kept in an XML file ("exportcsvfields").

#include <vector>

#include "platform/ui/ReportControl.h"

// The number of fields and the field table (index = goodsid).
constexpr int kExportFieldCount = 59;
const char* ExportFieldName(int goodsid);

class CExportCSVFieldReportRecord : public CXTPReportRecord {
 public:
  CExportCSVFieldReportRecord(int goodsid, LPCSTR fieldName);
  BOOL IsChecked() const { return m_pCheck->IsChecked(); }
  void SetChecked(BOOL checked) { m_pCheck->SetChecked(checked); }
  CString GetExportName() const { return m_pName->GetValue(); }
  void SetExportName(LPCSTR name) { m_pName->SetValue(name); }
  int GetGoodsId() const { return m_nGoodsId; }

 private:
  int m_nGoodsId;
  CXTPReportRecordItemText* m_pCheck;  // owned by the record
  CXTPReportRecordItemText* m_pName;
};

class CExportCSVFieldReport : public CXTPReportControl {
 public:
  // Child, visible, bordered; the two columns and a row per field of the table.
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
  void AddFieldRecord(int goodsid, LPCSTR fieldName);
  // Appends goodsid and export name of every ticked row in row order; their number.
  int CollectCheckedFields(std::vector<int>& ids, std::vector<CString>& names);
  // 0 unticks, 1 ticks, 2 inverts every row; then redraws.
  void SetAllChecks(int mode);
  void SaveFieldConfig(LPCSTR path);
  void LoadFieldConfig(LPCSTR path);
  CExportCSVFieldReportRecord* RecordAt(int index);
};
