#pragma once
// Dialog 265 "宝贝裂变": many new items made from one existing item (the prototype) that
// differ only in their titles. The seller names the prototype by its number or item-page
// address and lists the titles; starting stages one row per title in plugliebianitemstmp and
// the prototype's pictures in plugliebianitemimgstmp, then starts the fission upload task
// over the staged rows.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#define IDD_PLUGLIEBIANDLG 265
#define IDC_PLUGLIEBIAN_PROTOTYPE 1179
#define IDC_PLUGLIEBIAN_TITLES 1733
#define IDC_PLUGLIEBIAN_IMPORT 1138
#define IDC_PLUGLIEBIAN_CLEAR 33015
#define IDC_PLUGLIEBIAN_NEW_TITLE 1015
#define IDC_PLUGLIEBIAN_ADD 1686
#define IDC_PLUGLIEBIAN_DELETE 1434
#define IDC_PLUGLIEBIAN_HELP 1713

class CPlugLieBianDlg : public CDialog {
 public:
  explicit CPlugLieBianDlg(CWnd* pParent = nullptr);

  // The prototype's number: the typed digits, or the number of a typed item-page address;
  // empty after a message when there is none.
  CString ParsePrototypeItemId();
  // Stages the prototype's picture rows; the number of rows staged. The category is not used.
  int StagePrototypeImages(const char* category, const char* prototype);

  // The button handlers.
  void OnImportTitleFile();
  void OnAddTitle();
  void OnDeleteTitle();
  void OnClearTitles();
  void OnStart();

  CListBox& GetTitleList() { return m_titles; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { OnStart(); }

  DECLARE_MESSAGE_MAP()

 private:
  void Refuse(const char* text);

  CListBox m_titles;
};
