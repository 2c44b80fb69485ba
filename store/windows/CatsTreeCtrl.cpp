#include "store/windows/CatsTreeCtrl.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "foundation/Base64.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Face.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

IMPLEMENT_DYNCREATE(CCatsTreeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CCatsTreeCtrl, CTreeCtrl)
  ON_WM_DESTROY()
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClick)
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
END_MESSAGE_MAP()

namespace {

std::mutex g_reloadMutex;
CCatsTreeCtrl::ReloadJob g_reloadJob;

CCatTreeItemData* DataOf(const CTreeCtrl* tree, HTREEITEM item) {
  return item ? reinterpret_cast<CCatTreeItemData*>(tree->GetItemData(item)) : nullptr;
}

// Lends the control's face to its new parent's face, so a borrowed tree shows inside the
// window that borrowed it (NULL: the face stands alone, hidden).
void MoveFace(HWND child, HWND parent) {
  UiRef c = UiFind(child);
  UiRef p = parent ? UiFind(parent) : nullptr;
  if (!c) return;
  UiPostFace(c, [p](QWidget* face) {
    bool visible = face->isVisible();
    face->setParent(p ? p->face.data() : nullptr);
    if (!p) face->hide();
    else face->setVisible(visible);
  });
}

}  // namespace

const DWORD CCatsTreeCtrl::kStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                    TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS;

CCatsTreeCtrl::CCatsTreeCtrl() = default;

CCatsTreeCtrl::~CCatsTreeCtrl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CCatsTreeCtrl::CreateTree(CWnd* parent, UINT id) { return Create(kStyle, RECT{0, 0, 0, 0}, parent, id); }

void CCatsTreeCtrl::SetReloadJob(ReloadJob job) {
  std::lock_guard<std::mutex> lock(g_reloadMutex);
  g_reloadJob = std::move(job);
}

HTREEITEM CCatsTreeCtrl::FindDepthFirst(HTREEITEM first, const std::function<bool(HTREEITEM)>& visit) const {
  for (HTREEITEM node = first; node; node = GetNextSiblingItem(node)) {
    if (!visit(node)) return node;
    if (HTREEITEM found = FindDepthFirst(GetChildItem(node), visit)) return found;
  }
  return nullptr;
}

CCatTreeItemData* CCatsTreeCtrl::GetSelectedCategory() const { return DataOf(this, GetSelectedItem()); }

CString CCatsTreeCtrl::GetSelectedPath() const {
  CString path;
  for (HTREEITEM node = GetSelectedItem(); node; node = GetParentItem(node)) {
    if (ItemHasChildren(node)) path = ">>" + path;
    path = GetItemText(node) + path;
  }
  return path;
}

void CCatsTreeCtrl::ShowDropDown(CWnd* wnd, const RECT& rect) {
  if (!wnd) return;
  ::SetParent(m_hWnd, wnd->m_hWnd);
  MoveFace(m_hWnd, wnd->m_hWnd);
  m_hOwner = wnd->m_hWnd;
  MoveWindow(&rect);
  ShowWindow(SW_SHOW);
}

void CCatsTreeCtrl::HideDropDown() {
  ShowWindow(SW_HIDE);
  ::SetParent(m_hWnd, nullptr);
  MoveFace(m_hWnd, nullptr);
  m_hOwner = nullptr;
}

void CCatsTreeCtrl::SelectCategory(int32_t cid) {
  if (cid == 0) return;
  HTREEITEM node = FindDepthFirst(GetRootItem(), [&](HTREEITEM n) {
    CCatTreeItemData* d = DataOf(this, n);
    return !(d && d->cid == cid);
  });
  if (node) SelectItem(node);
}

HTREEITEM CCatsTreeCtrl::FindItemByText(LPCSTR text, HTREEITEM after) {
  if (!text) return nullptr;
  bool pending = after != nullptr;
  return FindDepthFirst(GetRootItem(), [&](HTREEITEM n) {
    if (GetItemText(n).Find(text) < 0) return true;
    if (!pending) return false;
    if (n == after) pending = false;  // the search goes on after the start node
    return true;
  });
}

void CCatsTreeCtrl::DeleteAllCategoryItems() {
  while (HTREEITEM top = GetRootItem()) {
    DeleteCategoryBranch(this, top);
    DeleteItem(top);
  }
}

