#include "shell/MerchoraApp.h"
#include "shell/SentMarksSettling.h"

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/WorkThread.h"
#include "platform/base/FileApi.h"
#include "platform/ui/Controls.h"
#include "pictures/DescImageManager.h"
#include "pictures/ImageHelper.h"
#include "pictures/windows/GoodsDescImageManageFrame.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "service/PropsAndPropValuesManage.h"
#include "service/ServiceJobs.h"
#include "service/ShellOpen.h"
#include "shell/AppBatchHost.h"
#include "shell/AppAutoServicesHost.h"
#include "shell/AppCsvExchangeHost.h"
#include "shell/AppPicturesHost.h"
#include "shell/AppPublishingHost.h"
#include "shell/ClipboardText.h"
#include "store/ItemPicturePath.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "store/windows/CatsTreeCtrl.h"
#include "service/TBService.h"
#include "transport/SecurityClient.h"

#include <cstdlib>
#include <cstring>

namespace {

const UINT kImageItemMask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;

HTREEITEM InsertLast(CTreeCtrl* tree, const char* text, LPARAM data, HTREEITEM parent) {
  return tree->InsertItem(kImageItemMask, text, 1, 1, 0, 0, data, parent, TVI_LAST);
}

// The level's node itself (TVI_ROOT: the whole tree) loses its children.
void ClearBelow(CTreeCtrl* tree, HTREEITEM parent) {
  if (parent == TVI_ROOT) {
    tree->DeleteAllItems();
    return;
  }
  while (HTREEITEM child = tree->GetChildItem(parent)) tree->DeleteItem(child);
}

const char* Field(CppSQLite3Table& t, int field) { return t.GetStringField(field, ""); }

}  // namespace

CMerchoraApp* g_pMerchoraApp = nullptr;

CMerchoraApp& TheApp() { return *g_pMerchoraApp; }

// The application's name is the product's title, as the main window shows it: the caption of
// the program's own message boxes.
CMerchoraApp::CMerchoraApp() : CWinAppEx("Zarvik网店管理软件"), m_buildId(MERCHORA_BUILD_ID) { g_pMerchoraApp = this; }

// The windows and the pools are gone by now (ExitInstance); the service goes before the
// database manager it writes into.
CMerchoraApp::~CMerchoraApp() {
  // Nothing may reach this object through the lower layers' registrations any more.
  if (&GetServiceHost() == static_cast<IServiceHost*>(this)) SetServiceHost(nullptr);
  if (GetStoreHost() == static_cast<IStoreHost*>(this)) SetStoreHost(nullptr);
  RegisterAppPublishingHost(nullptr);
  RegisterAppCsvExchangeHost(nullptr);
  RegisterAppPicturesHost(nullptr);
  RegisterAppBatchHost(nullptr);
  RegisterAppAutoServicesHost(nullptr);
  if (GetItemListsHost() == static_cast<IItemListsHost*>(this)) SetItemListsHost(nullptr);
  if (GetStoreLocalDB() == &m_localDB) SetStoreLocalDB(nullptr);
  if (m_service) {
    if (GetStoreService() == static_cast<IStoreService*>(m_service)) SetStoreService(nullptr);
    if (TopSecurityClient().HttpClient() == static_cast<CTBHttp*>(m_service)) TopSecurityClient().SetHttpClient(nullptr);
  }
  m_service = nullptr;
  m_ownedService.reset();
  if (g_pMerchoraApp == this) g_pMerchoraApp = nullptr;
}

void CMerchoraApp::SetSeller(const char* nick, const char* userId, const char* shopType) {
  m_nick = nick ? nick : "";
  m_userId = userId ? userId : "";
  m_shopType = shopType ? shopType : "";
}

// ---- picture files -------------------------------------------------------------------------

CString CMerchoraApp::MakePicturePath(int itemState, const char* numIid) const {
  return ItemMainPicturePath(m_userDataDir, itemState, numIid);
}

CString CMerchoraApp::MakePicturePathByNumIid(int itemState, const CGoodsNumIID& numIid) const {
  return MakePicturePath(itemState, numIid.ToString());
}

CString CMerchoraApp::MakePropPicturePath(int itemState, const char* numIid, int kind,
                                          const char* id) const {
  return ItemRowPicturePath(m_userDataDir, itemState, numIid, kind, id);
}

