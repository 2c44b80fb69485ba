#include "itemeditor/windows/MyHtmlEditView.h"

#include "itemeditor/SellerPictures.h"

IMPLEMENT_DYNCREATE(CMyHtmlEditView, CHtmlEditView)

CMyHtmlEditView::CMyHtmlEditView() = default;

void CMyHtmlEditView::SetHtml(LPCSTR text) {
  if (!text) return;
  // The document ends with the text: the parser closes the body and the document at the end.
  // Closing tags written after it would land inside whatever the text leaves open (a
  // plaintext, an xmp, a comment) and come back in the description as its text.
  CString document = "<html><head></head><body>";
  document += text;
  SetDocumentHTML(document);
}

int CMyHtmlEditView::GetHtml(CString& text) const {
  if (!GetBodyInnerHTML(text)) return -1;
  return text.GetLength();
}

BOOL CMyHtmlEditView::PasteHtml(LPCSTR text) { return PasteHTML(text); }

CString CMyHtmlEditView::GetSelectedElement(BOOL bRejectEmptyText) const { return GetSelectionElementTag(bRejectEmptyText); }

BOOL CMyHtmlEditView::WrapSelectionHtml(LPCSTR prefix, LPCSTR suffix) { return WrapSelection(prefix, suffix); }

BOOL CMyHtmlEditView::PreTranslateMessage(MSG* pMsg) { return CHtmlEditView::PreTranslateMessage(pMsg); }

CString CMyHtmlEditView::PictureToInsert(const CString& file) { return KeepSellerPicture(m_hWnd, file); }
