#include "itemlists/GoodsReportCtrlBase.h"

#include <algorithm>

#include "itemlists/ItemCopyBuffer.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/QualityIcons.h"
#include "itemlists/ReportFields.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObject.h"

namespace {

CBatchGoodsReportRecordBase* AsRow(CXTPReportRecord* record) {
  return dynamic_cast<CBatchGoodsReportRecordBase*>(record);
}

// Every non-empty line of the text is one keyword.
std::vector<CString> SplitKeywords(const CString& text) {
  std::vector<CString> keywords;
  int start = 0;
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i < text.GetLength() && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) keywords.push_back(text.Mid(start, i - start));
    start = i + 1;
  }
  return keywords;
}

}  // namespace

void AppendCheckCommands(CMenu& menu) {
  menu.AppendMenu(MF_STRING, ID_REPORT_CHECKALL, "勾选全部记录");
  menu.AppendMenu(MF_STRING, ID_REPORT_INVERTALL, "反选全部记录");
  menu.AppendMenu(MF_STRING, ID_REPORT_UNCHECKALL, "取消所有勾选");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_REPORT_CHECKSELECTED, "勾选选择记录");
  menu.AppendMenu(MF_STRING, ID_REPORT_INVERTSELECTED, "反选选择记录");
  menu.AppendMenu(MF_STRING, ID_REPORT_UNCHECKSELECTED, "取消勾选选择记录");
}

BEGIN_MESSAGE_MAP(CGoodsReportCtrlBase, CXTPReportControl)
  ON_WM_RBUTTONUP()
  ON_COMMAND(ID_REPORT_FIELDCHOOSER, OnToggleFieldChooser)
  ON_COMMAND(ID_REPORT_GROUPBOX, OnToggleGroupBox)
  ON_COMMAND(ID_REPORT_FILTERDLG, OnToggleFilterDlg)
  ON_COMMAND(ID_REPORT_CHECKSELECTED, OnCheckSelected)
  ON_COMMAND(ID_REPORT_INVERTSELECTED, OnInvertSelected)
  ON_COMMAND(ID_REPORT_UNCHECKSELECTED, OnUncheckSelected)
  ON_COMMAND(ID_REPORT_CHECKALL, OnCheckAll)
  ON_COMMAND(ID_REPORT_INVERTALL, OnInvertAll)
  ON_COMMAND(ID_REPORT_UNCHECKALL, OnUncheckAll)
  ON_COMMAND(ID_REPORT_CONSUMED, OnConsumedCommand)
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(WM_GOODSREPORT_LOADBEGIN, OnLoadBegin)
  ON_MESSAGE(WM_GOODSREPORT_LOADEND, OnLoadEnd)
END_MESSAGE_MAP()

CGoodsReportCtrlBase::CGoodsReportCtrlBase() : m_wndFieldChooser(this), m_wndFilterDlg(this) {}

CGoodsReportCtrlBase::~CGoodsReportCtrlBase() {
  // The floating windows read the report while they live.
  if (m_wndFilterDlg.m_hWnd) m_wndFilterDlg.DestroyWindow();
  if (m_wndFieldChooser.m_hWnd) m_wndFieldChooser.DestroyWindow();
  SetFilterEditCtrl(nullptr);
  SetSubListCtrl(nullptr);
}

// One list for every item report of the process; it lives as long as the process.
CImageList* CGoodsReportCtrlBase::GetSharedImageList() {
  static CImageList* list = nullptr;
  if (!list) {
    RegisterQualityIcons();
    list = new CImageList;
    list->Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
    CBitmap bitmap;
    if (bitmap.LoadBitmap(IDB_REPORT_QUALITY)) list->Add(&bitmap, RGB(255, 0, 255));
  }
  return list;
}

int CGoodsReportCtrlBase::InitReport(int view, int checkColumn) {
  SetImageList(GetSharedImageList());
  m_nView = view;
  m_bCheckColumn = checkColumn ? 1 : 0;
  CreateColumns();
  LoadColumnLayout(0);
  SetupAppearance();
  SetFreezeColumnsCount(m_bCheckColumn ? 2 : 1);
  m_bLoaded = 0;
  return 0;
}