CString CMerchoraApp::GetPictureCategoryId() const {
  std::lock_guard<std::mutex> lock(m_pictureCategoryLock);
  return m_pictureCategoryId.IsEmpty() ? CString("0") : CString(m_pictureCategoryId.GetString());
}

void CMerchoraApp::SetPictureCategoryId(const char* id) {
  CString copy = id ? id : "";
  std::lock_guard<std::mutex> lock(m_pictureCategoryLock);
  m_pictureCategoryId = copy;
}

int CMerchoraApp::PadImageToRatio(const char* path, int mode) { return g_imageHelper.PadImageToRatio(path, mode); }

int CMerchoraApp::PictureKeepsRatio(const char* path, int mode) const { return g_imageHelper.KeepsRatio(path, mode); }

int CMerchoraApp::PictureFileLoads(const char* path) const {
  int width = 0, height = 0;
  GetImageDimensions(path, width, height);
  return width > 0 && height > 0 ? 1 : 0;
}

int CMerchoraApp::PictureBytesKeepRatio(const char* data, size_t size, int mode) const {
  return g_imageHelper.BytesKeepRatio(data, size, mode);
}

int CMerchoraApp::PictureBytesLoad(const char* data, size_t size) const {
  int width = 0, height = 0;
  GetImageDimensions(data, size, width, height);
  return width > 0 && height > 0 ? 1 : 0;
}

int CMerchoraApp::ParseCdnImageUrl(const char* url, CString& ownerId, CString& fileName) const {
  return g_descImageManager.ParseCdnImageUrl(url, ownerId, fileName);
}

void CMerchoraApp::CopyItemPictures(const char* sourceNumIid, int sourceState,
                                    const char* targetNumIid, int targetState) {
  CopyPictureRows(false, sourceNumIid, sourceState, targetNumIid, targetState);
}

void CMerchoraApp::CopyItemPropPictures(const char* sourceNumIid, int sourceState,
                                        const char* targetNumIid, int targetState) {
  CopyPictureRows(true, sourceNumIid, sourceState, targetNumIid, targetState);
}

// Rows whose files have no name (a number or id that is not all digits) are skipped: their
// file could not be named safely, and a row without its file would show a broken picture. A
// row's file is copied only when the account's picture folders vouch for it
// (CopyItemPicture); a file outside them keeps its path in the new row, so the upload still
// asks about it, and is never put into a folder that would vouch for it.
void CMerchoraApp::CopyPictureRows(bool props, const char* sourceNumIid, int sourceState,
                                   const char* targetNumIid, int targetState) {
  if (!m_db) return;
  const char* sourceTable = props ? (sourceState > 15 ? "itempropimg" : "local_itempropimg")
                                  : (sourceState > 15 ? "itemimg" : "local_itemimg");
  const char* targetTable = props ? (targetState > 15 ? "itempropimg" : "local_itempropimg")
                                  : (targetState > 15 ? "itemimg" : "local_itemimg");
  const int kind = props ? kPropPictureRow : kItemPictureRow;
  CString sql;
  sql.Format(props ? "select id,filepath,position,pic_md5,properties,url from %s where num_iid='%s';"
                   : "select id,filepath,position,pic_md5,url from %s where num_iid='%s';",
             sourceTable, SqlEscape(sourceNumIid).GetString());
  CppSQLite3Table t = m_db->UserGetTable(sql);
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    const char* id = Field(t, 0);
    CString target = MakePropPicturePath(targetState, targetNumIid, kind, id);
    if (target.IsEmpty()) continue;
    CString source = *Field(t, 1) ? Base64DecodeString(Field(t, 1))
                                  : MakePropPicturePath(sourceState, sourceNumIid, kind, id);
    if (!source.IsEmpty() && CopyItemPicture(m_userDataDir, source, target) == ItemPictureCopy::kLeftOutside)
      target = source;
    CString insert;
    CString common;
    common.Format("'%s','%s','%s',%d,'%s'", SqlEscape(id).GetString(),
                  SqlEscape(targetNumIid).GetString(),
                  SqlEscape(Base64EncodeString(target)).GetString(), atoi(Field(t, 2)),
                  SqlEscape(Field(t, 3)).GetString());
    if (props)
      insert.Format("insert into %s(id,num_iid,filepath,position,pic_md5,properties,url) "
                    "values(%s,'%s','%s');",
                    targetTable, common.GetString(), SqlEscape(Field(t, 4)).GetString(),
                    SqlEscape(Field(t, 5)).GetString());
    else
      insert.Format("insert into %s(id,num_iid,filepath,position,pic_md5,url) values(%s,'%s');",
                    targetTable, common.GetString(), SqlEscape(Field(t, 4)).GetString());
    m_db->UserExecDML(insert);
  }
}

