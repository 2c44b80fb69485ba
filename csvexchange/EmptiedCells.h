#pragma once
// The cells a custom export had to leave empty: a 宝贝名称 or 商家编码 holding a lead byte
// without its trail byte cannot be written (ExportCSVDlg.cpp). Such a cell is no value of the
// item, so a modify of the custom import must not write it into the item. The export names
// them in a text file of its picture folder (the CSV path without its extension), one line a
// cell: the item's number, the column's name and the row; the CSV itself stays as the
// marketplace's tool reads it. The import reads that file beside the CSV it loads.
// A CSV saved under another name or moved has no list beside it, so the account keeps its own
// list too (beside its user database): every cell an export had to leave empty, until a later
// export writes that item's column. A modify reads both.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CEmptiedCells {
 public:
  // The list's name in the picture folder.
  static const char kFileName[];
  // The most of the file read: two lines for each item of the largest shop.
  static constexpr size_t kMaxFileBytes = 16u << 20;

  void Clear() {
    m_cells.clear();
    m_lines.clear();
  }
  bool IsEmpty() const { return m_cells.empty(); }
  void Add(LONGLONG numIid, const char* column, int row);
  // Forgets the item's column (an export wrote it as it is).
  void Remove(LONGLONG numIid, const char* column);
  // Takes the other list's cells too.
  void Merge(const CEmptiedCells& other);
  // Whether the export left the item's column empty.
  bool Has(LONGLONG numIid, const char* column) const;

  // Writes the list into the folder (ending in '/'); with no cell, removes a list an earlier
  // export left there. False when the list cannot be written.
  bool Save(const CString& folder) const;
  // The list of the folder (ending in '/'); none when it is missing or larger than the bound.
  void Load(const CString& folder);
  // The list in the file's text; lines that name no item's cell are passed over.
  void Parse(const std::string& text);

  // The account's list: the file of that name in the folder of the user database (a UTF-8
  // path, as the store keeps it), in the program's code page. Empty for no database path.
  static CString AccountFolder(const CString& utf8UserDBPath);

 private:
  using Cell = std::pair<LONGLONG, std::string>;
  struct Line {
    Cell cell;
    int row;
  };
  std::set<Cell> m_cells;
  std::vector<Line> m_lines;  // the lines to save, in the order the rows were written
};
