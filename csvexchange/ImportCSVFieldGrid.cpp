#include "csvexchange/ImportCSVFieldGrid.h"

#include <algorithm>
#include <cstring>

#include "csvexchange/CustomCsvConfig.h"
#include "csvexchange/ExportCSVFieldReport.h"

namespace {

const char* const kImportFieldNames[kImportFieldCount] = {
    "不导入该字段", "宝贝名称", "宝贝类目", "宝贝价格", "宝贝数量", "宝贝描述", "外网图片链接", "主图1", "主图2",
    "主图3", "主图4", "主图5", "宝贝属性", "邮费模板ID", "视频", "销售属性别名", "销售属性组合", "用户输入ID串",
    "用户输入名-值对", "商家编码", "宝贝ID", "宝贝卖点", "无线详情", "自定义属性值", "商品条形码", "品牌", "新图片",
};

// The names the custom export gives fields that the import names otherwise, so that an
// exported file maps back by itself: the export's goodsid and the import's field.
struct ExportedName {
  int goodsid;
  int field;
};
const ExportedName kExportedNames[] = {{29, 13}};  // 邮费模版ID is 邮费模板ID

// The field a header caption starts as: one of the 27 names exactly, else an export's own
// name for a field, else 0.
int PreselectedField(const char* caption) {
  int field = FindImportField(caption);
  for (const ExportedName& e : kExportedNames)
    if (field < 0 && caption && strcmp(caption, ExportFieldName(e.goodsid)) == 0) field = e.field;
  return field < 0 ? 0 : field;
}

}  // namespace

const char* ImportFieldName(int index) {
  return index >= 0 && index < kImportFieldCount ? kImportFieldNames[index] : "";
}

int FindImportField(const char* name) {
  for (int i = 0; name && i < kImportFieldCount; ++i)
    if (strcmp(name, kImportFieldNames[i]) == 0) return i;
  return -1;
}

CImportCSVFieldGridItem::CImportCSVFieldGridItem(int column, LPCSTR caption)
    : CXTPPropertyGridItem(caption), m_nColumnIndex(column) {
  m_nFieldIndex = PreselectedField(caption);
  m_strValue = ImportFieldName(m_nFieldIndex);
  for (const char* name : kImportFieldNames) m_constraints.AddConstraint(name);
  SetFlags(xtpGridItemHasComboButton);
}

void CImportCSVFieldGridItem::SetFieldIndex(int index) {
  m_nFieldIndex = index >= 0 && index < kImportFieldCount ? index : 0;
  CXTPPropertyGridItem::SetValue(ImportFieldName(m_nFieldIndex));
}

void CImportCSVFieldGridItem::SetValue(CString value) {
  CXTPPropertyGridItem::SetValue(value);
  int field = FindImportField(value);
  m_nFieldIndex = field < 0 ? 0 : field;
}

void CImportCSVFieldGrid::ResetItems() {
  m_columnItems.clear();
  ResetContent();
  SetPropertySort(xtpGridSortNoSort);
  m_pCategory = AddCategory("导入内容选择");
  CXTPPropertyGridItem* heading = m_pCategory->AddChildItem(new CXTPPropertyGridItem("CSV文件行", "淘宝商品信息"));
  heading->SetReadOnly(TRUE);
  m_pCategory->Expand();
}

CImportCSVFieldGridItem* CImportCSVFieldGrid::AddColumnItem(int column, LPCSTR caption) {
  if (!m_pCategory) ResetItems();
  auto* item = static_cast<CImportCSVFieldGridItem*>(m_pCategory->AddChildItem(new CImportCSVFieldGridItem(column, caption)));
  m_columnItems.push_back(item);
  return item;
}

int CImportCSVFieldGrid::GetMapping(std::vector<int>& mapping) const {
  if (!m_pCategory || m_columnItems.empty()) return 0;
  int highest = 0;
  for (const CImportCSVFieldGridItem* item : m_columnItems) highest = std::max(highest, item->GetColumnIndex());
  mapping.assign(size_t(highest) + 1, 0);
  for (const CImportCSVFieldGridItem* item : m_columnItems) mapping[size_t(item->GetColumnIndex())] = item->GetFieldIndex();
  return static_cast<int>(mapping.size());
}

CImportCSVFieldGridItem* CImportCSVFieldGrid::FindColumnItem(LPCSTR name) const {
  for (CImportCSVFieldGridItem* item : m_columnItems)
    if (item->GetCaption() == (name ? name : "")) return item;
  return nullptr;
}

void CImportCSVFieldGrid::SaveConfig(LPCSTR path) const {
  if (m_columnItems.empty()) return;
  CString text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><importcsvfields>";
  for (const CImportCSVFieldGridItem* item : m_columnItems) {
    CString line;
    // The caption comes from the seller's file: escaped once, so "&" or "<" loads back.
    line.Format("<item><name>%s</name><value>%d</value></item>", CustomCsvXmlText(item->GetCaption()).GetString(),
                item->GetFieldIndex());
    text += line;
  }
  text += "</importcsvfields>";
  WriteCustomCsvConfig(path, text);
}

void CImportCSVFieldGrid::LoadConfig(LPCSTR path) {
  tag_XMLElement* root =
      ReadCustomCsvConfig(path, "importcsvfields", false, "该文件不是自定义导入csv文件的配置文件");
  if (!root) return;
  for (tag_XMLElement* item = root->firstChild; item; item = item->nextSib) {
    if (!IsCustomCsvConfigNode(item, "item", false)) continue;
    DWORD value = xmltree::ReadUnsigned32(CustomCsvConfigChild(item, "value", false));
    CImportCSVFieldGridItem* row = FindColumnItem(CustomCsvConfigChild(item, "name", false));
    if (row && value < DWORD(kImportFieldCount)) row->SetFieldIndex(int(value));
  }
  FreeXmlNodePtr(root);
  Refresh();
}
