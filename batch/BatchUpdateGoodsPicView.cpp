#include "batch/BatchUpdateGoodsPicView.h"

#include <cstring>

#include "batch/BatchHost.h"
#include "batch/BatchPicUrlList.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"
#include "foundation/PictureFile.h"
#include "foundation/ProgramLog.h"
#include "itemeditor/SellerPictures.h"
#include "pictures/FolderListing.h"
#include "pictures/PicView.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/base/LastError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "service/ServiceHost.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

using PicView = CBatchUpdateGoodsPicView;
constexpr DWORD kPicViewRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kPicViewButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kPicViewEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 151: the ways that take a folder, an address or a file on the left, the others in the
// middle with the apply button, the preview on the right; the radios are one group.
const DialogItemTemplate kPicViewItems[] = {
    {"Button", "指定图片文件夹，根据图片文件名称替换宝贝标题和第一张主图", PicView::kFolderRadio, 6, 4, 250, 10,
     kPicViewRadio | WS_GROUP, 0},
    {"Button", "宝贝第一张主图修改为网上同一张网上图片，下面输入框输入网上图片链接", PicView::kWebRadio, 6, 30, 250, 10,
     kPicViewRadio, 0},
    {"Button", "导入图片链接(一行一个图片链接)，替换宝贝第一张主图", PicView::kLinkFileRadio, 6, 56, 250, 10, kPicViewRadio,
     0},
    {"Button", "清除商品的修改图片（仅清除宝贝本地修改的图片）", PicView::kClearRadio, 6, 84, 250, 10, kPicViewRadio, 0},
    {"Button", "仅保留第一张主图，删除其他主图", PicView::kKeepFirstRadio, 262, 4, 120, 10, kPicViewRadio, 0},
    {"Button", "重新选择商品图片", PicView::kPictureRadio, 262, 18, 120, 10, kPicViewRadio, 0},
    {"Edit", "", PicView::kFolderEdit, 16, 15, 210, 12, kPicViewEdit | ES_READONLY | WS_GROUP, 0},
    {"Button", "...", PicView::kChooseFolder, 230, 15, 20, 12, kPicViewButton, 0},
    {"Edit", "", PicView::kWebEdit, 16, 41, 234, 12, kPicViewEdit, 0},
    {"Edit", "", PicView::kLinkFileEdit, 16, 67, 210, 12, kPicViewEdit | ES_READONLY, 0},
    {"Button", "...", PicView::kChooseLinkFile, 230, 67, 20, 12, kPicViewButton, 0},
    {"Button", "选择图片", PicView::kChoosePicture, 272, 30, 56, 14, kPicViewButton, 0},
    {"Button", "批量修改图片", PicView::kApply, 262, 78, 80, 16, kPicViewButton, 0},
    {"Button", "", PicView::kPreviewFrame, 386, 0, 62, 98, BS_GROUPBOX | WS_VISIBLE, 0},
};

