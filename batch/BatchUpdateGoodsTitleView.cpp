/*
 * Turns the checked radio and its typed fields into one edit that runs over the loaded items.
 * OnApply validates into locals, stores them in the members and then starts the batch editor,
 * which calls back with the view as argument. EditTitleText reads the mode and its operands from
 * that view, for titles and sell points alike. In file mode the callbacks also change the view,
 * since each edited item takes one title off the shared list.
 */
#include "batch/BatchUpdateGoodsTitleView.h"

#include <climits>

#include "batch/BatchHost.h"
#include "batch/BatchTitleList.h"
#include "batch/BatchTitleMatch.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/UrlCoding.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "platform/shell/FileDialog.h"
#include "store/GoodsInfo.h"

namespace {

using TitleModifyView = CBatchUpdateGoodsTitleView;

// Dialog 155. The seven radios come first, as one group, so that checking one clears the
// others; none is checked when the view opens.
const DialogItemTemplate kTitleModifyViewItems[] = {
    {"Button", "增加前缀", TitleModifyView::kPrefix, 10, 6, 70, 10, TitleModifyView::kRadioStyle | WS_GROUP, 0},
    {"Button", "增加后缀", TitleModifyView::kSuffix, 10, 19, 70, 10, TitleModifyView::kRadioStyle, 0},
    {"Button", "查找并替换", TitleModifyView::kReplace, 10, 32, 70, 10, TitleModifyView::kRadioStyle, 0},
    {"Button", "全部更换为", TitleModifyView::kSetText, 10, 45, 70, 10, TitleModifyView::kRadioStyle, 0},
    {"Button", "HTML解码(HTMLDecode)", TitleModifyView::kHtmlDecode, 10, 58, 120, 10, TitleModifyView::kRadioStyle, 0},
    {"Button", "截取标题前", TitleModifyView::kTruncate, 10, 71, 70, 10, TitleModifyView::kRadioStyle, 0},
    {"Button", "根据文件文本内容逐条替换标题(标题是以空格或者回车换行分隔)", TitleModifyView::kFromFile, 10, 84, 300, 10,
     TitleModifyView::kRadioStyle, 0},
    {"Edit", "", TitleModifyView::kPrefixEdit, 84, 5, 240, 12, TitleModifyView::kLineStyle | WS_GROUP, 0},
    {"Edit", "", TitleModifyView::kSuffixEdit, 84, 18, 240, 12, TitleModifyView::kLineStyle, 0},
    {"Static", "查找", 0xFFFF, 84, 33, 20, 10, TitleModifyView::kLabelStyle, 0},
    {"Edit", "", TitleModifyView::kFindEdit, 104, 31, 96, 12, TitleModifyView::kLineStyle, 0},
    {"Static", "替换为", 0xFFFF, 204, 33, 26, 10, TitleModifyView::kLabelStyle, 0},
    {"Edit", "", TitleModifyView::kReplaceEdit, 230, 31, 94, 12, TitleModifyView::kLineStyle, 0},
    {"Edit", "", TitleModifyView::kSetTextEdit, 84, 44, 240, 12, TitleModifyView::kLineStyle, 0},
    {"Edit", "", TitleModifyView::kCountEdit, 84, 70, 30, 12, TitleModifyView::kLineStyle | ES_NUMBER, 0},
    {"Static", "个字（淘宝标准小于30个汉字)", TitleModifyView::kCountNote, 118, 72, 160, 10, TitleModifyView::kLabelStyle, 0},
    {"Static", "文件路径", 0xFFFF, 22, 99, 34, 10, TitleModifyView::kLabelStyle, 0},
    {"Edit", "", TitleModifyView::kPathEdit, 58, 97, 244, 12, TitleModifyView::kLineStyle, 0},
    {"Button", "...", TitleModifyView::kBrowse, 304, 97, 20, 12, TitleModifyView::kButtonStyle, 0},
    {"Button", "批量标题修改", TitleModifyView::kApply, 334, 4, 70, 16, TitleModifyView::kButtonStyle, 0},
};
const DialogTemplate kTitleModifyViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_TITLE, WS_CHILD | DS_SETFONT, 0, 0, 0, 414, 112, nullptr, "MS Shell Dlg", 9,
    kTitleModifyViewItems, static_cast<int>(sizeof(kTitleModifyViewItems) / sizeof(kTitleModifyViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kTitleModifyViewTemplate);

// The radios in the order in which the first checked one decides, mode 1 first.
const int kTitleModifyRadios[] = {TitleModifyView::kPrefix,     TitleModifyView::kSuffix,   TitleModifyView::kReplace,
                                  TitleModifyView::kSetText,    TitleModifyView::kHtmlDecode, TitleModifyView::kTruncate,
                                  TitleModifyView::kFromFile};

// A title file above this size is no list of titles: it is refused before it is read.
constexpr LONGLONG kTitleFileMostBytes = 64LL << 20;

// The file's size; -1 when it cannot be opened.
LONGLONG TitleFileSize(LPCSTR path) {
  // Sharing for reading and writing lets the size be read while another program, such as an
  // editor, still has the file open for writing.
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER size{};
  const BOOL known = GetFileSizeEx(file, &size);
  CloseHandle(file);
  return known ? size.QuadPart : -1;
}

// Returns whether the field counts as changed. Prefix, suffix and new text report TRUE without
// comparing old and new, while the other modes return FALSE when they find nothing to do.
BOOL EditTitleText(CString& field, TitleModifyView& view) {
  switch (view.m_nMode) {
    case TitleModifyView::kModePrefix:
      field = view.m_strText1 + field;
      return TRUE;
    case TitleModifyView::kModeSuffix:
      field += view.m_strText1;
      return TRUE;
    case TitleModifyView::kModeReplace:
      // Replace returns the number of matches, so a field without the text reports no change. An
      // empty replacement deletes the matches.
      return field.Replace(view.m_strText1, view.m_strText2) > 0;
    case TitleModifyView::kModeSet:
      field = view.m_strText1;
      return TRUE;
    case TitleModifyView::kModeHtmlDecode:
      if (!ContainsHtmlEntity(field)) return FALSE;
      field = HtmlEntityDecodeCString(field);
      return TRUE;
    case TitleModifyView::kModeTruncate:
      // The length counts bytes, as the limit does. With a limit of 60, a field of exactly 60
      // bytes stays as it is and one of 61 is cut.
      if (field.GetLength() <= view.m_nByteLimit) return FALSE;
      field = TruncateMbcsToCString(field, view.m_nByteLimit);
      return TRUE;
    case TitleModifyView::kModeFromFile:
      // Once the list has run out, the remaining items keep their text. With 3 titles and 5 items,
      // the last two calls return FALSE.
      if (view.m_titles.IsEmpty()) return FALSE;
      field = view.m_titles[0];
      // Removing the title here makes the next item get the following one, so the order of the
      // items decides which title each receives.
      view.m_titles.RemoveAt(0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsTitleView, CBatchUpdateGoodsTitleTabView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsTitleView, CBatchUpdateGoodsTitleTabView)
  ON_BN_CLICKED(kApply, OnApply)
  ON_BN_CLICKED(kBrowse, OnBrowseFile)
END_MESSAGE_MAP()

CBatchUpdateGoodsTitleView::CBatchUpdateGoodsTitleView() : CBatchUpdateGoodsTitleTabView(IDD_BATCH_UPDATE_GOODS_TITLE) {}

void CBatchUpdateGoodsTitleView::OnInitialUpdate() {
  CBatchUpdateGoodsTitleTabView::OnInitialUpdate();
  // The template carries the title captions, so just the sell-point view needs replacements. The
  // edit target must be set before this runs, or the title captions stay.
  if (m_nEditTarget != kSellPoint) return;
  SetDlgItemText(kTruncate, "截取卖点前");
  SetDlgItemText(kCountNote, "个字符（淘宝标准小于70个汉字)");
  SetDlgItemText(kApply, "批量卖点修改");
}

// Every check works on local copies. A return before the members are assigned leaves the mode,
// texts and limit of the previous run in place.
void CBatchUpdateGoodsTitleView::OnApply() {
  int mode = 0;
  // The loop stops at the first checked radio, and its index plus one is the mode: kTruncate at
  // index 5 gives mode 6. The table must therefore keep the order of the Mode enum.
  for (int k = 0; k < 7 && !mode; ++k)
    if (IsDlgButtonChecked(kTitleModifyRadios[k]) == BST_CHECKED) mode = k + 1;
  CString text1 = m_strText1;
  CString text2 = m_strText2;
  int byteLimit = m_nByteLimit;
  // The edit of each typed text, and what is said when it is empty.
  struct TypedText {
    int edit;
    const char* missing;
  };
  // Indexed by mode - 1, so the rows must follow modes 1 to 4: mode 4 reads row 3, edit 1051.
  static const TypedText kTyped[] = {{kPrefixEdit, "请输入前缀字符串"},
                                     {kSuffixEdit, "请输入后缀字符串"},
                                     {kFindEdit, "请输入需要替换的字符串"},
                                     {kSetTextEdit, "请输入字符串"}};
  switch (mode) {
    case kModePrefix:
    case kModeSuffix:
    case kModeReplace:
    case kModeSet:
      text1 = ItemText(kTyped[mode - 1].edit);
      if (text1.IsEmpty()) {
        Tell(kTyped[mode - 1].missing);
        return;
      }
      // The replacement may be empty, so it is not checked as the text to find is.
      if (mode == kModeReplace) text2 = ItemText(kReplaceEdit);
      break;
    case kModeHtmlDecode:
      break;
    case kModeTruncate: {
      BOOL number = FALSE;
      // Read as signed, so that a pasted negative number arrives below 1 and is refused instead of
      // becoming a huge count. Text that is no number, or an empty edit, leaves the flag FALSE.
      const int count = static_cast<int>(GetDlgItemInt(kCountEdit, &number, TRUE));
      if (!number || count < 1) {
        Tell("请输入合法的截取字个数，大于0");
        return;
      }
      // Twice a count beyond the range of int keeps every text whole.
      byteLimit = count > INT_MAX / 2 ? INT_MAX : 2 * count;
      break;
    }
    case kModeFromFile:
      text1 = ItemText(kPathEdit);
      if (text1.IsEmpty()) {
        Tell("请输入要导入的文本文件路径", FALSE);
        return;
      }
      // LoadTitleFile has already told the user what was wrong, so the run ends here without a
      // second message.
      if (LoadTitleFile(text1) < 1) return;
      break;
    default:
      Tell(m_nEditTarget == kSellPoint ? "请选择宝贝卖点的修改方式" : "请选择标题名称的修改方式", FALSE);
      return;
  }
  // The callbacks read these members, so they must be set before ApplyToAllGoods starts.
  m_nMode = mode;
  m_strText1 = text1;
  m_strText2 = text2;
  m_nByteLimit = byteLimit;
  ApplyToAllGoods(ApplyTitleEdit, ApplySellPointEdit);
}

// Fills m_titles in three steps, each with its own message and a result of 0 on failure: the size
// check, the reading of the whole text, and the split into titles.
int CBatchUpdateGoodsTitleView::LoadTitleFile(LPCSTR path) {
  // A file that cannot be opened gives -1, which passes this test and leaves the outcome to the
  // read below.
  if (TitleFileSize(path) > kTitleFileMostBytes) {
    Tell("标题文件太大（超过64MB），请检查文件");
    return 0;
  }
  const CString text = ReadTextFileAsAnsi(path);
  if (text.IsEmpty()) {
    Tell("指定文件长度为零");
    return 0;
  }
  if (SplitTitleListText(text.GetString(), text.GetLength(), m_titles) < 1) {
    Tell("读取文件中没有商品有效标题，请检查文件格式，每个标题一行");
    return 0;
  }
  return static_cast<int>(m_titles.GetSize());
}

void CBatchUpdateGoodsTitleView::OnBrowseFile() {
  // The empty first character tells the dialog that there is no file name to start with.
  char path[261] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof(ofn);
  CWnd* main = GetBatchHost().GetMainWnd();
  ofn.hwndOwner = main ? main->GetSafeHwnd() : nullptr;
  // Pairs of caption and pattern, each ended by a zero. The literal's own terminator supplies the
  // second zero that closes the list.
  ofn.lpstrFilter = "txt文件(*.txt)\0*.txt\0所有文件(*.*)\0*.*\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof(path);
  ofn.lpstrTitle = "打开标题文件";
  ofn.Flags = 0;
  // A cancelled dialog leaves the path edit as it was. The chosen file is not read until button
  // 1052 is clicked.
  if (GetOpenFileName(&ofn)) SetDlgItemText(kPathEdit, path);
}

// The two callbacks differ just in the field accessor they pass on, so a change to EditTitleText
// affects titles and sell points together.
BOOL ApplyTitleEdit(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &TitleFieldOf, &EditTitleText);
}
BOOL ApplySellPointEdit(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &SellPointFieldOf, &EditTitleText);
}
