#pragma once
// Pictures on a host other than the marketplace's, served by the fake gateway's server for
// the downloads of imported files: a JPEG (wider than high), a missing picture (404), an
// HTML page answered with status 200, a redirect to a file: address and a body larger than
// a download's cap; two sites holding a picture of one file name with different bytes.

#include <string>

#include "tests/fakes/FakeGateway.h"

namespace fakes {

class FakePictureHost {
 public:
  // oversizedBytes: the length of the oversized body.
  FakePictureHost(FakeGateway& gateway, size_t oversizedBytes);

  std::string JpegAddress() const { return Address("/pics/shirt.jpg"); }
  std::string MissingAddress() const { return Address("/pics/missing.jpg"); }
  std::string HtmlAddress() const { return Address("/pics/page.jpg"); }
  std::string FileRedirectAddress() const { return Address("/pics/redirect.jpg"); }
  std::string OversizedAddress() const { return Address("/pics/huge.jpg"); }
  // "same.jpg" on site 0 or 1 (different folders of the server), and its bytes there.
  std::string SameNameAddress(int site) const { return Address(site ? "/site-b/same.jpg" : "/site-a/same.jpg"); }
  const std::string& SameNameBytes(int site) const { return site ? sameB_ : jpeg_; }
  // The served JPEG: 60 x 30 pixels.
  const std::string& JpegBytes() const { return jpeg_; }
  // The server's "host:port", as a picture text without its scheme names it.
  std::string HostAndPort() const;

  // A JPEG of the size, one colour throughout.
  static std::string MakeJpeg(int width, int height);

 private:
  std::string Address(const std::string& path) const { return gateway_.BaseUrl() + path; }
  FakeGateway& gateway_;
  std::string jpeg_;
  std::string sameB_;
};

}  // namespace fakes
