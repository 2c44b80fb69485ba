// The toolkit's push button: CXTPButton, a CButton that may be flat, show an icon at a given
// size beside its text, and align its text (centred both ways unless told otherwise).
#pragma once

#include "platform/ui/Controls.h"

class CXTPButton : public CButton {
 public:
  CXTPButton();
  ~CXTPButton() override;

  // The icon drawn at `size` (the button keeps its own copy; the caller keeps hIcon).
  BOOL SetIcon(CSize size, HICON hIcon, HICON hIconHandle = nullptr, BOOL bRedraw = TRUE);
  CSize GetIconSize() const { return m_iconSize; }
  void SetFlatStyle(BOOL bFlatStyle = TRUE);
  BOOL GetFlatStyle() const { return (GetStyle() & BS_FLAT) != 0; }
  // BS_LEFT/BS_CENTER/BS_RIGHT with BS_TOP/BS_VCENTER/BS_BOTTOM.
  void SetTextAlignment(DWORD dwTextAlign);
  DWORD GetTextAlignment() const { return GetStyle() & (BS_CENTER | BS_VCENTER); }

  DECLARE_DYNAMIC(CXTPButton)

 private:
  HICON m_hIcon = nullptr;  // the copy at m_iconSize
  CSize m_iconSize;
};