const DialogTemplate kPicViewTemplate = {IDD_BATCH_UPDATE_GOODS_PIC, WS_CHILD | DS_SETFONT, 0, 0, 0, 452, 100,
                                         nullptr, "MS Shell Dlg", 9, kPicViewItems,
                                         static_cast<int>(sizeof(kPicViewItems) / sizeof(kPicViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kPicViewTemplate);

// The radios in the order apply looks at them, with their operations.
const struct {
  int radio;
  int operation;
} kPicViewChoices[] = {
    {PicView::kClearRadio, PicView::kClearChosen},     {PicView::kPictureRadio, PicView::kOneFile},
    {PicView::kFolderRadio, PicView::kFolderFiles},    {PicView::kWebRadio, PicView::kOneAddress},
    {PicView::kKeepFirstRadio, PicView::kKeepFirstOnly}, {PicView::kLinkFileRadio, PicView::kLinkFileLinks},
};

// The next entry to deal out, the position moved past it; FALSE when none is left.
BOOL TakePicViewEntry(PicView* view, CString& entry) {
  if (view->m_nNextEntry >= view->m_entries.GetSize()) return FALSE;
  entry = view->m_entries[view->m_nNextEntry++];
  return TRUE;
}

// Deletes the item's main-picture rows but the first; TRUE when some were deleted.
BOOL DeletePicViewOtherMainPictures(const CGoodsInfo& goods) {
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return FALSE;
  CString sql;
  sql.Format("delete from %s where position<>0 and num_iid='%lld';", goods.item_state > 15 ? "itemimg" : "local_itemimg",
             static_cast<long long>(goods.num_iid.GetValue()));
  return db->UserExecDML(sql) >= 1;
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsPicView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsPicView, CFormView)
  ON_BN_CLICKED(kApply, OnApply)
  ON_BN_CLICKED(kChooseFolder, LoadPicFolder)
  ON_BN_CLICKED(kChooseLinkFile, OnChooseLinkFile)
  ON_BN_CLICKED(kChoosePicture, OnChoosePicture)
END_MESSAGE_MAP()

CBatchUpdateGoodsPicView::CBatchUpdateGoodsPicView() : CFormView(IDD_BATCH_UPDATE_GOODS_PIC) {}
CBatchUpdateGoodsPicView::~CBatchUpdateGoodsPicView() = default;

void CBatchUpdateGoodsPicView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  if (m_pPicView) return;
  CWnd* frameBox = GetDlgItem(kPreviewFrame);
  if (!frameBox) return;
  CRect r;
  frameBox->GetWindowRect(&r);
  ScreenToClient(&r);
  r.left += 5;
  r.right -= 5;
  r.top += 20;
  r.bottom -= 30;
  auto* preview = static_cast<CPicView*>(RUNTIME_CLASS(CPicView)->CreateObject());
  // A view that cannot be created deletes itself with its failed window.
  if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, this, kPreview, nullptr)) return;
  m_pPicView = preview;
  m_pPicView->SendMessage(WM_INITIALUPDATE);
}

void CBatchUpdateGoodsPicView::OnChoosePicture() {
  CFileDialog dialog(TRUE, nullptr, nullptr, 0, "JPG文件(*.JPG)|*.JPG|BMP文件(*.BMP)|*.BMP|所有文件(*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "选择图片文件";
  if (dialog.DoModal() != IDOK) return;
  // The items name the copy in the account's picture folders, as the item editor's pick does:
  // the seller's choice, which an upload takes without asking.
  const CString kept = KeepSellerPicture(m_hWnd, dialog.GetPathName());
  if (kept.IsEmpty()) return;
  m_strPicFile = kept;
  if (m_pPicView) m_pPicView->LoadFile(m_strPicFile);
}

void CBatchUpdateGoodsPicView::LoadPicFolder() {
  CXTPBrowseDialog dialog(this);
  dialog.SetTitle("请选择要替换第一张主图和宝贝标题的图片文件夹");
  if (dialog.DoModal() != IDOK) return;
  m_entries.RemoveAll();
  m_nNextEntry = 0;
  const CString folder = dialog.GetSelPath();
  if (folder.IsEmpty()) return;
  SetDlgItemText(kFolderEdit, folder);
  LoadFolderEntries(folder);
}

// The folder's files through the one folder walk: a link among them is left out (and counted in
// the log), whatever it leads to, so no file of elsewhere becomes an item's picture.
void CBatchUpdateGoodsPicView::LoadFolderEntries(LPCSTR folder) {
  m_strEntriesFolder = folder;
  CFolderListing listing(folder);
  WIN32_FIND_DATA found;
  while (listing.Next(found)) {
    if (!CFolderListing::IsFolder(found) && std::strlen(found.cFileName) <= kLongestFileName)
      m_entries.Add(listing.PathOf(found));
  }
  CProgramLog::Error("批量修改，根据图片文件修改标题，共加载图片文件个数:%d，未加载的链接个数:%d，未加载的含路径分隔符的名称个数:%d",
                     static_cast<int>(m_entries.GetSize()), listing.LinksLeftOut(), listing.NamesLeftOut());
}

void CBatchUpdateGoodsPicView::OnChooseLinkFile() {
  CFileDialog dialog(TRUE, nullptr, nullptr, 0, "txt文件(*.txt)|*.txt|所有文件(*.*)|*.*||", GetBatchHost().GetMainWnd());
  dialog.m_ofn.lpstrTitle = "打开标题文件";
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  SetDlgItemText(kLinkFileEdit, path);
  LoadPicUrlList(path);
}

void CBatchUpdateGoodsPicView::LoadPicUrlList(LPCSTR path) {
  const CString text = ReadTextFileAsAnsi(path);
  if (text.IsEmpty()) {
    AfxMessageBox("打开指定文件失败", MB_ICONINFORMATION);
    return;
  }
  m_nNextEntry = 0;
  m_entries.RemoveAll();
  m_strEntriesFolder.Empty();
  if (SplitPicUrlListText(text, m_entries) == 0)
    AfxMessageBox("读取文件中没有图片链接，请检查文件格式，每个图片链接一行", MB_ICONINFORMATION);
}

void CBatchUpdateGoodsPicView::OnApply() {
  int operation = 0;
  for (const auto& choice : kPicViewChoices) {
    if (IsDlgButtonChecked(choice.radio) == BST_CHECKED) {
      operation = choice.operation;
      break;
    }
  }
  const char* refusal = nullptr;
  switch (operation) {
    case 0:
      refusal = "请选择图片的修改方式";
      break;
    case kOneFile:
      if (m_strPicFile.IsEmpty()) refusal = "请选择新图片";
      break;
    case kFolderFiles:
      if (m_entries.IsEmpty()) refusal = "请选择图片文件夹，或者是文件夹中图片文件为空";
      break;
    case kOneAddress:
      GetDlgItemText(kWebEdit, m_strPicUrl);
      if (m_strPicUrl.IsEmpty()) refusal = "请输入网上图片链接地址";
      break;
    default:
      break;
  }
  if (refusal) {
    AfxMessageBox(refusal, MB_OK);
    return;
  }
  m_nOperation = operation;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyPictureToGoods, this);
}

