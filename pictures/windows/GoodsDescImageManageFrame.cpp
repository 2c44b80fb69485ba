/*
 * Shows the pictures of one item's description in a list with tick boxes and a preview, uploads
 * the ticked ones to the seller's picture space and rewrites the description to use the new
 * addresses. SetItem has to come before the window is created, because the list is filled once, in
 * OnCreateClient. The start button copies the ticked keys and the category into members and posts
 * the work; on the worker, OnWork runs MovePictures, which hands each candidate address to
 * MoveOne. Each address replaced is reported back by a sent message that updates its row.
 * m_nMoveState decides what the button does, and the cancel event is how the window's thread tells
 * the worker to stop.
 */
#include "pictures/windows/GoodsDescImageManageFrame.h"

#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"
#include "foundation/HtmlDocument.h"
#include "foundation/ScopeGuards.h"
#include "foundation/UrlCoding.h"
#include "pictures/DescImageManager.h"
#include "pictures/OutsidePicturesQuestion.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/PicturesHost.h"
#include "pictures/windows/GoodsDescImageOperateWnd.h"
#include "platform/base/FileApi.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

using TBGoodsDescImageManage::CDescImageRecord;
using TBGoodsDescImageManage::DescImageClass;

namespace {

// The worker's report of one moved picture to the window's thread.
const UINT WM_DESCIMAGE_MOVED = WM_USER + 0x2E1;

// The kind of the marketplace edit after a move: the description.
const DWORD kEditDescMask = 8192;

// Null when there is no host; callers check before use.
CTBService* Service() { return GetPicturesHost() ? GetPicturesHost()->Service() : nullptr; }

// Column 1 of a listed picture before the move.
const char* KindText(const CString& address) {
  return TBGoodsDescImageManage::IsLocalImageUrl(address, nullptr) ? "本地图片" : "网络图片";
}

}  // namespace

IMPLEMENT_DYNCREATE(CGoodsDescImageManageFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsDescImageManageFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_DESCIMAGE_MOVED, OnPictureMoved)
END_MESSAGE_MAP()

CGoodsDescImageManageFrame::CGoodsDescImageManageFrame() = default;

// Stop comes first because the worker waits on the event's handle, which must stay open until it
// has ended.
CGoodsDescImageManageFrame::~CGoodsDescImageManageFrame() {
  Stop();
  if (m_hCancelEvent) CloseHandle(m_hCancelEvent);
}

void CGoodsDescImageManageFrame::SetItem(const CGoodsNumIID& numIid, int itemState) {
  m_numIid = numIid;
  m_nItemState = itemState;
  CLocalDB* db = GetStoreLocalDB();
  CString desc = db ? db->GetItemDesc(numIid, itemState) : CString();
  // An item without a stored description leaves the picture list as it was, so a new window opens
  // with no rows.
  if (desc.IsEmpty()) return;
  m_strDesc = desc;
  m_strSellerUserId = GetServiceHost().SellerUserId();
  g_descImageManager.ListPicturesToMove(m_strSellerUserId, m_strDesc, m_arrPictures);
}

// ---- the window ------------------------------------------------------------------------------

int CGoodsDescImageManageFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The base call runs OnCreateClient, so the controls exist once it returns.
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  Start();
  // Manual reset, and nothing here ever resets it: once set, every later check and transfer sees
  // the cancellation.
  m_hCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  CenterWindow();
  return 0;
}

