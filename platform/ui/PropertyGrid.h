// The toolkit's property grid: rows of items (a caption on the left, a value on the right)
// under category rows, with child items that fold in and out, an in-place edit box or a
// drop-down list over the value, and an optional help pane below telling the selected item's
// description.
//
// The grid owns its items: a child added to an item belongs to it, and removing children
// deletes them. Items are plain objects of the grid's thread; the program derives from them
// to draw its own values, react to clicks in a row and to values picked or typed.
//
// The grid's list (CXTPPropertyGridView) paints itself on its own thread with the program's
// value drawing, so the rows, their geometry and every hit test are answered on the owner's
// side; the in-place editors are real "Edit" and "ComboBox" child windows of the list.
#pragma once

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

class CXTPPropertyGrid;
class CXTPPropertyGridView;
class CXTPPropertyGridItem;

// Sent to the grid's owner: wParam one of the XTP_PGN_ codes, lParam the item.
#define XTPWM_PROPERTYGRID_NOTIFY (WM_USER + 9950)
#define XTP_PGN_SORTORDER_CHANGED 1
#define XTP_PGN_SELECTION_CHANGED 2
#define XTP_PGN_ITEMVALUE_CHANGED 3
#define XTP_PGN_EDIT_CHANGED 4
#define XTP_PGN_ITEMEXPANDCHANGED 7
#define XTP_PGN_DBLCLICK 8
#define XTP_PGN_RCLICK 9

// What an item offers for its value.
enum XTPPropertyGridItemFlags {
  xtpGridItemHasEdit = 1,         // an edit box over the value while the item is selected
  xtpGridItemHasExpandButton = 2,
  xtpGridItemHasComboButton = 4,  // a drop-down list of the item's constraints
};

enum XTPPropertyGridSortOrder {
  xtpGridSortCategorized,   // category rows, their items sorted by caption
  xtpGridSortAlphabetical,  // no category rows, every item sorted by caption
  xtpGridSortNoSort,        // category rows, everything in the order it was added
};

// One entry of an item's drop-down list.
class CXTPPropertyGridItemConstraint {
 public:
  CString m_strConstraint;
  DWORD_PTR m_dwData = 0;
  int GetIndex() const { return m_nIndex; }

 private:
  int m_nIndex = 0;
  friend class CXTPPropertyGridItemConstraints;
};

class CXTPPropertyGridItemConstraints {
 public:
  CXTPPropertyGridItemConstraints() = default;
  ~CXTPPropertyGridItemConstraints() { RemoveAll(); }
  CXTPPropertyGridItemConstraints(const CXTPPropertyGridItemConstraints&) = delete;
  CXTPPropertyGridItemConstraints& operator=(const CXTPPropertyGridItemConstraints&) = delete;

  CXTPPropertyGridItemConstraint* AddConstraint(LPCSTR lpszConstraint, DWORD_PTR dwData = 0);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  // The text of entry nIndex; empty when there is none.
  CString GetAt(int nIndex) const;
  CXTPPropertyGridItemConstraint* GetConstraintAt(int nIndex) const;
  // The position of the entry with exactly this text, -1 when none.
  int FindConstraint(LPCSTR lpszConstraint) const;
  void RemoveAt(int nIndex);
  void RemoveAll();
  // Sorts the entries by their texts, byte by byte (as the C runtime compares multibyte
  // strings).
  void Sort();

 private:
  void Renumber();
  std::vector<CXTPPropertyGridItemConstraint*> m_items;
};

// The children of an item (or the grid's top-level items). Removing deletes.
class CXTPPropertyGridItems {
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  CXTPPropertyGridItem* GetAt(int nIndex) const;
  int IndexOf(const CXTPPropertyGridItem* pItem) const;
  // Removes and deletes the item at nIndex (with its children).
  void RemoveAt(int nIndex);
  // Removes and deletes every item.
  void RemoveAll();
  // The first item (depth first) with this caption, or NULL.
  CXTPPropertyGridItem* FindItem(LPCSTR lpszCaption) const;
  CXTPPropertyGridItem* FindItem(UINT nID) const;

