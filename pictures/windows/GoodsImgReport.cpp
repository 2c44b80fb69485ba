/*
 * Shows one record per item and lets the user tick rows and correct picture paths. Menu commands
 * arrive through the message map and end in SetCheckAll, which walks the records, or
 * SetCheckSelected, which walks the selected rows. A double click leads through the hit row to its
 * record and the picture dialog. CreateReport has to run first, because it makes the columns and
 * the menu that the handlers use.
 */
#include "pictures/windows/GoodsImgReport.h"

#include "itemlists/GoodsReportCtrlBase.h"
#include "pictures/GoodsImgSelectDlg.h"
#include "pictures/windows/GoodsImgReportRecord.h"

namespace {

struct GoodsImgColumn {
  const char* caption;
  int width;
};
// After the row number (26) and the check box (18, fixed).
const GoodsImgColumn kGoodsImgColumns[] = {
    {"宝贝编码: ", 120}, {"处理结果", 120}, {"宝贝标题", 120}, {"主图1", 120},
    {"主图2", 120},     {"主图3", 120},    {"主图4", 120},     {"主图5", 120},
};

}  // namespace

BEGIN_MESSAGE_MAP(CGoodsImgReport, CXTPReportControl)
  ON_WM_RBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_COMMAND(ID_REPORT_CHECKALL, OnCheckAll)
  ON_COMMAND(ID_REPORT_INVERTALL, OnInvertAll)
  ON_COMMAND(ID_REPORT_UNCHECKALL, OnUncheckAll)
  ON_COMMAND(ID_REPORT_CHECKSELECTED, OnCheckSelected)
  ON_COMMAND(ID_REPORT_INVERTSELECTED, OnInvertSelected)
  ON_COMMAND(ID_REPORT_UNCHECKSELECTED, OnUncheckSelected)
END_MESSAGE_MAP()

BOOL CGoodsImgReport::CreateReport(CWnd* parent, const RECT& rect, UINT id) {
  if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, rect, parent, id)) return FALSE;
  m_menu.CreatePopupMenu();
  AppendCheckCommands(m_menu);
  AddColumn(new CXTPReportColumn(0, "", 26, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  AddColumn(new CXTPReportColumn(1, "", 18, FALSE, XTP_REPORT_NOICON, TRUE, TRUE));
  // Caption columns start at index 2, so record field 0 appears in column 2 and field 3, the first
  // picture, in column 5. The captions must keep the order of the record's Field enum.
  int item = 2;
  for (const GoodsImgColumn& c : kGoodsImgColumns)
    AddColumn(new CXTPReportColumn(item++, c.caption, c.width, TRUE, XTP_REPORT_NOICON, TRUE, TRUE));
  GetPaintManager()->m_strNoGroupBy = "拖动字段到这里进行分组显示";
  GetPaintManager()->m_strNoItems = "空白表格";
  SetMultipleSelection(TRUE);
  return TRUE;
}

CGoodsImgReportRecord* CGoodsImgReport::GetRecordAt(int index) {
  // An index out of range, or a record of another type, gives null, so callers have to test the
  // result.
  CXTPReportRecords* records = GetRecords();
  return index >= 0 && index < records->GetCount() ? dynamic_cast<CGoodsImgReportRecord*>(records->GetAt(index))
                                                    : nullptr;
}

void CGoodsImgReport::SetCheckAll(int mode) {
  BeginUpdate();
  for (int i = 0; i < GetRecordCount(); ++i)
    if (CGoodsImgReportRecord* record = GetRecordAt(i)) record->SetChecked(mode);
  EndUpdate();
  RedrawControl();
}

void CGoodsImgReport::SetCheckSelected(int mode) {
  BeginUpdate();
  CXTPReportSelectedRows* selected = GetSelectedRows();
  for (int i = 0; i < selected->GetCount(); ++i) CGoodsReportCtrlBase::SetCheckRows(selected->GetAt(i), mode);
  EndUpdate();
  RedrawControl();
}

void CGoodsImgReport::DrawRows(CDC* pDC, CRect& rcRows, int nTopRow, int nRowCount) {
  // Numbering comes before the base paints, so the new numbers appear in the same pass.
  NumberRows(nTopRow, nRowCount);
  CXTPReportControl::DrawRows(pDC, rcRows, nTopRow, nRowCount);
}

void CGoodsImgReport::OnRButtonUp(UINT nFlags, CPoint point) {
  CXTPReportControl::OnRButtonUp(nFlags, point);
  CXTPReportHitTestInfo info;
  HitTest(point, &info);
  CRect client;
  GetClientRect(&client);
  if (info.m_htCode == xtpReportHitTestHeader || info.m_htCode == xtpReportHitTestGroupBox || !client.PtInRect(point))
    return;
  // The hit test works in client coordinates, the menu in screen coordinates, so a copy is
  // converted.
  CPoint screen = point;
  ClientToScreen(&screen);
  m_menu.TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, this);
}

void CGoodsImgReport::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CXTPReportControl::OnLButtonDblClk(nFlags, point);
  CXTPReportRow* row = HitTest(point);
  if (row && !row->IsGroupRow()) EditPictures(dynamic_cast<CGoodsImgReportRecord*>(row->GetRecord()));
}

void CGoodsImgReport::EditPictures(CGoodsImgReportRecord* record) {
  if (!record) return;
  CGoodsImgSelectDlg dialog(GetParent());
  // The picture fields are consecutive, so slot 2 reads field 3 + 2 = 5, kPicture3. The dialog
  // works on copies; a cancel leaves the record as it was.
  for (int i = 0; i < GOODSIMGSELECT_SLOTS; ++i)
    dialog.m_arrPaths[i] = record->GetField(CGoodsImgReportRecord::kPicture1 + i);
  if (dialog.DoModal() != IDOK) return;
  BeginUpdate();
  for (int i = 0; i < GOODSIMGSELECT_SLOTS; ++i)
    record->SetField(CGoodsImgReportRecord::kPicture1 + i, dialog.m_arrPaths[i]);
  EndUpdate();
  RedrawControl();
}
