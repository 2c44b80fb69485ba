#include "foundation/TempFileWithExtension.h"

#include "foundation/FileUtil.h"
#include "platform/base/FileApi.h"

CTempFileWithExtension::CTempFileWithExtension(const char* extension) {
  char temp[MAX_PATH] = {};
  MakeTempFileName(temp);
  m_reservation = temp;
  m_path = m_reservation + (extension ? extension : "");
}

CTempFileWithExtension::~CTempFileWithExtension() {
  DeleteFile(m_path);
  DeleteFile(m_reservation);
}
