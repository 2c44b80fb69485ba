#include "pictures/GoodsImgSelectDlg.h"

#include <memory>
#include <vector>

#include "pictures/ImageHelper.h"
#include "pictures/PictureFit.h"

const GoodsImgSlotIds kGoodsImgSlots[GOODSIMGSELECT_SLOTS] = {
    {1777, 1191, 1782}, {1778, 1203, 1691}, {1779, 1214, 1693}, {1780, 1223, 1695}, {1781, 1226, 1697},
};

namespace {

const DWORD kImgSelectSlotEdit = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE;
const DWORD kImgSelectSlotButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
// Five columns alike: the slot's caption, its frame, its path and its "..." button.
std::vector<DialogItemTemplate> GoodsImgSelectDlgItems() {
  static const char* const captions[GOODSIMGSELECT_SLOTS] = {"主图1", "主图2", "主图3", "主图4", "主图5(白底图)"};
  std::vector<DialogItemTemplate> items;
  for (int i = 0; i < GOODSIMGSELECT_SLOTS; ++i) {
    short x = static_cast<short>(7 + 86 * i);
    items.push_back({"Static", captions[i], -1, x, 5, 80, 9, SS_LEFT | WS_VISIBLE, 0});
    items.push_back({"Static", "", kGoodsImgSlots[i].frame, x, 16, 80, 80, SS_LEFT | WS_VISIBLE, 0});
    items.push_back({"Edit", "", kGoodsImgSlots[i].edit, x, 100, 64, 13, kImgSelectSlotEdit, 0});
    items.push_back({"Button", "...", kGoodsImgSlots[i].browse, static_cast<short>(x + 66), 100, 14, 13,
                     kImgSelectSlotButton, 0});
  }
  items.push_back({"Button", "确定", IDOK, 327, 122, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0});
  items.push_back({"Button", "取消", IDCANCEL, 381, 122, 50, 14, kImgSelectSlotButton, 0});
  return items;
}
const std::vector<DialogItemTemplate> kGoodsImgSelectDlgItems = GoodsImgSelectDlgItems();
const DialogTemplate kGoodsImgSelectDlgTemplate = {IDD_GOODSIMGSELECT_DLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 438, 143, "宝贝图片选择", "MS Shell Dlg", 9, kGoodsImgSelectDlgItems.data(),
                                  static_cast<int>(kGoodsImgSelectDlgItems.size())};
REGISTER_DIALOG_TEMPLATE(kGoodsImgSelectDlgTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CGoodsImgSelectDlg, CDialog)
  ON_WM_TIMER()
  ON_COMMAND_RANGE(1691, 1697, OnBrowse)
  ON_COMMAND_RANGE(1782, 1782, OnBrowse)
END_MESSAGE_MAP()

CGoodsImgSelectDlg::CGoodsImgSelectDlg(CWnd* pParent) : CDialog(IDD_GOODSIMGSELECT_DLG, pParent) {
  m_arrPaths.SetSize(GOODSIMGSELECT_SLOTS);
}

BOOL CGoodsImgSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < GOODSIMGSELECT_SLOTS; ++i) m_frames[i].ReplaceDlgItem(this, static_cast<UINT>(kGoodsImgSlots[i].frame));
  SetTimer(GOODSIMGSELECT_TIMER, 200);
  return TRUE;
}

void CGoodsImgSelectDlg::OnTimer(UINT_PTR id) {
  if (id != GOODSIMGSELECT_TIMER) return;
  KillTimer(GOODSIMGSELECT_TIMER);
  for (int i = 0; i < GOODSIMGSELECT_SLOTS; ++i) RefreshSlot(i);
}

void CGoodsImgSelectDlg::RefreshSlot(int slot) {
  if (slot < 0 || slot >= GOODSIMGSELECT_SLOTS || slot >= m_arrPaths.GetSize()) return;
  const CString& path = m_arrPaths[slot];
  if (path.IsEmpty()) return;
  SetDlgItemText(kGoodsImgSlots[slot].edit, path);
  std::unique_ptr<Gdiplus::Bitmap> picture(LoadImageFile(path));
  m_frames[slot].ShowPicture(picture.get());
}

void CGoodsImgSelectDlg::OnBrowse(UINT id) {
  for (int i = 0; i < GOODSIMGSELECT_SLOTS; ++i) {
    if (kGoodsImgSlots[i].browse != static_cast<int>(id)) continue;
    CString path = ChoosePictureFile(this, TRUE, "选择图片文件",
                                     "JPG文件(*.JPG)|*.JPG|PNG文件(*.PNG)|*.PNG|BMP文件(*.BMP)|*.BMP|所有文件(*.*)|*.*||", nullptr);
    if (path.IsEmpty()) return;
    if (m_arrPaths.GetSize() < GOODSIMGSELECT_SLOTS) m_arrPaths.SetSize(GOODSIMGSELECT_SLOTS);
    m_arrPaths[i] = path;
    RefreshSlot(i);
    return;
  }
}
