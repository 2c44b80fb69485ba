/*
 * Tries to keep the chosen file under the service host's user data directory; an empty result
 * means failure and brings the warning.
 */
#include "itemeditor/SellerPictures.h"

#include "foundation/ChosenPictures.h"
#include "platform/ui/MessageBox.h"
#include "service/ServiceHost.h"

CString KeepSellerPicture(HWND owner, const CString& file) {
  CString kept = KeepChosenPicture(GetServiceHost().UserDataDir(), file);
  if (kept.IsEmpty())
    MessageBox(owner, file + "不是图片文件，或不能复制到软件的图片文件夹", "操作提示", MB_OK | MB_ICONWARNING);
  return kept;
}
