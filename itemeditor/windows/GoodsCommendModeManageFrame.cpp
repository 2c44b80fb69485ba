#include "itemeditor/windows/GoodsCommendModeManageFrame.h"

#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/windows/GoodsCommendModeAdvancedDlg.h"
#include "itemeditor/windows/GoodsCommendModeDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "store/LocalDB.h"

namespace {

const UINT kToolBarId = 3461;
const UINT kButtons[] = {ID_COMMEND_MANAGE_DELETE, ID_COMMEND_MANAGE_EDIT};
const ToolBarTemplate kToolBar = {kToolBarId, 16, 15, kButtons, 2};
REGISTER_TOOLBAR_TEMPLATE(kToolBar);
const StringTableEntry kCommendModeStrings[] = {
    {ID_COMMEND_MANAGE_DELETE, " 删除宝贝推荐模板 \n 删除宝贝推荐模板 "},
    {ID_COMMEND_MANAGE_EDIT, " 修改宝贝推荐模板 \n 修改宝贝推荐模板 "},
};
REGISTER_STRING_TABLE(kCommendModeStrings);

const UINT kListId = 59648;  // the pane id of row 0, column 0

}  // namespace

IMPLEMENT_DYNCREATE(CGoodsCommendModeManageFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsCommendModeManageFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_XTP_CREATECONTROL, OnCreateControl)
  ON_COMMAND(ID_COMMEND_MANAGE_DELETE, OnDeleteTemplate)
  ON_COMMAND(ID_COMMEND_MANAGE_EDIT, EditSelectedTemplate)
  ON_LBN_SELCHANGE(kListId, OnListSelChange)
  ON_LBN_DBLCLK(kListId, OnListDblClk)
END_MESSAGE_MAP()

CGoodsCommendModeManageFrame::CGoodsCommendModeManageFrame() = default;
CGoodsCommendModeManageFrame::~CGoodsCommendModeManageFrame() = default;

int CGoodsCommendModeManageFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CXTPFrameWnd::OnCreate(cs) == -1) return -1;
  if (!InitCommandBars()) return -1;
  CXTPToolBar* bar = GetCommandBars()->Add("宝贝推荐模版管理工具栏", xtpBarTop);
  if (!bar || !bar->LoadToolBar(kToolBarId, FALSE)) return -1;
  RecalcLayout();
  return 0;
}

LRESULT CGoodsCommendModeManageFrame::OnCreateControl(WPARAM, LPARAM lParam) {
  auto* create = reinterpret_cast<XTP_COMMANDBARS_CREATECONTROL*>(lParam);
  if (!create) return FALSE;
  // The buttons show their captions.
  create->controlType = xtpControlButton;
  create->buttonStyle = xtpButtonCaption;
  return FALSE;
}

BOOL CGoodsCommendModeManageFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, 59648)) return FALSE;
  m_pList = new CListBox;
  if (!m_pList->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_SORT,
                       CRect(0, 0, 0, 0), &m_wndSplitter, static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, 0)))) {
    delete m_pList;
    m_pList = nullptr;
    return FALSE;
  }
  if (CLocalDB* db = EditorLocalDB()) {
    CppSQLite3Table rows = db->UserGetTable("select id, name from goodscommendmode;");
    for (int r = 0; r < rows.NumRows(); ++r) {
      rows.SetRow(r);
      int entry = m_pList->AddString(rows.GetStringField(1));
      m_pList->SetItemData(entry, static_cast<DWORD_PTR>(rows.GetIntField(0)));
    }
  }
  m_pPreview = static_cast<CHtmlBrowse*>(CHtmlBrowse::CreateObject());
  if (!m_pPreview->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                          &m_wndSplitter)) {
    m_pPreview = nullptr;  // gone with its window
    return FALSE;
  }
  ::SetWindowLongPtr(m_pPreview->m_hWnd, GWLP_ID, m_wndSplitter.IdFromRowCol(0, 1));
  m_pPreview->SetWrapHtml(1);
  m_pPreview->SetHtml("");
  m_wndSplitter.SetColumnInfo(0, 120, 0);
  m_wndSplitter.RecalcLayout();
  ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_pfnSplitterProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SplitterWndProc)));
  return CXTPFrameWnd::OnCreateClient(lpcs, pContext);
}