void CGoodsReportCtrlBase::SetupAppearance() {
  ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP);
  GetReportHeader()->SetAutoColumnSizing(FALSE);
  GetReportHeader()->AllowColumnRemove(TRUE);
  SetGridStyle(TRUE, xtpReportGridSolid);
  SetMultipleSelection(TRUE);
  if (!m_wndSubList.m_hWnd && m_wndFieldChooser.Create(IDD_REPORT_FIELDCHOOSER, this)) {
    if (m_wndSubList.SubclassDlgItem(IDC_FIELDCHOOSER_LIST, &m_wndFieldChooser)) m_wndSubList.SetReportCtrl(this);
  }
  if (!m_wndFilterEdit.m_hWnd && m_wndFilterDlg.Create(IDD_REPORT_FILTERTEXT, this)) {
    if (m_wndFilterEdit.SubclassDlgItem(IDC_FILTER_EDIT, &m_wndFilterDlg)) {
      m_wndFilterEdit.SetReportCtrl(this);
      m_wndFilterEdit.SetHint("输入要搜索的关键字,支持多个关键词,多个关键词之间换行隔开");
    }
  }
  if (!m_wndProgress.m_hWnd) m_wndProgress.Create(WS_CHILD | PBS_SMOOTH, CRect(0, 0, 0, 0), this, IDC_REPORT_PROGRESS);
  CXTPReportPaintManager* paint = GetPaintManager();
  paint->m_strNoGroupBy = "拖动字段到这里进行分组显示";
  paint->m_strNoItems = "空白表格";
  paint->m_strSortBy = "分类:";
  AdjustColumns();
}

void CGoodsReportCtrlBase::SetStatusText(int state) {
  BeginUpdate();
  if (state == 0) GetPaintManager()->m_strNoItems = "没有找到符合条件的订单";
  else if (state < 0) GetPaintManager()->m_strNoItems = "空白表格";
  else GetPaintManager()->m_strNoItems = "正在加载数据......";
  // The text is part of the rows' layout on the face: a load that found no rows lays out no
  // rows again, and without this the face would keep saying it loads.
  PushRows();
  EndUpdate();
}

void CGoodsReportCtrlBase::Clear() {
  m_bLoaded = 0;
  ResetRecords();
}

void CGoodsReportCtrlBase::ResetRecords() { ResetContent(TRUE); }
void CGoodsReportCtrlBase::RemoveRecord(CXTPReportRecord* pRecord) { RemoveRecordEx(pRecord, TRUE); }

int CGoodsReportCtrlBase::IsFieldChooserVisible() const {
  return m_wndFieldChooser.m_hWnd && m_wndFieldChooser.IsWindowVisible() ? 1 : 0;
}

int CGoodsReportCtrlBase::IsFilterDlgVisible() const {
  return m_wndFilterDlg.m_hWnd && m_wndFilterDlg.IsWindowVisible() ? 1 : 0;
}

// --- checks ----------------------------------------------------------------------------------

void CGoodsReportCtrlBase::SetCheckAllRows(int mode) {
  if (!m_bCheckColumn) return;
  BeginUpdate();
  CXTPReportRows* rows = GetRows();
  for (int i = 0; i < rows->GetCount(); ++i) {
    CXTPReportRow* row = rows->GetAt(i);
    if (CBatchGoodsReportRecordBase* r = row->IsGroupRow() ? nullptr : AsRow(row->GetRecord())) r->SetChecked(mode);
  }
  EndUpdate();
  RedrawControl();
}

void CGoodsReportCtrlBase::SetCheckAllRecords(int mode) {
  if (!m_bCheckColumn) return;
  BeginUpdate();
  CXTPReportRecords* records = GetRecords();
  for (int i = records->GetCount() - 1; i >= 0; --i) {
    if (CBatchGoodsReportRecordBase* r = AsRow(records->GetAt(i))) r->SetChecked(mode);
  }
  EndUpdate();
  RedrawControl();
}

