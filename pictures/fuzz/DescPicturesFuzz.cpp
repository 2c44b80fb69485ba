// Fuzz target: the pictures an outside description offers to move. The count is the list's
// length, and no file name taken from a listed address can leave the folder it is put in
// (it holds no '/', and is neither "." nor ".."). The local files a job would take from it,
// read as PC and as mobile description (the question before a job names them), are never
// empty paths. A marketplace marker anywhere after another host never makes an address the
// marketplace's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/DescImageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  CStringArray list;
  int count = g_descImageManager.ListPicturesToMove("2200001", text.c_str(), list);
  if (count != static_cast<int>(list.GetSize())) abort();
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    CString name;
    if (!TBGoodsDescImageManage::CDescImageManager::GetUrlFileName(list[i], name)) continue;
    if (name.IsEmpty() || name == "." || name == ".." || strchr(name, '/')) abort();
  }
  std::vector<CString> paths;
  g_descImageManager.ListLocalPictures(1, text.c_str(), paths);
  g_descImageManager.ListLocalPictures(4, text.c_str(), paths);
  for (const CString& path : paths)
    if (path.IsEmpty()) abort();
  for (const char* host : {"http://10.1.2.3/", "http://10.1.2.3?", "http://10.1.2.3#", "//10.1.2.3\\"})
    if (TBGoodsDescImageManage::AddressHostIsUnder((host + text).c_str(), ".mercdn.net/")) abort();
  return 0;
}
