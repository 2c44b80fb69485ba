// CGoodsDescModeHtmlOperateWnd: the right pane of the description-template manager: the
// description editor over the row being edited, its title (read-only), the phrase list that
// inserts phrase blocks and the save button.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CHtmlEditFrame;

enum : UINT {
  IDC_DESCMODE_EDITOR = 6400,
  IDC_DESCMODE_SAVE = 6401,
  IDC_DESCMODE_TITLE = 1015,
  IDC_DESCMODE_PHRASES = 6403,
};

class CGoodsDescModeHtmlOperateWnd : public CWnd {
  DECLARE_DYNCREATE(CGoodsDescModeHtmlOperateWnd)

 public:
  CGoodsDescModeHtmlOperateWnd();
  ~CGoodsDescModeHtmlOperateWnd() override;

  // Shows the row (type 1 template, 2 phrase) in the pane: a new one with its default title
  // (none for id -1) and an empty editor, a stored one with its value and title.
  void LoadRow(int id, int type, BOOL isNew);
  int GetCurrentId() const { return m_nCurrentId; }
  CHtmlEditFrame* GetEditor() const { return m_pEditor; }
  CButton& GetSaveButton() { return m_wndSave; }
  CEdit& GetTitleBox() { return m_wndTitle; }
  CComboBox& GetPhraseList() { return m_wndPhrases; }

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  void OnSave();
  void InsertChosenPhrase();

  CHtmlEditFrame* m_pEditor = nullptr;
  CButton m_wndSave;
  CEdit m_wndTitle;
  CComboBox m_wndPhrases;
  int m_nCurrentId = -1;
};
