#include "itemeditor/SellerPictures.h"

#include <vector>

#include "foundation/ChosenPictures.h"
#include "foundation/LocalDescPictures.h"
#include "platform/ui/MessageBox.h"
#include "service/ServiceHost.h"

namespace {

// Whether the address names a picture the seller chose.
bool IsChosenAddress(const CString& address) {
  CString file;
  CPictureFile picture;
  return IsLocalPictureAddress(address, &file) && !file.IsEmpty() &&
         OpenChosenPicture(GetServiceHost().UserDataDir(), file, picture) == LocalPictureStand::kTaken;
}

// An attribute value as the browser engine serialises it, with its quotes.
CString QuotedValue(CString value) {
  value.Replace("&", "&amp;");
  value.Replace("\"", "&quot;");
  return "\"" + value + "\"";
}

// The mark a held picture stands under; a text that already holds one gets nothing but
// another copy of a picture the seller chose.
CString HeldMark(size_t index) {
  CString mark;
  mark.Format("\"merchora-held-picture-%d\"", int(index));
  return mark;
}

}  // namespace

CString KeepSellerPicture(HWND owner, const CString& file) {
  CString kept = KeepChosenPicture(GetServiceHost().UserDataDir(), file);
  if (kept.IsEmpty())
    MessageBox(owner, file + "不是图片文件，或不能复制到软件的图片文件夹", "操作提示", MB_OK | MB_ICONWARNING);
  return kept;
}

int DropLocalPicturesNotChosen(CString& html) {
  CString scrubbed = html;
  std::vector<CString> dropped;
  int count = DropLocalDescPictures(scrubbed, &dropped);
  if (count == 0) return 0;
  std::vector<CString> chosen;
  for (const CString& address : dropped)
    if (IsChosenAddress(address)) chosen.push_back(address);
  if (chosen.size() == dropped.size()) return 0;
  if (!chosen.empty()) {
    // The seller's own pictures are held out of the scrub under a mark no reader takes for
    // an address, each as a whole quoted value, so no other address is held with them.
    scrubbed = html;
    for (size_t i = 0; i < chosen.size(); ++i) scrubbed.Replace(QuotedValue(chosen[i]), HeldMark(i));
    count = DropLocalDescPictures(scrubbed, nullptr);
    for (size_t i = 0; i < chosen.size(); ++i) scrubbed.Replace(HeldMark(i), QuotedValue(chosen[i]));
  }
  html = scrubbed;
  return count;
}
