/*
 * Adds, refreshes or removes stored HTML templates in item descriptions, for the templates ticked
 * in a list. OnExecute first lets OnApply check the controls and copy the choices, with the
 * templates read fresh from the local database, into the view's members. It then passes
 * ApplyCommendModeEdit to the batch frame as the callback, which picks the insert, update or
 * remove function from those members. Each of these parses the description, recognises a template
 * by a div whose title is its modeid, and writes the description back only when something changed.
 */
#include "batch/BatchUpdateGoodsCommendModeView.h"

#include <cstring>

#include "batch/BatchUpdateGoodsFrame.h"
#include "foundation/HtmlDocument.h"
#include "platform/base/AtlRegExp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NcHitTest.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

using CommendView = CBatchUpdateGoodsCommendModeView;
// WS_GROUP is added only to the first radio button of each set, so choosing a position does not
// clear the chosen operation.
constexpr DWORD kCommendRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kCommendButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kCommendCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;

// Dialog 238: the options above, the list of templates with its buttons below.
const DialogItemTemplate kCommendModeItems[] = {
    {"Button", "操作选项", 0xFFFF, 7, 4, 390, 50, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Button", "将勾选的宝贝推荐模板添加到商品描述中，如果宝贝描述中已存在要添加的模板，则跳过", CommendView::kAdd, 14,
     15, 378, 10, kCommendRadio | WS_GROUP, 0},
    {"Button", "修改商品描述中勾选的宝贝推荐模版", CommendView::kUpdate, 14, 27, 378, 10, kCommendRadio, 0},
    {"Button", "删除商品描述中勾选的宝贝推荐模版", CommendView::kRemove, 14, 39, 378, 10, kCommendRadio, 0},
    {"Button", "添加位置", 0xFFFF, 7, 56, 200, 66, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Button", "在最前", CommendView::kFront, 14, 67, 44, 10, kCommendRadio | WS_GROUP, 0},
    {"Button", "在最后", CommendView::kEnd, 64, 67, 44, 10, kCommendRadio, 0},
    {"Button", "指定定位对象", CommendView::kAtElement, 114, 67, 70, 10, kCommendRadio, 0},
    {"Edit", "", CommendView::kLocator, 14, 80, 186, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE | WS_GROUP,
     0},
    {"Static", "(如<div name=\"value\">)\r\n*对象不支持中文字符", 0xFFFF, 14, 96, 186, 20, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "相对于对象的位置", 0xFFFF, 212, 56, 185, 66, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Static", "插入位置:", 0xFFFF, 218, 70, 64, 10, SS_LEFT | WS_VISIBLE, 0},
    {"ComboBox", "", CommendView::kElementPlace, 286, 68, 104, 80, kCommendCombo, 0},
    {"Static", "没有找到指定对象:", 0xFFFF, 218, 94, 64, 10, SS_LEFT | WS_VISIBLE, 0},
    {"ComboBox", "", CommendView::kNotFound, 286, 92, 104, 80, kCommendCombo, 0},
    {WC_LISTVIEW, "", CommendView::kTemplates, 7, 128, 260, 100,
     LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "上移", CommendView::kMoveUp, 280, 128, 44, 14, kCommendButton, 0},
    {"Button", "下移", CommendView::kMoveDown, 280, 146, 44, 14, kCommendButton, 0},
    {"Button", "执行操作", CommendView::kExecute, 334, 128, 56, 14, kCommendButton, 0},
};

const DialogTemplate kCommendModeTemplate = {
    IDD_BATCH_UPDATE_GOODS_COMMEND_MODE, WS_CHILD | DS_SETFONT, 0, 0, 0, 404, 234, nullptr, "MS Shell Dlg", 8,
    kCommendModeItems, static_cast<int>(sizeof(kCommendModeItems) / sizeof(kCommendModeItems[0]))};
REGISTER_DIALOG_TEMPLATE(kCommendModeTemplate);

// The order carries meaning: OnApply adds the selected index to kBeforeElement, so index 2 is the
// start inside the element. Reordering the texts alone would insert in the wrong place.
const char* const kCommendElementPlaces[] = {"对象之前", "对象之后", "对象内开始", "对象内结尾"};
// The index is stored as m_nNotFound and compared with kFallbackFront and kFallbackEnd; any other
// value leaves the item unchanged.
const char* const kCommendNotFoundChoices[] = {"宝贝推荐模板添加在宝贝描述最前", "宝贝推荐模板添加在宝贝描述最后",
                                               "不添加宝贝推荐模板"};
// An element with at most one attribute, its value quoted or not, in Latin letters, digits and
// underscores only.
const char kCommendLocatorPattern[] = "<[a-zA-Z]+([ ]+([a-zA-Z]+=(\"|')?[a-zA-Z_0-9]*(\"|')?))?>";
constexpr int kCommendLayoutWidth = 600;

// Where InsertAdjacentHTML puts a text relative to the element, by position.
const char* CommendInsertWhere(int position) {
  switch (position) {
    case CommendView::kBeforeElement:
      return "beforeBegin";
    case CommendView::kAfterElement:
      return "afterEnd";
    case CommendView::kElementStart:
      return "afterBegin";
    default:
      return "beforeEnd";
  }
}

// A description parsed for one operation: the document and its body (invalid when the text
// does not parse).
struct CommendDescDocument {
  // Declared before the body so that it is destroyed after it. Keep this struct alive for as long
  // as elements found in it are in use.
  CHtmlDocument document;
  CHtmlElement body;
  explicit CommendDescDocument(const CString& desc) {
    if (document.LoadHtmlText(desc)) body = document.GetBody();
  }
  // Finds the div that marks a template already present in the description. Callers check that the
  // body is valid before they ask.
  CHtmlElement CopyOf(const CString& modeId) const { return body.FindElement("div", "title", modeId); }
};

// Gives the zero-based index, or -1 (CB_ERR) when nothing is selected.
int CommendComboSelection(CWnd* view, int id) { return static_cast<int>(view->SendDlgItemMessage(id, CB_GETCURSEL)); }

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsCommendModeView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsCommendModeView, CFormView)
  ON_WM_SIZE()
  ON_WM_MOUSEACTIVATE()
  ON_BN_CLICKED(kExecute, OnExecute)
  ON_BN_CLICKED(kMoveUp, OnMoveUp)
  ON_BN_CLICKED(kMoveDown, OnMoveDown)
  ON_NOTIFY(LVN_BEGINDRAG, kTemplates, OnBeginDrag)
END_MESSAGE_MAP()

CBatchUpdateGoodsCommendModeView::CBatchUpdateGoodsCommendModeView() : CFormView(IDD_BATCH_UPDATE_GOODS_COMMEND_MODE) {}
CBatchUpdateGoodsCommendModeView::~CBatchUpdateGoodsCommendModeView() = default;

void CBatchUpdateGoodsCommendModeView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  SetDlgItemText(kLocator, "<div title=\"pelvoranixte_aaaaaaaaa\">");
  CheckDlgButton(kAdd, BST_CHECKED);
  CheckDlgButton(kFront, BST_CHECKED);
  SendDlgItemMessage(kElementPlace, CB_RESETCONTENT);
  for (const char* text : kCommendElementPlaces)
    SendDlgItemMessage(kElementPlace, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendDlgItemMessage(kElementPlace, CB_SETCURSEL, 2);
  SendDlgItemMessage(kNotFound, CB_RESETCONTENT);
  for (const char* text : kCommendNotFoundChoices)
    SendDlgItemMessage(kNotFound, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendDlgItemMessage(kNotFound, CB_SETCURSEL, 0);

  // A window can be subclassed only once, so a repeated initial update must not attach the list
  // again.
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kTemplates, this);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  m_list.InsertColumn(0, "勾选宝贝推荐模板", LVCFMT_LEFT, 300);
  m_list.DeleteAllItems();
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return;
  CppSQLite3Table rows = db->UserGetTable("select id, name from goodscommendmode;");
  for (int r = 0; r < rows.NumRows(); ++r) {
    rows.SetRow(r);
    // Each row goes on top, so the list shows the query's rows in reverse.
    int item = m_list.InsertItem(0, rows.GetStringField(1));
    // The row id travels with the list item: MoveSelected carries it along and OnApply uses it to
    // query the template.
    m_list.SetItemData(item, static_cast<DWORD_PTR>(rows.GetIntField(0)));
  }
}

// Stretches the list down to 5 pixels above the bottom edge and keeps the buttons to its right,
// using at most 600 pixels of width. In a view 800 wide, cx becomes 600, so the list is 400 wide,
// the move buttons start at 420 and the execute button at 500. Until OnInitialUpdate has attached
// the list there is nothing to lay out.
void CBatchUpdateGoodsCommendModeView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  if (!m_list.GetSafeHwnd()) return;
  if (cx > kCommendLayoutWidth) cx = kCommendLayoutWidth;
  CRect list;
  m_list.GetWindowRect(&list);
  ScreenToClient(&list);
  m_list.MoveWindow(list.left, list.top, cx - 200, cy - list.top - 5, TRUE);
  for (int id : {static_cast<int>(kMoveUp), static_cast<int>(kMoveDown), static_cast<int>(kExecute)}) {
    CWnd* button = GetDlgItem(id);
    if (!button) continue;
    CRect r;
    button->GetWindowRect(&r);
    ScreenToClient(&r);
    button->MoveWindow(id == kExecute ? cx - 100 : cx - 180, r.top, r.Width(), r.Height(), TRUE);
  }
}