void CGoodsReportCtrlBase::SetCheckSelectedRows(int mode) {
  BeginUpdate();
  CXTPReportSelectedRows* selected = GetSelectedRows();
  for (int i = 0; i < selected->GetCount(); ++i) SetCheckRows(selected->GetAt(i), mode);
  EndUpdate();
  RedrawControl();
}

void CGoodsReportCtrlBase::SetCheckRows(CXTPReportRow* pRow, int mode) {
  if (!pRow) return;
  if (!pRow->IsGroupRow()) {
    if (CBatchGoodsReportRecordBase* r = AsRow(pRow->GetRecord())) r->SetChecked(mode);
    return;
  }
  CXTPReportRows* children = pRow->GetChilds();
  for (int i = 0; i < children->GetCount(); ++i) SetCheckRows(children->GetAt(i), mode);
}

int CGoodsReportCtrlBase::RemoveCheckedRecords() {
  int removed = 0;
  BeginUpdate();
  CXTPReportRecords* records = GetRecords();
  for (int i = records->GetCount() - 1; i >= 0; --i) {
    CBatchGoodsReportRecordBase* r = AsRow(records->GetAt(i));
    if (!r || !r->IsChecked()) continue;
    RemoveRecord(r);
    ++removed;
  }
  EndUpdate();
  Populate();
  return removed;
}

CBatchGoodsReportRecordBase* CGoodsReportCtrlBase::GetFirstSelectedRecord() {
  CXTPReportSelectedRows* selected = GetSelectedRows();
  return selected->GetCount() > 0 ? AsRow(selected->GetAt(0)->GetRecord()) : nullptr;
}

int CGoodsReportCtrlBase::CanPaste() const { return m_bLocalView && g_copiedItems.GetSize() > 0 ? 1 : 0; }

void CGoodsReportCtrlBase::RestoreColumns() {
  LoadColumnLayout(0);
  Populate();
}

// --- drawing and filtering ---------------------------------------------------------------------

void CGoodsReportCtrlBase::DrawRows(CDC* pDC, CRect& rcRows, int nTopRow, int nRowCount) {
  NumberRows(nTopRow, nRowCount);
  CXTPReportControl::DrawRows(pDC, rcRows, nTopRow, nRowCount);
}

void CGoodsReportCtrlBase::DrawNoItems(CDC* pDC, const CRect& rcClient) { CXTPReportControl::DrawNoItems(pDC, rcClient); }

void CGoodsReportCtrlBase::Populate() {
  m_bAndMode = m_wndFilterDlg.m_hWnd ? m_wndFilterDlg.IsAndMode() : 1;
  // The row-number column grows to the widest number it will show (before the rows are
  // handed to the face, so they come with the width).
  if (CXTPReportColumn* numbers = GetColumns()->Find(0)) {
    CString widest(static_cast<char>('0' + 8), 1);
    for (int n = GetRecords()->GetCount(); n >= 10; n /= 10) widest += '8';
    int width = FitTextWidth(widest);
    if (numbers->GetWidth() < width) numbers->SetWidth(width);
  }
  CXTPReportControl::Populate();
}

int CGoodsReportCtrlBase::FitTextWidth(const CString& text) {
  auto known = m_fitWidths.find(text);
  if (known != m_fitWidths.end()) return known->second;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
  // The cell's margins on both sides and a little air.
  int width = dc.GetTextExtent(text).cx + 14;
  dc.SelectObject(old);
  m_fitWidths[text] = width;
  return width;
}

BOOL CGoodsReportCtrlBase::IsRecordFiltered(CXTPReportRecord* pRecord, CString strFilterText, BOOL bIncludePreview) {
  if (!pRecord || strFilterText.IsEmpty()) return FALSE;
  if (strFilterText != m_strKeywordsOf) {
    m_keywords = SplitKeywords(strFilterText);
    m_strKeywordsOf = strFilterText;
  }
  if (m_keywords.empty()) return FALSE;
  // Each searched caption is made once per record, whatever the number of keywords.
  std::vector<CString> captions;
  CXTPReportColumns* columns = GetColumns();
  for (int i = 0; i < columns->GetCount(); ++i) {
    CXTPReportColumn* c = columns->GetAt(i);
    if (!c->IsVisible() && !IsFilterHiddenColumns()) continue;
    captions.push_back(pRecord->GetItemCaption(c));
  }
  CXTPReportRecordItemPreview* preview = bIncludePreview ? pRecord->GetItemPreview() : nullptr;
  auto matches = [&](const CString& keyword) {
    for (const CString& caption : captions) {
      if (caption.Find(keyword) >= 0) return true;
    }
    return preview && preview->GetPreviewText().Find(keyword) >= 0;
  };
  for (const CString& keyword : m_keywords) {
    bool found = matches(keyword);
    if (m_bAndMode && !found) return TRUE;
    if (!m_bAndMode && found) return FALSE;
  }
  return m_bAndMode ? FALSE : TRUE;
}

