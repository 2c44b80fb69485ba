#include "service/PaddedPictureFile.h"

#include "platform/base/FileApi.h"
#include "service/ServiceHost.h"

CPaddedPictureFile::CPaddedPictureFile(const CString& path, bool keepsRatio) {
  if (keepsRatio) {
    m_path = path;
    return;
  }
  m_copy = std::make_unique<CTempFileWithExtension>(".jpg");
  if (!CopyFile(path, m_copy->Path(), FALSE)) return;
  GetServiceHost().PadImageToRatio(m_copy->Path(), 1);
  m_path = m_copy->Path();
}