// Activates the window and lets the click through to the control, without calling the base class.
int CBatchUpdateGoodsCommendModeView::OnMouseActivate(CWnd*, UINT, UINT) { return MA_ACTIVATE; }

// Dragging a row starts nothing; the order changes only through the two move buttons.
void CBatchUpdateGoodsCommendModeView::OnBeginDrag(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CBatchUpdateGoodsCommendModeView::OnMoveUp() { MoveSelected(-1); }
void CBatchUpdateGoodsCommendModeView::OnMoveDown() { MoveSelected(1); }

// Moves the selected row by deleting it and inserting it again, so its text, row id and tick are
// saved first. The list order matters because OnApply collects the templates from top to bottom
// and an insert joins their HTML in that order.
void CBatchUpdateGoodsCommendModeView::MoveSelected(int step) {
  const int count = m_list.GetItemCount();
  const int from = m_list.GetNextItem(-1, LVNI_SELECTED);
  const int to = from + step;
  // With no selection, from is -1. A move past either end is ignored.
  if (count < 2 || from < 0 || to < 0 || to >= count) return;
  const CString text = m_list.GetItemText(from, 0);
  const DWORD_PTR data = m_list.GetItemData(from);
  const BOOL checked = m_list.GetCheck(from);
  m_list.DeleteItem(from);
  // The target index also holds after the deletion: moving row 1 of three down deletes it and
  // inserts at 2, which is then the end of the list.
  const int item = m_list.InsertItem(to, text);
  m_list.SetItemData(item, data);
  m_list.SetCheck(item, checked);
  m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(item, FALSE);
}

// Splits the typed tag into name, attribute and value. For <div title="abc">, the gap is at 4 and
// the equals sign at 10, which gives div, title and abc. The members are cleared first, so an
// earlier attribute cannot survive; <div> alone yields just the tag name and still succeeds.
BOOL CBatchUpdateGoodsCommendModeView::ReadLocator() {
  m_strTagName.Empty();
  m_strAttrName.Empty();
  m_strAttrValue.Empty();
  CString locator;
  GetDlgItemText(kLocator, locator);
  if (locator.IsEmpty()) {
    AfxMessageBox("请输入指定定位对象", MB_ICONINFORMATION);
    return FALSE;
  }
  CAtlRegExp<> pattern;
  if (pattern.Parse(kCommendLocatorPattern, TRUE) != REPARSE_ERROR_OK) return FALSE;
  CAtlREMatchContext<> match;
  if (!pattern.Match(locator, &match) || match.m_Match.szEnd <= match.m_Match.szStart) {
    AfxMessageBox("指定的定位对象不合法，请重新输入", MB_ICONINFORMATION);
    return FALSE;
  }
  // The match may be only a part of the typed text; whatever surrounds it is dropped.
  const CString element(match.m_Match.szStart, static_cast<int>(match.m_Match.szEnd - match.m_Match.szStart));
  const int gap = element.FindOneOf(" />");
  if (gap <= 0) return FALSE;
  m_strTagName = element.Mid(1, gap - 1);
  const int equals = element.Find('=', gap);
  // With no attribute, the element is later looked up by its tag name alone.
  if (equals < 0) return TRUE;
  // Blanks between the tag and the attribute belong to neither.
  m_strAttrName = element.Mid(gap + 1, equals - gap - 1);
  m_strAttrName.Trim(' ');
  const CString rest = element.Mid(equals + 1);
  const int end = rest.FindOneOf(" />");
  if (end < 0) return TRUE;
  CString value = rest.Left(end);
  // The pattern lets either quote be missing, so the closing one is tested separately: "abc
  // without its end quote also gives abc.
  if (value.GetLength() > 1 && (value[0] == '"' || value[0] == '\'')) {
    value = value.Mid(1);
    if (!value.IsEmpty() && (value[value.GetLength() - 1] == '"' || value[value.GetLength() - 1] == '\''))
      value = value.Left(value.GetLength() - 1);
  }
  m_strAttrValue = value;
  return TRUE;
}

// Returns TRUE only when the members describe a complete operation; OnExecute runs nothing
// otherwise. The operation and position are stored last, after the checks have passed, while the
// locator, fallback and template lists may already have changed when it returns FALSE.
BOOL CBatchUpdateGoodsCommendModeView::OnApply() {
  int operation = 0;
  if (IsDlgButtonChecked(kAdd) == BST_CHECKED)
    operation = kOperationAdd;
  else if (IsDlgButtonChecked(kUpdate) == BST_CHECKED)
    operation = kOperationUpdate;
  else if (IsDlgButtonChecked(kRemove) == BST_CHECKED)
    operation = kOperationRemove;
  if (!operation) return FALSE;

  // Update and remove work where the template already stands, so they leave the stored position as
  // it is.
  int position = m_nPosition;
  if (operation == kOperationAdd) {
    if (IsDlgButtonChecked(kFront) == BST_CHECKED) {
      position = kAtFront;
    } else if (IsDlgButtonChecked(kEnd) == BST_CHECKED) {
      position = kAtEnd;
    } else if (IsDlgButtonChecked(kAtElement) == BST_CHECKED) {
      const int place = CommendComboSelection(this, kElementPlace);
      if (place < 0 || place > 3) return FALSE;
      // Relies on the four element positions being consecutive values in the order of the combo
      // box. A selection of -1 has been rejected above.
      position = kBeforeElement + place;
      if (!ReadLocator()) return FALSE;
      m_nNotFound = CommendComboSelection(this, kNotFound);
    } else {
      return FALSE;
    }
  }

  // Both arrays are filled together, so one index means the same template in each.
  m_modeIds.RemoveAll();
  m_modeHtmls.RemoveAll();
  if (CLocalDB* db = GetStoreLocalDB()) {
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
      if (!m_list.GetCheck(i)) continue;
      CString sql;
      sql.Format("select modeid,modehtml from goodscommendmode where id=%d;", static_cast<int>(m_list.GetItemData(i)));
      CppSQLite3Table row = db->UserGetTable(sql);
      // A template deleted from the database since the list was filled is skipped. If no ticked
      // one remains, the user gets the message below.
      if (row.NumRows() <= 0) continue;
      row.SetRow(0);
      m_modeIds.Add(row.GetStringField(0));
      m_modeHtmls.Add(row.GetStringField(1));
    }
  }
  if (m_modeIds.IsEmpty()) {
    AfxMessageBox("请勾选要操作的宝贝推荐模板", MB_ICONINFORMATION);
    return FALSE;
  }
  m_nOperation = operation;
  m_nPosition = position;
  return TRUE;
}

