#pragma once
// The SKU table of the property page: one row per combination of the checked sale values,
// one column per sale property in use, then the price, quantity and outer-id columns. Rows
// come and go as the sale-property grid checks, unchecks and renames values; the seller
// selects a price, quantity or outer-id cell with a first click and edits it with a second.
// Each row keeps the vids of its values (one per sale column), from which its SKU key
// pid:vid;pid:vid is made.
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"

#include <vector>

class CGoodsSaleList : public CListCtrl {
public:
    // One sale column.
    class CSalePropertyElement {
    public:
        CString m_pid;
        CString m_title;
        CStringArray m_vids;
        CStringArray m_names;  // parallel to the vids
        CDWordArray m_outside;  // parallel to the vids: 1 for a value the catalogue does not list
        int m_column = 0;
    };

    // The cell editor: it keeps to the rectangle of the edited cell whatever the list asks.
    class CItemEdit : public CEdit {
    public:
        CRect m_rect;
        void OnWindowPosChanging(WINDOWPOS* lpwndpos);
        DECLARE_MESSAGE_MAP()
    };

    CGoodsSaleList();
    ~CGoodsSaleList() override;

    void ClearAll();
    void SetColumns(const CStringArray& pids, const CStringArray& names);
    void SetSalePropCatalogue(const CStringArray& pids, const CStringArray& names);
    void SetSaleColumns(const CStringArray& usedPids);
    CSalePropertyElement* AddColumn(LPCSTR pid, LPCSTR title);
    void AddColumnIfMissing(LPCSTR pid, LPCSTR title);
    CSalePropertyElement* FindColumn(LPCSTR pid);
    // outsideCatalogue 1: the value's cells are marked (a value the catalogue does not list).
    void AddValue(LPCSTR pid, LPCSTR vid, LPCSTR name, int outsideCatalogue = 0);
    void RemoveValue(LPCSTR pid, LPCSTR vid);
    void RenameValue(LPCSTR pid, LPCSTR vid, LPCSTR name);
    // The row holding the values of a key pid:vid;pid:vid, -1 when none.
    int FindRowByKey(LPCSTR key);
    void SetRowPrice(int row, LPCSTR text);
    void SetRowQuantity(int row, LPCSTR text);
    void SetRowOuterId(int row, LPCSTR text);
    void SetDefaultPrice(LPCSTR text);
    int SetAllPrices(LPCSTR text);
    // Every quantity := quantity, or quantity / rows with divide 1; the value written x rows.
    int SetAllQuantities(int quantity, int divide);
    int GetSkus(CStringArray& keys, CStringArray& prices, CStringArray& quantities, CStringArray& outerIds);
    // The quantity cells summed.
    int GetTotalQuantity();
    // The lowest and highest price cell; the number of prices read.
    int GetPriceRange(double& lowest, double& highest);
    // The window told when the SKUs change (rows come or go, a price is written): the
    // message is sent with the row count as wParam. A window that shows what follows from
    // the SKUs (the item's price) keeps up with them so.
    void SetChangeNotify(HWND wnd, UINT message);
    // Between the two, changes tell nothing; the release tells once for all of them.
    void HoldChangeNotify();
    void ReleaseChangeNotify();

    int GetSaleColumnCount() const { return m_saleColumnCount; }
    int GetPriceColumn() const { return m_saleColumnCount; }
    int GetQuantityColumn() const { return m_saleColumnCount + 1; }
    int GetOuterIdColumn() const { return m_saleColumnCount + 2; }
    int GetSelectedRow() const { return m_selectedRow; }
    int GetSelectedColumn() const { return m_selectedColumn; }
    int IsCellSelected() const { return m_cellSelected; }
    const CString& GetDefaultPrice() const { return m_defaultPrice; }
    INT_PTR GetColumnRecordCount() const { return m_columns.GetSize(); }
    CSalePropertyElement* GetColumnRecord(INT_PTR i) const { return m_columns[i]; }
    CItemEdit& GetItemEdit() { return m_edit; }

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnPaint();
    void OnBeginLabelEdit(NMHDR* hdr, LRESULT* result);
    void OnEndLabelEdit(NMHDR* hdr, LRESULT* result);
    void OnKillFocus(CWnd* pNewWnd);
    void OnCustomDraw(NMHDR* hdr, LRESULT* result);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void InsertFixedColumns();
    void GenerateRows(int depth, int fixed, int n, std::vector<int>& positions);
    void ClearSelection();
    bool CursorInside() const;
    void DrawCell(CDC& dc, int row, int column);
    bool IsOutsideCatalogue(int row, int column) const;
    void NotifyChange();

    CArray<CSalePropertyElement*, CSalePropertyElement*> m_columns;
    CString m_defaultPrice = "0.00";
    int m_saleColumnCount = 0;
    int m_selectedColumn = -1;
    int m_selectedRow = -1;
    int m_cellSelected = 0;
    int m_clicked = 0;
    CItemEdit m_edit;
    CStringArray m_cataloguePids;
    CStringArray m_catalogueNames;
    HWND m_hNotifyWnd = nullptr;
    UINT m_nNotifyMessage = 0;
    int m_nNotifyHeld = 0;
    bool m_bChangeHeld = false;
};
