#include "schema/SchemaHost.h"

#include "transport/TransportContext.h"

#include <atomic>
#include <mutex>

namespace TopSchema {

namespace {
std::mutex g_lock;
std::string g_sellerType;
CTextImageUploader* g_uploader = nullptr;
CProductSchemaRequests* g_productRequests = nullptr;
CWapDescConverter* g_wapDescConverter = nullptr;
}  // namespace

void CSchemaHost::SetSellerType(const std::string& sellerType) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_sellerType = sellerType;
}

std::string CSchemaHost::GetSellerType() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_sellerType;
}

void CSchemaHost::SetTextImageUploader(CTextImageUploader* uploader) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_uploader = uploader;
}

CTextImageUploader* CSchemaHost::GetTextImageUploader() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_uploader;
}

void CSchemaHost::SetWapDescConverter(CWapDescConverter* converter) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_wapDescConverter = converter;
}

CWapDescConverter* CSchemaHost::GetWapDescConverter() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_wapDescConverter;
}

void CSchemaHost::SetProductSchemaRequests(CProductSchemaRequests* requests) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_productRequests = requests;
}

CProductSchemaRequests* CSchemaHost::GetProductSchemaRequests() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_productRequests;
}
// The transport's offset: it measures the platform's clock again when the platform refuses a
// timestamp, and the schema's times follow.
void CSchemaHost::SetServerTimeOffset(int32_t seconds) { CTransportContext::Get().serverTimeOffset = seconds; }

int32_t CSchemaHost::GetServerTimeOffset() { return CTransportContext::Get().serverTimeOffset.load(); }

}  // namespace TopSchema
