#include "itemeditor/windows/GoodsCommendModeDlgBase.h"

#include "foundation/HtmlDocument.h"
#include "foundation/TextList.h"
#include "foundation/UrlCoding.h"
#include "foundation/windows/XInfoTip.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "itemlists/ItemListsHost.h"
#include "platform/ui/MessageBox.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

namespace {

const char kModePrefix[] = "pelvoranixte_";
const char* const kPictureSizes[] = {"80 x 80", "160 x 160", "220 x 220", "310 x 310"};

struct Tip {
  UINT id;
  const char* text;
};
// The blank before each first line break is the ideographic space.
const Tip kTips[] = {
    {IDC_COMMEND_UP, "调整宝贝展示位置，向上移动　\n需重新生成HTML后生效"},
    {IDC_COMMEND_DOWN, "调整宝贝展示位置，向下移动　\n需重新生成HTML后生效"},
    {IDC_COMMEND_REMOVE, "删除宝贝展示　\n需重新生成HTML后生效"},
    {IDC_COMMEND_ADD, "添加宝贝展示　\n需重新生成HTML后生效"},
    {IDC_COMMEND_REGENERATE, "根据配置信息，重新生成宝贝推荐模板的html，\n生成后的html还可以手工编辑\n"},
    {IDC_COMMEND_APPLY,
     "将当前宝贝推荐模板html添加到该模板展示的所有宝贝的商品描述中，\n相同于批量宝贝(该模板展示的宝贝)添加该宝贝推荐模板\n"},
};

// The buttons along the bottom that keep their x when the dialog is resized.
const UINT kBottomButtons[] = {IDC_COMMEND_ADD, IDC_COMMEND_REMOVE, IDC_COMMEND_UP, IDC_COMMEND_DOWN,
                               IDC_COMMEND_REGENERATE, IDC_COMMEND_APPLY};

}  // namespace

CString CommendHtmlText(const char* text) { return HtmlEntityEncode(CString(text ? text : "")); }

CString SqlNumber(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

BEGIN_MESSAGE_MAP(CGoodsCommendModeDlgBase, CDialog)
  ON_BN_CLICKED(IDC_COMMEND_ADD, OnAddItems)
  ON_BN_CLICKED(IDC_COMMEND_REMOVE, OnRemoveItem)
  ON_BN_CLICKED(IDC_COMMEND_UP, OnMoveUp)
  ON_BN_CLICKED(IDC_COMMEND_DOWN, OnMoveDown)
  ON_BN_CLICKED(IDC_COMMEND_REGENERATE, OnRegenerateHtml)
  ON_BN_CLICKED(IDC_COMMEND_SAVE, OnSave)
  ON_BN_CLICKED(IDC_COMMEND_CANCEL, OnCancelButton)
  ON_BN_CLICKED(IDC_COMMEND_APPLY, OnApply)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_QUERYCLOSE, OnQueryClose)
END_MESSAGE_MAP()

CGoodsCommendModeDlgBase::CGoodsCommendModeDlgBase(UINT idd, CWnd* parent) : CDialog(idd, parent) {}

CGoodsCommendModeDlgBase::~CGoodsCommendModeDlgBase() { delete m_pTip; }

CString CGoodsCommendModeDlgBase::NewModeId() { return CString(kModePrefix) + CreateGuidString(); }

BOOL CGoodsCommendModeDlgBase::ContainsItem(CGoodsNumIID item) const {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (m_items[i].GetValue() == item.GetValue()) return TRUE;
  return FALSE;
}

void CGoodsCommendModeDlgBase::AddItem(CGoodsNumIID item) {
  if (!ContainsItem(item)) m_items.Add(item);
}

void CGoodsCommendModeDlgBase::SetModeId(LPCSTR modeId) {
  m_bNewTemplate = FALSE;
  m_strModeId = modeId ? modeId : "";
}

void CGoodsCommendModeDlgBase::GetListItems(CArray<CGoodsNumIID>& out) const {
  if (!m_wndList.GetSafeHwnd()) return;
  for (int i = 0; i < m_wndList.GetCount(); ++i) {
    auto* key = reinterpret_cast<CGoodsNumIID*>(m_wndList.GetItemData(i));
    if (key) out.Add(*key);
  }
}

// ---- start -------------------------------------------------------------------------------------

