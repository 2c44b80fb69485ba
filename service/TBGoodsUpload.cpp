// The multipart bodies of the three picture uploads. The parameters are signed exactly as the
// form builders sign theirs; the body then carries each as a text part and the picture file
// as a binary part. The boundary and the part layout are what the gateway has always been
// sent, so they stay byte for byte.
#include "service/TBGoods.h"

#include "foundation/CodePage.h"
#include "foundation/Md5.h"
#include "service/TopQuery.h"
#include "transport/RequestParams.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "transport/TransportContext.h"

#include <filesystem>
#include <memory>

namespace {

const char kDelimiter[] = "----11e867f7b2b";
const char kCrLf[] = "\r\n";

// The whole file, or false when it cannot be opened, read or is empty. Opened for shared
// reading, as the picture may be open in an editor.
bool ReadWholeFile(const char* path, CString& bytes) {
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (size != INVALID_FILE_SIZE && size > 0 && high == 0) {
    std::unique_ptr<char[]> buf(new char[size]);
    DWORD read = 0;
    if (ReadFile(file, buf.get(), size, &read, nullptr) && read == size) {
      bytes.Empty();
      bytes.Append(buf.get(), int(size));
      ok = true;
    }
  }
  CloseHandle(file);
  return ok;
}

// The lowercase MD5 of the file's content; empty when it cannot be read.
CString FileDigest(const char* path) {
  char* digest = MD5File(path);
  CString text(digest ? digest : "");
  delete[] digest;
  return text;
}

// The lowercase MD5 of bytes already read (the file is not read a second time).
CString BytesDigest(const CString& bytes) {
  CMD5Context md5;
  md5.Update(bytes.GetString(), uint32_t(bytes.GetLength()));
  md5.Final();
  char* digest = MD5DigestToHex(md5.GetDigest(), 1);
  CString text(digest ? digest : "");
  delete[] digest;
  return text;
}

// Appends parts in the layout the gateway reads.
class CMultipartWriter {
 public:
  CMultipartWriter() {
    m_body += kDelimiter;
    m_body += kCrLf;
  }
  void Text(const char* key, const char* value) {
    Disposition(key);
    m_body += "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    m_body += value ? value : "";
    m_body += kCrLf;
    m_body += kDelimiter;
    m_body += kCrLf;
  }
  void FileHead(const char* partName, const char* digest) {
    Disposition(partName);
    m_body += "; filename=\"";
    m_body += digest;
    m_body += ".jpg\"\r\nContent-Type: image/jpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n";
  }
  // "session" (when the parameters hold one), "sign", "sign_method" and "timestamp": the
  // very texts that were signed.
  void Signature(const CRequestParams& params) {
    CString session = params.GetParam("session");
    if (!session.IsEmpty()) Text("session", session);
    Text("sign", params.LastSignature());
    Text("sign_method", "md5");
    Text("timestamp", params.GetParam("timestamp"));
  }
  void Bytes(const CString& bytes) { m_body.Append(bytes); }
  CString Close() {
    m_body += kCrLf;
    m_body += kDelimiter;
    m_body += "--";
    m_body += kCrLf;
    return m_body;
  }

 private:
  // 'Content-Disposition: form-data; name="<name>"'
  void Disposition(const char* name) {
    m_body += "Content-Disposition: form-data; name=\"";
    m_body += name;
    m_body += "\"";
  }
  CString m_body;
};

const char* BoolText(int value) { return value ? "true" : "false"; }

// The file-name part of a path (after the last slash or backslash).
CString FileNamePart(const CString& path) {
  int slash = path.ReverseFind('/');
  int back = path.ReverseFind('\\');
  int at = slash > back ? slash : back;
  return path.Mid(at + 1);
}

// The path made absolute and cut to the length Windows allows.
CString FullPath(const char* path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  CString text(ec ? path : full.string().c_str());
  if (text.GetLength() > 260) text = text.Left(260);
  return text;
}

}  // namespace

