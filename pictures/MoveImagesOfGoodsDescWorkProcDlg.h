#pragma once
// The description picture jobs: a progress dialog whose worker moves the pictures of one
// item description (PC HTML or <wapDesc>) into the picture space and rewrites the
// description, or the same job run without the dialog on a worker's thread. Modes: 1 PC as
// they are, 2 mobile as they are, 3 PC fitted, 4 mobile fitted with text blocks turned into
// pictures.

#include <set>
#include <string>

#include "foundation/HtmlDocument.h"
#include "foundation/PictureFile.h"
#include "foundation/XmlTree.h"
#include "foundation/windows/ProgressDlg2.h"
#include "pictures/DescImageManager.h"

namespace TBGoodsDescImageManage {

class CMoveImagesOfGoodsDescWorkProcDlg : public CProgressDlg2 {
 public:
  // The item (its number or title) names the description in the log; none may be given.
  CMoveImagesOfGoodsDescWorkProcDlg(int mode, CWnd* owner, CDescImageManager* manager, const char* categoryId,
                                    const char* desc, const char* item = nullptr);

  int Result() const { return m_result; }
  const CString& Output() const { return m_output; }
  const CString& ErrorText() const { return m_errorText; }

  // 1 and the picture address of a file the job made or checked, uploaded into the category,
  // else 0 with the reason in the error text. A file whose first bytes show no picture counts
  // as missing.
  int UploadLocalImage(const char* categoryId, const char* path, CString& url);
  // 1 when the address was downloaded into the file in one attempt.
  int DownloadFile(const char* url, const char* path);

 protected:
  void OnPrepareWork() override {}
  void DoWork() override;

 private:
  int MovePcDescImages();
  int MovePcDescImagesFitted();
  int MoveWapDescImages();
  int MoveWapDescImagesFitted();

  // The cache's address for the key, or an empty text.
  CString LookUp(const CString& key) const;
  // Downloads the address into a file of its own in the temporary picture folder: 1 and the
  // path when the bytes are a picture (the file is gone otherwise); nameOk tells whether
  // the address gave a file name.
  int Fetch(const CString& url, CString& path, bool* nameOk = nullptr);
  // Uploads the file and remembers it under the key: the address, or empty.
  CString UploadAndRemember(const CString& key, const CString& path);
  // Opens a local file the description names for its upload (foundation/ChosenPictures.h):
  // 1 when the seller chose it; 0 when it is no picture (the reason in the error text); -1
  // when the seller did not choose it, which is logged with the item and, since the job then
  // fails the item (the description stays as it was), kept as the reason.
  int OpenLocal(const CString& path, CPictureFile& picture);
  // A local file as it is, from the cache or uploaded (from the file that was opened and
  // judged) and remembered: 0 when it is no picture or the upload failed (the reason in the
  // error text), -1 when it is left out, else 1 with the address (empty for an empty cache
  // row).
  int UploadLocalCached(const CString& path, CString& url);
  // A local file fitted on a temporary copy (the seller's file stays), uploaded and
  // remembered: the address, or empty (also for a file left out).
  CString UploadLocalFitted(const CString& key, const CString& path);
  // Another seller's or a foreign picture as it is: the address, or empty.
  CString MoveRemote(const CString& key, bool* nameOk);
  // An owned marketplace or foreign picture, fitted (modes 3 and 4): the address, or empty.
  CString MoveRemoteFitted(const CString& key, DescImageClass kind);
  // The PC modes' document and images with the progress range set, or -1 with the reason.
  int LoadPcDesc(CHtmlDocument& doc, CHtmlElementCollection& images);
  // The mobile modes: read the <wapDesc>, handle each child, rebuild it.
  int MoveWapDesc(bool fitted);
  CString MoveWapChild(const tag_XMLElement* child, bool& changed);
  CString MoveWapChildFitted(const tag_XMLElement* child, bool& changed);
  // 1 when the user cancelled (checked after each picture).
  int Cancelled();
  // A mode's result once its walk is over: a local picture left out fails the item with its
  // reason, so that nothing of the seller's text is dropped and the stored description is
  // the one he wrote.
  int Finished(int result);

  int m_mode;
  CDescImageManager* m_manager;
  CString m_categoryId;
  CString m_desc;
  CString m_item;
  CString m_output;
  CString m_errorText;
  CString m_leftOutText;  // the reason of the first local picture left out, or empty
  int m_result = 0;
  CString m_sellerUserId;
  CString m_tempFolder;
  std::set<std::string> m_ownFitted;  // own pictures found to fit already (modes 3 and 4)
};

// A first mobile description made from a PC one: 1 with the <wapDesc> text in `out` (the
// body's text, then its pictures; the fallback picture when the HTML gives neither); -1 when
// the HTML cannot be read and there is no usable fallback. Plain work on the calling thread,
// which opens no window: the publishes of a task run it for every item on their workers.
int HtmlToWapDesc(const char* html, const char* fallback, CString& out);

// A <wapDesc> child written back: "<name>" value "</name>", the value escaped once.
CString WapDescElement(const char* name, const char* value);

}  // namespace TBGoodsDescImageManage