// ---- trees and the postage combo box ---------------------------------------------------------

void CMerchoraApp::FillPostageCombo(CComboBox* combo) {
  if (!m_db || !combo) return;
  CppSQLite3Table t =
      m_db->UserGetTable("select id,name,memo,created,modified from postage order by id ASC;");
  if (t.NumRows() == 0) return;
  for (int i = 0; i < combo->GetCount(); ++i) {
    char* old = reinterpret_cast<char*>(combo->GetItemData(i));
    FreeString(old);
  }
  combo->ResetContent();
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    int at = combo->AddString(Base64DecodeString(Field(t, 1)));
    if (at < 0) break;
    combo->SetItemData(at, reinterpret_cast<DWORD_PTR>(CloneString(Field(t, 0))));
  }
}

void CMerchoraApp::LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) {
  if (!m_db || !tree) return;
  ClearBelow(tree, parent);
  std::set<CString> seen;
  LoadShopCatLevel(tree, parent, "0", seen);
}

// A category whose level was loaded already (rows whose parents form a cycle) is not
// loaded again, so damaged rows end their branch instead of the program.
void CMerchoraApp::LoadShopCatLevel(CTreeCtrl* tree, HTREEITEM parent, const char* parentCid,
                                    std::set<CString>& seen) {
  if (!seen.insert(parentCid).second) return;
  CString sql;
  sql.Format("select cid,parent_cid,name,is_parent from shopcat where parent_cid='%s';",
             SqlEscape(parentCid).GetString());
  CppSQLite3Table t = m_db->UserGetTable(sql);
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    CString cid = Field(t, 0);
    HTREEITEM item = InsertLast(tree, Base64DecodeString(Field(t, 2)),
                                LPARAM(strtoul(cid, nullptr, 10)), parent);
    if (!item) break;
    if (atoi(Field(t, 3)) == 1) {
      LoadShopCatLevel(tree, item, cid, seen);
      tree->Expand(item, TVE_EXPAND);
    }
  }
}

void CMerchoraApp::LoadLocalGroupTree(CTreeCtrl* tree, HTREEITEM parent) {
  if (!m_db || !tree) return;
  ClearBelow(tree, parent);
  if (parent != TVI_ROOT && !InsertLast(tree, "未分组的宝贝", 0, parent)) return;
  std::set<int> seen;
  LoadLocalGroupLevel(tree, parent, 0, seen);
}

void CMerchoraApp::LoadLocalGroupLevel(CTreeCtrl* tree, HTREEITEM parent, int parentCid,
                                       std::set<int>& seen) {
  if (!seen.insert(parentCid).second) return;
  CString sql;
  sql.Format("select cid,parent_cid,name from localgroup where parent_cid=%d;", parentCid);
  CppSQLite3Table t = m_db->UserGetTable(sql);
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    int cid = atoi(Field(t, 0));
    HTREEITEM item = InsertLast(tree, Field(t, 2), LPARAM(cid), parent);
    if (!item) break;
    LoadLocalGroupLevel(tree, item, cid, seen);
  }
}

void CMerchoraApp::FillLeafCategoryTree(CTreeCtrl* tree, HTREEITEM parent) {
  if (!m_db || !tree) return;
  ClearBelow(tree, parent);
  if (!m_categoryMap) return;
  CppSQLite3Table t = m_db->SystemGetTable(
      "select cid, name from itemcate where is_parent=0 and status='normal' and prop_modified <> '' "
      "and value_modified <> '' order by parent_cid ASC;");
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    DWORD cid = DWORD(strtoul(Field(t, 0), nullptr, 10));
    CString path = m_categoryMap->LookupNodePath(cid);
    if (path.IsEmpty()) continue;
    if (!InsertLast(tree, path, LPARAM(cid), parent)) break;
  }
}

