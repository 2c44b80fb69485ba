#include "csvexchange/ExportCSVFieldReport.h"

#include <cstdlib>

#include "csvexchange/CustomCsvConfig.h"

namespace {

const char* const kExportFieldNames[kExportFieldCount] = {
    "宝贝名称", "宝贝类目", "店铺类目", "新旧程度", "省", "城市", "出售方式", "宝贝价格", "加价幅度", "宝贝数量",
    "有效期", "运费承担", "平邮", "EMS", "快递", "付款方式", "支付宝", "发票", "保修", "自动重发",
    "放入仓库", "橱窗推荐", "开始时间", "心情故事", "宝贝描述", "宝贝图片", "宝贝属性", "团购价", "最小团购件数",
    "邮费模版ID", "会员打折", "修改时间", "上传状态", "图片状态", "返点比例", "新图片", "视频", "销售属性组合",
    "用户输入ID串", "用户输入名-值对", "商家编码", "销售属性别名", "宝贝编号", "数字ID", "采购地", "库存类型",
    "国家地区", "退换货承诺", "物流体积", "物流重量", "库存计数", "商品条形码", "7天退货", "宝贝卖点", "无线详情",
    "新品", "自定义属性值", "品牌", "主图URL",
};

const char kExportConfigRoot[] = "exportcsvfields";

}  // namespace

const char* ExportFieldName(int goodsid) {
  return goodsid >= 0 && goodsid < kExportFieldCount ? kExportFieldNames[goodsid] : "";
}

CExportCSVFieldReportRecord::CExportCSVFieldReportRecord(int goodsid, LPCSTR fieldName) : m_nGoodsId(goodsid) {
  m_pCheck = new CXTPReportRecordItemText(fieldName);
  m_pCheck->HasCheckbox(TRUE);
  m_pCheck->SetChecked(TRUE);
  m_pCheck->SetEditable(FALSE);
  AddItem(m_pCheck);
  m_pName = new CXTPReportRecordItemText(fieldName);
  AddItem(m_pName);
}

BOOL CExportCSVFieldReport::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CXTPReportControl::Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, rect, pParentWnd, nID)) return FALSE;
  // The rows' order is the order of the file's columns: no column sorts them.
  CXTPReportColumn* field = AddColumn(new CXTPReportColumn(0, "淘宝商品信息", 100, TRUE, XTP_REPORT_NOICON, FALSE));
  field->SetEditable(FALSE);
  AddColumn(new CXTPReportColumn(1, "导出列名称", 100, TRUE, XTP_REPORT_NOICON, FALSE))->SetEditable(TRUE);
  AllowEdit(TRUE);
  EnableDragDrop("sss", xtpReportAllowDrag | xtpReportAllowDrop);
  SetMultipleSelection(FALSE);
  for (int id = 0; id < kExportFieldCount; ++id) AddFieldRecord(id, ExportFieldName(id));
  Populate();
  return TRUE;
}

void CExportCSVFieldReport::AddFieldRecord(int goodsid, LPCSTR fieldName) {
  AddRecord(new CExportCSVFieldReportRecord(goodsid, fieldName));
}

CExportCSVFieldReportRecord* CExportCSVFieldReport::RecordAt(int index) {
  return static_cast<CExportCSVFieldReportRecord*>(GetRecords()->GetAt(index));
}

int CExportCSVFieldReport::CollectCheckedFields(std::vector<int>& ids, std::vector<CString>& names) {
  int count = 0;
  for (int i = 0; i < GetRecords()->GetCount(); ++i) {
    CExportCSVFieldReportRecord* record = RecordAt(i);
    if (!record->IsChecked()) continue;
    ids.push_back(record->GetGoodsId());
    names.push_back(record->GetExportName());
    ++count;
  }
  return count;
}

void CExportCSVFieldReport::SetAllChecks(int mode) {
  for (int i = 0; i < GetRecords()->GetCount(); ++i) {
    CExportCSVFieldReportRecord* record = RecordAt(i);
    record->SetChecked(mode == 2 ? !record->IsChecked() : mode == 1);
  }
  RedrawControl();
}

void CExportCSVFieldReport::SaveFieldConfig(LPCSTR path) {
  if (GetRecords()->GetCount() == 0) return;
  CString text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><exportcsvfields>";
  for (int i = 0; i < GetRecords()->GetCount(); ++i) {
    CExportCSVFieldReportRecord* record = RecordAt(i);
    CString item;
    // The name is the seller's text: escaped once, so "&" or "<" loads back as typed.
    item.Format("<item><ischeck>%d</ischeck><goodsid>%d</goodsid><name>%s</name></item>", record->IsChecked() ? 1 : 0,
                record->GetGoodsId(), CustomCsvXmlText(record->GetExportName()).GetString());
    text += item;
  }
  text += "</exportcsvfields>";
  WriteCustomCsvConfig(path, text);
}

void CExportCSVFieldReport::LoadFieldConfig(LPCSTR path) {
  tag_XMLElement* root =
      ReadCustomCsvConfig(path, kExportConfigRoot, true, "该文件不是自定义导出csv文件的配置文件");
  if (!root) return;
  ResetContent(FALSE);
  for (tag_XMLElement* item = root->firstChild; item; item = item->nextSib) {
    if (!IsCustomCsvConfigNode(item, "item", true)) continue;
    DWORD checked = xmltree::ReadUnsigned32(CustomCsvConfigChild(item, "ischeck", true));
    DWORD goodsid = xmltree::ReadUnsigned32(CustomCsvConfigChild(item, "goodsid", true));
    if (goodsid >= DWORD(kExportFieldCount)) continue;
    auto* record = new CExportCSVFieldReportRecord(int(goodsid), ExportFieldName(int(goodsid)));
    record->SetChecked(checked != 0);
    record->SetExportName(CustomCsvConfigChild(item, "name", true));
    AddRecord(record);
  }
  FreeXmlNodePtr(root);
  Populate();
}
