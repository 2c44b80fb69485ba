#include "pictures/windows/TaobaoPictureReportFrame.h"

#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"

namespace {

// The picture view of the item reports, its default columns and the report's pane id.
constexpr int kPictureView = 0x20000;
const int kPictureColumns[] = {0, 6, 13, 2};
constexpr UINT kReportPaneId = 0xE900;

// The report command of each toolbar button (0: none).
UINT PictureReportCommandOf(UINT nButton) {
  switch (nButton) {
    case ID_GOODSBAR_CHECKALL: return ID_REPORT_CHECKALL;
    case ID_GOODSBAR_INVERTALL: return ID_REPORT_INVERTALL;
    case ID_GOODSBAR_CHECKSELECTED: return ID_REPORT_CHECKSELECTED;
    case ID_GOODSBAR_INVERTSELECTED: return ID_REPORT_INVERTSELECTED;
    case ID_GOODSBAR_GROUPBOX: return ID_REPORT_GROUPBOX;
    case ID_GOODSBAR_FILTER: return ID_REPORT_FILTERDLG;
    case ID_GOODSBAR_FIELDS: return ID_REPORT_FIELDCHOOSER;
    default: return 0;
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CTaobaoPictureReportFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CTaobaoPictureReportFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(WM_XTP_CREATECONTROL, OnCreateControl)
  ON_COMMAND_RANGE(ID_GOODSBAR_CHECKALL, ID_GOODSBAR_CHECKALL, OnForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_INVERTALL, ID_GOODSBAR_INVERTALL, OnForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_CHECKSELECTED, ID_GOODSBAR_CHECKSELECTED, OnForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_INVERTSELECTED, ID_GOODSBAR_INVERTSELECTED, OnForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_GROUPBOX, ID_GOODSBAR_GROUPBOX, OnForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_FILTER, ID_GOODSBAR_FILTER, OnForwardCommand)
  ON_COMMAND_RANGE(ID_GOODSBAR_FIELDS, ID_GOODSBAR_FIELDS, OnForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_GROUPBOX, OnUpdateForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_FILTER, OnUpdateForwardCommand)
  ON_UPDATE_COMMAND_UI(ID_GOODSBAR_FIELDS, OnUpdateForwardCommand)
  ON_COMMAND(ID_GOODSBAR_THUMBNAILS, OnThumbnails)
END_MESSAGE_MAP()

CTaobaoPictureReportFrame::CTaobaoPictureReportFrame() = default;
CTaobaoPictureReportFrame::~CTaobaoPictureReportFrame() = default;

BOOL CTaobaoPictureReportFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return CXTPFrameWnd::PreCreateWindow(cs);
}

int CTaobaoPictureReportFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!InitCommandBars()) return -1;
  CXTPToolBar* bar = GetCommandBars()->Add("Standard", xtpBarTop);
  if (!bar || !bar->LoadToolBar(IDR_GOODS_REPORT_TOOLBAR)) return -1;
  RecalcLayout();
  return 0;
}

LRESULT CTaobaoPictureReportFrame::OnCreateControl(WPARAM, LPARAM lParam) {
  auto* create = reinterpret_cast<XTP_COMMANDBARS_CREATECONTROL*>(lParam);
  if (!create) return FALSE;
  switch (create->nID) {
    case ID_GOODSBAR_GROUPBOX:
    case ID_GOODSBAR_FILTER:
    case ID_GOODSBAR_FIELDS:
    case ID_GOODSBAR_THUMBNAILS: create->buttonStyle = xtpButtonIconAndCaption; break;
    default: create->buttonStyle = xtpButtonIcon; break;
  }
  return FALSE;
}

BOOL CTaobaoPictureReportFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  m_pReport = new CGoodsReportCtrl;
  if (!m_pReport->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, kReportPaneId)) {
    delete m_pReport;
    m_pReport = nullptr;
    return FALSE;
  }
  m_pReport->SetNotifyWnd(GetTopLevelParent());
  m_pReport->SetMouseActionsEnabled(0);
  m_pReport->InitView(kPictureView, kPictureColumns, 4, 1);
  return TRUE;
}

// Double clicks on the report go no further.
BOOL CTaobaoPictureReportFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->code == NM_DBLCLK && m_pReport && header->hwndFrom == m_pReport->m_hWnd) {
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CXTPFrameWnd::OnNotify(wParam, lParam, pResult);
}

void CTaobaoPictureReportFrame::OnShowWindow(BOOL bShow, UINT nStatus) {
  CXTPFrameWnd::OnShowWindow(bShow, nStatus);
  if (m_pReport && m_pReport->GetSafeHwnd()) m_pReport->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CTaobaoPictureReportFrame::OnDestroy() {
  if (m_pReport && m_pReport->GetSafeHwnd()) m_pReport->DestroyWindow();
  delete m_pReport;
  m_pReport = nullptr;
  CXTPFrameWnd::OnDestroy();
}

void CTaobaoPictureReportFrame::OnForwardCommand(UINT nID) {
  UINT command = PictureReportCommandOf(nID);
  if (command && m_pReport) m_pReport->SendMessage(WM_COMMAND, command);
}

void CTaobaoPictureReportFrame::OnUpdateForwardCommand(CCmdUI* pCmdUI) {
  if (!m_pReport) return;
  UINT id = pCmdUI->m_nID;
  if (id == ID_GOODSBAR_GROUPBOX) pCmdUI->SetCheck(m_pReport->IsGroupByVisible());
  if (id == ID_GOODSBAR_FILTER) pCmdUI->SetCheck(m_pReport->IsFilterDlgVisible());
  if (id == ID_GOODSBAR_FIELDS) pCmdUI->SetCheck(m_pReport->IsFieldChooserVisible());
}

// The parent is the splitter, which does not switch.
void CTaobaoPictureReportFrame::OnThumbnails() {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_GOODS_SWITCH_MODE, 1, 0);
}
