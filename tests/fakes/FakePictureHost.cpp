/*
 * Renders two small JPEGs with libvips and installs them on the gateway beside faulty replies, so
 * picture downloads can be tried against both. All pages are set in the constructor, and the
 * address methods only join their paths to the gateway's base URL.
 */
#include "tests/fakes/FakePictureHost.h"

#include "tests/fakes/FakeDemo.h"

#include <vips/vips.h>

namespace fakes {

// Each band becomes 0 * 1 + shade, so every pixel is 200, 120, 40. The linear step yields floats,
// hence the cast to 8 bits before saving. If any step fails the result is an empty string.
std::string FakePictureHost::MakeJpeg(int width, int height) {
  StartPictureLibrary();
  std::string jpeg;
  VipsImage* black = nullptr;
  VipsImage* grey = nullptr;
  VipsImage* bytes = nullptr;
  double scale[3] = {1, 1, 1};
  double shade[3] = {200, 120, 40};
  if (vips_black(&black, width, height, "bands", 3, nullptr) == 0 &&
      vips_linear(black, &grey, scale, shade, 3, nullptr) == 0 && vips_cast_uchar(grey, &bytes, nullptr) == 0) {
    void* buffer = nullptr;
    size_t length = 0;
    if (vips_jpegsave_buffer(bytes, &buffer, &length, "Q", 90, nullptr) == 0) {
      jpeg.assign(static_cast<const char*>(buffer), length);
      g_free(buffer);
    }
  }
  // Images after a failed step are still null.
  for (VipsImage* image : {black, grey, bytes})
    if (image) g_object_unref(image);
  return jpeg;
}

FakePictureHost::FakePictureHost(FakeGateway& gateway, size_t oversizedBytes)
    : gateway_(gateway), jpeg_(MakeJpeg(60, 30)), sameB_(MakeJpeg(30, 60)) {
  gateway_.SetResource("/pics/shirt.jpg", 200, "image/jpeg", jpeg_);
  gateway_.SetResource("/pics/missing.jpg", 404, "text/html", "<html><body>404 Not Found</body></html>");
  gateway_.SetResource("/pics/page.jpg", 200, "text/html", "<html><body>no picture here</body></html>");
  gateway_.SetResource("/pics/redirect.jpg", 302, "text/html", "", {{"Location", "file:///etc/passwd"}});
  // A JPEG's first bytes, so only its length can refuse it.
  std::string huge = jpeg_.substr(0, 4);
  huge.resize(oversizedBytes, 'x');
  gateway_.SetResource("/pics/huge.jpg", 200, "image/jpeg", huge);
  gateway_.SetResource("/site-a/same.jpg", 200, "image/jpeg", jpeg_);
  gateway_.SetResource("/site-b/same.jpg", 200, "image/jpeg", sameB_);
}

std::string FakePictureHost::HostAndPort() const { return "127.0.0.1:" + std::to_string(gateway_.Port()); }

}  // namespace fakes
