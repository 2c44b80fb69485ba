#include "itemeditor/windows/GoodsDescModeManageFrame.h"

#include "foundation/TextList.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/windows/GoodsDescModeHtmlOperateWnd.h"
#include "platform/ui/MessageBox.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

namespace {

const char* DefaultTitle(int type) { return type == 1 ? "自定义描述模板" : "自定义常用语"; }

const int kTabHeaderHeight = 25;

}  // namespace

IMPLEMENT_DYNCREATE(CGoodsDescModeManageFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsDescModeManageFrame, CFrameWnd)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_COMMAND(ID_DESCMODE_ADD_TEMPLATE, OnAddTemplate)
  ON_COMMAND(ID_DESCMODE_DELETE_TEMPLATE, OnDeleteTemplate)
  ON_COMMAND(ID_DESCMODE_RENAME_TEMPLATE, OnRenameTemplate)
  ON_COMMAND(ID_DESCMODE_ADD_PHRASE, OnAddPhrase)
  ON_COMMAND(ID_DESCMODE_DELETE_PHRASE, OnDeletePhrase)
  ON_COMMAND(ID_DESCMODE_RENAME_PHRASE, OnRenamePhrase)
END_MESSAGE_MAP()

// The pop-up menus' entries are enabled and greyed by the right click, not by the handlers.
CGoodsDescModeManageFrame::CGoodsDescModeManageFrame() { m_bAutoMenuEnable = FALSE; }
CGoodsDescModeManageFrame::~CGoodsDescModeManageFrame() = default;

BOOL CGoodsDescModeManageFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, 0xE900)) return FALSE;
  if (m_wndTab.Create(WS_CHILD | WS_VISIBLE | TCS_FIXEDWIDTH, CRect(0, 0, 0, 0), &m_wndSplitter,
                      static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, 0)))) {
    m_wndTab.InsertItem(0, "描述模板");
    m_wndTab.InsertItem(1, "常用语");
  }
  const DWORD treeStyle = WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
  m_wndTemplateTree.Create(treeStyle, CRect(0, 0, 0, 0), &m_wndTab, IDC_DESCMODE_TEMPLATE_TREE);
  m_wndPhraseTree.Create(treeStyle, CRect(0, 0, 0, 0), &m_wndTab, IDC_DESCMODE_PHRASE_TREE);
  FillTree(m_wndTemplateTree, 1);
  FillTree(m_wndPhraseTree, 2);
  m_wndTemplateTree.ShowWindow(SW_SHOW);
  m_wndTab.SetCurSel(0);
  IItemEditorHost* host = GetItemEditorHost();
  if (CFont* font = host ? host->GetNormalFont() : nullptr) m_wndTab.SetFont(font);
  ::SetWindowLongPtr(m_wndTab.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_pfnTabProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(m_wndTab.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TabWndProc)));

  m_pPanel = static_cast<CGoodsDescModeHtmlOperateWnd*>(CGoodsDescModeHtmlOperateWnd::CreateObject());
  if (!m_pPanel->Create("STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0),
                        &m_wndSplitter, static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, 1)))) {
    delete m_pPanel;
    m_pPanel = nullptr;
  }
  m_wndSplitter.SetColumnInfo(0, 240, 120);
  ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_pfnSplitterProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SplitterWndProc)));
  BuildMenus();
  return CFrameWnd::OnCreateClient(lpcs, pContext);
}

void CGoodsDescModeManageFrame::FillTree(CTreeCtrl& tree, int type) {
  CLocalDB* db = EditorLocalDB();
  if (!db) return;
  CString sql;
  sql.Format("select id,title from goodsdescmode where type=%d;", type);
  CppSQLite3Table rows = db->UserGetTable(sql);
  for (int r = 0; r < rows.NumRows(); ++r) {
    rows.SetRow(r);
    tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, rows.GetStringField(1), 1, 1, 0, 0,
                    rows.GetIntField(0), TVI_ROOT, TVI_LAST);
  }
}

void CGoodsDescModeManageFrame::BuildMenus() {
  m_menuTemplate.CreatePopupMenu();
  m_menuTemplate.AppendMenu(MF_STRING, ID_DESCMODE_ADD_TEMPLATE, "添加模板");
  m_menuTemplate.AppendMenu(MF_SEPARATOR);
  m_menuTemplate.AppendMenu(MF_STRING, ID_DESCMODE_RENAME_TEMPLATE, "修改模板名称");
  m_menuTemplate.AppendMenu(MF_SEPARATOR);
  m_menuTemplate.AppendMenu(MF_STRING, ID_DESCMODE_DELETE_TEMPLATE, "删除模板");
  m_menuPhrase.CreatePopupMenu();
  m_menuPhrase.AppendMenu(MF_STRING, ID_DESCMODE_ADD_PHRASE, "添加常用语");
  m_menuPhrase.AppendMenu(MF_SEPARATOR);
  m_menuPhrase.AppendMenu(MF_STRING, ID_DESCMODE_RENAME_PHRASE, "修改常用语名称");
  m_menuPhrase.AppendMenu(MF_SEPARATOR);
  m_menuPhrase.AppendMenu(MF_STRING, ID_DESCMODE_DELETE_PHRASE, "删除常用语");
}