void CBatchUpdateGoodsCommendModeView::OnExecute() {
  if (OnApply() && m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyCommendModeEdit, this);
}

BOOL ApplyCommendModeToGoods(CGoodsInfo* goods, void* view) { return ApplyCommendModeEdit(goods, view); }

// Runs once per item and reads its settings from the view, so OnApply must have succeeded first.
// TRUE means the description was changed.
BOOL ApplyCommendModeEdit(CGoodsInfo* goods, void* view) {
  auto* commend = static_cast<CBatchUpdateGoodsCommendModeView*>(view);
  if (!goods || !commend) return FALSE;
  switch (commend->m_nOperation) {
    case CBatchUpdateGoodsCommendModeView::kOperationAdd:
      return InsertCommendModeHtml(goods, commend);
    case CBatchUpdateGoodsCommendModeView::kOperationUpdate:
      return UpdateCommendModeHtml(goods, commend);
    case CBatchUpdateGoodsCommendModeView::kOperationRemove:
      return RemoveCommendModeHtml(goods, commend);
    default:
      return FALSE;
  }
}

BOOL InsertCommendModeHtml(CGoodsInfo* goods, CBatchUpdateGoodsCommendModeView* view) {
  CommendDescDocument doc(goods->desc);
  if (!doc.body.IsValid()) return FALSE;
  CString added;
  // Templates already present are left out. With A and B ticked and A in the description, only B's
  // HTML is added; with both present the item is left alone.
  for (INT_PTR i = 0; i < view->m_modeIds.GetSize(); ++i)
    if (!doc.CopyOf(view->m_modeIds[i]).IsValid() && i < view->m_modeHtmls.GetSize()) added += view->m_modeHtmls[i];
  if (added.IsEmpty()) return FALSE;

  switch (view->m_nPosition) {
    case CBatchUpdateGoodsCommendModeView::kAtFront:
      // The HTML goes in as one piece, which keeps the list order. Inserting the templates at the
      // front one by one would reverse them.
      doc.body.InsertAdjacentHTML("afterBegin", added);
      break;
    case CBatchUpdateGoodsCommendModeView::kAtEnd:
      doc.body.InsertAdjacentHTML("beforeEnd", added);
      break;
    default: {
      // The attribute narrows the search only when both name and value are given, so <div name=>
      // looks for any div.
      const bool byAttribute = !view->m_strAttrName.IsEmpty() && !view->m_strAttrValue.IsEmpty();
      CHtmlElement element = doc.body.FindElement(view->m_strTagName, byAttribute ? view->m_strAttrName.GetString() : nullptr,
                                                  byAttribute ? view->m_strAttrValue.GetString() : nullptr);
      if (element.IsValid())
        element.InsertAdjacentHTML(CommendInsertWhere(view->m_nPosition), added);
      else if (view->m_nNotFound == CBatchUpdateGoodsCommendModeView::kFallbackFront)
        doc.body.InsertAdjacentHTML("afterBegin", added);
      else if (view->m_nNotFound == CBatchUpdateGoodsCommendModeView::kFallbackEnd)
        doc.body.InsertAdjacentHTML("beforeEnd", added);
      else
        return FALSE;  // nothing added: the description stays as it was written
      break;
    }
  }
  // The body is written out again by the parser, which may change its formatting, so this is
  // reached only after an insertion.
  goods->desc = doc.body.GetInnerHTML();
  return TRUE;
}

