/*
 * Shows one picture file with a caption band beneath it and handles its replacement. The creator
 * sets the editable flag before the window exists, then the caption, path and item data; LoadOnce
 * reads the file later. OnChange asks for a file, ReplaceWith copies it to the host's path for
 * this picture and records that path, and the view then loads the copy. The item data from
 * SetItemInfo decides both the target path and the database call.
 */
#include "itemeditor/GoodsColorPicView.h"

#include "itemeditor/ItemEditorHost.h"
#include "platform/base/FileApi.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/GdiObject.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

IMPLEMENT_DYNCREATE(CGoodsColorPicView, CPicView)

BEGIN_MESSAGE_MAP(CGoodsColorPicView, CPicView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_BN_CLICKED(IDC_PICTURE_CHANGE, OnChange)
END_MESSAGE_MAP()

namespace {

// Every cell draws its caption with this one font, made by the first cell.
CFont& CaptionFont() {
  static CFont font;
  return font;
}

// The band under the picture that holds the caption and the button.
constexpr int kCaptionBand = 60;

// Windows' font request values the platform has no names for.
constexpr BYTE kAnsiCharset = 0;
constexpr BYTE kDefaultPrecision = 0;
constexpr BYTE kDefaultQuality = 0;
constexpr BYTE kSwissFamily = 0x20;

}  // namespace

void CGoodsColorPicView::SetItemInfo(LPCSTR numIid, int isProp, int itemState, int position, LPCSTR properties) {
  m_numIid = numIid ? numIid : "";
  m_isProp = isProp;
  m_itemState = itemState;
  m_position = position;
  m_properties = properties ? properties : "";
}

void CGoodsColorPicView::LoadOnce() {
  if (m_loaded) return;
  // Set before the read, so a file that fails to load is not tried again on every scroll of the
  // page.
  m_loaded = 1;
  LoadFile(m_filePath);
}

int CGoodsColorPicView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CPicView::OnCreate(lpCreateStruct) == -1) return -1;
  // The font is shared and outlives the single cell; the handle test keeps later cells from
  // creating it again.
  if (!CaptionFont().GetSafeHandle())
    CaptionFont().CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, kAnsiCharset, kDefaultPrecision,
                             kDefaultPrecision, kDefaultQuality, kSwissFamily, "Arial");
  if (m_editable) {
    m_button.Create("修改", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 38, 20), this, IDC_PICTURE_CHANGE);
    m_button.SetFlatStyle(TRUE);
  }
  return 0;
}

void CGoodsColorPicView::OnSize(UINT nType, int cx, int cy) {
  // The base view is told a height without the caption band: 208 becomes 148. A view of 60 or less
  // keeps its full height for the picture.
  CPicView::OnSize(nType, cx, cy > kCaptionBand ? cy - kCaptionBand : cy);
  if (cx > 40 && cy > 40 && m_button.GetSafeHwnd()) m_button.MoveWindow(cx - 40, cy - 30, 38, 20);
}

void CGoodsColorPicView::OnLButtonUp(UINT nFlags, CPoint point) { CWnd::OnLButtonUp(nFlags, point); }

// The base view's enlarged preview is not offered on the picture page.
void CGoodsColorPicView::OnLButtonDblClk(UINT, CPoint) {}

void CGoodsColorPicView::OnDraw(CDC* pDC) {
  CPicView::OnDraw(pDC);
  CRect client;
  GetClientRect(&client);
  CRect text(client.left + 15, client.bottom - kCaptionBand, client.right - 1, client.bottom - 1);
  CFont* old = pDC->SelectObject(&CaptionFont());
  pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(m_caption, &text, DT_WORDBREAK);
  pDC->SelectObject(old);
}

void CGoodsColorPicView::OnChange() {
  char file[261] = {0};
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "JPG文件(*.JPG)|*.JPG||", this);
  dialog.m_ofn.lpstrTitle = "选择图片文件";
  dialog.m_ofn.lpstrFile = file;
  dialog.m_ofn.nMaxFile = sizeof(file);
  if (dialog.DoModal() != IDOK) return;
  CString position;
  position.Format("%d", m_position);
  IItemEditorHost* host = GetItemEditorHost();
  CString target = host ? host->MakePropPicturePath(m_itemState, m_numIid, m_isProp, position) : CString();
  // An empty target, as when there is no host, or a failed copy ends here with the old path and
  // picture kept.
  if (!ReplaceWith(dialog.GetPathName(), target)) return;
  m_filePath = target;
  // LoadFile is called directly because LoadOnce would skip a cell already loaded; the flag stops
  // a later LoadOnce from reading the same file again.
  m_loaded = 1;
  LoadFile(target);
}

int CGoodsColorPicView::ReplaceWith(const CString& chosen, const CString& target) {
  if (target.IsEmpty() || !CopyFile(chosen, target, FALSE)) return 0;
  CLocalDB* db = GetStoreLocalDB();
  // Without a database the copy still counts as success, so the cell shows the new picture though
  // no row was written.
  if (!db) return 1;
  CString position;
  position.Format("%d", m_position);
  // States 0 to 15 go to the local calls and 16 upwards to the others, the same split by which
  // LoadPictures picks its tables.
  if (m_itemState < 16) {
    if (m_isProp)
      db->SaveLocalItemPropImage(m_numIid, "", target, m_properties, position);
    else
      db->SaveLocalItemImage(m_numIid, "", target, m_position);
  } else {
    if (m_isProp)
      db->SaveItemPropImage(m_numIid, "", target, 0, position, m_properties);
    else
      db->SaveItemImage(m_numIid, "", target, m_position, position);
  }
  return 1;
}