LRESULT CGoodsCommendModeManageFrame::SplitterWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CGoodsCommendModeManageFrame*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (!frame) return ::DefWindowProc(hWnd, message, wParam, lParam);
  if (message == WM_COMMAND && frame->m_pList && LOWORD(wParam) == frame->m_pList->GetDlgCtrlID()) {
    frame->SendMessage(WM_COMMAND, wParam, lParam);
    return 0;
  }
  return ::CallWindowProc(frame->m_pfnSplitterProc, hWnd, message, wParam, lParam);
}

int CGoodsCommendModeManageFrame::SelectedId() const {
  int selected = m_pList ? m_pList->GetCurSel() : -1;
  return selected < 0 ? -1 : static_cast<int>(m_pList->GetItemData(selected));
}

void CGoodsCommendModeManageFrame::OnListSelChange() { ShowSelectedHtml(); }
void CGoodsCommendModeManageFrame::OnListDblClk() { EditSelectedTemplate(); }

void CGoodsCommendModeManageFrame::ShowSelectedHtml() {
  int id = SelectedId();
  CLocalDB* db = EditorLocalDB();
  if (id < 0 || !db || !m_pPreview) return;
  CString sql;
  sql.Format("select modehtml from goodscommendmode where id=%d;", id);
  CppSQLite3Table row = db->UserGetTable(sql);
  if (row.NumRows() <= 0) return;
  row.SetRow(0);
  m_pPreview->SetHtml(row.GetStringField(0));
}

void CGoodsCommendModeManageFrame::EditSelectedTemplate() {
  int id = SelectedId();
  CLocalDB* db = EditorLocalDB();
  if (id < 0 || !db) return;
  CString sql;
  sql.Format("select modeid,type from goodscommendmode where id=%d;", id);
  CppSQLite3Table row = db->UserGetTable(sql);
  if (row.NumRows() <= 0) return;
  row.SetRow(0);
  CString modeId = row.GetStringField(0);
  INT_PTR result;
  if (row.GetIntField(1) == 0) {
    CGoodsCommendModeDlg dialog;
    dialog.SetModeId(modeId);
    result = dialog.DoModal();
  } else {
    CGoodsCommendModeAdvancedDlg dialog;
    dialog.SetModeId(modeId);
    result = dialog.DoModal();
  }
  if (result == IDOK) ShowSelectedHtml();
}

void CGoodsCommendModeManageFrame::OnDeleteTemplate() {
  int selected = m_pList ? m_pList->GetCurSel() : -1;
  if (selected < 0) return;
  if (MessageBox("在删除之前请确认宝贝中都已清除了该模板的引用，是否继续删除？", "操作提示",
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  int id = static_cast<int>(m_pList->GetItemData(selected));
  m_pList->DeleteString(static_cast<UINT>(selected));
  CString sql;
  sql.Format("delete from goodscommendmode where id=%d;", id);
  if (CLocalDB* db = EditorLocalDB()) db->UserExecDML(sql);
}

void CGoodsCommendModeManageFrame::OnDestroy() {
  CXTPFrameWnd::OnDestroy();
  if (m_pList) {
    if (m_pList->GetSafeHwnd()) m_pList->DestroyWindow();
    delete m_pList;
    m_pList = nullptr;
  }
  if (m_pPreview && m_pPreview->GetSafeHwnd()) m_pPreview->DestroyWindow();
  m_pPreview = nullptr;
  if (m_wndSplitter.GetSafeHwnd() && m_pfnSplitterProc) {
    ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSplitterProc));
    ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_USERDATA, 0);
  }
  m_pfnSplitterProc = nullptr;
}