BOOL CGoodsDescImageManageFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!m_wndOuterSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, 0xE900)) return FALSE;
  const CRect none(0, 0, 0, 0);
  m_pOperate = new CGoodsDescImageOperateWnd;
  m_pOperate->SetFrame(this);
  if (!m_pOperate->Create("STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, none,
                          &m_wndOuterSplitter, static_cast<UINT>(m_wndOuterSplitter.IdFromRowCol(0, 0)))) {
    // The frame owns the bar and the list and deletes both itself, here on failure and otherwise
    // in OnDestroy. The preview is different: it goes with its window.
    delete m_pOperate;
    m_pOperate = nullptr;
    return FALSE;
  }
  m_wndOuterSplitter.SetRowInfo(0, 35, 35);
  // The bar under the buttons cannot be dragged.
  ::SetWindowLongPtr(m_wndOuterSplitter.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The frame pointer was stored just before, because the new procedure needs it from its first
  // message on.
  m_pfnOuterProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(m_wndOuterSplitter.m_hWnd, GWLP_WNDPROC,
                                                                reinterpret_cast<LONG_PTR>(&OuterSplitterProc)));

  // The inner splitter is the lower pane of the outer one. A splitter finds its panes by control
  // id, so each child is created with the id of its row and column.
  if (!m_wndInnerSplitter.CreateStatic(&m_wndOuterSplitter, 1, 2, WS_CHILD | WS_VISIBLE,
                                       static_cast<UINT>(m_wndOuterSplitter.IdFromRowCol(1, 0))))
    return FALSE;
  m_pList = new CListCtrl;
  if (!m_pList->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, none, &m_wndInnerSplitter,
                       static_cast<UINT>(m_wndInnerSplitter.IdFromRowCol(0, 0)))) {
    delete m_pList;
    m_pList = nullptr;
    return FALSE;
  }
  m_pList->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
  IPicturesHost* host = GetPicturesHost();
  if (CFont* font = host ? host->NormalFont() : nullptr) m_pList->SetFont(font);
  m_wndInnerSplitter.SetColumnInfo(0, 600, 300);
  m_pPreview = new CHtmlBrowse;
  // This call takes no control id, so the pane's id is set on the window afterwards.
  if (m_pPreview->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, &m_wndInnerSplitter)) {
    ::SetWindowLongPtr(m_pPreview->m_hWnd, GWLP_ID, m_wndInnerSplitter.IdFromRowCol(0, 1));
    m_pPreview->SetAllowPictures(TRUE);  // local files are the rows' pictures too
  } else {
    m_pPreview = nullptr;  // gone with its window
  }
  ::SetWindowLongPtr(m_wndInnerSplitter.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_pfnInnerProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(m_wndInnerSplitter.m_hWnd, GWLP_WNDPROC,
                                                                reinterpret_cast<LONG_PTR>(&InnerSplitterProc)));

  // Column 0 is more than display: its text is the key by which pictures are chosen, and by which
  // OnPictureMoved finds the row again.
  m_pList->InsertColumn(0, "图片链接", LVCFMT_LEFT, 500);
  m_pList->InsertColumn(1, "\t\t", LVCFMT_LEFT, 60);
  for (INT_PTR i = 0; i < m_arrPictures.GetSize(); ++i) {
    int row = m_pList->InsertItem(static_cast<int>(i), m_arrPictures[i]);
    m_pList->SetItemText(row, 1, KindText(m_arrPictures[i]));
  }
  // Outer first, so that the inner splitter has its final size before it divides it.
  m_wndOuterSplitter.RecalcLayout();
  m_wndInnerSplitter.RecalcLayout();
  return CFrameWnd::OnCreateClient(lpcs, pContext);
}

LRESULT CGoodsDescImageManageFrame::OuterSplitterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CGoodsDescImageManageFrame*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (!frame) return ::DefWindowProc(hWnd, message, wParam, lParam);
  // A hit test that answers "nowhere" keeps the splitter from seeing the mouse over its bar, so a
  // drag never starts.
  if (message == WM_NCHITTEST) return HTNOWHERE;
  return ::CallWindowProc(frame->m_pfnOuterProc, hWnd, message, wParam, lParam);
}

// A list view notifies its parent, which is this splitter and not the frame, so the frame's
// message map would not get these messages.
LRESULT CGoodsDescImageManageFrame::InnerSplitterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CGoodsDescImageManageFrame*>(::GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (!frame) return ::DefWindowProc(hWnd, message, wParam, lParam);
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && frame->m_pList && header->hwndFrom == frame->m_pList->m_hWnd &&
        (header->code == LVN_ITEMCHANGED || header->code == NM_DBLCLK)) {
      // Both notifications carry iItem at the same place, so one cast serves both. A double click
      // beside the rows gives -1 and is ignored. Ticking a box is an item change too, and so
      // previews its row.
      int row = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
      if (row >= 0) frame->ShowPicture(row);
      return 0;
    }
  }
  return ::CallWindowProc(frame->m_pfnInnerProc, hWnd, message, wParam, lParam);
}

// The address lands inside a quoted attribute, so it is encoded to keep a quote in it from ending
// the attribute early. Null gives an empty src.
CString DescImagePreviewHtml(const char* address) {
  return "<IMG align=absMiddle src=\"" + HtmlEntityEncode(address ? address : "") + "\">";
}

void CGoodsDescImageManageFrame::ShowPicture(int row) {
  if (m_pPreview && m_pList) m_pPreview->SetHtml(DescImagePreviewHtml(m_pList->GetItemText(row, 0)));
}

