#pragma once
// The cells a custom export had to leave empty: a 宝贝名称 or 商家编码 holding a lead byte
// without its trail byte cannot be written (ExportCSVDlg.cpp). Such a cell is no value of the
// item, so a modify of the custom import must not write it into the item. The export names
// them in a text file of its picture folder (the CSV path without its extension), one line a
// cell: the item's number, the column's name and the row; the CSV itself stays as the
// marketplace's tool reads it. The import reads that file beside the CSV it loads.
#include <set>
#include <string>
#include <utility>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CEmptiedCells {
 public:
  // The list's name in the picture folder.
  static const char kFileName[];
  // The most of the file read: two lines for each item of the largest shop.
  static constexpr size_t kMaxFileBytes = 16u << 20;

  void Clear() { m_cells.clear(); }
  bool IsEmpty() const { return m_cells.empty(); }
  void Add(LONGLONG numIid, const char* column, int row);
  // Whether the export left the item's column empty.
  bool Has(LONGLONG numIid, const char* column) const;

  // Writes the list into the folder (ending in '/'); with no cell, removes a list an earlier
  // export left there. False when the list cannot be written.
  bool Save(const CString& folder) const;
  // The list of the folder (ending in '/'); none when it is missing or larger than the bound.
  void Load(const CString& folder);
  // The list in the file's text; lines that name no item's cell are passed over.
  void Parse(const std::string& text);

 private:
  std::set<std::pair<LONGLONG, std::string>> m_cells;
  std::string m_text;  // the lines to save, in the order the rows were written
};
