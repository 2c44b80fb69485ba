// CHtmlEditFrame: the description editor. One HTML text edited two ways: a design mode (the
// WYSIWYG view with the edit and format toolbars) and a source mode (the text view with line
// numbers, plain or word-wrapped, with the source toolbar). A new editor starts in source
// mode. With the template lists switched on before creation, the edit toolbar carries a list
// of the seller's description templates (applied with MergeTemplatePhrases) and of his
// common phrases (inserted as marked blocks).
#pragma once

#include <atomic>

#include "itemeditor/windows/MyEditView.h"
#include "itemeditor/windows/MyHtmlEditView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ToolBar.h"

class CHtmlEditFrame : public CFrameWnd {
 public:
  enum Mode { kModeNone = 0, kModeDesign = 1, kModeSource = 2 };
  enum Id : UINT {
    kPlainView = 0xE901,
    kDesignView = 0xE902,
    kWrapView = 0xE903,
    kEditBar = 9506,
    kFormatBar = 9507,
    kSourceBar = 9508,
    kFontSizeBox = 9472,
    kFontNameBox = 9473,
    kSourceButton = 9474,
    kEditorButton = 9475,
    kTemplateList = 9476,
    kPhraseList = 9477,
  };

  CHtmlEditFrame();
  ~CHtmlEditFrame() override;

  // Before the window is made: nonzero gives the edit toolbar the template and phrase lists.
  void EnableTemplateLists(int on) { m_nTemplateLists = on; }
  // Design mode: the design view's document; source mode: the visible source view's text
  // (undo emptied first); before creation: nothing. The seller's changes are judged against
  // this text (ReadChange).
  void SetHtml(LPCSTR text);
  // The text of the current mode (empty before creation), also returned.
  CString GetHtml(CString& text) const;
  CString GetHtml() const {
    CString text;
    return GetHtml(text);
  }
  // The same; FALSE, and the text empty, when the design view could not be read (its engine
  // did not answer in time): whoever keeps or rewrites the text must not take that for an
  // empty text.
  BOOL ReadHtml(CString& text) const;
  enum Change { kUnchanged = 0, kChanged = 1, kUnreadable = 2 };
  // What the seller did to the text set last. kUnchanged: the editor gives back what it gave
  // right after it was set (that not known, or not readable now: nothing he did reached the
  // text as far as the frame saw). kChanged: the text holds it as edited. kUnreadable: he
  // edited it and the design view could not be read.
  int ReadChange(CString& text);
  // For tests: while set, reads of the design view fail as after the engine's time-out.
  void FailDesignReadsForTest(BOOL fail) { m_bFailDesignReads = fail; }
  // Inserts the text at the selection of the current mode; FALSE before creation.
  BOOL InsertHtml(LPCSTR text);
  // The template and phrase lists' steps, shared with the template manager's phrase list. The
  // drop-down of a list: "取消操作" and each title of the type (1 templates, 2 phrases), the
  // list widened to them.
  static void FillList(CComboBox& list, int type);
  // The row's value and GUID for a list's chosen item; FALSE for none or "取消操作".
  static BOOL ChosenRow(CComboBox& list, int type, CString& value, CString& guid);
  // Empties the list but for the caption (item data -1), selected.
  static void ResetList(CComboBox& list, LPCSTR caption);
  // Sets or clears the indeterminate state of every button of the toolbar.
  void SetToolBarIndeterminate(CToolBar& bar, BOOL bIndeterminate);

  void RecalcLayout(BOOL bNotify = TRUE) override;

  int GetMode() const { return m_nMode; }
  int GetWordWrap() const { return m_nWordWrap; }
  CMyEditView* GetPlainView() const { return m_pPlainView; }
  CMyEditView* GetWrapView() const { return m_pWrapView; }
  CMyEditView* GetVisibleSourceView() const { return m_nWordWrap ? m_pWrapView : m_pPlainView; }
  CMyHtmlEditView* GetDesignView() const { return m_pDesignView; }
  CToolBar& GetEditBar() { return m_wndEditBar; }
  CToolBar& GetFormatBar() { return m_wndFormatBar; }
  CToolBar& GetSourceBar() { return m_wndSourceBar; }
  CComboBox& GetTemplateList() { return m_wndTemplateList; }
  CComboBox& GetPhraseList() { return m_wndPhraseList; }
  CComboBox& GetFontNameBox() { return m_wndFontName; }
  CComboBox& GetFontSizeBox() { return m_wndFontSize; }

  DECLARE_DYNCREATE(CHtmlEditFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  void OnTimer(UINT_PTR nIDEvent);
  BOOL CreateViews();
  BOOL CreateToolBars();
  BOOL CreateBarControls();
  // A placeholder button made a separator of the width, carrying a control over it.
  CRect PlaceholderRect(CToolBar& bar, UINT placeholder, UINT controlId, int width, int dropHeight);

  // The command table.
  void OnEditorCommand(UINT nID);
  void OnUpdateUndo(CCmdUI* pCmdUI);
  void OnUpdateWordWrap(CCmdUI* pCmdUI);
  void OnSourceButton();
  void OnEditorButton();
  void OnFontNameChange();
  void OnFontSizeChange();
  void OnTemplateDropDown();
  void OnTemplateSelEndOk();
  void OnTemplateCloseUp();
  void OnPhraseDropDown();
  void OnPhraseSelEndOk();
  void OnPhraseCloseUp();

  // A design command, run only when its status says supported and enabled.
  BOOL RunDesignCommand(long cmdID, const HtmlCommandArg& arg = HtmlCommandArg());
  // Copy, cut, paste, delete, undo and font choose by the mode.
  void RunModeCommand(long designCmd, UINT sourceMessage);
  void ChooseColor(long cmdID);
  void SwitchMode(int mode);
  // Shows the text in the current mode (SetHtml's work without its new starting point).
  void ShowText(LPCSTR text);
  // A text the frame's own commands made of the seller's: shown, and an edit of his.
  void ReplaceText(LPCSTR text);
  // What the editor gives back right after the text was set, when it can be read.
  void KeepUntouched();
  // Whether anything the seller did since the text was set reached it: a frame command or
  // insert, or the design view's own undo history (typing, pasting).
  BOOL IsEdited();
  // Whether a text read now differs from the text set: by the text given back untouched,
  // else by IsEdited.
  BOOL IsChangedText(const CString& text);
  void ToggleWordWrap();
  void WordCount();
  void DecodeEntities();
  void RewritePictureLinks();
  void EmptySourceUndo();
  void RefreshDesignUndo();
  HFONT InterfaceFont() const;

  CMyEditView* m_pPlainView = nullptr;
  CMyEditView* m_pWrapView = nullptr;
  int m_nWordWrap = 0;
  CMyHtmlEditView* m_pDesignView = nullptr;
  int m_nMode = kModeNone;
  int m_nTemplateLists = 0;
  CToolBar m_wndEditBar;
  CToolBar m_wndFormatBar;
  CToolBar m_wndSourceBar;
  CComboBox m_wndFontName;
  CComboBox m_wndFontSize;
  CButton m_wndSourceButton;
  CButton m_wndEditorButton;
  CComboBox m_wndTemplateList;
  CComboBox m_wndPhraseList;
  BOOL m_bDesignCanUndo = FALSE;
  CString m_strUntouched;
  BOOL m_bUntouchedKnown = FALSE;
  BOOL m_bEdited = FALSE;
  BOOL m_bFailDesignReads = FALSE;

  static std::atomic<bool> s_bInRecalcLayout;
};
