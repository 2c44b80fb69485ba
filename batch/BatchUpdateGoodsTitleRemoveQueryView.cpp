#include "batch/BatchUpdateGoodsTitleRemoveQueryView.h"

#include "batch/BatchTitleMatch.h"

namespace {

using TitleWordsView = CBatchUpdateGoodsTitleRemoveQueryView;

// Dialog 1274: the button alone; the text and the word box come with the initial update.
const DialogItemTemplate kTitleWordsViewItems[] = {
    {"Button", "执行", TitleWordsView::kApply, 300, 150, 60, 14, TitleWordsView::kButtonStyle, 0},
};
const DialogTemplate kTitleWordsViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_TITLE_REMOVE_QUERY, WS_CHILD | DS_SETFONT, 0, 0, 0, 414, 168, nullptr, "MS Shell Dlg", 9,
    kTitleWordsViewItems, static_cast<int>(sizeof(kTitleWordsViewItems) / sizeof(kTitleWordsViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kTitleWordsViewTemplate);

// Every occurrence of each word, in list order, each word seeing what the ones before it left.
// The search steps over double-byte characters whole.
BOOL RemoveWordsFromTitle(CString& field, TitleWordsView& view) {
  CString text = field;
  BOOL changed = FALSE;
  for (INT_PTR i = 0; i < view.m_words.GetSize(); ++i)
    if (text.Replace(view.m_words[i], "") > 0) changed = TRUE;
  if (changed) field = text;
  return changed;
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsTitleRemoveQueryView, CBatchUpdateGoodsTitleTabView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsTitleRemoveQueryView, CBatchUpdateGoodsTitleTabView)
  ON_WM_SIZE()
  ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsTitleRemoveQueryView::CBatchUpdateGoodsTitleRemoveQueryView()
    : CBatchUpdateGoodsTitleTabView(IDD_BATCH_UPDATE_GOODS_TITLE_REMOVE_QUERY) {}

// The frame's initial update reaches the view a second time: the controls are made once.
void CBatchUpdateGoodsTitleRemoveQueryView::OnInitialUpdate() {
  CBatchUpdateGoodsTitleTabView::OnInitialUpdate();
  if (!m_staticNote.GetSafeHwnd()) {
    m_staticNote.Create("输入要删除的内容，多个内容之间用逗号分隔，或者换行", WS_CHILD | WS_VISIBLE, CRect(10, 5, 400, 20),
                        this);
    if (m_hFont) m_staticNote.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
  }
  if (!m_editWords.GetSafeHwnd()) {
    m_editWords.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                       CRect(10, 25, 300, 300), this, kWords);
    if (m_hFont) m_editWords.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
  }
}

void CBatchUpdateGoodsTitleRemoveQueryView::OnApply() {
  CString text;
  if (m_editWords.GetSafeHwnd()) m_editWords.GetWindowText(text);
  if (text.IsEmpty()) {
    Tell("请输入要删除的内容", FALSE);
    return;
  }
  text.Replace("，", ",");
  text.Replace('\t', ',');
  text.Replace('\r', ',');
  text.Replace('\n', ',');
  m_words.RemoveAll();
  int start = 0;
  while (start <= text.GetLength()) {
    int comma = text.Find(',', start);
    if (comma < 0) comma = text.GetLength();
    if (comma > start) m_words.Add(text.Mid(start, comma - start));
    start = comma + 1;
  }
  ApplyToAllGoods(ApplyTitleRemoveWords, ApplySellPointRemoveWords);
}

// The word box fills the view below the text; the button at the bottom right.
void CBatchUpdateGoodsTitleRemoveQueryView::OnSize(UINT nType, int cx, int cy) {
  CBatchUpdateGoodsTitleTabView::OnSize(nType, cx, cy);
  if (m_editWords.GetSafeHwnd()) m_editWords.MoveWindow(10, 25, cx - 20 < 0 ? 0 : cx - 20, cy - 55 < 0 ? 0 : cy - 55);
  Place(kApply, cx - 160, cy - 25, 120, 20);
}

BOOL ApplyTitleRemoveWords(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &TitleFieldOf, &RemoveWordsFromTitle);
}
BOOL ApplySellPointRemoveWords(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &SellPointFieldOf, &RemoveWordsFromTitle);
}
