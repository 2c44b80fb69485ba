// The toolkit's tab control: CXTPTabControl over the tab control's face. Each item may carry a
// window (a child of the control) that is shown in the page while its tab is selected and
// hidden otherwise. Selection goes through the overridable SetSelectedItem (a derived class
// sees every pick, of the seller or of the program); the navigation buttons (scroll left and
// right, close) through the overridable OnNavigateButtonClick, whose default closes the
// selected tab. The parent hears TCN_SELCHANGING (TRUE keeps the tab) and TCN_SELCHANGE.
#pragma once

#include <vector>

#include "platform/ui/Wnd.h"

class CXTPTabManager;

// The navigation buttons' ids.
enum XTPTabNavigateButton {
  xtpTabNavigateButtonLeft = 0,
  xtpTabNavigateButtonRight = 1,
  xtpTabNavigateButtonClose = 2,
};

// Looks of the tab control (kept; the face draws one look).
enum XTPTabAppearanceStyle { xtpTabAppearancePropertyPage = 0, xtpTabAppearanceVisualStudio2005 = 13 };
enum XTPTabColorStyle { xtpTabColorDefault = 1, xtpTabColorOffice2003 = 4 };

class CXTPTabManagerItem {
 public:
  int GetIndex() const;
  CString GetCaption() const { return m_strCaption; }
  void SetCaption(LPCSTR lpszCaption);
  HWND GetHandle() const { return m_hWnd; }
  void SetHandle(HWND hWnd) { m_hWnd = hWnd; }
  DWORD_PTR GetData() const { return m_dwData; }
  void SetData(DWORD_PTR dwData) { m_dwData = dwData; }
  BOOL IsSelected() const;
  // Selects the item through the manager's (overridable) selection.
  void Select();
  // Takes the item out of its control (and frees it); its window stays, hidden.
  void Remove();
  CXTPTabManager* GetTabManager() const { return m_pManager; }

 private:
  friend class CXTPTabManager;
  friend class CXTPTabControl;
  CString m_strCaption;
  HWND m_hWnd = nullptr;
  DWORD_PTR m_dwData = 0;
  CXTPTabManager* m_pManager = nullptr;
};

// What the tab control's items are managed by: the items in order and the selection.
class CXTPTabManager {
 public:
  virtual ~CXTPTabManager();

  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  CXTPTabManagerItem* GetItem(int nIndex) const;
  // The item whose window is hWnd, or NULL.
  CXTPTabManagerItem* FindItem(HWND hWnd) const;
  CXTPTabManagerItem* GetSelectedItem() const { return m_pSelected; }
  int GetCurSel() const { return m_pSelected ? m_pSelected->GetIndex() : -1; }
  // Through SetSelectedItem, as a click would.
  void SetCurSel(int nIndex);

  // The selection: tells the parent (TCN_SELCHANGING may keep the old tab), shows the item's
  // window and hides the old one, then tells TCN_SELCHANGE. Derived classes override it to see
  // every selection and call it to let it happen.
  virtual void SetSelectedItem(CXTPTabManagerItem* pItem);
  // A navigation button was clicked; the default closes the selected tab for
  // xtpTabNavigateButtonClose (the scroll buttons scroll by themselves).
  virtual void OnNavigateButtonClick(UINT nID);

  void DeleteItem(int nItem);
  void DeleteAllItems();

 protected:
  std::vector<CXTPTabManagerItem*> m_items;
  CXTPTabManagerItem* m_pSelected = nullptr;

  // The control's side of the manager's changes.
  virtual void OnItemCaptionChanged(CXTPTabManagerItem* pItem) = 0;
  virtual void OnItemRemoved(int nIndex, CXTPTabManagerItem* pItem) = 0;
  virtual BOOL SelectItem(CXTPTabManagerItem* pItem, BOOL bNotify) = 0;
  friend class CXTPTabManagerItem;
};

class CXTPTabControl : public CWnd, public CXTPTabManager {
 public:
  CXTPTabControl();
  ~CXTPTabControl() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // A new tab at nItem (out of range: at the end) with its caption and the window it shows.
  // The first tab becomes the selected one.
  CXTPTabManagerItem* InsertItem(int nItem, LPCSTR lpszItem, HWND hwndChild = nullptr, int nImage = -1);
  // Selects the item without asking or telling anyone (no override, no notification).
  void SetSelectedItemSilently(CXTPTabManagerItem* pItem);

  // Navigation buttons: the scroll arrows when the tabs do not fit, and the close button.
  void ShowNavigateButtons(BOOL bScroll, BOOL bClose);

  void SetAppearance(int nAppearance) { m_nAppearance = nAppearance; }
  int GetAppearance() const { return m_nAppearance; }
  void SetColor(int nColor) { m_nColor = nColor; }
  int GetColor() const { return m_nColor; }

  // The page: the client area below the tabs, where the selected item's window goes.
  void GetPageRect(LPRECT lpRect) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_DYNAMIC(CXTPTabControl)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
  void OnItemCaptionChanged(CXTPTabManagerItem* pItem) override;
  void OnItemRemoved(int nIndex, CXTPTabManagerItem* pItem) override;
  BOOL SelectItem(CXTPTabManagerItem* pItem, BOOL bNotify) override;

 private:
  void PlacePage(CXTPTabManagerItem* pItem);
  int m_nAppearance = xtpTabAppearancePropertyPage;
  int m_nColor = xtpTabColorDefault;
};
