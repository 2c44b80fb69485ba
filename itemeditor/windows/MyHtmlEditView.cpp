#include "itemeditor/windows/MyHtmlEditView.h"

#include "itemeditor/SellerPictures.h"
#include "platform/ui/FrameWnd.h"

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

void CMyHtmlEditView::OnDocumentReloaded() {
  // Hidden in source mode, where the seller's text lives in the source view and nothing went.
  if (!(GetStyle() & WS_VISIBLE)) return;
  // The editor's own frame is the view's parent frame; the status line is its window's.
  CFrameWnd* editor = GetParentFrame();
  CFrameWnd* window = editor ? editor->GetParentFrame() : nullptr;
  if (window) window->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("编辑器出错，描述已重新载入"));
  MessageBox("编辑器出错，商品描述已重新载入：您上次保存后所做的修改已丢失，请重新修改。", "警告",
             MB_OK | MB_ICONWARNING);
}

CString CMyHtmlEditView::PictureToInsert(const CString& file) { return KeepSellerPicture(m_hWnd, file); }
