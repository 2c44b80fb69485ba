#pragma once
// CGoodsColorPicView: one cell of the item's picture page: the picture, its caption under it
// and, on every picture but the first main one, "修改", which replaces the picture with a JPG
// file the seller chooses and records it in the item's picture rows.
#include "pictures/PicView.h"
#include "platform/ui/Button.h"

#define IDC_PICTURE_CHANGE 1126

class CGoodsColorPicView : public CPicView {
 public:
  CGoodsColorPicView() = default;

  void SetCaption(LPCSTR text) { m_caption = text ? text : ""; }
  const CString& GetCaption() const { return m_caption; }
  void SetFilePath(LPCSTR path) { m_filePath = path ? path : ""; }
  const CString& GetFilePath() const { return m_filePath; }
  void SetItemInfo(LPCSTR numIid, int isProp, int itemState, int position, LPCSTR properties);
  // Before the window is created.
  void SetEditable(int flag) { m_editable = flag; }
  int IsEditable() const { return m_editable; }
  // Reads the file the first time only.
  void LoadOnce();
  int IsLoaded() const { return m_loaded; }
  CXTPButton& GetChangeButton() { return m_button; }

  void OnDraw(CDC* pDC) override;

  DECLARE_DYNCREATE(CGoodsColorPicView)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnChange();

 private:
  // The chosen file copied over the picture's file and its row written; 0 when the copy fails.
  int ReplaceWith(const CString& chosen, const CString& target);

  CString m_caption;
  CString m_filePath;
  int m_loaded = 0;
  int m_editable = 0;
  CXTPButton m_button;
  CString m_numIid;
  int m_itemState = 0;
  int m_position = 0;
  CString m_properties;
  int m_isProp = 0;
};
