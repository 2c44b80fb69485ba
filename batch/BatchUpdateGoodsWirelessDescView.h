#pragma once
// CBatchUpdateGoodsWirelessDescView: the batch editor's mobile-description tab (dialog 289).
// Nine buttons change every loaded item's <wapDesc> text: clear it, strip its texts or its
// pictures, remove or add one picture (typed, or a local file), add or remove the item's own
// main picture, or replace the whole text by a typed one. Blocks are read with the schema
// library's reader and written back with each block's text escaped once, so a link holding
// "&" reads back as it was. A text that does not read as a <wapDesc> is left as it is.

#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_WIRELESS_DESC 289

class CBatchUpdateGoodsWirelessDescView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsWirelessDescView)

 public:
  enum Id : int {
    kClear = 1836,
    kRemoveTexts = 1834,
    kRemovePictures = 1835,
    kRemovePicture = 1839,
    kAddMainPicture = 1849,
    kRemoveMainPicture = 1850,
    kAddLocalPicture = 1837,
    kAddWebPicture = 1838,
    kReplace = 1840,
  };
  // The answers of the argument dialogs.
  enum { kOk = 1, kCancel = 2 };

  CBatchUpdateGoodsWirelessDescView();
  ~CBatchUpdateGoodsWirelessDescView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }

  void OnClear();
  void OnRemoveTexts();
  void OnRemovePictures();
  void OnRemovePicture();
  void OnAddMainPicture();
  void OnRemoveMainPicture();
  void OnAddLocalPicture();
  void OnAddWebPicture();
  void OnReplace();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  // The argument the last accepted input gave (a picture text or a whole <wapDesc> text).
  CString m_strArgument;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  // The task dialog with an input box; FALSE when the seller did not confirm a non-empty
  // text (an empty one is told with its box).
  BOOL AskArgument(LPCSTR title, LPCSTR text, CString& input);
  void ApplyToAll(int (*callback)(CGoodsInfo*, void*));
};

// The callbacks (1 when the item's mobile description was changed).
int ClearWirelessDesc(CGoodsInfo* goods, void* view);
int RemoveWirelessDescTexts(CGoodsInfo* goods, void* view);
int RemoveWirelessDescPictures(CGoodsInfo* goods, void* view);
int RemoveWirelessDescPicture(CGoodsInfo* goods, void* view);
int AddWirelessDescPicture(CGoodsInfo* goods, void* view);
int AddWirelessDescMainPicture(CGoodsInfo* goods, void* view);
int RemoveWirelessDescMainPicture(CGoodsInfo* goods, void* view);
int ReplaceWirelessDesc(CGoodsInfo* goods, void* view);
