// CMyEditView: the source view of the description editor (and the text view of the mobile
// description page): an edit view in the icon-title font, with the line numbers of the lines
// in sight painted in a gutter over its left margin, a font that grows and shrinks, the font
// dialog, and undoable insertion.
#pragma once

#include "platform/ui/EditView.h"

class CMyEditView : public CEditView {
 public:
  CMyEditView();
  ~CMyEditView() override;

  // One step larger (TRUE: the font height one pixel further from zero) or smaller.
  void ChangeFontSize(BOOL bLarger);
  // The font dialog on the current font; the chosen one becomes the view's.
  void ChooseFont();
  // Replaces the selection with the text as one undoable edit.
  BOOL InsertText(LPCSTR text);
  int GetFontHeight() const { return m_nFontHeight; }

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_DYNCREATE(CMyEditView)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  // The logical font of the window's font, or the icon-title font when it has none.
  LOGFONT CurrentLogFont() const;
  // Makes the font the view's, with the margin it needs.
  void UseFont(const LOGFONT& lf);

  CFont m_font;
  int m_nFontHeight = 0;
};
