/*
 * Supplies schemas as field maps or as text, from a cache file where one is usable and from a
 * request otherwise. The public getters build a cache path and a fetch function and pass both to
 * LoadCached, which lets one thread at a time fetch a given path. FetchText runs the request with
 * a temporary response buffer, and CSchema parses the text it returns. Edit schemas bypass the
 * cache files. The category brand request is also posted here; its callback fills the buffer and
 * the file that FetchText reads.
 */
#include "schema/SchemaCache.h"

#include "foundation/FileUtil.h"
#include "foundation/ResponseBuffer.h"
#include "schema/SchemaFileCache.h"
#include "schema/SchemaHost.h"
#include "schema/SchemaReader.h"
#include "schema/SchemaReplyText.h"
#include "schema/TopSchemaUtil.h"
#include "transport/TBHttp.h"

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

using TopSchema::FieldMap;

const UINT kItemDoneMessage = 12932;    // lParam 1: the request failed
const UINT kItemFailedMessage = 12856;  // lParam the error text
const UINT kFinishedMessage = 12934;    // the last release
// As int32_t this is negative, so it cannot be mistaken for the results 0 (no text) and 1 (text
// received).
const DWORD kFailed = 0x80000000;
const int kGatewayTop = 1;

// A fetch into the buffer of the id and the cache file of the path (none when empty).
using Fetch = std::function<int(int bufferId, const std::string& cachePath)>;

// Travels with the request as its user data and is deleted by OnCatBrandSchemaGet. The path is
// held as a CString, so the caller's pointer need not outlive the post.
struct CCatBrandRequest {
  int bufferId = 0;
  CString cachePath;
  CNotifyContext* notify = nullptr;
};

TopSchema::CProductSchemaRequests* Requests() { return TopSchema::CSchemaHost::GetProductSchemaRequests(); }

// Tests the first letter alone: rfind with position 0 cannot match further on, so "BC" passes and
// "CB" does not.
bool IsTmallShop() { return TopSchema::CSchemaHost::GetSellerType().rfind("B", 0) == 0; }

// Constructing a std::string from a null pointer is undefined, so null becomes empty here.
std::string Text(const char* text) { return text ? text : ""; }