void CCatsTreeCtrl::ReloadCategories() {
  DeleteAllCategoryItems();
  ReloadJob job;
  {
    std::lock_guard<std::mutex> lock(g_reloadMutex);
    job = g_reloadJob;
  }
  if (job) job(this);
}

void CCatsTreeCtrl::OnDestroy() {
  DeleteAllCategoryItems();
  CTreeCtrl::OnDestroy();
}

void CCatsTreeCtrl::OnDblClick(NMHDR*, LRESULT* result) {
  *result = 0;
  CCatTreeItemData* data = GetSelectedCategory();
  if (!data || data->is_parent != 0 || !m_hOwner) return;
  if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(m_hOwner))) dialog->EndDialog(IDOK);
}

void CCatsTreeCtrl::OnSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  if (m_hOwner) ::SendMessage(m_hOwner, WM_CATSTREE_SELCHANGED, 0, 0);
}

namespace {

// Far deeper than any category tree of the marketplace (they have a handful of levels): rows
// that make a longer chain are damaged data, and the fill ends its branch there.
constexpr int kMaxCategoryDepth = 32;

// The filling of one tree: the categories already expanded, so rows that name an ancestor
// (or themselves) as their parent end a branch instead of recursing for ever.
struct CategoryFill {
  CTreeCtrl* tree;
  CLocalDB& db;
  std::set<CString> expanded;
  const CategoryNodeInserted& onNode;
};

// False once a node could not be inserted: that ends the whole filling.
bool FillCategoryBranch(CategoryFill& fill, HTREEITEM parent, LPCSTR parentCid, int depth) {
  // The cid comes from the marketplace's data: quoted byte by byte, so no lead byte of a
  // double-byte character can carry a quote out of the literal.
  CString sql;
  sql.Format("select cid,parent_cid,name,is_parent from itemcate where parent_cid=%s;", SqlQuote(parentCid).GetString());
  CppSQLite3Table rows = fill.db.SystemGetTable(sql);
  for (int i = 0; i < rows.NumRows(); ++i) {
    rows.SetRow(i);
    auto* data = new CCatTreeItemData;
    data->cid = static_cast<int32_t>(std::strtoul(rows.GetStringField(0), nullptr, 10));
    data->parent_cid = static_cast<int32_t>(std::strtoul(rows.GetStringField(1), nullptr, 10));
    data->is_parent = rows.GetIntField(3);
    CString name;
    const char* encoded = rows.GetStringField(2);
    if (*encoded) {
      CBase64 b64;
      b64.Decode(encoded);
      name = CString(reinterpret_cast<const char*>(b64.GetDecoded()), static_cast<int>(b64.GetDecodedLength()));
    }
    // Once inserted the data belongs to the tree, which the user-interface thread may empty.
    const CCatTreeItemData inserted = *data;
    HTREEITEM node = fill.tree->InsertItem(TVIF_TEXT | TVIF_PARAM, name, 0, 0, 0, 0, reinterpret_cast<LPARAM>(data),
                                           parent, TVI_LAST);
    if (!node) {
      delete data;
      return false;
    }
    if (fill.onNode) fill.onNode(inserted, name);
    CString cid = rows.GetStringField(0);
    if (inserted.is_parent == 1 && depth + 1 < kMaxCategoryDepth && fill.expanded.insert(cid).second) {
      if (!FillCategoryBranch(fill, node, cid, depth + 1)) return false;
    }
  }
  return true;
}

}  // namespace

int FillCategoryTree(CTreeCtrl* tree, HTREEITEM parent, LPCSTR parentCid, CLocalDB& db,
                     const CategoryNodeInserted& onNode) {
  CString top = parentCid ? parentCid : "";
  CategoryFill fill{tree, db, {top}, onNode};
  FillCategoryBranch(fill, parent, top, 0);
  return 0;
}

void DeleteCategoryBranch(CTreeCtrl* tree, HTREEITEM node) {
  if (!node) return;
  while (HTREEITEM child = tree->GetChildItem(node)) {
    DeleteCategoryBranch(tree, child);
    tree->DeleteItem(child);
  }
  delete DataOf(tree, node);
  tree->SetItemData(node, 0);
}
