#pragma once
// What the item-schema library asks of the running application: the seller type, which
// picks the field ids of the mobile description, and the service that turns a text block
// into an uploaded picture, and the marketplace's clock (the server-time offset) with which
// a fetched property catalogue is stamped. The application sets them at start-up; tests set
// fakes.

#include <cstdint>
#include <string>

namespace TopSchema {

// Renders a text block as a picture and uploads it into the application's upload picture
// category. Implemented by the pictures subsystem.
class CTextImageUploader {
 public:
  virtual ~CTextImageUploader() = default;
  // 1 with the link of a picture showing the text (a picture made earlier for the same text
  // may be reused), 0 when rendering or uploading failed. Blocks until the upload is done.
  virtual int UploadTextAsImage(const std::string& text, std::string& link) = 0;
};

class CSchemaHost {
 public:
  // "B" for a Tmall shop, "C" for an ordinary shop.
  static void SetSellerType(const std::string& sellerType);
  static std::string GetSellerType();
  // Not owned; NULL makes every text-to-picture step fail.
  static void SetTextImageUploader(CTextImageUploader* uploader);
  static CTextImageUploader* GetTextImageUploader();
  // Seconds to add to the local clock to get the marketplace's time.
  static void SetServerTimeOffset(int32_t seconds);
  static int32_t GetServerTimeOffset();
};

}  // namespace TopSchema
