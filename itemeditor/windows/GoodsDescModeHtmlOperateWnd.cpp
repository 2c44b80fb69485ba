#include "itemeditor/windows/GoodsDescModeHtmlOperateWnd.h"

#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/TemplatePhrases.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

namespace {

const char kInsertPhraseCaption[] = "插入常用语";

}  // namespace

IMPLEMENT_DYNCREATE(CGoodsDescModeHtmlOperateWnd, CWnd)

BEGIN_MESSAGE_MAP(CGoodsDescModeHtmlOperateWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_DESCMODE_SAVE, OnSave)
END_MESSAGE_MAP()

CGoodsDescModeHtmlOperateWnd::CGoodsDescModeHtmlOperateWnd() = default;
CGoodsDescModeHtmlOperateWnd::~CGoodsDescModeHtmlOperateWnd() = default;

int CGoodsDescModeHtmlOperateWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pEditor = static_cast<CHtmlEditFrame*>(CHtmlEditFrame::CreateObject());
  if (!m_pEditor->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0),
                         this)) {
    m_pEditor = nullptr;  // gone with its window
    return -1;
  }
  ::SetWindowLongPtr(m_pEditor->m_hWnd, GWLP_ID, IDC_DESCMODE_EDITOR);
  const CRect none(0, 0, 0, 0);
  if (!m_wndSave.Create("保存", WS_CHILD | BS_PUSHBUTTON, none, this, IDC_DESCMODE_SAVE) ||
      !m_wndTitle.Create(WS_CHILD | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, none, this, IDC_DESCMODE_TITLE) ||
      !m_wndPhrases.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | CBS_DROPDOWNLIST, none, this,
                           IDC_DESCMODE_PHRASES))
    return -1;
  IItemEditorHost* host = GetItemEditorHost();
  if (CFont* font = host ? host->GetNormalFont() : nullptr) {
    m_wndSave.SetFont(font);
    m_wndTitle.SetFont(font);
    m_wndPhrases.SetFont(font);
  }
  CHtmlEditFrame::ResetList(m_wndPhrases, kInsertPhraseCaption);
  return 0;
}

void CGoodsDescModeHtmlOperateWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType == 1 /* SIZE_MINIMIZED */ || cy <= 60 || !m_pEditor) return;
  m_pEditor->MoveWindow(0, 0, cx, cy - 40);
  m_wndTitle.MoveWindow(5, cy - 35, 200, 30);
  m_wndTitle.ShowWindow(SW_SHOW);
  m_wndPhrases.MoveWindow(210, cy - 35, 200, 200);
  m_wndSave.MoveWindow(cx - 120, cy - 35, 100, 30);
  m_wndSave.ShowWindow(SW_SHOW);
}

void CGoodsDescModeHtmlOperateWnd::OnDestroy() {
  CWnd::OnDestroy();
  if (m_pEditor && m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
  m_pEditor = nullptr;
}

void CGoodsDescModeHtmlOperateWnd::LoadRow(int id, int type, BOOL isNew) {
  m_nCurrentId = id;
  m_wndPhrases.ShowWindow(type == 1 ? SW_SHOW : SW_HIDE);
  if (isNew) {
    m_wndTitle.SetWindowText(id == -1 ? "" : type == 1 ? "自定义描述模板" : "自定义常用语");
    if (m_pEditor) m_pEditor->SetHtml("");
    return;
  }
  CLocalDB* db = EditorLocalDB();
  CString sql;
  sql.Format("select value,title from goodsdescmode where id=%d;", id);
  CppSQLite3Table row = db ? db->UserGetTable(sql) : CppSQLite3Table();
  if (row.NumRows() <= 0) {
    if (m_pEditor) m_pEditor->SetHtml("");
    return;
  }
  row.SetRow(0);
  if (m_pEditor) m_pEditor->SetHtml(row.GetStringField(0));
  m_wndTitle.SetWindowText(row.GetStringField(1));
}

void CGoodsDescModeHtmlOperateWnd::OnSave() {
  CLocalDB* db = EditorLocalDB();
  if (m_nCurrentId == -1 || !db || !m_pEditor) return;
  CString sql;
  sql.Format("update goodsdescmode set value=%s where id=%d;", SqlQuote(m_pEditor->GetHtml()).GetString(),
             m_nCurrentId);
  db->UserExecDML(sql);
}

BOOL CGoodsDescModeHtmlOperateWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_DESCMODE_PHRASES) {
    switch (HIWORD(wParam)) {
      case CBN_DROPDOWN: CHtmlEditFrame::FillList(m_wndPhrases, 2); break;
      case CBN_SELENDOK: InsertChosenPhrase(); break;
      case CBN_CLOSEUP: CHtmlEditFrame::ResetList(m_wndPhrases, kInsertPhraseCaption); break;
      default: break;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CGoodsDescModeHtmlOperateWnd::InsertChosenPhrase() {
  CString value, guid;
  if (m_pEditor && CHtmlEditFrame::ChosenRow(m_wndPhrases, 2, value, guid))
    m_pEditor->InsertHtml(MakePhraseBlock(guid, value));
}
