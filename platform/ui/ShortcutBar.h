// The navigation bar: CXTPShortcutBar shows one item's pane window at a time above a stack of
// large buttons, one per item (store icons beside their captions); choosing a button selects
// its item and tells the owner (XTPWM_SHORTCUTBAR_NOTIFY). CXTPShortcutBarPane is a pane for
// it: a caption over sections, each section a captioned window with a minimum height.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/CommandBars.h"

#define XTPWM_SHORTCUTBAR_NOTIFY (WM_USER + 9403)
// wParam of the notification; lParam the item. Answering -1 to "changing" keeps the old item.
#define XTP_SBN_SELECTION_CHANGING 1
#define XTP_SBN_SELECTION_CHANGED 2

class CXTPShortcutBar;

class CXTPShortcutBarItem {
 public:
  UINT GetID() const { return m_nID; }
  CString GetCaption() const { return m_strCaption; }
  void SetCaption(LPCSTR lpszCaption);
  CWnd* GetClientWindow() const { return m_pWnd; }
  BOOL IsSelected() const;
  // An expanded item shows as a large button; the others only by their icon.
  void SetExpanded(BOOL bExpanded);
  BOOL IsExpanded() const { return m_bExpanded; }
  CRect GetItemRect() const { return m_rect; }

 private:
  friend class CXTPShortcutBar;
  UINT m_nID = 0;
  CString m_strCaption;
  CWnd* m_pWnd = nullptr;
  BOOL m_bExpanded = TRUE;
  CRect m_rect;
  CXTPShortcutBar* m_pBar = nullptr;
};

class CXTPShortcutBar : public CWnd {
 public:
  CXTPShortcutBar();
  ~CXTPShortcutBar() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // A new item; its caption is the id's string-table text, else the window's text.
  CXTPShortcutBarItem* AddItem(UINT nID, CWnd* pWnd = nullptr);
  CXTPShortcutBarItem* FindItem(UINT nID) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  CXTPShortcutBarItem* GetItem(int nIndex) const;
  void SelectItem(CXTPShortcutBarItem* pItem);
  CXTPShortcutBarItem* GetSelectedItem() const { return m_pSelected; }
  // How many items show as large buttons (the rest show as icons in one row).
  void SetExpandedLinesCount(int nCount);
  CXTPImageManager* GetImageManager() { return &m_images; }
  void Reposition();

  DECLARE_DYNAMIC(CXTPShortcutBar)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonDown(UINT nFlags, CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  LRESULT Notify(UINT code, CXTPShortcutBarItem* pItem);

  std::vector<std::unique_ptr<CXTPShortcutBarItem>> m_items;
  CXTPShortcutBarItem* m_pSelected = nullptr;
  CWnd* m_pOwner = nullptr;  // hears of the selection wherever the bar is shown
  CXTPImageManager m_images;
  CRect m_iconRow;
};

class CXTPShortcutBarPaneItem {
 public:
  CString GetCaption() const { return m_strCaption; }
  CWnd* GetClient() const { return m_pWnd; }
  int GetMinimumHeight() const { return m_nMinHeight; }
  void SetHeight(int nHeight) { m_nMinHeight = nHeight; }
  // The section's window place in the pane's client coordinates.
  CRect GetClientRect() const { return m_rect; }

 private:
  friend class CXTPShortcutBarPane;
  CString m_strCaption;
  CWnd* m_pWnd = nullptr;
  int m_nMinHeight = 0;
  CRect m_caption, m_rect;
};

class CXTPShortcutBarPane : public CWnd {
 public:
  CXTPShortcutBarPane();
  ~CXTPShortcutBarPane() override;

  BOOL Create(LPCSTR lpszCaption, CXTPShortcutBar* pParent);
  // A section with a caption hosting the window (made a child of the pane); every section
  // keeps at least its minimum height, the last one takes what is left.
  CXTPShortcutBarPaneItem* AddItem(LPCSTR lpszCaption, CWnd* pWnd, int nHeight);
  CXTPShortcutBarPaneItem* GetItem(int nIndex) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  CString GetCaption() const { return m_strCaption; }
  void RecalcLayout();

  DECLARE_DYNAMIC(CXTPShortcutBarPane)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }

  CString m_strCaption;
  std::vector<std::unique_ptr<CXTPShortcutBarPaneItem>> m_items;
};
