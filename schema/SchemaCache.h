#pragma once
// The marketplace's schemas as the publishing tasks use them: field maps read from schema
// texts, which are kept for the run in cache files below the program folder's rule/ (the
// category's publishing schema, the Tmall product-match and product-add schemas and the
// catalogue-brand schema). An operation reads the cache file; when there is none, or when
// it holds no readable schema (a file cut short), it asks the marketplace through the
// schema host's requests (schema/SchemaHost.h), in the calling thread, and the reply is
// written whole into the file. Of several threads that want one missing file, one fetches
// while the others wait for its file. An item's edit schema is fetched every time.
//
// The service's members of the same names forward here; any thread may call them.

#include "foundation/NotifyContext.h"
#include "foundation/XmlTree.h"
#include "platform/base/String.h"
#include "schema/Field.h"

#include <cstdint>

class CTBHttp;

class CSchemaCache {
 public:
  // New field maps the caller frees (CTopSchemaUtil::FreeFieldMapPtr); NULL when the schema
  // could not be had.
  static TopSchema::FieldMap* GetEditSchemaFieldMap(const char* itemId);
  // The market is "tmall" for a Tmall shop (whose request carries spu_id "0" when none is
  // given), else "taobao".
  static TopSchema::FieldMap* GetPublishSchemaFieldMap(const char* catId, const char* spuId,
                                                       CNotifyContext* notify);
  static TopSchema::FieldMap* LoadCatBrandSchema(const char* leafCatId, CNotifyContext* notify);
  // Schema texts as UTF-8, as the cache files hold them; empty when none could be had.
  static CString GetProductMatchSchemaXml(const char* catId);
  static CString GetProductAddSchemaXml(const char* catId, const char* brandId);

  // The catalogue-brand cache file of a leaf category: rule/tmall/gpu_<id>.xml for a Tmall
  // shop, rule/taobao/gpu_<id>.xml otherwise; empty for an id that is not all digits.
  static CString CatBrandSchemaCachePath(const char* leafCatId);

  // Posts a signed "alibaba.gpu.schema.catbrand.get" body on gateway kind 1 with the
  // context's cancel event; the reply goes to OnCatBrandSchemaGet. With runHere the
  // callback's result comes back, otherwise the transport's. The context is referenced for
  // the time of the request.
  static int32_t PostCatBrandSchemaGet(CTBHttp& http, const char* body, int bufferId,
                                       const char* cachePath, CNotifyContext* notify, int runHere);
  // 1 when the reply's "model" text was stored (buffer, cache file), 0 for a reply without
  // one, else the result code (its error text then goes into the buffer). Reports 12932 to a
  // context whose enabled flag is 0, 12856 with the error text for a failure, and releases
  // the context with 12934.
  static int32_t OnCatBrandSchemaGet(DWORD code, tag_XMLElement* root, void* userData,
                                     const char* errorText);
};
