#pragma once
// What the item-schema library asks of the running application: the seller type, which
// picks the field ids of the mobile description, the service that turns a text block into
// an uploaded picture, the converter of a PC description into a mobile one, the
// standard-product schema requests, and the marketplace's clock (the server-time offset) with
// which a fetched property catalogue is stamped. The application sets
// them at start-up; tests set fakes.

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

// Turns a PC description (HTML) into a mobile description ("<wapDesc>" text with ordered img
// and txt blocks). Implemented by the pictures subsystem. Texts in the system code page.
class CWapDescConverter {
 public:
  virtual ~CWapDescConverter() = default;
  // The trimmed <wapDesc> text of the HTML's pictures and texts in document order; "" when the
  // HTML is empty or nothing came of it. picPath (the item's main picture) is kept by the
  // converter, not used for the conversion. Blocks until done.
  virtual std::string RunHtmlToWapDesc(const std::string& html, const std::string& picPath) = 0;
};

// The marketplace's standard-product schema requests, answered by the marketplace service.
// Both run in the calling thread and write a returned schema whole into the cache file
// (below the program folder's rule/), which the caller then reads.
class CProductSchemaRequests {
 public:
  virtual ~CProductSchemaRequests() = default;
  // The product-match schema of a category: 1 when one came back and was saved, 0 when the
  // category has none (it then has no products), otherwise the request's result code.
  virtual int FetchProductMatchSchema(const std::string& categoryId,
                                      const std::string& cachePath) = 0;
  // The product-add schema of a category and brand; results as above.
  virtual int FetchProductAddSchema(const std::string& categoryId, const std::string& brandId,
                                    const std::string& cachePath) = 0;
};

class CSchemaHost {
 public:
  // "B" for a Tmall shop, "C" for an ordinary shop.
  static void SetSellerType(const std::string& sellerType);
  static std::string GetSellerType();
  // Not owned; NULL makes every text-to-picture step fail.
  static void SetTextImageUploader(CTextImageUploader* uploader);
  static CTextImageUploader* GetTextImageUploader();
  // Not owned; NULL: no conversion (a description without its own mobile form gets none).
  static void SetWapDescConverter(CWapDescConverter* converter);
  static CWapDescConverter* GetWapDescConverter();
  // Not owned; NULL makes every product-schema fetch answer "none".
  static void SetProductSchemaRequests(CProductSchemaRequests* requests);
  static CProductSchemaRequests* GetProductSchemaRequests();
  // Seconds to add to the local clock to get the marketplace's time.
  static void SetServerTimeOffset(int32_t seconds);
  static int32_t GetServerTimeOffset();
};

}  // namespace TopSchema
