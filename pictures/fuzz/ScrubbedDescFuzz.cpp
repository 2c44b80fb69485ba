// Fuzz target: the scrub of descriptions from outside against the description picture mover.
// Whatever the scrub keeps of a PC or a mobile description, the mover takes nothing of it for
// a local file: not in the PC description, not in the mobile description it converts it
// into, not in the mobile description.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/LocalDescPictures.h"
#include "pictures/fuzz/LocalPicturesTaken.h"

using namespace local_pictures_taken;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  CString html(text.c_str());
  DropLocalDescPictures(html, nullptr);
  if (!LocalPicturesTaken(html).empty()) abort();
  if (!LocalWapPicturesTaken(WapDescConverted(html)).empty()) abort();

  CString wap(text.c_str());
  DropLocalWapDescPictures(wap, nullptr);
  if (!LocalWapPicturesTaken(wap).empty()) abort();
  return 0;
}