void CGoodsDescImageManageFrame::OnDestroy() {
  // The worker uses the list and the bar: it ends before they go.
  if (m_hCancelEvent) SetEvent(m_hCancelEvent);
  // With the event already set, Stop need not sit out the whole move: MovePictures checks it after
  // each element, and the transfers are given it as well.
  Stop();
  // The old procedure goes back before the frame pointer is cleared, so later messages get the
  // splitter's normal handling. The checks cover a creation that failed halfway, where a splitter
  // may have no window or no saved procedure.
  for (auto [splitter, proc] : {std::pair{&m_wndOuterSplitter, &m_pfnOuterProc},
                                std::pair{&m_wndInnerSplitter, &m_pfnInnerProc}}) {
    if (splitter->GetSafeHwnd() && *proc) {
      ::SetWindowLongPtr(splitter->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*proc));
      ::SetWindowLongPtr(splitter->m_hWnd, GWLP_USERDATA, 0);
    }
    *proc = nullptr;
  }
  if (m_pOperate) {
    m_pOperate->DestroyWindow();
    delete m_pOperate;
    m_pOperate = nullptr;
  }
  if (m_pList) {
    m_pList->DestroyWindow();
    delete m_pList;
    m_pList = nullptr;
  }
  CFrameWnd::OnDestroy();
}

// ---- the commands ----------------------------------------------------------------------------

void CGoodsDescImageManageFrame::OnSelectAll() {
  if (!m_pList) return;
  for (int i = 0, n = m_pList->GetItemCount(); i < n; ++i) m_pList->SetCheck(i, TRUE);
}

void CGoodsDescImageManageFrame::OnInvertSelection() {
  if (!m_pList) return;
  for (int i = 0, n = m_pList->GetItemCount(); i < n; ++i) m_pList->SetCheck(i, !m_pList->GetCheck(i));
}

