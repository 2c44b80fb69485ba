#include "pictures/ImageSize234Dlg.h"

#include "pictures/ImageHelper.h"

CImageSize234Dlg::CImageSize234Dlg(CWnd* pParent) : CImageSize211Dlg(pParent) {
  m_strCaption = "本地图片变更为3：4";
  m_strSkipText = "跳过图片1：1";
  m_strFolderTitle = "请选择要变更为3：4的图片文件夹";
}

CString CImageSize234Dlg::SkipReason(int w, int h) const {
  if (w == 0) return "跳过，图片尺寸为0";
  if (m_bSkip && w == h) return "跳过，图片尺寸1：1";
  if (4LL * w == 3LL * h) return "跳过，图片尺寸3：4";
  return CString();
}

int CImageSize234Dlg::PadInto(LPCSTR source, LPCSTR output, BOOL png) const {
  return g_imageHelper.PadImageTo3x4File(source, output, png);
}
