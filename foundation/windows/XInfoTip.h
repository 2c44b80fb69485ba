// CXInfoTip: a balloon-shaped tip. A dialog registers some of its controls with a text and an
// optional icon, relays the messages it is about to dispatch (from its PreTranslateMessage),
// and the tip appears next to the pointer once the pointer has rested 200 ms on a registered
// control; its pointer's tip touches the pointer position. It hides when the pointer moves
// off the spot or a mouse button is pressed.
#pragma once

#include <unordered_map>

#include "platform/ui/Wnd.h"

class CXInfoTip : public CWnd {
 public:
  struct TipToolInfo {
    CString szText;
    HICON hIcon = nullptr;
  };

  CXInfoTip();
  ~CXInfoTip() override;

  BOOL Create(CWnd* parent);
  // Registers (or registers again, replacing the earlier entry) a control.
  void AddTool(CWnd* control, LPCSTR text, HICON icon = nullptr);
  // Stores the font; a tip window that exists is redrawn with it at once (the redraw's
  // result), else 0.
  BOOL SetFont(HFONT font);
  void SetIcon(HICON icon);
  // Shows the text at the point (NULL: where the pointer is) after the show delay.
  void Show(LPCSTR text, const POINT* point = nullptr);
  void RelayEvent(MSG* pMsg);
  void SetShowDelay(int delay) { m_nShowDelay = delay; }

  // The tip's width and height and its region (rounded body united with the pointer), for
  // the current text, font and icon.
  HRGN CreateShape(SIZE* size);

  DECLARE_MESSAGE_MAP()

 protected:
  void OnPaint();
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  void Hide();

  CString m_szClass;
  int m_nShowDelay = 200;
  CPoint m_ptOrigin;
  CString m_szText;
  UINT_PTR m_nTimer = 0;
  HICON m_hIcon = nullptr;
  CSize m_IconSize;
  HFONT m_hFont = nullptr;
  std::unordered_map<HWND, TipToolInfo> m_ToolMap;
};