BOOL CGoodsCommendModeDlgBase::OnInitDialog() {
  CDialog::OnInitDialog();
  m_wndList.SubclassDlgItem(IDC_COMMEND_ITEMS, this);
  m_wndPicSize.SubclassDlgItem(IDC_COMMEND_PICSIZE, this);
  InitLayoutControls();
  for (const char* size : kPictureSizes) m_wndPicSize.AddString(size);
  m_wndPicSize.SetCurSel(0);
  CreateHtmlEditor();
  if (m_bNewTemplate) {
    m_strModeId = NewModeId();
    FillItemList();
    m_bUnsaved = TRUE;
    if (m_pEditor) m_pEditor->SetHtml(NewTemplateHtml());
  } else {
    LoadTemplate(m_strModeId);
  }
  AddTips();
  return TRUE;
}

void CGoodsCommendModeDlgBase::CreateHtmlEditor() {
  CWnd* place = GetDlgItem(IDC_COMMEND_EDITOR_PLACE);
  if (!place) return;
  // The placeholder's rectangle in the dialog's client coordinates.
  CRect rect;
  place->GetWindowRect(&rect);
  ScreenToClient(&rect);
  place->DestroyWindow();
  m_pEditor = static_cast<CHtmlEditFrame*>(CHtmlEditFrame::CreateObject());
  if (!m_pEditor->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, this))
    m_pEditor = nullptr;  // the frame deleted itself
}

void CGoodsCommendModeDlgBase::AddTips() {
  m_pTip = new CXInfoTip;
  if (!m_pTip->Create(this)) return;
  IItemEditorHost* host = GetItemEditorHost();
  if (CFont* font = host ? host->GetNormalFont() : nullptr) m_pTip->SetFont(static_cast<HFONT>(*font));
  for (const Tip& tip : kTips)
    if (CWnd* control = GetDlgItem(static_cast<int>(tip.id))) m_pTip->AddTool(control, tip.text);
}

BOOL CGoodsCommendModeDlgBase::PreTranslateMessage(MSG* pMsg) {
  IItemEditorHost* host = GetItemEditorHost();
  if (m_pTip && host && host->GetTipSwitch() && pMsg->message == WM_MOUSEMOVE &&
      (pMsg->wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0)
    m_pTip->RelayEvent(pMsg);
  return CDialog::PreTranslateMessage(pMsg);
}

// ---- the stored template -----------------------------------------------------------------------

void CGoodsCommendModeDlgBase::LoadTemplate(LPCSTR modeId) {
  CLocalDB* db = EditorLocalDB();
  if (!db) return;
  CString sql;
  sql.Format("select %s from goodscommendmode where modeid=%s;", LoadColumnList(), SqlQuote(modeId).GetString());
  CppSQLite3Table row = db->UserGetTable(sql);
  if (row.NumRows() <= 0) return;
  row.SetRow(0);
  SetDlgItemText(IDC_COMMEND_NAME, row.GetStringField(0));
  SetDlgItemText(IDC_COMMEND_TITLE, row.GetStringField(1));
  SelectCombo(IDC_COMMEND_PICSIZE, row.GetIntField(2));
  CheckDlgButton(IDC_COMMEND_SHOWTITLE, row.GetIntField(3) == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_COMMEND_SHOWPRICE, row.GetIntField(4) == 1 ? BST_CHECKED : BST_UNCHECKED);
  LoadLayoutColumns(row);
  CStringArray pieces;
  if (SplitString(',', row.GetStringField(6), pieces) > 0) {
    m_items.RemoveAll();
    ParseNumIIDArray(pieces, m_items);
  }
  FillItemList();
  if (m_pEditor) m_pEditor->SetHtml(row.GetStringField(5));
}

CString CGoodsCommendModeDlgBase::SaveStatement() {
  CArray<CGoodsNumIID> listed;
  GetListItems(listed);
  CString html;
  if (m_pEditor) m_pEditor->GetHtml(html);
  Columns columns = {{"name", SqlQuote(ControlText(IDC_COMMEND_NAME))},
                     {"title", SqlQuote(ControlText(IDC_COMMEND_TITLE))},
                     {"picsize", SqlNumber(ComboIndex(IDC_COMMEND_PICSIZE))},
                     {"isviewgoodstitle", Checked(IDC_COMMEND_SHOWTITLE) ? "1" : "0"},
                     {"isviewgoodsprice", Checked(IDC_COMMEND_SHOWPRICE) ? "1" : "0"},
                     {"modehtml", SqlQuote(html)},
                     {"goodsnumiids", SqlQuote(JoinNumIIDs(listed))}};
  SaveLayoutColumns(columns);
  CString sql;
  if (m_bNewTemplate) {
    CString names = "modeid", values = SqlQuote(m_strModeId);
    for (auto& [name, value] : columns) {
      names += CString(",") + name;
      values += "," + value;
    }
    sql.Format("insert into goodscommendmode(%s,type) values (%s,%d);", names.GetString(), values.GetString(),
               TemplateType());
  } else {
    CString assignments;
    for (auto& [name, value] : columns) {
      if (!assignments.IsEmpty()) assignments += ",";
      assignments += CString(name) + "=" + value;
    }
    sql.Format("update goodscommendmode set %s where modeid=%s;", assignments.GetString(),
               SqlQuote(m_strModeId).GetString());
  }
  return sql;
}

// ---- the item list -----------------------------------------------------------------------------

void CGoodsCommendModeDlgBase::ClearItemList() {
  if (!m_wndList.GetSafeHwnd()) return;
  for (int i = 0; i < m_wndList.GetCount(); ++i) delete reinterpret_cast<CGoodsNumIID*>(m_wndList.GetItemData(i));
  m_wndList.ResetContent();
}

void CGoodsCommendModeDlgBase::FillItemList() {
  ClearItemList();
  CLocalDB* db = EditorLocalDB();
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    CString title = db ? db->GetItemTitle(m_items[i], kCommendItemState) : CString();
    int entry = m_wndList.AddString(title);
    m_wndList.SetItemData(entry, reinterpret_cast<DWORD_PTR>(new CGoodsNumIID(m_items[i])));
  }
}

