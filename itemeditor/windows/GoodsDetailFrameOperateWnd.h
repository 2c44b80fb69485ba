// CGoodsDetailFrameOperateWnd: the bar along the bottom of the item detail window with the
// storing commands (save, save as a new local item, save and update online, reload from the
// marketplace), a status text and the three layout buttons of the docked window.
#pragma once

#include "foundation/windows/XInfoTip.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"

class CGoodsDetailFrame;

class CGoodsDetailFrameOperateWnd : public CWnd {
 public:
  enum Id : UINT {
    kBarId = 8995,
    kSave = 1,
    kNoAction = 2,
    kStatus = 2028,
    kSaveAsNew = 2025,
    kUpdateOnline = 2026,
    kReload = 2027,
    kCenter = 8996,
    kDock = 8997,
    kFullScreen = 8998,
  };

  CGoodsDetailFrameOperateWnd();
  ~CGoodsDetailFrameOperateWnd() override;

  BOOL Create(CWnd* parent);
  void SetOwner(CGoodsDetailFrame* owner) { m_pOwner = owner; }
  void ShowOnlineButtons(BOOL show);
  void SetStatusText(LPCSTR text);
  CString GetStatusText() const;
  // The button of the id, NULL when the bar has none.
  CWnd* GetButton(UINT id);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  // Places the buttons and the status text in a bar of the size.
  void LayOut(int cx, int cy);
  void OnSave();
  void OnSaveAsNew();
  void OnUpdateOnline();
  void OnReload();
  void OnCenter();
  void OnDock();
  void OnFullScreen();
  void OnNoAction() {}
  void PostNcDestroy() override {}

  CGoodsDetailFrame* m_pOwner = nullptr;
  CButton m_wndSave, m_wndSaveAsNew, m_wndUpdate, m_wndReload;
  CStatic m_wndStatus;
  CXTPButton m_wndCenter, m_wndFullScreen, m_wndDock;
  CXInfoTip m_tip;
  BOOL m_bOnline = FALSE;  // the update and reload buttons were made
};
