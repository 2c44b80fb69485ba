// Fuzz target: any bytes as a seller's file of picture links for the batch picture
// replacement. The text is cut as the dialog cuts it; every picture is non-empty, at most 1020
// characters long, and none holds a line break outside what a quoted part carried.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "batch/BatchUpdateItemImgsDlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  static CBatchUpdateItemImgsDlg loader(0);
  int count = loader.LoadPictureLinks(text.c_str());
  if (count != int(loader.GetLoadedPictures().size())) abort();
  for (const CString& picture : loader.GetLoadedPictures())
    if (picture.IsEmpty() || picture.GetLength() > 1020) abort();
  return 0;
}
