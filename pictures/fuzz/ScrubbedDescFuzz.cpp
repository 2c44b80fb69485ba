// Fuzz target: the scrub of descriptions from outside against the description picture mover.
// Whatever the scrub keeps of a PC or a mobile description, the mover takes nothing of it for
// a local file: not in the PC description, not in the mobile description it converts it
// into, not in the mobile description. The text the editor's engine shows as text but writes
// back as it was (an xmp's, a plaintext's; HtmlTextWrittenBack), which the mover reads as
// markup once a comment before it comes back whole, holds nothing the mover takes either: the
// input is also put inside such an element after a comment of each kind the engine writes
// back another way ("<!-->", "<!--->"), or none, picked by its first byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/HtmlPictureAttributes.h"
#include "foundation/LocalDescPictures.h"
#include "pictures/fuzz/LocalPicturesTaken.h"

using namespace local_pictures_taken;

namespace {

// The scrubbed description's text written back as it was, each read alone by the mover.
void CheckWrittenBackText(const CString& html) {
  const std::string text = html.GetString();
  for (const HtmlTextSpan& span : HtmlTextWrittenBack(text))
    if (!LocalPicturesTaken(CString(text.substr(span.begin, span.end - span.begin).c_str())).empty()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  CString html(text.c_str());
  DropLocalDescPictures(html, nullptr);
  if (!LocalPicturesTaken(html).empty()) abort();
  if (!LocalWapPicturesTaken(WapDescConverted(html)).empty()) abort();
  CheckWrittenBackText(html);

  static const char* const kComments[] = {"", "<!-->", "<!--->", "<!---->"};
  static const char* const kElements[] = {"xmp", "iframe", "noembed", "noframes", "plaintext"};
  const unsigned pick = size > 0 ? data[0] : 0;
  CString inside = CString(kComments[pick % 4]) + "<" + kElements[pick / 4 % 5] + ">" + text.c_str();
  DropLocalDescPictures(inside, nullptr);
  if (!LocalPicturesTaken(inside).empty()) abort();
  CheckWrittenBackText(inside);

  CString wap(text.c_str());
  DropLocalWapDescPictures(wap, nullptr);
  if (!LocalWapPicturesTaken(wap).empty()) abort();
  return 0;
}
