#pragma once
// The online states a shop command acts on (the delete dialog's check boxes) and the choices
// the launchers read on OK; the two download dialogs are the item lists' own.

#include "platform/ui/Dialog.h"

// Check-box ids of the six states, in the launchers' order.
#define IDC_STATE_SCHEDULED 1801    // 0x100
#define IDC_STATE_NEVER_LISTED 1802 // 0x200
#define IDC_STATE_DELISTED 1803     // 0x80
#define IDC_STATE_SOLD_OUT 1804     // 0x400
#define IDC_STATE_VIOLATION 1805    // 0x800
#define IDC_STATE_ON_SALE 1806      // 0x2000

class COnlineStatesDlg : public CDialog {
 public:
  COnlineStatesDlg(UINT idd, CWnd* parent, const char* nothingChosenText);

  // The chosen states (0x80, 0x100, 0x200, 0x400, 0x800, 0x2000), after OK.
  int GetStateBits() const { return m_states; }
  int GetUseDates() const { return m_useDates; }
  CString GetKeyword() const { return m_keyword; }
  CString GetSellerCids() const { return m_sellerCids; }
  CString GetCid() const { return m_cid; }
  CString GetStartTime() const { return m_start; }
  CString GetEndTime() const { return m_end; }

  static const DialogItemTemplate kStateItems[8];

 protected:
  void OnOK() override;

  int m_states = 0;
  int m_useDates = 0;
  CString m_keyword, m_sellerCids, m_cid, m_start, m_end;

 private:
  const char* m_nothingChosen;
};