 private:
  friend class CXTPPropertyGridItem;
  friend class CXTPPropertyGrid;
  friend class CXTPPropertyGridView;
  std::vector<CXTPPropertyGridItem*> m_items;
  CXTPPropertyGridItem* m_pOwnerItem = nullptr;  // NULL for the grid's top level
  CXTPPropertyGridView* m_pView = nullptr;
};

class CXTPPropertyGridItem : public CCmdTarget {
 public:
  explicit CXTPPropertyGridItem(LPCSTR lpszCaption, LPCSTR lpszValue = nullptr);
  explicit CXTPPropertyGridItem(UINT nID, LPCSTR lpszValue = nullptr);
  ~CXTPPropertyGridItem() override;
  CXTPPropertyGridItem(const CXTPPropertyGridItem&) = delete;
  CXTPPropertyGridItem& operator=(const CXTPPropertyGridItem&) = delete;

  // --- the tree ---
  // Appends the item as the last child; the item belongs to this one from now on.
  CXTPPropertyGridItem* AddChildItem(CXTPPropertyGridItem* pItem);
  CXTPPropertyGridItems* GetChilds() { return &m_children; }
  BOOL HasChilds() const { return !m_children.m_items.empty(); }
  CXTPPropertyGridItem* GetParentItem() const { return m_pParent; }
  // Removes the item from its parent and deletes it.
  void Remove();
  BOOL IsCategory() const { return m_bCategory; }
  // Depth below the top level (0 for a top-level row).
  int GetIndent() const;

  void Expand();
  void Collapse();
  BOOL IsExpanded() const { return m_bExpanded; }
  BOOL IsExpandable() const { return HasChilds(); }
  // Shown: every parent expanded, and the item is in a grid.
  BOOL IsVisible() const;

  // --- what the row shows ---
  void SetCaption(LPCSTR lpszCaption);
  CString GetCaption() const { return m_strCaption; }
  void SetDescription(LPCSTR lpszDescription);
  CString GetDescription() const { return m_strDescription; }
  // Sets the value text and shows it (no notification: that is OnValueChanged's).
  virtual void SetValue(CString strValue);
  virtual CString GetValue() const { return m_strValue; }
  // The row's height in pixels when the grid has variable heights; 0 or less: the grid's.
  void SetHeight(int nHeight);
  int GetHeight() const;
  void SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL GetReadOnly() const { return m_bReadOnly; }
  void SetFlags(UINT nFlags);
  UINT GetFlags() const { return m_nFlags; }
  CXTPPropertyGridItemConstraints* GetConstraints() { return &m_constraints; }
  // With a drop-down list: whether the seller may also type a value that is not listed.
  void SetConstraintEdit(BOOL bConstraintEdit) { m_bConstraintEdit = bConstraintEdit; }
  BOOL GetConstraintEdit() const { return m_bConstraintEdit; }
  UINT GetID() const { return m_nID; }
  void SetID(UINT nID) { m_nID = nID; }
  DWORD_PTR GetItemData() const { return m_dwData; }
  void SetItemData(DWORD_PTR dwData) { m_dwData = dwData; }

  // --- in the grid ---
  CXTPPropertyGridView* GetGrid() const { return m_pGrid; }
  // Selects the item (showing its row's parents first).
  void Select();
  BOOL IsSelected() const;
  // The row in the list's client coordinates; empty when the row is not shown.
  CRect GetItemRect() const;
  // Where the value is drawn and edited: the row right of the divider.
  virtual CRect GetValueRect();
  // Repaints the item's row.
  void RedrawItem();