CString CTBGoods::MakeItemImgUploadBody(const char* numIid, const char* filePath,
                                        const char* position, const char* id, int isMajor,
                                        int isRectangle, int tmall) const {
  if (IsEmptyText(filePath)) return CString();
  const char* method = tmall ? "taobao.item.img.upload.tmall" : "taobao.item.img.upload";
  CTOPRequestParams params;
  params.InitRequest(method, 1);
  params.AddParam("num_iid", numIid);
  params.AddParam("id", id);
  params.AddParam("position", position);
  params.AddParam("is_major", BoolText(isMajor));
  params.AddParam("is_rectangle", BoolText(isRectangle));
  params.BuildQuery();  // for the signature only

  CString bytes;
  if (!ReadWholeFile(filePath, bytes)) return CString();

  CMultipartWriter w;
  w.Text("app_key", params.GetParam("app_key"));
  w.Text("format", "xml");
  w.Text("num_iid", numIid);
  w.Text("is_major", BoolText(isMajor));
  w.Text("is_rectangle", BoolText(isRectangle));
  w.Text("method", method);
  if (!IsEmptyText(position)) w.Text("position", position);
  if (!IsEmptyText(id)) w.Text("id", id);
  w.Signature(params);
  w.Text("v", "2.0");
  w.FileHead("image", BytesDigest(bytes));
  w.Bytes(bytes);
  return w.Close();
}

CString CTBGoods::MakePictureUploadBody(const char* pictureCategoryId, const char* filePath,
                                        const char* title) const {
  if (IsEmptyText(filePath)) return CString();
  CString bytes;
  if (!ReadWholeFile(filePath, bytes)) return CString();
  return MakePictureUploadBodyOf(pictureCategoryId, FileNamePart(FullPath(filePath)), bytes, title);
}

CString CTBGoods::MakePictureUploadBodyOf(const char* pictureCategoryId, const char* fileName,
                                          const CString& bytes, const char* title) const {
  if (IsEmptyText(fileName) || bytes.IsEmpty()) return CString();
  CString useTitle = IsEmptyText(title) ? CString(fileName) : CString(title);
  CString session = CTransportContext::Get().SessionKey();

  // Built by hand: a picture-space upload does not count as the session's last request.
  CTOPRequestParams params;
  params.AddAppKey();
  params.AddParam("format", "xml");
  params.AddParam("method", "taobao.picture.upload");
  params.AddParam("session", session);
  params.AddParam("sign_method", "md5");
  params.AddParam("timestamp", MakeRequestTimestamp());
  params.AddParam("v", "2.0");
  params.AddParam("picture_category_id", pictureCategoryId);
  params.AddParam("image_input_title", fileName);
  params.AddParam("title", useTitle);
  params.BuildQuery();

  CString digest = BytesDigest(bytes);

  CMultipartWriter w;
  w.Text("app_key", params.GetParam("app_key"));
  w.Text("format", "xml");
  w.Text("image_input_title", AnsiToUtf8String(fileName));
  w.Text("method", "taobao.picture.upload");
  w.Text("picture_category_id", pictureCategoryId);
  w.Signature(params);
  w.Text("title", AnsiToUtf8String(useTitle));
  w.Text("v", "2.0");
  w.FileHead("img", digest);
  w.Bytes(bytes);
  return w.Close();
}

CString CTBGoods::MakePropImgUploadBody(const CGoodsNumIID& numIid, const char* properties,
                                        const char* filePath, const char* id,
                                        const char* position) const {
  if (!properties || !filePath) return CString();
  bool withId = id && strlen(id) > 3;
  CString number = numIid.ToString();
  CTOPRequestParams params;
  params.InitRequest("taobao.item.propimg.upload", 1);
  params.AddParam("num_iid", number);
  params.AddParam("properties", properties);
  params.AddParam("position", position);
  if (withId) params.AddParam("id", id);
  params.BuildQuery();

  CMultipartWriter w;
  w.Text("app_key", params.GetParam("app_key"));
  w.Text("format", "xml");
  w.Text("num_iid", number);
  w.Text("method", "taobao.item.propimg.upload");
  w.Text("properties", properties);
  if (!IsEmptyText(position)) w.Text("position", position);
  if (withId) w.Text("id", id);
  w.Signature(params);
  w.Text("v", "2.0");
  // The marketplace refuses an empty picture; the body itself is always complete.
  w.FileHead("image", FileDigest(filePath));
  CString bytes;
  if (ReadWholeFile(filePath, bytes)) w.Bytes(bytes);
  return w.Close();
}