// Null and empty text fail too. Since the id becomes part of a file name, this also keeps path
// separators out of it.
bool AllDigits(const char* text) {
  if (!text || !*text) return false;
  for (const char* c = text; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// A schema text with the map read from it; the map belongs to whoever takes it.
struct CSchema {
  std::string text;
  FieldMap* map = nullptr;

  // The text is kept even when it yields no map, so callers test map to learn whether the schema
  // was readable.
  explicit CSchema(std::string utf8 = std::string()) : text(std::move(utf8)) {
    if (!text.empty()) map = TopSchema::CSchemaReader::ReadXmlForMap(text.c_str(), long(text.size()), 1);
  }
  // Uses the tree the file cache already holds, so the text is not parsed a second time.
  explicit CSchema(const TopSchema::CSchemaFileCache::CEntry& file) : text(file.text) {
    if (file.tree) map = TopSchema::CSchemaReader::ReadXmlForMap(file.tree.get());
  }
  // Clearing other.map leaves one owner; otherwise both destructors would free the same map.
  CSchema(CSchema&& other) noexcept : text(std::move(other.text)), map(other.map) { other.map = nullptr; }
  // After the swap, the map held before is freed by the destructor of other.
  CSchema& operator=(CSchema&& other) noexcept {
    std::swap(text, other.text);
    std::swap(map, other.map);
    return *this;
  }
  ~CSchema() { TopSchema::CTopSchemaUtil::FreeFieldMapPtr(map); }
  // The caller becomes the owner of the map and has to free it; the destructor then finds nullptr.
  FieldMap* TakeMap() { return std::exchange(map, nullptr); }
};

CSchema ReadCacheFile(const std::string& path) {
  auto file = TopSchema::CSchemaFileCache::Read(path);
  return file ? CSchema(*file) : CSchema();
}

// Asks for the schema with a response buffer of its own: the text that came back as UTF-8
// (from the buffer, else from the file the reply wrote), empty when none came.
std::string FetchText(const Fetch& fetch, const std::string& path) {
  CResponseBufferList& buffers = GetResponseBufferList();
  CResponseBuffer* buffer = buffers.Create();
  // Without a buffer the id is 0, and the text can come from the cache file alone.
  int id = buffer ? buffer->GetId() : 0;
  int result = fetch(id, path);
  std::string text;
  // The text has to be copied out before Remove gives up the buffer below.
  if (result == 1 && buffer && buffer->GetStatus() == 1 && buffer->GetText()) text = buffer->GetTextUtf8();
  if (buffer) buffers.Remove(id);
  if (result == 1 && text.empty() && !path.empty()) text = ReadCacheFile(path).text;
  return result == 1 ? text : std::string();
}

// The cache files being fetched right now; the others wait for them.
std::mutex g_fetchLock;
std::condition_variable g_fetchDone;
// Guarded by g_fetchLock. A path is in the set from the moment a thread claims it until its
// CRelease is destroyed.
std::set<std::string> g_fetching;

// The schema of a cache file. A missing file, or one that yields no map, is fetched once
// by one thread while the other callers for it wait and then read what it wrote.
CSchema LoadCached(const std::string& path, const Fetch& fetch) {
  // With no path there is nothing to share, so concurrent callers each send their own request.
  if (path.empty()) return CSchema(FetchText(fetch, path));
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(g_fetchLock);
      g_fetchDone.wait(hold, [&] { return g_fetching.count(path) == 0; });
    }
    // Read outside the lock, so slow file access does not hold up callers for other paths.
    if (CSchema cached = ReadCacheFile(path); cached.map) return cached;
    {
      std::lock_guard<std::mutex> hold(g_fetchLock);
      // The lock was free during the read, so another thread may have claimed the path; go back
      // and wait for it.
      if (g_fetching.count(path)) continue;
      g_fetching.insert(path);
    }
    // Gives up the claim on each way out, exceptions included; a claim left behind would make
    // later callers for the path wait forever.
    struct CRelease {
      const std::string& path;
      ~CRelease() {
        {
          std::lock_guard<std::mutex> hold(g_fetchLock);
          g_fetching.erase(path);
        }
        // Waiters for different paths share this one condition, so waking a single thread might
        // pick one whose path is still busy.
        g_fetchDone.notify_all();
      }
    } release{path};
    // Another thread may have finished the file between the read and the claim.
    if (CSchema cached = ReadCacheFile(path); cached.map) return cached;
    // The result is built before the claim is released, so waiters wake after the fetch has ended.
    // If it left no usable file, the next waiter claims the path and tries again.
    return CSchema(FetchText(fetch, path));
  }
}

// The text of a schema that reads as one; empty otherwise.
CString SchemaText(CSchema schema) { return schema.map ? CString(schema.text.c_str()) : CString(); }

}  // namespace

FieldMap* CSchemaCache::GetEditSchemaFieldMap(const char* itemId) {
  TopSchema::CProductSchemaRequests* requests = Requests();
  if (!requests) return nullptr;
  std::string item = Text(itemId);
  // The empty path makes FetchText rely on the response buffer alone, so each call sends a new
  // request.
  return CSchema(FetchText([&](int bufferId, const std::string&) { return requests->FetchEditSchema(item, bufferId); },
                           std::string()))
      .TakeMap();
}

FieldMap* CSchemaCache::GetPublishSchemaFieldMap(const char* catId, const char* spuId, CNotifyContext* notify) {
  TopSchema::CProductSchemaRequests* requests = Requests();
  if (!requests) return nullptr;
  bool tmall = IsTmallShop();
  std::string cat = Text(catId), spu = Text(spuId);
  // Done before the path is built, so an empty id and "0" share one cache file for a Tmall shop.
  if (tmall && spu.empty()) spu = "0";
  std::string path = requests->PublishSchemaCachePath(cat, spu);
  // Capturing by reference is fine because LoadCached calls the function before it returns.
  return LoadCached(path, [&](int bufferId, const std::string& cachePath) {
           return requests->FetchPublishSchema(tmall ? "tmall" : "taobao", cat, spu, bufferId, cachePath, notify);
         }).TakeMap();
}

CString CSchemaCache::GetProductMatchSchemaXml(const char* catId) {
  TopSchema::CProductSchemaRequests* requests = Requests();
  if (!requests) return CString();
  std::string cat = Text(catId);
  return SchemaText(LoadCached(requests->ProductMatchSchemaCachePath(cat), [&](int bufferId, const std::string& path) {
    return requests->FetchProductMatchSchema(cat, bufferId, path);
  }));
}

