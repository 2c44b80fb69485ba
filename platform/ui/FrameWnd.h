// CFrameWnd: a top-level frame that holds a client window (a view, or whatever
// OnCreateClient makes) and lays it out over its client area. A frame deletes its own object
// when its window is destroyed, so frames are created on the heap (often at run time by class).
#pragma once

#include "platform/ui/Wnd.h"

#define AFX_IDW_PANE_FIRST 0xE900
#define FWS_ADDTOTITLE 0x00008000L

struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  static const RECT rectDefault;

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override;
  CWnd* GetActiveView() const;

  DECLARE_DYNCREATE(CFrameWnd)
  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  void OnClose();

  CCreateContext* m_pCreateContext = nullptr;
};
