#include "store/ItemPicturePath.h"

#include <cstdlib>

bool IsDigitText(const char* text) {
  if (!text || !*text) return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

CString ItemPictureFolder(const char* accountDir, int itemState) {
  if (!accountDir || !*accountDir) return CString();
  const char* sub = nullptr;
  if (itemState <= 15)
    sub = "/local_image/";
  else if (itemState < 0x20000)
    sub = "/image/";
  else if (itemState == 0x20000)
    sub = "/tmp_image/";
  else
    return CString();
  CString folder(accountDir);
  folder += sub;
  return folder;
}

CString ItemMainPicturePath(const char* accountDir, int itemState, const char* numIid) {
  CString folder = ItemPictureFolder(accountDir, itemState);
  if (folder.IsEmpty() || !IsDigitText(numIid)) return CString();
  CString path;
  path.Format("%s%s_0.jpg", folder.GetString(), numIid);
  return path;
}

CString ItemRowPicturePath(const char* accountDir, int itemState, const char* numIid, int kind,
                           const char* id) {
  // Stored rows of old versions may hold a plain 0 for the main picture's row.
  if (kind != kPropPictureRow && id && atoll(id) == 0 && IsDigitText(id))
    return ItemMainPicturePath(accountDir, itemState, numIid);
  CString folder = ItemPictureFolder(accountDir, itemState);
  if (folder.IsEmpty() || !IsDigitText(numIid) || !IsDigitText(id)) return CString();
  CString path;
  path.Format("%s%s_%s_%s.jpg", folder.GetString(), numIid,
              kind == kPropPictureRow ? "prop" : "img", id);
  return path;
}