// --- mouse, commands, visibility ---------------------------------------------------------------

void CGoodsReportCtrlBase::OnRButtonUp(UINT nFlags, CPoint point) {
  CXTPReportControl::OnRButtonUp(nFlags, point);
  if (!m_bMouseActions) return;
  CXTPReportHitTestInfo info;
  HitTest(point, &info);
  CPoint screen = point;
  ClientToScreen(&screen);
  if (info.m_htCode == xtpReportHitTestHeader) {
    m_wndFieldChooser.ShowAt(1, screen.x, screen.y);
    return;
  }
  CRect client;
  GetClientRect(&client);
  if (info.m_htCode != xtpReportHitTestGroupBox && client.PtInRect(point)) ShowContextMenu(screen.x, screen.y, 1);
}

void CGoodsReportCtrlBase::OnToggleFieldChooser() {
  if (IsFieldChooserVisible()) {
    m_wndFieldChooser.ShowAt(0, 0, 0);
    return;
  }
  CPoint p(5, 5);
  ClientToScreen(&p);
  m_wndFieldChooser.ShowAt(1, p.x, p.y);
}

void CGoodsReportCtrlBase::OnToggleGroupBox() {
  ShowGroupBy(!IsGroupByVisible());
  RedrawControl();
}

void CGoodsReportCtrlBase::OnToggleFilterDlg() {
  if (IsFilterDlgVisible()) {
    m_wndFilterDlg.ShowAt(0, 0, 0);
    return;
  }
  // Beside the title column, the one searched, which the box would cover at the client's
  // left; as far right as the screen lets it.
  CPoint p(5, 5);
  int left = 0;
  CXTPReportColumns* columns = GetColumns();
  for (int i = 0; i < columns->GetCount(); ++i) {
    CXTPReportColumn* column = columns->GetAt(i);
    if (!column->IsVisible()) continue;
    left += column->GetWidth();
    if (column->GetCaption() == g_reportFields[0].caption) {
      p.x = left + 5;
      break;
    }
  }
  ClientToScreen(&p);
  CRect box;
  m_wndFilterDlg.GetWindowRect(&box);
  p.x = std::max<LONG>(0, std::min<LONG>(p.x, GetSystemMetrics(SM_CXSCREEN) - box.Width()));
  m_wndFilterDlg.ShowAt(1, p.x, p.y);
}

void CGoodsReportCtrlBase::ShowFloatingDialogs(int show) {
  if (!show) {
    m_bChooserWasVisible = IsFieldChooserVisible();
    m_bFilterWasVisible = IsFilterDlgVisible();
  }
  if (m_bChooserWasVisible) m_wndFieldChooser.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (m_bFilterWasVisible) m_wndFilterDlg.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CGoodsReportCtrlBase::OnShowWindow(BOOL bShow, UINT nStatus) {
  CXTPReportControl::OnShowWindow(bShow, nStatus);
  // The message comes only with a change, so a hide finds the report visible until now.
  ShowFloatingDialogs(bShow ? 1 : 0);
}

LRESULT CGoodsReportCtrlBase::OnLoadBegin(WPARAM, LPARAM) {
  ResetRecords();
  return 0;
}

LRESULT CGoodsReportCtrlBase::OnLoadEnd(WPARAM, LPARAM) {
  // The load is over: a list whose rows all go later (published, moved to another band) says
  // it is empty, as an empty result does, not that it is still loading.
  SetStatusText(0);
  Populate();
  return 0;
}
