#pragma once
// The column mapping of the custom CSV import: a property grid with one row per column of
// the CSV file's header, each mapped by a drop-down list to one of 27 item fields (index 0
// "不导入该字段" leaves the column out). The mapping is kept in an XML file
// ("importcsvfields").

#include <vector>

#include "platform/ui/PropertyGrid.h"

constexpr int kImportFieldCount = 27;
// The target's name; empty outside 0 to 26.
const char* ImportFieldName(int index);
// The index of a target name, or -1.
int FindImportField(const char* name);

class CImportCSVFieldGridItem : public CXTPPropertyGridItem {
 public:
  // A mapping row whose value is the caption when the caption is one of the 27 names exactly,
  // or the field the custom export writes under that caption, else "不导入该字段".
  CImportCSVFieldGridItem(int column, LPCSTR caption);
  void SetFieldIndex(int index);
  int GetFieldIndex() const { return m_nFieldIndex; }
  int GetColumnIndex() const { return m_nColumnIndex; }
  // The value the seller picked: its index, or 0 for a text that is none of the names.
  void SetValue(CString value) override;

 private:
  int m_nColumnIndex;
  int m_nFieldIndex = 0;
};

class CImportCSVFieldGrid : public CXTPPropertyGrid {
 public:
  // Empties the grid and adds the category "导入内容选择" with its heading row, expanded.
  void ResetItems();
  CImportCSVFieldGridItem* AddColumnItem(int column, LPCSTR caption);
  // One entry per header position up to the highest mapped column (0 where no row maps it);
  // the number of entries, 0 without a mapping row.
  int GetMapping(std::vector<int>& mapping) const;
  CImportCSVFieldGridItem* FindColumnItem(LPCSTR name) const;
  int GetColumnItemCount() const { return static_cast<int>(m_columnItems.size()); }
  CImportCSVFieldGridItem* GetColumnItem(int index) const { return m_columnItems[size_t(index)]; }
  void SaveConfig(LPCSTR path) const;
  void LoadConfig(LPCSTR path);

 private:
  CXTPPropertyGridItem* m_pCategory = nullptr;
  std::vector<CImportCSVFieldGridItem*> m_columnItems;  // the mapping rows, owned by the grid
};
