/*
 * Loads watermark settings from an ini file and lays the watermark over picture files. Load has to
 * run before Apply, because m_on starts as FALSE and Apply then returns 0 without touching the
 * file; ProgramWatermark takes care of that order.
 */
#include "publishing/PictureWatermark.h"

#include "foundation/FileUtil.h"
#include "foundation/TempFileWithExtension.h"
#include "pictures/ImageHelper.h"
#include "platform/base/FileApi.h"
#include "platform/base/Profile.h"

void CPictureWatermark::Load(const char* iniPath) {
  char picture[MAX_PATH] = {};
  GetPrivateProfileString("water", "filename", "", picture, sizeof picture, iniPath);
  m_picture = picture;
  m_reverse = int(GetPrivateProfileInt("water", "imgreverse", 0, iniPath));
  m_stretch = int(GetPrivateProfileInt("water", "waterstretch", 0, iniPath));
  int width = 0, height = 0;
  // Width stays 0 when no file is named, which turns the watermark off without opening a picture.
  if (!m_picture.IsEmpty()) GetImageDimensions(m_picture, width, height);
  m_on = width > 0 ? TRUE : FALSE;
}

int CPictureWatermark::Apply(const char* path, BOOL padFirst, BOOL keep34) const {
  if (!m_on || !path || !*path) return 0;
  if (padFirst) g_imageHelper.PadImageToRatio(path, keep34);
  CTempFileWithExtension temp(".jpg");
  // The result is copied back only if composing succeeded, so a failure leaves the file without a
  // watermark, though padding already done remains. FALSE lets CopyFile overwrite the existing
  // file.
  int done = g_imageHelper.ComposeWatermarkFile(path, m_reverse == 1, m_picture, m_stretch == 1, temp.Path()) &&
             CopyFile(temp.Path(), path, FALSE);
  return done ? 1 : 0;
}

const CPictureWatermark& ProgramWatermark() {
  static const CPictureWatermark watermark = [] {
    CPictureWatermark w;
    w.Load(GetModuleDir() + "markwater.ini");
    return w;
  }();
  return watermark;
}
