#include "schema/SchemaReplyText.h"

#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/ResponseBuffer.h"
#include "foundation/UrlCoding.h"
#include "platform/base/FileApi.h"
#include "platform/kernel/Thread.h"

#include <atomic>
#include <cstring>

void SetReplyBufferText(int bufferId, int status, const char* text) {
  if (bufferId == 0) return;
  CResponseBuffer* buffer = GetResponseBufferList().Find(bufferId);
  if (!buffer) return;
  buffer->SetText(HtmlEntityDecode(text ? text : "").c_str());
  buffer->SetStatus(status);
}

namespace {

// The path with '/' separators, for the folder test.
CString Slashed(const char* path) {
  CString out = path ? path : "";
  out.Replace('\\', '/');
  return out;
}

// Only files below the program folder's rule/ are written, and no ".." may lead out of it.
bool IsRuleFilePath(const CString& path) {
  CString rule = Slashed(GetModuleDir()) + "rule/";
  if (path.GetLength() <= rule.GetLength() || strncmp(path, rule, size_t(rule.GetLength())) != 0)
    return false;
  CString rest = "/" + path.Mid(rule.GetLength()) + "/";
  return rest.Find("/../") < 0 && rest.Find("/./") < 0 && rest.Find("//") < 0;
}

}  // namespace

bool SaveReplyToFile(const char* path, const char* text) {
  CString target = Slashed(path);
  if (!IsRuleFilePath(target)) return false;
  CreateDirectoryPath(target);
  CString utf8 = AnsiToUtf8String(HtmlEntityDecodeCString(text ? text : ""));
  // Readers never see a half-written file: the text goes to a file beside the target, which
  // then replaces the target in one rename.
  static std::atomic<unsigned> counter{0};
  CString temporary;
  temporary.Format("%s.%u.%u.tmp", target.GetString(), unsigned(GetCurrentThreadId()),
                   counter.fetch_add(1));
  WriteFileData(utf8.GetString(), DWORD(utf8.GetLength()), temporary, FALSE);
  bool written = FileExists(temporary) && GetFileSizeByName(temporary) == DWORD(utf8.GetLength());
  if (!written || !MoveFileEx(temporary, target, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFile(temporary);
    return false;
  }
  return true;
}

