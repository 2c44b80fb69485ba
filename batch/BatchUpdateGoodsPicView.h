#pragma once
// CBatchUpdateGoodsPicView: the batch editor's picture tab (dialog 151). It changes every
// loaded item's first main picture: clears a locally chosen one, sets one local file or one
// web address for all, deals out the files of a folder (the file name becoming the title) or
// the links of a text file, one per item, or keeps only the first main picture. Dealing goes
// on from where the last apply stopped, until the folder or file is loaded again.
// Keeping only the first main picture deletes the other picture rows in the store at once;
// cancelling the batch does not bring them back.

#include "platform/base/Collections.h"
#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;
class CPicView;

#define IDD_BATCH_UPDATE_GOODS_PIC 151

class CBatchUpdateGoodsPicView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsPicView)

 public:
  enum Id : int {
    kFolderRadio = 1215,
    kFolderEdit = 1192,
    kChooseFolder = 1785,
    kWebRadio = 1225,
    kWebEdit = 1205,
    kLinkFileRadio = 1216,
    kLinkFileEdit = 1544,
    kChooseLinkFile = 1786,
    kClearRadio = 1074,
    kKeepFirstRadio = 1802,
    kPictureRadio = 1075,
    kChoosePicture = 1076,
    kPreviewFrame = 1032,
    kApply = 1077,
    kPreview = 4626,
  };
  enum Operation {
    kClearChosen = 1,
    kOneFile = 2,
    kFolderFiles = 3,
    kOneAddress = 4,
    kKeepFirstOnly = 5,
    kLinkFileLinks = 6,
  };
  // Listing errors in a row after which a folder is given up.
  enum { kLongestFileName = 512 };

  CBatchUpdateGoodsPicView();
  ~CBatchUpdateGoodsPicView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  // Button 1077: the first checked radio's operation over every loaded item.
  void OnApply();
  // Button 1785: the folder whose files are dealt out.
  void LoadPicFolder();
  // Button 1786: the file of picture links, read by LoadPicUrlList.
  void OnChooseLinkFile();
  // Reads the links of the file into the entries (told in a box when there are none).
  void LoadPicUrlList(LPCSTR path);
  // Button 1076: the one picture file, shown in the preview.
  void OnChoosePicture();
  // The folder's files as entries: every entry that is no folder and whose name is at most
  // 512 characters, in the order the listing gives them.
  void LoadFolderEntries(LPCSTR folder);

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  CPicView* m_pPicView = nullptr;
  int m_nOperation = 0;
  CString m_strPicFile;
  CString m_strPicUrl;
  CStringArray m_entries;
  // The folder the entries were listed from (empty for the links of a link file).
  CString m_strEntriesFolder;
  int m_nNextEntry = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
};

// The view's operation on the item's first main picture; TRUE when the item was changed.
BOOL ApplyPictureToGoods(CGoodsInfo* goods, void* view);
// The title a picture file gives: its name behind the last separator without the extension
// (a name whose only dot leads, or that has none, is taken whole), read as GBK text.
CString PictureFileTitle(const char* path);