void CGoodsCommendModeDlgBase::SwapEntries(int a, int b) {
  CString textA, textB;
  m_wndList.GetText(a, textA);
  m_wndList.GetText(b, textB);
  DWORD_PTR dataA = m_wndList.GetItemData(a), dataB = m_wndList.GetItemData(b);
  m_wndList.DeleteString(static_cast<UINT>(a));
  m_wndList.InsertString(a, textB);
  m_wndList.SetItemData(a, dataB);
  m_wndList.DeleteString(static_cast<UINT>(b));
  m_wndList.InsertString(b, textA);
  m_wndList.SetItemData(b, dataA);
}

void CGoodsCommendModeDlgBase::OnMoveUp() {
  int selected = m_wndList.GetCurSel();
  if (selected <= 0) return;
  SwapEntries(selected - 1, selected);
  m_wndList.SetCurSel(selected - 1);
}

void CGoodsCommendModeDlgBase::OnMoveDown() {
  int selected = m_wndList.GetCurSel();
  if (selected < 0 || selected >= m_wndList.GetCount() - 1) return;
  SwapEntries(selected, selected + 1);
  m_wndList.SetCurSel(selected + 1);
}

void CGoodsCommendModeDlgBase::OnRemoveItem() {
  int selected = m_wndList.GetCurSel();
  if (selected < 0) return;
  delete reinterpret_cast<CGoodsNumIID*>(m_wndList.GetItemData(selected));
  m_wndList.DeleteString(static_cast<UINT>(selected));
}

void CGoodsCommendModeDlgBase::OnAddItems() {
  IItemListsHost* host = GetItemListsHost();
  if (!host) return;
  CString sql;
  sql.Format("select * from items where item_state>=%d;", 4096);
  CArray<CGoodsNumIID> chosen;
  if (host->SelectGoods(this, sql, "选择添加到宝贝推荐模板的宝贝", chosen) != 1 || chosen.GetSize() == 0) return;
  // The list's order stands; the picks follow it in the picker's order.
  m_items.RemoveAll();
  GetListItems(m_items);
  for (INT_PTR i = 0; i < chosen.GetSize(); ++i) AddItem(chosen[i]);
  FillItemList();
}

// ---- commands ----------------------------------------------------------------------------------

void CGoodsCommendModeDlgBase::OnRegenerateHtml() {
  CArray<CGoodsNumIID> listed;
  GetListItems(listed);
  if (m_pEditor) m_pEditor->SetHtml(BuildHtmlFromControls(listed));
}

