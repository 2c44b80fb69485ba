#include "itemeditor/windows/GoodsDetailWirelessFrame.h"

#include "foundation/UrlCoding.h"
#include "schema/WapDescReader.h"

IMPLEMENT_DYNCREATE(CGoodsDetailWirelessFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsDetailWirelessFrame, CXTPFrameWnd)
  ON_NOTIFY(TCN_SELCHANGE, CGoodsDetailWirelessFrame::kTabControl, OnTabChanged)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CString WirelessPreviewHtml(const char* text) {
  if (!text || !*text) return CString();
  std::vector<TopSchema::WapDescBlock> blocks = TopSchema::ReadWapDesc(text);
  if (blocks.empty()) return CString();
  // Addresses and paragraphs are the seller's and the marketplace's text, never markup.
  CString html = "<body>";
  for (const TopSchema::WapDescBlock& block : blocks) {
    CString escaped = HtmlEntityEncode(CString(block.text.c_str()));
    if (block.picture) html += "<img src=\"" + escaped + "\"/>";
    else if (!block.text.empty()) html += "<p>" + escaped + "</p>";
  }
  return html + "</body>";
}

CGoodsDetailWirelessFrame::CGoodsDetailWirelessFrame() = default;
CGoodsDetailWirelessFrame::~CGoodsDetailWirelessFrame() = default;

BOOL CGoodsDetailWirelessFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  RECT empty{0, 0, 0, 0};
  if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, empty, this, kTabControl)) return FALSE;
  m_wndTab.SetAppearance(xtpTabAppearancePropertyPage);
  auto* view = new CMyEditView;
  // The page only shows the text: the box takes no typing that nothing would store.
  const DWORD viewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                          ES_NOHIDESEL | ES_READONLY;
  if (!view->Create(nullptr, nullptr, viewStyle, empty, &m_wndTab, kTextView)) return FALSE;  // deleted itself
  m_pTextView = view;
  m_wndTab.InsertItem(0, "    文本    ", m_pTextView->m_hWnd);
  auto* preview = new CHtmlBrowse;
  if (!preview->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, empty, &m_wndTab)) return FALSE;
  m_pPreview = preview;
  m_pPreview->SetWrapHtml(1);
  m_wndTab.InsertItem(1, "    预览    ", m_pPreview->m_hWnd);
  m_wndTab.SetCurSel(0);
  return CXTPFrameWnd::OnCreateClient(lpcs, pContext);
}

void CGoodsDetailWirelessFrame::OnDestroy() {
  CXTPFrameWnd::OnDestroy();
  m_pTextView = nullptr;  // both went with their windows
  m_pPreview = nullptr;
}

void CGoodsDetailWirelessFrame::SetText(LPCSTR text) {
  m_strText = text ? text : "";
  if (m_wndTab.GetCurSel() == 1) RenderPreview(m_strText);
  else if (m_pTextView) m_pTextView->SetWindowText(m_strText);
}

void CGoodsDetailWirelessFrame::RenderPreview(LPCSTR text) {
  if (m_pPreview) m_pPreview->SetHtml(WirelessPreviewHtml(text));
}

// The stored text is shown again each time.
void CGoodsDetailWirelessFrame::OnTabChanged(NMHDR*, LRESULT* pResult) {
  if (m_wndTab.GetCurSel() == 1) RenderPreview(m_strText);
  else if (m_pTextView) m_pTextView->SetWindowText(m_strText);
  if (pResult) *pResult = 0;
}