  // --- overridables ---
  // The seller picked or typed a value: the default stores it (SetValue) and tells the
  // grid's owner (XTP_PGN_ITEMVALUE_CHANGED).
  virtual void OnValueChanged(CString strValue);
  // Draws the value into rcValue (the row right of the divider); TRUE when drawn. The default
  // draws the value text.
  virtual BOOL OnDrawItemValue(CDC& dc, CRect rcValue);
  // Mouse buttons on the row, in the list's client coordinates.
  virtual BOOL OnLButtonDown(UINT nFlags, CPoint point);
  virtual void OnLButtonUp(UINT nFlags, CPoint point);
  virtual BOOL OnLButtonDblClk(UINT nFlags, CPoint point);
  // The item became (or stopped being) the selected one: the default opens (closes) the
  // in-place editor its flags ask for; an override that does nothing keeps it closed.
  virtual void OnSelect();
  virtual void OnDeselect();

 protected:
  CString m_strCaption;
  CString m_strDescription;
  CString m_strValue;
  UINT m_nID = 0;
  UINT m_nFlags = 0;
  int m_nHeight = 0;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bExpanded = FALSE;
  BOOL m_bCategory = FALSE;
  BOOL m_bConstraintEdit = FALSE;
  DWORD_PTR m_dwData = 0;
  CXTPPropertyGridItemConstraints m_constraints;
  CXTPPropertyGridItems m_children;
  CXTPPropertyGridItem* m_pParent = nullptr;
  CXTPPropertyGridView* m_pGrid = nullptr;

 private:
  void Attach(CXTPPropertyGridView* pView, CXTPPropertyGridItem* pParent);
  void Changed(bool layout);
  friend class CXTPPropertyGridItems;
  friend class CXTPPropertyGrid;
  friend class CXTPPropertyGridView;
};

// The list of rows. It belongs to its CXTPPropertyGrid, which makes it.
class CXTPPropertyGridView : public CWnd {
 public:
  explicit CXTPPropertyGridView(CXTPPropertyGrid* pGrid) : m_pGrid(pGrid) {}
  ~CXTPPropertyGridView() override;

  CXTPPropertyGrid* GetPropertyGrid() const { return m_pGrid; }
  // The rows shown now, top to bottom (category rows included).
  int GetCount();
  CXTPPropertyGridItem* GetItem(int nRow);
  CXTPPropertyGridItem* GetSelectedItem() const { return m_pSelected; }
  // The item under a point of the client area, or NULL.
  CXTPPropertyGridItem* ItemFromPoint(CPoint point);
  // The height of a row without a height of its own.
  int GetItemHeight() const { return m_nItemHeight; }
  // The divider between captions and values, in pixels from the left.
  int GetDividerPos() const;
  CFont* GetFont() const { return CFont::FromHandle(m_hFont); }
  // The in-place editors, while open (NULL otherwise).
  CEdit* GetInplaceEdit() { return m_edit.GetSafeHwnd() && m_edit.IsWindowVisible() ? &m_edit : nullptr; }
  CComboBox* GetInplaceList() { return m_list.GetSafeHwnd() && m_list.IsWindowVisible() ? &m_list : nullptr; }
  // Ends editing: an edited text reaches the item (OnValueChanged) when bCommit is set.
  void CloseEditor(BOOL bCommit = TRUE);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CXTPPropertyGrid;
  friend class CXTPPropertyGridItem;
  friend class CXTPPropertyGridItems;
  class CInplaceEdit : public CEdit {
   public:
    CXTPPropertyGridView* m_pView = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  };
  class CInplaceList : public CComboBox {
   public:
    CXTPPropertyGridView* m_pView = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  };

  struct Row {
    CXTPPropertyGridItem* item;
    int top;
    int height;
  };
  const std::vector<Row>& Rows();
  int RowOf(const CXTPPropertyGridItem* pItem);
  bool Contains(const CXTPPropertyGridItem* pItem) const;
  int RowHeight(const CXTPPropertyGridItem* pItem) const;
  void AddRows(std::vector<Row>& rows, CXTPPropertyGridItem* pItem, int& y, bool sorted);
  CRect RowRect(int nRow);
  CRect ExpandBox(const Row& row) const;
  void LayoutChanged();
  void UpdateScrollBar();
  void ScrollTo(int nPos);
  void EnsureVisible(int nRow);
  void SelectItem(CXTPPropertyGridItem* pItem);
  void OpenEditor(CXTPPropertyGridItem* pItem);
  void PlaceEditor();
  void Commit(CXTPPropertyGridItem* pItem, const CString& text);
  void EditorKey(CWnd& editor, WPARAM key);
  void ItemRemoving(CXTPPropertyGridItem* pItem);
  void ToggleExpand(CXTPPropertyGridItem* pItem);
  void Notify(WPARAM code, CXTPPropertyGridItem* pItem);
  void Paint(CDC& dc);
  void PaintRow(CDC& dc, const Row& row, const CRect& client);
  void OnButtonDown(UINT message, UINT nFlags, CPoint point);
  void OnButtonUp(UINT nFlags, CPoint point);
  void OnKey(UINT nChar);
  void OnScroll(UINT nCode);
  void EnsureFonts();