// Runs on the service worker. The map is emptied only once the top level has a category to
// put in, so a fill that finds no rows keeps the paths the windows show.
int CMerchoraApp::FillCategoryTree(CTreeCtrl* tree, HTREEITEM parent, const char* parentCid) {
  if (!m_db || !tree) return 0;
  CPropsAndPropValuesManage* map = m_categoryMap;
  bool emptied = parent != TVI_ROOT;
  return ::FillCategoryTree(tree, parent, parentCid, *m_db,
                            [&](const CCatTreeItemData& node, const CString& name) {
                              if (!map) return;
                              if (!emptied) {
                                map->RemoveAllNodes();
                                emptied = true;
                              }
                              CString path = map->LookupNodePath(DWORD(node.parent_cid));
                              if (!path.IsEmpty()) path += ">>";
                              path += name;
                              map->AddNode(DWORD(node.parent_cid), DWORD(node.cid), name, path,
                                           node.is_parent);
                            });
}

CString CMerchoraApp::GetCheckedTreeIds(CTreeCtrl* tree) const {
  CString out;
  if (!tree) return out;
  CollectCheckedIds(tree, tree->GetRootItem(), out);
  if (!out.IsEmpty()) out += ",";
  return out;
}

void CMerchoraApp::CollectCheckedIds(CTreeCtrl* tree, HTREEITEM first, CString& out) const {
  for (HTREEITEM item = first; item; item = tree->GetNextSiblingItem(item)) {
    if (HTREEITEM child = tree->GetChildItem(item)) {
      CollectCheckedIds(tree, child, out);
    } else if (tree->GetCheck(item)) {
      out.AppendFormat(",%lu", static_cast<unsigned long>(tree->GetItemData(item)));
    }
  }
}

void CMerchoraApp::DeleteTreeBranch(CTreeCtrl* tree, HTREEITEM item) {
  if (tree) DeleteCategoryBranch(tree, item);
}

void CMerchoraApp::ReloadItemCategories() {
  CTBService* worker = GetService();
  if (!worker) return;
  auto* block = new CCategoryReloadJobBlock;
  if (!worker->PostWork(kJobReloadCategoryTree, 0, block)) delete block;
}

void CMerchoraApp::InstallCategoryTreeReload() {
  CCatsTreeCtrl::SetReloadJob([this](CCatsTreeCtrl*) { ReloadItemCategories(); });
}

void CMerchoraApp::FillCategoryTree() {
  if (CCatsTreeCtrl* tree = GetCategoryTree()) FillCategoryTree(tree, TVI_ROOT, "0");
}

// ---- windows ----------------------------------------------------------------------------------

CHtmlBrowse* CMerchoraApp::ShowHtmlPreview(CWnd* parent, const char* title, const char* html) {
  auto* frame = new CHtmlBrowse;
  CRect rect(0, 0, 800, 600);
  if (!frame->Create(nullptr, title ? title : "", WS_OVERLAPPEDWINDOW, rect, parent)) {
    delete frame;
    return nullptr;
  }
  frame->SetHtml(html ? html : "");
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  return frame;
}

// ---- the item lists' host ----------------------------------------------------------------------

void CMerchoraApp::OpenDescPictureMover(CGoodsNumIID numIid, int view, CWnd* parent) {
  auto* frame = static_cast<CGoodsDescImageManageFrame*>(CGoodsDescImageManageFrame::CreateObject());
  if (!frame) return;
  frame->SetItem(numIid, view);
  RECT rect;
  GetCenteredScreenRect(&rect, 800, 600);
  // A frame whose creation failed is gone with its window.
  if (!frame->Create(nullptr, "描述图片搬家", WS_OVERLAPPEDWINDOW, rect, parent)) return;
  frame->UpdateWindow();
  frame->ShowWindow(SW_SHOWNORMAL);
}

int CMerchoraApp::OpenWebPage(const char* address) {
  CString text = address ? address : "";
  CString lower = text.Left(8);
  lower.MakeLower();
  if (lower.Left(7) != "http://" && lower != "https://") return 0;
  return ::ShellOpen(text);
}

BOOL CMerchoraApp::PutTextOnClipboard(HWND owner, const char* text) { return ::SetClipboardText(owner, text); }
