// CGoodsDetailWirelessFrame: the mobile description page of the item detail window. Two inner
// tabs show the item's wireless description: its text, and a preview of its pictures and
// paragraphs. The page only shows: the text tab's box is read-only.
#pragma once

#include "itemeditor/windows/MyEditView.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/web/HtmlBrowse.h"

class CGoodsDetailWirelessFrame : public CXTPFrameWnd {
 public:
  enum Id : UINT { kTabControl = 0xE900, kTextView = 0xE901 };
  CGoodsDetailWirelessFrame();
  ~CGoodsDetailWirelessFrame() override;

  // Stores the text (NULL: empty) and shows it in the selected tab.
  void SetText(LPCSTR text);
  // Renders the text's pictures and paragraphs into the preview.
  void RenderPreview(LPCSTR text);
  const CString& GetText() const { return m_strText; }

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  CXTPTabControl& GetTabControl() { return m_wndTab; }
  CMyEditView* GetTextView() const { return m_pTextView; }
  CHtmlBrowse* GetPreview() const { return m_pPreview; }

  DECLARE_DYNCREATE(CGoodsDetailWirelessFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnDestroy();

  CString m_strText;
  CXTPTabControl m_wndTab;
  CMyEditView* m_pTextView = nullptr;
  CHtmlBrowse* m_pPreview = nullptr;
};

// The preview's HTML for a wireless description: "<body>", an <img src="..."/> per picture
// (empty addresses too) and a <p> per non-empty paragraph, then "</body>"; every address and
// paragraph is written as escaped text. Empty for a text without a readable wapDesc element.
CString WirelessPreviewHtml(const char* text);