CString PictureFileTitle(const char* path) {
  if (!path) return CString();
  // Separators and dots are looked for character by character, so the trail byte of a
  // double-byte character never counts as one.
  const char* name = path;
  const char* lastDot = nullptr;
  for (const char* p = path; *p; ++p) {
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
      ++p;
      continue;
    }
    if (*p == '\\' || *p == '/') {
      name = p + 1;
      lastDot = nullptr;
    } else if (*p == '.') {
      lastDot = p;
    }
  }
  if (!lastDot || lastDot == name) return CString(name);
  return CString(name, static_cast<int>(lastDot - name));
}

// A picture of the folder the seller chose is his choice as a picked one is: the item names its
// copy in the account's picture folders, made from the file opened beneath that folder with no
// link on the way (never by the joined name, which a link put there since would lead
// elsewhere). A file that does not open so keeps its path, which the upload judges and refuses
// with its own reason.
static CString KeptFolderPicture(const CString& folder, const CString& entry) {
  CPictureFile picture;
  if (folder.IsEmpty() || !picture.OpenInside(folder, entry)) return entry;
  const CString kept = KeepOpenedPicture(GetServiceHost().UserDataDir(), picture, entry);
  return kept.IsEmpty() ? entry : kept;
}

BOOL ApplyPictureToGoods(CGoodsInfo* goods, void* view) {
  auto* pic = static_cast<CBatchUpdateGoodsPicView*>(view);
  if (!goods || !pic) return FALSE;
  CString entry;
  switch (pic->m_nOperation) {
    case CBatchUpdateGoodsPicView::kClearChosen:
      if (goods->picfilepath.IsEmpty()) return FALSE;
      goods->picfilepath.Empty();
      goods->pic_path.Empty();
      return TRUE;
    case CBatchUpdateGoodsPicView::kOneFile:
      goods->picfilepath = pic->m_strPicFile;
      goods->pic_path.Empty();
      return TRUE;
    case CBatchUpdateGoodsPicView::kFolderFiles:
      if (!TakePicViewEntry(pic, entry) || entry.IsEmpty()) return FALSE;
      goods->pic_path.Empty();
      goods->picfilepath = KeptFolderPicture(pic->m_strEntriesFolder, entry);
      goods->title = PictureFileTitle(entry);
      return TRUE;
    case CBatchUpdateGoodsPicView::kOneAddress:
      goods->picfilepath = pic->m_strPicUrl;
      goods->pic_path.Empty();
      return TRUE;
    case CBatchUpdateGoodsPicView::kKeepFirstOnly:
      if (!DeletePicViewOtherMainPictures(*goods)) return FALSE;
      goods->img_num = 1;
      return TRUE;
    case CBatchUpdateGoodsPicView::kLinkFileLinks:
      if (!TakePicViewEntry(pic, entry) || entry.IsEmpty()) return FALSE;
      goods->pic_path = entry;
      goods->picfilepath.Empty();
      return TRUE;
    default:
      return FALSE;
  }
}
