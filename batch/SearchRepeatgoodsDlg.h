#pragma once
// CSearchRepeatgoodsDlg: dialog 261 "选择宝贝重复比对的关键字段", the key by which the shop frame
// looks for duplicate listed items. Each of the five key buttons ends the dialog with IDOK;
// the key itself is read apart from the result, so a cancel (IDCANCEL, 2) is never taken for
// key 2.
#include "platform/ui/Dialog.h"

#define IDD_SEARCHREPEATGOODSDLG 261
#define IDC_REPEAT_BY_TITLE 1684
#define IDC_REPEAT_BY_OUTER_ID 1433
#define IDC_REPEAT_BY_SKU_OUTER_ID 1717
#define IDC_REPEAT_BY_PROPS 1715
#define IDC_REPEAT_BY_PICTURE 1716
#define IDC_REPEAT_CHECK_ALL 1312

class CSearchRepeatgoodsDlg : public CDialog {
 public:
  // The comparison keys.
  enum { kKeyTitle = 1, kKeyOuterId = 2, kKeySkuOuterIds = 3, kKeyProps = 4, kKeyPictureMd5 = 5 };

  explicit CSearchRepeatgoodsDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  // After IDOK: the key (1 to 5) and whether every row but the first of a group is checked.
  int GetKey() const { return m_nKey; }
  BOOL GetCheckAll() const { return m_bCheckAll; }

  DECLARE_MESSAGE_MAP()

 protected:
  void OnByTitle() { Choose(kKeyTitle); }
  void OnByOuterId() { Choose(kKeyOuterId); }
  void OnBySkuOuterIds() { Choose(kKeySkuOuterIds); }
  void OnByProps() { Choose(kKeyProps); }
  void OnByPicture() { Choose(kKeyPictureMd5); }
  void Choose(int key);

 private:
  int m_nKey = 0;
  BOOL m_bCheckAll = TRUE;
};