void CGoodsCommendModeDlgBase::OnSave() {
  CLocalDB* db = EditorLocalDB();
  // A save that stored nothing keeps the dialog open, so the template is not lost unnoticed.
  if (!db || db->UserExecDML(SaveStatement()) <= 0) {
    MessageBox("保存宝贝推荐模板失败，请重试。", "错误", MB_OK | MB_ICONERROR);
    return;
  }
  EndDialog(IDOK);
}

void CGoodsCommendModeDlgBase::OnCancelButton() {
  m_bUnsaved = FALSE;
  EndDialog(IDCANCEL);
}

// Whoever closes the dialog (Escape, its close box, its owner's close, the exit, the session's
// end) asks here, once, before an unsaved template goes; CDialog::OnCancel asks through it.
LRESULT CGoodsCommendModeDlgBase::OnQueryClose(WPARAM, LPARAM) {
  return !m_bUnsaved || MessageBox("是否放弃保存宝贝推荐模板？", "操作提示", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CGoodsCommendModeDlgBase::OnApply() { ApplyToDescriptions(); }

void CGoodsCommendModeDlgBase::ApplyToDescriptions() {
  CArray<CGoodsNumIID> listed;
  GetListItems(listed);
  CString html;
  if (m_pEditor) m_pEditor->GetHtml(html);
  ApplyHtmlToDescriptions(listed, html, m_strModeId);
}

void CGoodsCommendModeDlgBase::ApplyHtmlToDescriptions(const CArray<CGoodsNumIID>& items, LPCSTR html,
                                                       LPCSTR modeId) {
  CLocalDB* db = EditorLocalDB();
  if (!db || !html || !*html) return;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    CGoodsInfo goods;
    if (!db->GetItemColumns(items[i], kCommendItemState, "num_iid,desc", &goods)) continue;
    CHtmlDocument document;
    if (!document.LoadHtmlText(goods.desc, 0, CP_ACP)) continue;
    CHtmlElement body = document.GetBody();
    if (!body.IsValid()) continue;
    // A block placed earlier stays as it is.
    if (body.FindElement("div", "title", modeId).IsValid()) continue;
    body.InsertAdjacentHTML("afterBegin", html);
    goods.desc = body.GetInnerHTML();
    goods.edit_state = 8;
    db->UpdateItemColumnsAndNotify("desc", kCommendItemState, &goods, 0);
  }
}

// ---- controls, layout, end ---------------------------------------------------------------------

int CGoodsCommendModeDlgBase::ComboIndex(UINT id) const {
  CWnd* combo = GetDlgItem(static_cast<int>(id));
  return combo ? static_cast<int>(combo->SendMessage(CB_GETCURSEL)) : -1;
}

void CGoodsCommendModeDlgBase::SelectCombo(UINT id, int index) {
  if (CWnd* combo = GetDlgItem(static_cast<int>(id))) combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

CString CGoodsCommendModeDlgBase::ControlText(UINT id) const {
  CString text;
  GetDlgItemText(static_cast<int>(id), text);
  return text;
}

void CGoodsCommendModeDlgBase::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (nType == 1 /* SIZE_MINIMIZED */ || !m_wndList.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int bottom = client.bottom - 35;
  CRect r;
  m_wndList.GetWindowRect(&r);
  ScreenToClient(&r);
  m_wndList.MoveWindow(r.left, r.top, r.Width(), bottom - r.top);
  if (m_pEditor && m_pEditor->GetSafeHwnd()) {
    m_pEditor->GetWindowRect(&r);
    ScreenToClient(&r);
    m_pEditor->MoveWindow(r.left, r.top, client.right - 8 - r.left, bottom - r.top);
  }
  auto moveTo = [&](UINT id, int x) {
    CWnd* button = GetDlgItem(static_cast<int>(id));
    if (!button) return;
    button->GetWindowRect(&r);
    ScreenToClient(&r);
    button->MoveWindow(x < 0 ? r.left : x, bottom + 5, r.Width(), r.Height());
  };
  for (UINT id : kBottomButtons) moveTo(id, -1);
  moveTo(IDC_COMMEND_SAVE, client.right - 180);
  moveTo(IDC_COMMEND_CANCEL, client.right - 90);
}

void CGoodsCommendModeDlgBase::OnDestroy() {
  CDialog::OnDestroy();
  ClearItemList();
  if (m_pEditor && m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
  m_pEditor = nullptr;
}
