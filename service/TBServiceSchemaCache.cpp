// The service's schema cache members forward to the item schema (schema/SchemaCache.h),
// which reaches the service's requests back through the schema host's interface.
#include "service/TBService.h"

#include "schema/SchemaCache.h"

// Lets the rest of the program ask the service for category, product and item schemas while
// CSchemaCache does the work. Most members pass their arguments on and return the answer as it
// comes. The category brand request does a little more: it builds the request body first, then
// hands over the service itself along with it.
CString CTBService::GetProductMatchSchemaXml(const char* categoryId) {
  return CSchemaCache::GetProductMatchSchemaXml(categoryId);
}

CString CTBService::GetProductAddSchemaXml(const char* categoryId, const char* brandId) {
  return CSchemaCache::GetProductAddSchemaXml(categoryId, brandId);
}

TopSchema::FieldMap* CTBService::GetPublishSchemaFieldMap(const char* categoryId,
                                                          const char* productId,
                                                          CNotifyContext* notify) {
  return CSchemaCache::GetPublishSchemaFieldMap(categoryId, productId, notify);
}

TopSchema::FieldMap* CTBService::GetEditSchemaFieldMap(const char* itemId) {
  return CSchemaCache::GetEditSchemaFieldMap(itemId);
}

TopSchema::FieldMap* CTBService::LoadCatBrandSchema(const char* leafCatId, CNotifyContext* notify) {
  return CSchemaCache::LoadCatBrandSchema(leafCatId, notify);
}

int32_t CTBService::GetCatBrandSchema(const char* leafCatId, int tmall, int bufferId,
                                      const char* cachePath, CNotifyContext* notify, int runHere) {
  // The body is finished before the cache is called, so the category and the tmall flag travel
  // only inside this text.
  CString body = MakeCatBrandSchemaGetRequest(leafCatId, tmall);
  return CSchemaCache::PostCatBrandSchemaGet(*this, body, bufferId, cachePath, notify, runHere);
}

// Fixes runHere at 1; the strings are lent as bare pointers, good only while the caller's own
// strings live.
int CTBService::FetchCatBrandSchema(const std::string& leafCategoryId, int tmall, int bufferId,
                                    const std::string& cachePath, CNotifyContext* notify) {
  return GetCatBrandSchema(leafCategoryId.c_str(), tmall, bufferId, cachePath.c_str(), notify, 1);
}
