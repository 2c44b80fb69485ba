#pragma once
// The description picture manager: the rules by which picture addresses of item descriptions
// are told apart (local files, the seller's own marketplace pictures, other sellers', foreign
// ones), the upload cache that sends one source picture up once per run, the text-to-picture
// upload, and the entry points of the description picture jobs. One global instance.
//
// The three picture-host markers are settings of "tbsystem.ini" [system]: "desccdnmark1",
// "desccdnmark2" and "descpichostmark". A marker names a domain (".mercdn.net/" names
// mercdn.net); it matches an address only by the address's host (AddressHostIsUnder), never
// by standing anywhere in its text: "http://10.1.2.3/x.mercdn.net/cam.jpg" is no address of
// the marketplace's.

#include <vector>

#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "schema/SchemaHost.h"

class CWnd;

namespace TBGoodsDescImageManage {

// One upload-cache entry: the source key and the picture-space address it went up as.
struct CDescImageRecord {
  CString key;
  CString url;
  CString md5;
};

// Whether the address's host, as a browser reads it (http, https or scheme-relative "//";
// tabs and line breaks dropped; the authority ends at '/', '\\', '?' or '#'; user name and
// port cut off; one closing '.' dropped; letters in any case), is the marker's domain or one
// beneath it. A host written any other way (percent-escapes, characters a host name does not
// hold) is no match: the address is then taken for a foreign one, which is the safe side. A
// marker that names a port or a path ("127.0.0.1:8080/ph/") narrows the match to them too.
bool AddressHostIsUnder(const char* url, const char* marker);

// The class of a description picture address.
enum class DescImageClass { Local, Own, OtherSeller, Foreign, Other };

class CDescImageManager {
 public:
  // 1 and the name after the last '/' (or '\'), cut before a '?' that is not its first
  // character; 0 without "http://" or "https://", without a '/', or when the name is empty,
  // "." or "..".
  static int GetUrlFileName(const char* url, CString& name);
  int IsMarketplaceImageUrl(const char* url) const;
  // 1 with the owner id and file name of a marketplace picture address, else 0.
  int ParseCdnImageUrl(const char* url, CString& ownerId, CString& fileName) const;
  // The record with url and md5 filled from the cache's first row of its key, or NULL.
  CDescImageRecord* FindUploadedImage(CDescImageRecord* record) const;
  void RememberUploadedImage(const CDescImageRecord* record) const;
  // 1 and the address of the text rendered as a picture and uploaded into the category
  // (once per run for one text), else 0.
  int UploadTextAsImage(const char* categoryId, const char* text, CString& url) const;
  // Appends the pictures of the description the seller may move into the picture space
  // (local files by their path, other sellers' and foreign pictures decoded, img addresses
  // first, then background values, each occurrence) and returns the list's count; -1 when
  // the HTML cannot be loaded.
  int ListPicturesToMove(const char* sellerUserId, const char* html, CStringArray& list) const;

  // The local files the job of the mode (1 to 6, see RunMoveJob) would take from the
  // description, each as its path, in the order the job reads them: PC img sources (then, in
  // mode 1, background values), or the img children of a mobile description.
  void ListLocalPictures(int mode, const char* desc, std::vector<CString>& paths) const;

  // The job entry points (results 1 changed, 0 unchanged, -1 failed; see GetLastErrorText).
  // A local picture goes up only when the seller chose it (foundation/ChosenPictures.h);
  // any other is logged with the item (its number or title, when given) and fails the job
  // with the reason (-1), the description kept as it was: a picture left out is never
  // dropped from the seller's text. Called on a thread of the seller's windows, the job shows
  // its progress dialog, and with an owner window the seller is first asked, once for the job,
  // about the local pictures he did not choose in this program. On a worker (a task's, a
  // pool's) the job runs in place and asks nothing: a box for every item would disable his
  // windows while the workers cycle, so a task asks once before its items.
  int RunMovePcDesc(CWnd* owner, const char* categoryId, const char* desc, CString& out, const char* item = nullptr);
  int RunMoveWapDesc(CWnd* owner, const char* categoryId, const char* desc, CString& out, const char* item = nullptr);
  int RunMovePcDescFitted(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                          const char* item = nullptr);
  int RunMoveWapDescFitted(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                           const char* item = nullptr);
  // Only the local pictures of a PC description (img sources and background values), as
  // RunMovePcDesc moves them; every other address stays as written. What a road that sends a
  // description runs first, so that no description leaves with an address of this machine.
  int RunMoveLocalPcDesc(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                         const char* item = nullptr);
  // The same for a mobile description: only its img children that name local files.
  int RunMoveLocalWapDesc(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                          const char* item = nullptr);
  // A first mobile description made from the PC one; the fallback picture stands in when the
  // HTML gives nothing. Empty when the HTML is empty or cannot be read without a fallback. It
  // opens no window on any thread (the upload's workers run it for every item).
  CString RunHtmlToWapDesc(const char* html, const char* fallbackPicture);

  // The error text of this thread's last job that ended with -1 (kept per thread, so
  // concurrent jobs never read each other's reason).
  CString GetLastErrorText() const;

  // Address rules shared by the movers.
  int MatchesCdnMarker(const char* url) const;
  DescImageClass Classify(const char* trimmedUrl, const char* sellerUserId) const;

 private:
  int RunMoveJob(int mode, CWnd* owner, const char* categoryId, const char* desc, CString& out, const char* item);
};

// 1 when the address, of at least 11 characters, names a local file by the rule of
// foundation/LocalDescPictures.h and gives its path; the path (percent-decoded) into `path`.
int IsLocalImageUrl(const char* url, CString* path);
// 1 when a background value names a local file: at least 11 characters, not beginning with
// "http" (any case), and local by the rule above; the decoded path into `path`.
int IsLocalBackgroundUrl(const char* value, CString* path);
// A name for a download of the run that no other download uses: two pictures of one file
// name on different sites never share a file.
CString UniqueDownloadName(const char* name);
// Percent-decoding and the repair of scheme-less addresses ("about://host/..." and
// "//host/..." become "https://host/...").
CString DecodeAndRepairUrl(const char* url);
// 1 when the file's first bytes show a JPEG, PNG, GIF or BMP picture.
int IsPictureFile(const char* path);

// The schema library's text-to-picture seam, uploading into the application's upload
// picture category.
class CDescTextImageUploader : public TopSchema::CTextImageUploader {
 public:
  int UploadTextAsImage(const std::string& text, std::string& link) override;
};

// The schema library's PC-to-mobile description seam: the manager's conversion, with the
// item's main picture as the fallback picture.
class CDescWapDescConverter : public TopSchema::CWapDescConverter {
 public:
  std::string RunHtmlToWapDesc(const std::string& html, const std::string& picPath) override;
};

}  // namespace TBGoodsDescImageManage

extern TBGoodsDescImageManage::CDescImageManager g_descImageManager;
