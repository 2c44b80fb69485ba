#pragma once
// What the item-schema library asks of the running application: the seller type, which
// picks the field ids of the mobile description and the cache folder of a schema, the
// service that turns a text block into an uploaded picture, the converter of a PC
// description into a mobile one, the schema requests, and the marketplace's clock (the
// server-time offset) with which a fetched property catalogue is stamped. The application
// sets them at start-up; tests set fakes.

#include <cstdint>
#include <string>

class CNotifyContext;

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
  // HTML is empty or nothing came of it. picPath (the item's main picture) stands in as the
  // one picture when the HTML cannot be read or holds neither text nor pictures. Blocks
  // until done.
  virtual std::string RunHtmlToWapDesc(const std::string& html, const std::string& picPath) = 0;
};

// The marketplace's schema requests and the names of the schema cache files, answered by
// the marketplace service. Every request runs in the calling thread and returns when it is
// answered: 1 when a schema came back, which is then stored in the response buffer of the
// id (none for 0) and written whole into the cache file (none for an empty path); 0 when
// the reply held no schema; otherwise the request's result code.
class CProductSchemaRequests {
 public:
  virtual ~CProductSchemaRequests() = default;
  // The product-match schema of a category (none: the category has no products).
  virtual int FetchProductMatchSchema(const std::string& categoryId, int bufferId,
                                      const std::string& cachePath) = 0;
  // The product-add schema of a category and brand.
  virtual int FetchProductAddSchema(const std::string& categoryId, const std::string& brandId,
                                    int bufferId, const std::string& cachePath) = 0;
  // The publishing schema of a category ("alibaba.item.publish.schema.distribute.get" with
  // item_type "b") in the market "tmall" or "taobao"; reports to the context.
  virtual int FetchPublishSchema(const std::string& market, const std::string& categoryId,
                                 const std::string& spuId, int bufferId,
                                 const std::string& cachePath, CNotifyContext* notify) = 0;
  // The edit schema of one listed item, into the buffer only.
  virtual int FetchEditSchema(const std::string& itemId, int bufferId) = 0;
  // The catalogue-brand schema of a leaf category ("alibaba.gpu.schema.catbrand.get"),
  // asked as a Tmall shop (tmall 1) or not; reports to the context.
  virtual int FetchCatBrandSchema(const std::string& leafCategoryId, int tmall, int bufferId,
                                  const std::string& cachePath, CNotifyContext* notify) = 0;
  // The cache files of the publishing schema (the SPU part only for an SPU id other than ""
  // and "0"), the product-match and the product-add schema. Empty when the ids give no
  // name (an id that is not all digits): the schema is then fetched without a file.
  virtual std::string PublishSchemaCachePath(const std::string& categoryId,
                                             const std::string& spuId) = 0;
  virtual std::string ProductMatchSchemaCachePath(const std::string& categoryId) = 0;
  virtual std::string ProductAddSchemaCachePath(const std::string& categoryId,
                                                const std::string& brandId) = 0;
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
  // Not owned; NULL makes every schema fetch answer "none".
  static void SetProductSchemaRequests(CProductSchemaRequests* requests);
  static CProductSchemaRequests* GetProductSchemaRequests();
  // Seconds to add to the local clock to get the marketplace's time.
  static void SetServerTimeOffset(int32_t seconds);
  static int32_t GetServerTimeOffset();
};

}  // namespace TopSchema
