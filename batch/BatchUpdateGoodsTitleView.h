#pragma once
// CBatchUpdateGoodsTitleView: the "   修改   " tab of the title and sell-point editor (dialog
// 155). One change of the edit target of every loaded item: a prefix (mode 1), a suffix (2),
// a text replaced (3), a new text (4), the HTML entities decoded (5), a cut to a number of
// characters that never splits a double-byte one (6), or titles taken one by one from a text
// file (7). After each run the members hold what the callbacks read; the title list is
// consumed from the front, one title per item.

#include "batch/BatchUpdateGoodsTitleTabView.h"
#include "platform/base/Collections.h"

class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_TITLE 155

class CBatchUpdateGoodsTitleView : public CBatchUpdateGoodsTitleTabView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsTitleView)

 public:
  enum Id : int {
    kPrefix = 1043,
    kSuffix = 1044,
    kReplace = 1045,
    kSetText = 1046,
    kHtmlDecode = 1299,
    kTruncate = 1210,
    kFromFile = 1220,
    kPrefixEdit = 1047,
    kSuffixEdit = 1048,
    kFindEdit = 1049,
    kReplaceEdit = 1050,
    kSetTextEdit = 1051,
    kCountEdit = 1177,
    kCountNote = 1731,
    kPathEdit = 1196,
    kBrowse = 1688,
    kApply = 1052,
  };
  enum Mode { kModePrefix = 1, kModeSuffix, kModeReplace, kModeSet, kModeHtmlDecode, kModeTruncate, kModeFromFile };

  CBatchUpdateGoodsTitleView();

  // The sell-point tab's own captions.
  void OnInitialUpdate() override;
  // Button 1052: the first checked radio's mode, checked and run.
  void OnApply();
  // The titles of the file into the title list: how many (0 after a message, the list then
  // as it was when the file gave no text).
  int LoadTitleFile(LPCSTR path);
  // Button 1688: a title file chosen into edit 1196.
  void OnBrowseFile();

  int m_nMode = 0;
  CString m_strText1;  // prefix, suffix, text to find, new text; the file path of mode 7
  CString m_strText2;  // the replacement of mode 3
  int m_nByteLimit = 0;
  CStringArray m_titles;

  DECLARE_MESSAGE_MAP()
};

// The callbacks: the view's mode on the title (the sell point); TRUE when it changed.
BOOL ApplyTitleEdit(CGoodsInfo* goods, void* view);
BOOL ApplySellPointEdit(CGoodsInfo* goods, void* view);