// ---- the replaced procedures ------------------------------------------------------------------

LRESULT CGoodsDescModeManageFrame::TabWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CGoodsDescModeManageFrame*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (!frame) return ::DefWindowProc(hWnd, message, wParam, lParam);
  if (message == WM_SIZE) {
    int width = LOWORD(lParam), height = HIWORD(lParam) - kTabHeaderHeight;
    for (CTreeCtrl* tree : {&frame->m_wndTemplateTree, &frame->m_wndPhraseTree})
      if (tree->GetSafeHwnd()) tree->MoveWindow(0, kTabHeaderHeight, width, height);
  } else if (message == WM_NOTIFY) {
    // The trees are the tab control's children: their notifications go on to the frame's
    // handler beside the tab control's own.
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    LRESULT result = 0;
    if (header && (header->hwndFrom == frame->m_wndTemplateTree.m_hWnd ||
                   header->hwndFrom == frame->m_wndPhraseTree.m_hWnd) &&
        frame->OnPaneNotify(header, &result))
      return result;
  }
  return ::CallWindowProc(frame->m_pfnTabProc, hWnd, message, wParam, lParam);
}

LRESULT CGoodsDescModeManageFrame::SplitterWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CGoodsDescModeManageFrame*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (!frame) return ::DefWindowProc(hWnd, message, wParam, lParam);
  if (message == WM_NOTIFY) {
    LRESULT result = 0;
    if (frame->OnPaneNotify(reinterpret_cast<NMHDR*>(lParam), &result)) return result;
  }
  return ::CallWindowProc(frame->m_pfnSplitterProc, hWnd, message, wParam, lParam);
}

BOOL CGoodsDescModeManageFrame::OnPaneNotify(NMHDR* header, LRESULT* result) {
  if (!header) return FALSE;
  if (header->hwndFrom == m_wndTab.m_hWnd && header->code == TCN_SELCHANGE) {
    m_hCurrent = nullptr;
    int tab = m_wndTab.GetCurSel();
    m_wndTemplateTree.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
    m_wndPhraseTree.ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
    if (m_pPanel) m_pPanel->LoadRow(-1, tab + 1, TRUE);
    return FALSE;  // the tab control's own handling goes on
  }
  bool templates = header->hwndFrom == m_wndTemplateTree.m_hWnd;
  if (!templates && header->hwndFrom != m_wndPhraseTree.m_hWnd) return FALSE;
  CTreeCtrl& tree = templates ? m_wndTemplateTree : m_wndPhraseTree;
  const int type = templates ? 1 : 2;
  switch (header->code) {
    case NM_RCLICK:
      if (templates)
        OnTreeRightClick(tree, m_menuTemplate, ID_DESCMODE_ADD_TEMPLATE, ID_DESCMODE_RENAME_TEMPLATE,
                         ID_DESCMODE_DELETE_TEMPLATE);
      else
        OnTreeRightClick(tree, m_menuPhrase, ID_DESCMODE_ADD_PHRASE, ID_DESCMODE_RENAME_PHRASE,
                         ID_DESCMODE_DELETE_PHRASE);
      *result = 1;
      return TRUE;
    case TVN_ENDLABELEDIT:
      *result = OnEndLabelEdit(tree, type, reinterpret_cast<NMTVDISPINFO*>(header));
      return TRUE;
    case TVN_SELCHANGED: {
      auto* change = reinterpret_cast<NMTREEVIEW*>(header);
      m_hCurrent = change->itemNew.hItem;
      if (m_hCurrent && m_pPanel) m_pPanel->LoadRow(static_cast<int>(tree.GetItemData(m_hCurrent)), type, FALSE);
      *result = 0;
      return TRUE;
    }
    default: return FALSE;
  }
}