// MovePictures reads this tick once at its start, so toggling it during a move has no effect on
// that move.
void CGoodsDescImageManageFrame::OnDuplicateCheck() {
  if (!m_pOperate) return;
  CButton& check = m_pOperate->m_wndDuplicateCheck;
  check.SetCheck(check.GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

// One button with three meanings by state: 0 starts a move, 1 cancels the running one, anything
// else closes the window. No path leads back to 0, so a window makes one move at most.
void CGoodsDescImageManageFrame::OnStartOrCancel() {
  switch (m_nMoveState.load()) {
    case 0: {
      if (!m_pList || !m_pOperate) return;
      // The worker goes by this copy, so ticks changed during the move do not alter what is moved.
      m_arrChosen.RemoveAll();
      for (int i = 0, n = m_pList->GetItemCount(); i < n; ++i)
        if (m_pList->GetCheck(i)) m_arrChosen.Add(m_pList->GetItemText(i, 0));
      if (m_arrChosen.GetSize() == 0) {
        MessageBox("请勾选要上传到图片空间的图片记录", "提示", MB_OK);
        return;
      }
      CPictureCategorySelectDlg picker(this);
      // Nothing has changed yet, so a cancelled picker or an empty category leaves state 0 and the
      // button can be pressed again.
      if (picker.DoModal() != IDOK || picker.m_strCategoryId.IsEmpty()) return;
      AskAboutTickedLocalPictures();
      m_pOperate->m_wndHint.ShowWindow(SW_HIDE);
      CProgressCtrl& progress = m_pOperate->m_wndProgress;
      progress.ShowWindow(SW_SHOW);
      // The range counts all rows, not just the ticked ones, because MoveOne steps the bar before
      // it looks at the choice. With 5 rows and 2 ticked, the bar still runs to 5.
      progress.SetRange32(0, m_pList->GetItemCount());
      progress.SetPos(0);
      progress.SetStep(1);
      m_strCategoryId = picker.m_strCategoryId;
      SetButtonText("取消图片搬家");
      // Set before the work is posted: the worker may finish quickly, and a later store of 1 would
      // overwrite its 2.
      m_nMoveState = 1;
      PostWork(1, 0, this);
      return;
    }
    case 1:
      SetEvent(m_hCancelEvent);
      m_nMoveState = 2;
      SetButtonText("关闭");
      return;
    default:
      // Posted: the bar whose command this is goes with the window.
      PostMessage(WM_CLOSE);
      return;
  }
}

void CGoodsDescImageManageFrame::SetButtonText(const char* text) {
  if (m_pOperate) m_pOperate->m_wndStart.SetWindowText(text);
}

// wParam points at a local variable of MoveOne. That holds only because the worker sends the
// message and waits; a posted one would arrive with a dangling pointer. lParam is 1 for a fresh
// upload and 0 for a reused address.
LRESULT CGoodsDescImageManageFrame::OnPictureMoved(WPARAM wParam, LPARAM lParam) {
  const auto* key = reinterpret_cast<const CString*>(wParam);
  if (!key || !m_pList) return 0;
  for (int i = 0, n = m_pList->GetItemCount(); i < n; ++i) {
    if (m_pList->GetCheck(i) && m_pList->GetItemText(i, 0) == *key) {
      m_pList->SetItemText(i, 1, lParam ? "上传成功" : "修改成功");
      break;
    }
  }
  return 0;
}

// ---- the move on the worker ------------------------------------------------------------------

void CGoodsDescImageManageFrame::OnWork(ULONG_PTR, DWORD, LPVOID) {
  CComInitGuard com;
  // Anything but 1 means that no new description was stored, so there is nothing to send.
  if (MovePictures() != 1) return;
  // The service gets only the item's id and the mask, not the text; MovePictures must have stored
  // the description before this.
  if (CTBService* service = Service()) service->EditItemWithDescPictures(m_numIid.ToString(), kEditDescMask, nullptr, 1);
  m_nMoveState = 2;
  SetButtonText("完成图片搬家");
}

// An exact comparison, so MoveOne has to build its key in the same form as the list's column 0.
bool CGoodsDescImageManageFrame::IsChosen(const CString& key) const {
  for (INT_PTR i = 0; i < m_arrChosen.GetSize(); ++i)
    if (m_arrChosen[i] == key) return true;
  return false;
}

// Runs on the window's thread before the work is posted, so the user is asked about local pictures
// up front and OpenLocal on the worker only acts on the outcome.
void CGoodsDescImageManageFrame::AskAboutTickedLocalPictures() {
  COutsidePictures outside(GetServiceHost().UserDataDir());
  for (INT_PTR i = 0; i < m_arrChosen.GetSize(); ++i)
    if (IsLocalFilePath(m_arrChosen[i])) outside.Note(m_arrChosen[i]);
  AskAboutOutsidePictures(m_hWnd, "勾选的图片", outside);
}

// Only kTaken lets the picture through. Of the other outcomes, just the picture that was not
// chosen is logged.
bool CGoodsDescImageManageFrame::OpenLocal(const CString& path, CPictureFile& picture) const {
  LocalPictureStand stand = OpenChosenPicture(GetServiceHost().UserDataDir(), path, picture);
  if (stand == LocalPictureStand::kNotChosen) LogLeftOutPicture("宝贝" + m_numIid.ToString() + "的描述", path);
  return stand == LocalPictureStand::kTaken;
}

// An empty result stands for every failure: no service, a refused upload or a cancellation.
CString CGoodsDescImageManageFrame::UploadFile(const CString& path) {
  CTBService* service = Service();
  CString url;
  if (!service || !service->UploadPictureFile(m_strCategoryId, path, m_hCancelEvent, url)) return CString();
  return url;
}

// Handles one address in one attribute and returns whether the document changed, which includes
// removing the element. The caller passes local as true when it has already recognised a local
// background; otherwise the address is classified here.
bool CGoodsDescImageManageFrame::MoveOne(CHtmlElement& element, const char* attribute, const CString& value,
                                         bool local, bool duplicates, const CString& tempFolder) {
  using namespace TBGoodsDescImageManage;
  CString trimmed = value;
  trimmed.Trim();
  DescImageClass kind = local ? DescImageClass::Local : g_descImageManager.Classify(trimmed, m_strSellerUserId);
  if (kind != DescImageClass::Local && kind != DescImageClass::OtherSeller && kind != DescImageClass::Foreign)
    return false;
  if (m_pOperate) m_pOperate->m_wndProgress.StepIt();
  CString key;
  if (kind == DescImageClass::Local)
    IsLocalImageUrl(local ? value : trimmed, &key);
  else
    key = UrlDecode(trimmed);
  // Local pictures go by their path, others by the decoded address, so a%20b.jpg is looked up as
  // "a b.jpg".
  if (!IsChosen(key)) return false;
  // Judged before the cache is asked: a picture left out takes no address of an earlier upload.
  CPictureFile picture;
  if (kind == DescImageClass::Local && !OpenLocal(key, picture)) return false;
  CDescImageRecord record{key, "", ""};
  CString url;
  // With the duplicate option on, a picture uploaded earlier gives its address here and the whole
  // transfer below is skipped.
  if (duplicates && g_descImageManager.FindUploadedImage(&record)) url = record.url;
  bool uploadedNow = false;
  if (url.IsEmpty()) {
    CString name, copy;
    // Becomes false only when no file name can be taken from the address. Nothing is downloaded
    // then, and the element is not removed either.
    bool named = true;
    if (kind == DescImageClass::Local) {
      // What goes up is a copy of the file that was judged.
      CPictureUploadCopy upload(picture, tempFolder, key);
      if (!upload.Path().IsEmpty()) url = UploadFile(upload.Path());
    } else if ((named = CDescImageManager::GetUrlFileName(key, name) != 0)) {
      // Each download has a file of its own in the temporary folder, gone after its upload.
      copy = tempFolder + UniqueDownloadName(name);
      CTBService* service = Service();
      if (service && service->DownloadOutsideFileSync(key, copy, m_hCancelEvent) == 0) url = UploadFile(copy);
      // Deleted whatever happened, so a failed or partial download leaves no file behind.
      DeleteFile(copy);
    }
    if (!url.IsEmpty()) {
      record.url = url;
      g_descImageManager.RememberUploadedImage(&record);
      uploadedNow = true;
    } else if (kind == DescImageClass::Foreign && named && strcmp(attribute, "src") == 0) {
      // A background element holds content and is never removed.
      element.RemoveNode(TRUE);
      // A foreign picture that could not be fetched or uploaded leaves the description, and that
      // counts as a change. A cancelled transfer can end up here too, but MovePictures then sees
      // the event and discards the document.
      return true;
    }
  }
  // Other failures, such as a local picture or a background, keep their old address.
  if (url.IsEmpty()) return false;
  element.SetAttribute(attribute, url);
  ::SendMessage(m_hWnd, WM_DESCIMAGE_MOVED, reinterpret_cast<WPARAM>(&key), uploadedNow ? 1 : 0);
  return true;
}

int CGoodsDescImageManageFrame::MovePictures() {
  using namespace TBGoodsDescImageManage;
  CHtmlDocument doc;
  if (!doc.LoadHtmlText(m_strDesc, 0, CP_ACP)) return 0;
  CHtmlElementCollection images = doc.GetImages();
  if (!images.IsValid()) return 0;
  bool duplicates = m_pOperate && m_pOperate->m_wndDuplicateCheck.GetCheck() == BST_CHECKED;
  CString tempFolder = GetServiceHost().UserDataDir() + "/tmp_image/";
  CreateDirectoryPath(tempFolder);
  // A zero timeout only looks at the event, and with manual reset looking does not clear it.
  auto cancelled = [&] { return WaitForSingleObject(m_hCancelEvent, 0) == WAIT_OBJECT_0; };
  bool changed = false;
  // The collections are fixed lists: an img removed on the way never makes the next one skipped.
  for (LONG i = 0, n = images.GetLength(); i < n; ++i) {
    CHtmlElement img = images.Item(i);
    CString src = img.GetAttribute("src");
    src.Trim();
    // The |= always makes the call. Written as changed || MoveOne(...), it would stop moving
    // pictures after the first success.
    changed |= MoveOne(img, "src", src, false, duplicates, tempFolder);
    // Leaving here drops every edit to the parsed document, and the stored description stays as it
    // was. Addresses of finished uploads remain remembered.
    if (cancelled()) return 0;
  }
  CHtmlElementCollection all = doc.GetAll();
  for (LONG i = 0, n = all.IsValid() ? all.GetLength() : 0; i < n; ++i) {
    CHtmlElement element = all.Item(i);
    CString background = element.GetAttribute("background");
    bool local = IsLocalBackgroundUrl(background, nullptr) != 0;
    // A background that is not local must be longer than 10 characters to be tried as an address,
    // which passes over empty and very short values. A local one is taken at any length.
    if (local || background.GetLength() > 10)
      changed |= MoveOne(element, "background", background, local, duplicates, tempFolder);
    if (cancelled()) return 0;
  }
  CHtmlElement body = doc.GetBody();
  CLocalDB* db = GetStoreLocalDB();
  // Without a change there is nothing to store, and the 0 also keeps OnWork from sending an edit.
  if (!changed || !body.IsValid() || !db) return 0;
  CGoodsInfo goods;
  goods.num_iid = m_numIid;
  goods.item_state = m_nItemState;
  // Only the inside of the body is taken, so the document frame around it does not end up in the
  // description.
  goods.desc = body.GetInnerHTML();
  goods.edit_state = 8;
  // A description that could not be stored is not sent either.
  return db->UpdateItemColumnsAndNotify("desc", m_nItemState, &goods, 0) > 0 ? 1 : 0;
}