CString CSchemaCache::GetProductAddSchemaXml(const char* catId, const char* brandId) {
  TopSchema::CProductSchemaRequests* requests = Requests();
  if (!requests) return CString();
  std::string cat = Text(catId), brand = Text(brandId);
  return SchemaText(LoadCached(requests->ProductAddSchemaCachePath(cat, brand), [&](int bufferId, const std::string& path) {
    return requests->FetchProductAddSchema(cat, brand, bufferId, path);
  }));
}

// For the id "123" the path ends in "rule/tmall/gpu_123.xml" or "rule/taobao/gpu_123.xml". An id
// that is not all digits gives an empty path, and LoadCatBrandSchema then works without a cache
// file.
CString CSchemaCache::CatBrandSchemaCachePath(const char* leafCatId) {
  if (!AllDigits(leafCatId)) return CString();
  return GetModuleDir() + (IsTmallShop() ? "rule/tmall/gpu_" : "rule/taobao/gpu_") + leafCatId + ".xml";
}

FieldMap* CSchemaCache::LoadCatBrandSchema(const char* leafCatId, CNotifyContext* notify) {
  TopSchema::CProductSchemaRequests* requests = Requests();
  if (!requests) return nullptr;
  std::string id = Text(leafCatId);
  int tmall = IsTmallShop() ? 1 : 0;
  std::string path = CatBrandSchemaCachePath(leafCatId).GetString();
  return LoadCached(path, [&](int bufferId, const std::string& cachePath) {
           return requests->FetchCatBrandSchema(id, tmall, bufferId, cachePath, notify);
         }).TakeMap();
}

int32_t CSchemaCache::PostCatBrandSchemaGet(CTBHttp& http, const char* body, int bufferId, const char* cachePath,
                                            CNotifyContext* notify, int runHere) {
  auto* r = new CCatBrandRequest;
  r->bufferId = bufferId;
  r->cachePath = cachePath ? cachePath : "";
  r->notify = notify;
  // Taken before either way out below, since both can end in the callback, which releases the
  // context.
  AddRefContext(notify);
  if (!body || !*body) {
    // Running the callback directly gives an empty body the same notifications and cleanup as a
    // failed request.
    OnCatBrandSchemaGet(kFailed, nullptr, r, "");
    return int32_t(kFailed);
  }
  HANDLE cancel = notify ? notify->m_hCancelEvent : nullptr;
  // From here on r belongs to the callback and may already be deleted when PostAsync returns.
  return http.PostAsync(kGatewayTop, body, OnCatBrandSchemaGet, r, cancel, runHere);
}

// Returns 1 when schema text arrived, 0 when the reply held none, and the transport's code
// otherwise. Frees both the reply tree and the request record.
int32_t CSchemaCache::OnCatBrandSchemaGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  auto* r = static_cast<CCatBrandRequest*>(userData);
  int32_t result = int32_t(code);
  if (r && code == 0) {
    CXMLElement reply(root);
    CXMLElement model = reply.IsValid() ? reply.GetEnum("model", 0, 15) : nullptr;
    const char* text = model.IsValid() ? model.GetValue() : nullptr;
    result = 0;
    if (text && *text) {
      SetReplyBufferText(r->bufferId, 1, text);
      // A path of five characters or fewer, an empty one included, writes no file.
      if (r->cachePath.GetLength() > 5) SaveReplyToFile(r->cachePath, text);
      result = 1;
    }
  } else if (r) {
    SetReplyBufferText(r->bufferId, int(code), errorText);
  }
  // Freed after the buffer and the file have taken the text, which was read from this tree.
  FreeXmlNodePtr(root);
  if (!r) return result;
  if (r->notify && r->notify->m_bEnabled == 0)
    CNotifyContext::SendNotify(r->notify, kItemDoneMessage, result == 1 ? 0 : 1);
  // A reply without text, result 0, counts as failed in the message above but sends no error text
  // here.
  if (result != 0 && result != 1)
    CNotifyContext::SendNotify(r->notify, kItemFailedMessage, reinterpret_cast<LPARAM>(errorText ? errorText : ""));
  NotifyAndReleaseContext(r->notify, kFinishedMessage);
  delete r;
  return result;
}