void CGoodsDescModeManageFrame::OnTreeRightClick(CTreeCtrl& tree, CMenu& menu, UINT addId, UINT renameId,
                                                 UINT deleteId) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CPoint local = cursor;
  tree.ScreenToClient(&local);
  HTREEITEM hit = tree.HitTest(local);
  menu.EnableMenuItem(addId, MF_ENABLED);
  const UINT state = hit ? MF_ENABLED : (MF_DISABLED | MF_GRAYED);
  menu.EnableMenuItem(renameId, state);
  menu.EnableMenuItem(deleteId, state);
  m_hCurrent = hit;
  menu.TrackPopupMenu(TPM_LEFTBUTTON, cursor.x, cursor.y, this);
}

BOOL CGoodsDescModeManageFrame::OnEndLabelEdit(CTreeCtrl& tree, int type, NMTVDISPINFO* info) {
  tree.ModifyStyle(TVS_EDITLABELS, 0);
  const char* text = info->item.pszText;
  CLocalDB* db = EditorLocalDB();
  if (!text || !*text || !db) return FALSE;
  CString sql;
  sql.Format("update goodsdescmode set title=%s where id=%d and type=%d;", SqlQuote(text).GetString(),
             static_cast<int>(tree.GetItemData(info->item.hItem)), type);
  db->UserExecDML(sql);
  tree.SetItemText(info->item.hItem, text);
  return TRUE;
}

// ---- the menu commands ------------------------------------------------------------------------

void CGoodsDescModeManageFrame::AddRow(int type) {
  CLocalDB* db = EditorLocalDB();
  CString guid = CreateGuidString(), sql;
  sql.Format("insert into goodsdescmode(title,guid,type) values ('%s','%s',%d);", DefaultTitle(type), guid.GetString(),
             type);
  CppSQLite3Table row;
  if (db && db->UserExecDML(sql) > 0) {
    sql.Format("select id from goodsdescmode where guid='%s' and type=%d;", guid.GetString(), type);
    row = db->UserGetTable(sql);
  }
  // Without a row to point at, a tree item would only seem to work.
  if (row.NumRows() <= 0) {
    MessageBox(type == 1 ? "添加描述模板失败" : "添加常用语失败", "错误", MB_OK | MB_ICONERROR);
    return;
  }
  row.SetRow(0);
  const int id = row.GetIntField(0);
  CTreeCtrl& tree = type == 1 ? m_wndTemplateTree : m_wndPhraseTree;
  HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, DefaultTitle(type), 1, 1,
                                   0, 0, id, TVI_ROOT, TVI_LAST);
  tree.SelectItem(item);
  tree.ModifyStyle(0, TVS_EDITLABELS);
  tree.EditLabel(item);
  if (m_pPanel) m_pPanel->LoadRow(id, type, TRUE);
}

void CGoodsDescModeManageFrame::RenameCurrent(CTreeCtrl& tree) {
  if (!m_hCurrent) return;
  tree.ModifyStyle(0, TVS_EDITLABELS);
  tree.EditLabel(m_hCurrent);
}

void CGoodsDescModeManageFrame::DeleteCurrent(int type) {
  if (!m_hCurrent || m_wndTab.GetCurSel() != type - 1) return;
  CTreeCtrl& tree = type == 1 ? m_wndTemplateTree : m_wndPhraseTree;
  CString question;
  question.Format(type == 1 ? "确认删除宝贝描述模板 %s 吗？" : "确认删除宝贝描述常用语 %s 吗？",
                  tree.GetItemText(m_hCurrent).GetString());
  if (MessageBox(question, "操作提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CString sql;
  sql.Format("delete from goodsdescmode where id=%d and type=%d;", static_cast<int>(tree.GetItemData(m_hCurrent)),
             type);
  if (CLocalDB* db = EditorLocalDB()) db->UserExecDML(sql);
  tree.DeleteItem(m_hCurrent);
  m_hCurrent = nullptr;
}

// ---- life ------------------------------------------------------------------------------------

void CGoodsDescModeManageFrame::OnClose() { ShowWindow(SW_HIDE); }

void CGoodsDescModeManageFrame::OnDestroy() {
  CFrameWnd::OnDestroy();
  if (m_wndTab.GetSafeHwnd() && m_pfnTabProc) {
    ::SetWindowLongPtr(m_wndTab.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnTabProc));
    ::SetWindowLongPtr(m_wndTab.m_hWnd, GWLP_USERDATA, 0);
  }
  if (m_wndSplitter.GetSafeHwnd() && m_pfnSplitterProc) {
    ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSplitterProc));
    ::SetWindowLongPtr(m_wndSplitter.m_hWnd, GWLP_USERDATA, 0);
  }
  m_pfnTabProc = m_pfnSplitterProc = nullptr;
  if (m_pPanel) {
    if (m_pPanel->GetSafeHwnd()) m_pPanel->DestroyWindow();
    delete m_pPanel;
    m_pPanel = nullptr;
  }
}