  CXTPPropertyGrid* m_pGrid;
  std::vector<Row> m_rows;
  bool m_rowsValid = false;
  int m_nTotalHeight = 0;
  int m_nScroll = 0;
  int m_nItemHeight = 20;
  CXTPPropertyGridItem* m_pSelected = nullptr;
  CXTPPropertyGridItem* m_pEditing = nullptr;  // the item whose editor is open
  CXTPPropertyGridItem* m_pPressed = nullptr;  // the row a left press went to
  bool m_bDividerDrag = false;
  bool m_bFilling = false;  // the grid itself sets an editor's text
  HFONT m_hFont = nullptr;
  HFONT m_hBoldFont = nullptr;
  CInplaceEdit m_edit;
  CInplaceList m_list;
};

class CXTPPropertyGrid : public CWnd {
 public:
  CXTPPropertyGrid();
  ~CXTPPropertyGrid() override;

  virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwListStyle = 0);
  // The window told of changes (XTPWM_PROPERTYGRID_NOTIFY); the parent unless set.
  void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
  CWnd* GetOwner() const { return m_pOwner ? m_pOwner : GetParent(); }

  // A top-level category row; pCategory, when given, becomes that row (the grid owns it).
  CXTPPropertyGridItem* AddCategory(LPCSTR lpszCaption, CXTPPropertyGridItem* pCategory = nullptr);
  // The top-level items.
  CXTPPropertyGridItems* GetCategories() { return &m_top; }
  // The first item anywhere in the grid with this caption (or id), or NULL.
  CXTPPropertyGridItem* FindItem(LPCSTR lpszCaption) const { return m_top.FindItem(lpszCaption); }
  CXTPPropertyGridItem* FindItem(UINT nID) const { return m_top.FindItem(nID); }
  // Deletes every item.
  void ResetContent();
  // Lays the rows out again and repaints them.
  void Refresh();
  CXTPPropertyGridItem* GetSelectedItem() const { return m_view.GetSelectedItem(); }
  CXTPPropertyGridView& GetGridView() { return m_view; }

  void ShowHelp(BOOL bShowHelp = TRUE);
  BOOL IsHelpVisible() const { return m_bHelpVisible; }
  // The caption column's width as a fraction of the list's width.
  void SetViewDivider(double dDivider);
  double GetViewDivider() const { return m_dDivider; }
  // Off (the default): every row has the grid's height; on: items may have their own.
  void SetVariableItemsHeight(BOOL bVariable = TRUE);
  BOOL IsVariableItemsHeight() const { return m_bVariableHeight; }
  void SetPropertySort(XTPPropertyGridSortOrder sort);
  XTPPropertyGridSortOrder GetPropertySort() const { return m_sort; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void Layout();
  void PaintHelp(CDC& dc);
  CRect HelpRect() const;

  CXTPPropertyGridView m_view{this};
  CXTPPropertyGridItems m_top;
  CWnd* m_pOwner = nullptr;
  BOOL m_bHelpVisible = TRUE;
  BOOL m_bVariableHeight = FALSE;
  double m_dDivider = 0.5;
  XTPPropertyGridSortOrder m_sort = xtpGridSortCategorized;
  friend class CXTPPropertyGridView;
  friend class CXTPPropertyGridItem;
};
