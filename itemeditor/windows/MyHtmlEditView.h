// CMyHtmlEditView: the design view of the description editor, the platform's HTML editing view
// with the editor's operations to load, read and paste HTML.
#pragma once

#include "platform/ui/web/HtmlEditView.h"

class CMyHtmlEditView : public CHtmlEditView {
 public:
  CMyHtmlEditView();

  // Loads the text as the body of a fresh document; NULL does nothing.
  void SetHtml(LPCSTR text);
  // The body's inner HTML as the editor serialises it; its length in bytes. -1 when it
  // could not be read (no document or body, or the engine did not answer in time, as on a
  // busy machine): the text is then left as it was.
  int GetHtml(CString& text) const;
  // Pastes the HTML at the selection, replacing selected pictures. FALSE without a
  // document or a selection.
  BOOL PasteHtml(LPCSTR text);
  // The tag of the element at the selection (see CHtmlEditView::GetSelectionElementTag).
  CString GetSelectedElement(BOOL bRejectEmptyText) const;
  // Replaces the selected range's HTML by prefix + that HTML + suffix.
  BOOL WrapSelectionHtml(LPCSTR prefix, LPCSTR suffix);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The engine's renderer went and the description was loaded again as it was set: in design
  // mode the seller is told, in the status line of the window the editor sits in and in a
  // box, that what he changed since is gone.
  void OnDocumentReloaded() override;
  // A view: made on the heap, it deletes itself when its window is destroyed.
  void PostNcDestroy() override { delete this; }

  DECLARE_DYNCREATE(CMyHtmlEditView)

 protected:
  // A picture the seller inserts is copied into the account's own picture folder and the
  // description names the copy (itemeditor/SellerPictures.h): only such a local picture ever
  // goes up with the item.
  CString PictureToInsert(const CString& file) override;
};
