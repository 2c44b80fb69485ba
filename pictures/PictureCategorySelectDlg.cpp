#include "pictures/PictureCategorySelectDlg.h"

#include <cstring>

#include "foundation/TextList.h"
#include "pictures/PicturesHost.h"
#include "platform/ui/MessageBox.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

const DialogItemTemplate kPictureCategorySelectDlgItems[] = {
    {"Static", "", IDC_PICCAT_RULES, 7, 7, 343, 91, SS_LEFT | WS_VISIBLE, 0},
    {WC_TREEVIEW, "", IDC_PICCAT_TREE, 7, 104, 343, 192,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "双击你选择的分类", IDC_PICCAT_HINT, 7, 306, 154, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 300, 300, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kPictureCategorySelectDlgTemplate = {IDD_PICTURE_CATEGORY_SELECT,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 357, 321, "图片空间分类选择", "MS Shell Dlg", 9, kPictureCategorySelectDlgItems,
                                  sizeof kPictureCategorySelectDlgItems / sizeof kPictureCategorySelectDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kPictureCategorySelectDlgTemplate);

const char kRules[] =
    "图片尺寸要求：\r\n  ○ 最低宽度：≥120像素\r\n  ○ 建议宽度：1440像素\r\n  ○ 最大宽度：≤10, 000像素\r\n\r\n"
    "图片单文件限制小于20M\r\n\r\n质量检测系统上线，不符合画质标准的素材会上传失败\r\n\r\n"
    "当上传失败时，系统将说明具体原因，请根据提示对素材进行调整再次上传";

// A text as an SQL literal: the ids come from the marketplace and may hold quotes.
CString SqlLiteral(const char* text) {
  CString out = "'";
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\'') out += '\'';
    out += *p;
  }
  return out + "'";
}

}  // namespace

BEGIN_MESSAGE_MAP(CPictureCategorySelectDlg, CDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_NOTIFY(NM_DBLCLK, IDC_PICCAT_TREE, OnTreeDblClk)
END_MESSAGE_MAP()

CPictureCategorySelectDlg::CPictureCategorySelectDlg(CWnd* pParent)
    : CDialog(IDD_PICTURE_CATEGORY_SELECT, pParent) {}

BOOL CPictureCategorySelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_tree.SubclassDlgItem(IDC_PICCAT_TREE, this);
  SetDlgItemText(IDC_PICCAT_RULES, kRules);
  RefreshCategories();
  return TRUE;
}

void CPictureCategorySelectDlg::RefreshCategories() {
  CLocalDB* db = GetStoreLocalDB();
  if (db) db->UserExecDML("delete from picturecategory;");
  CTBService* service = GetPicturesHost() ? GetPicturesHost()->Service() : nullptr;
  CArray<CStringTriple*> categories;
  // A failed fetch simply leaves the table empty.
  if (service) service->GetPictureCategories(categories);
  for (INT_PTR i = 0; i < categories.GetSize(); ++i) {
    const CStringTriple* c = categories[i];
    if (db)
      db->UserExecDML("insert into picturecategory(categoryid,parentid,categoryname) values (" + SqlLiteral(c->second) +
                      "," + SqlLiteral(c->first) + "," + SqlLiteral(Base64EncodeString(c->third)) + ");");
    delete c;
  }
  HTREEITEM root = m_tree.GetRootItem();
  for (; root; root = m_tree.GetNextSiblingItem(root)) FreeItemData(root);
  m_tree.DeleteAllItems();
  InsertCategory("默认分组", "0", TVI_ROOT);
  FillTree(TVI_ROOT, "0");
}

HTREEITEM CPictureCategorySelectDlg::InsertCategory(const char* name, const char* categoryId, HTREEITEM parent) {
  HTREEITEM item = m_tree.InsertItem(name, parent, TVI_LAST);
  if (!item) return nullptr;
  // The tree owns a copy of the id until the dialog is destroyed.
  m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(new CString(categoryId)));
  return item;
}

void CPictureCategorySelectDlg::FillTree(HTREEITEM node, const char* parentId) {
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return;
  CppSQLite3Table rows = db->UserGetTable("select categoryid,parentid,categoryname from picturecategory where parentid=" +
                                          SqlLiteral(parentId) + " order by id;");
  for (int r = 0; r < rows.NumRows(); ++r) {
    rows.SetRow(r);
    CString id = rows.GetStringField(0, "");
    CString name = Base64DecodeString(rows.GetStringField(2, ""));
    HTREEITEM item = InsertCategory(name, id, node);
    if (!item) break;
    FillTree(item, id);
  }
}

void CPictureCategorySelectDlg::OnTreeDblClk(NMHDR*, LRESULT* result) {
  OnOK();
  if (result) *result = 0;
}

void CPictureCategorySelectDlg::OnOK() {
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item || m_tree.ItemHasChildren(item)) return;
  const CString* id = reinterpret_cast<const CString*>(m_tree.GetItemData(item));
  if (!id || id->IsEmpty()) {
    MessageBox("请选择图片上传的分类", "提示", MB_OK);
    return;
  }
  m_strCategoryId = *id;
  m_strCategoryName = m_tree.GetItemText(item);
  EndDialog(IDOK);
}

void CPictureCategorySelectDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (!m_tree.m_hWnd) return;
  m_tree.MoveWindow(5, 5, cx - 10, cy - 40);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->MoveWindow(cx - 65, cy - 25, 50, 20);
  if (CWnd* hint = GetDlgItem(IDC_PICCAT_HINT)) hint->MoveWindow(5, cy - 25, cx - 80, 20);
}

void CPictureCategorySelectDlg::FreeItemData(HTREEITEM item) {
  for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
    FreeItemData(child);
  delete reinterpret_cast<CString*>(m_tree.GetItemData(item));
  m_tree.SetItemData(item, 0);
}

void CPictureCategorySelectDlg::OnDestroy() {
  if (m_tree.m_hWnd)
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) FreeItemData(root);
  CDialog::OnDestroy();
}
