/*
 * Builds one version block in memory for the running program and answers queries from a caller's
 * copy of it. The caller asks GetFileVersionInfoSize for the size, has GetFileVersionInfo fill a
 * buffer of at least that size, then passes the buffer to VerQueryValue. Answers point into that
 * buffer, so they last only as long as it does.
 */
#include "platform/ui/VersionInfo.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/FileApi.h"
#include "platform/base/LastError.h"
#include "platform/ui/VersionBlock.h"

namespace {

constexpr char kMagic[8] = {'M', 'R', 'C', 'V', 'E', 'R', '1', '\0'};
constexpr WORD kLanguage = 0x0804;  // Chinese (PRC)
constexpr WORD kCodePage = 936;     // GBK

struct BlockHeader {
  char magic[8];
  DWORD totalSize;
  VS_FIXEDFILEINFO fixed;
  WORD translation[2];
};

// The block: the header, then pairs of zero-terminated name and value, then an empty name.
const std::vector<char>& Block() {
  // Built once, at the first call, so the size reported and the bytes copied later agree.
  static const std::vector<char> block = [] {
    BlockHeader header{};
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    // Two 16-bit parts to a DWORD: a version starting 2.5 gives 0x00020005.
    DWORD ms = (MERCHORA_VERSION_MAJOR << 16) | MERCHORA_VERSION_MINOR;
    DWORD ls = (MERCHORA_VERSION_PATCH << 16) | MERCHORA_VERSION_TWEAK;
    header.fixed = {0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0, 0x00040004, 1, 0, 0, 0};
    header.translation[0] = kLanguage;
    header.translation[1] = kCodePage;
    std::string strings;
    // The last, empty string adds a lone zero, the empty name at which VerQueryValue stops.
    for (const char* s : {"FileVersion", MERCHORA_FILE_VERSION, "ProductVersion", MERCHORA_FILE_VERSION, ""}) {
      strings.append(s);
      strings.push_back('\0');
    }
    std::vector<char> out(sizeof(header) + strings.size());
    header.totalSize = static_cast<DWORD>(out.size());
    std::memcpy(out.data(), &header, sizeof(header));
    std::memcpy(out.data() + sizeof(header), strings.data(), strings.size());
    return out;
  }();
  return block;
}

std::string Normalised(LPCSTR path) {
  std::string s = path ? path : "";
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

// A comparison of text, with only the slashes evened out: case counts, and another spelling of the
// same file's path does not match.
bool HasBlock(LPCSTR path) {
  char module[1024] = {0};
  if (!path || !GetModuleFileName(nullptr, module, sizeof(module))) return false;
  return Normalised(path) == Normalised(module);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

BOOL Answer(const void* at, UINT length, LPVOID* out, UINT* outLength) {
  *out = const_cast<void*>(at);
  if (outLength) *outLength = length;
  return TRUE;
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCSTR path, LPDWORD handle) {
  if (handle) *handle = 0;
  if (!HasBlock(path)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(Block().size());
}

BOOL GetFileVersionInfo(LPCSTR path, DWORD, DWORD dwLen, LPVOID lpData) {
  if (!lpData || !HasBlock(path)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  const std::vector<char>& block = Block();
  if (dwLen < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(lpData, block.data(), block.size());
  return TRUE;
}

BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
  *lplpBuffer = nullptr;
  // Cleared before the checks below, so a query that finds nothing leaves a null pointer and
  // length 0.
  if (puLen) *puLen = 0;
  const auto* header = static_cast<const BlockHeader*>(pBlock);
  if (std::memcmp(header->magic, kMagic, sizeof(kMagic)) != 0) return FALSE;
  std::string query = Normalised(lpSubBlock);
  if (query == "/" || query.empty()) return Answer(&header->fixed, sizeof(VS_FIXEDFILEINFO), lplpBuffer, puLen);
  if (EqualNoCase(query, "/VarFileInfo/Translation")) return Answer(header->translation, 4, lplpBuffer, puLen);
  char prefix[64];
  // 0x0804 and 936 (0x03A8) give "/StringFileInfo/080403a8/". Thus
  // "\StringFileInfo\080403A8\FileVersion" matches, case aside, and leaves "FileVersion" as the
  // name.
  std::snprintf(prefix, sizeof(prefix), "/StringFileInfo/%04x%04x/", header->translation[0], header->translation[1]);
  // `<=` also turns away a query that ends with the prefix and names no string.
  if (query.size() <= std::strlen(prefix) || !EqualNoCase(query.substr(0, std::strlen(prefix)), prefix)) return FALSE;
  std::string name = query.substr(std::strlen(prefix));
  const char* p = static_cast<const char*>(pBlock) + sizeof(BlockHeader);
  const char* end = static_cast<const char*>(pBlock) + header->totalSize;
  while (p < end && *p) {
    const char* value = p + std::strlen(p) + 1;
    if (value >= end) return FALSE;
    if (EqualNoCase(p, name)) return Answer(value, static_cast<UINT>(std::strlen(value) + 1), lplpBuffer, puLen);
    p = value + std::strlen(value) + 1;
  }
  return FALSE;
}