BOOL UpdateCommendModeHtml(CGoodsInfo* goods, CBatchUpdateGoodsCommendModeView* view) {
  CommendDescDocument doc(goods->desc);
  if (!doc.body.IsValid()) return FALSE;
  int replaced = 0;
  for (INT_PTR i = 0; i < view->m_modeIds.GetSize() && i < view->m_modeHtmls.GetSize(); ++i) {
    CHtmlElement copy = doc.CopyOf(view->m_modeIds[i]);
    if (!copy.IsValid()) continue;
    // The new HTML goes in before the old copy is removed, because the old element marks the
    // place. RemoveNode(TRUE) takes its contents along.
    copy.InsertAdjacentHTML("beforeBegin", view->m_modeHtmls[i]);
    copy.RemoveNode(TRUE);
    ++replaced;
  }
  // Ticked templates that the description does not contain are not added here; if none was found,
  // the original text stays.
  if (!replaced) return FALSE;
  goods->desc = doc.body.GetInnerHTML();
  return TRUE;
}

// Needs only the ids, since the stored HTML plays no part in finding a copy. The description is
// rewritten once, after the loop, and not at all if nothing was removed.
BOOL RemoveCommendModeHtml(CGoodsInfo* goods, CBatchUpdateGoodsCommendModeView* view) {
  CommendDescDocument doc(goods->desc);
  if (!doc.body.IsValid()) return FALSE;
  int removed = 0;
  for (INT_PTR i = 0; i < view->m_modeIds.GetSize(); ++i) {
    CHtmlElement copy = doc.CopyOf(view->m_modeIds[i]);
    if (!copy.IsValid()) continue;
    copy.RemoveNode(TRUE);
    ++removed;
  }
  if (!removed) return FALSE;
  goods->desc = doc.body.GetInnerHTML();
  return TRUE;
}
