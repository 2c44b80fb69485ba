#include "itemeditor/GoodsSaleList.h"

#include "itemeditor/CatalogueMark.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSaleColumnWidth = 80;
constexpr int kPriceWidth = 60;
constexpr int kQuantityWidth = 60;
constexpr int kOuterIdWidth = 180;
constexpr int kEmptyTextWidth = 41;

bool AllOf(const char* text, const char* allowed)
{
    for (; *text; ++text)
        if (!strchr(allowed, *text))
            return false;
    return true;
}

CStringArray* RowData(const CGoodsSaleList& list, int row)
{
    return reinterpret_cast<CStringArray*>(list.GetItemData(row));
}

}  // namespace

BEGIN_MESSAGE_MAP(CGoodsSaleList::CItemEdit, CEdit)
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

void CGoodsSaleList::CItemEdit::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    lpwndpos->x = m_rect.left;
    lpwndpos->y = m_rect.top;
    lpwndpos->cx = m_rect.Width();
    lpwndpos->cy = m_rect.Height();
    CEdit::OnWindowPosChanging(lpwndpos);
}

BEGIN_MESSAGE_MAP(CGoodsSaleList, CListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_PAINT()
    ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
    ON_WM_KILLFOCUS()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGoodsSaleList::CGoodsSaleList() = default;

CGoodsSaleList::~CGoodsSaleList()
{
    // The window's end freed the rows; records made without a window go here.
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i)
        delete m_columns[i];
}

// ---- columns ------------------------------------------------------------------------------------

void CGoodsSaleList::ClearAll()
{
    if (GetSafeHwnd()) {
        for (int row = GetItemCount() - 1; row >= 0; --row) {
            delete RowData(*this, row);
            SetItemData(row, 0);
            DeleteItem(row);
        }
        for (int n = GetColumnCount(); n > 0; --n)
            DeleteColumn(0);
    }
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i)
        delete m_columns[i];
    m_columns.RemoveAll();
    m_saleColumnCount = 0;
    NotifyChange();
}

void CGoodsSaleList::InsertFixedColumns()
{
    InsertColumn(m_saleColumnCount, "价格*", LVCFMT_CENTER, kPriceWidth);
    InsertColumn(m_saleColumnCount + 1, "数量*", LVCFMT_CENTER, kQuantityWidth);
    InsertColumn(m_saleColumnCount + 2, "用户编码", LVCFMT_CENTER, kOuterIdWidth);
}

void CGoodsSaleList::SetColumns(const CStringArray& pids, const CStringArray& names)
{
    if (pids.GetSize() != names.GetSize())
        return;
    for (INT_PTR i = 0; i < pids.GetSize(); ++i) {
        InsertColumn(static_cast<int>(i), names[i], LVCFMT_CENTER, kSaleColumnWidth);
        auto* record = new CSalePropertyElement;
        record->m_pid = pids[i];
        record->m_title = names[i];
        record->m_column = static_cast<int>(i);
        m_columns.Add(record);
    }
    m_saleColumnCount = static_cast<int>(pids.GetSize());
    InsertFixedColumns();
}

void CGoodsSaleList::SetSalePropCatalogue(const CStringArray& pids, const CStringArray& names)
{
    m_cataloguePids.Copy(pids);
    m_catalogueNames.Copy(names);
}

void CGoodsSaleList::SetSaleColumns(const CStringArray& usedPids)
{
    if (m_cataloguePids.GetSize() != m_catalogueNames.GetSize())
        return;
    int inserted = 0;
    for (INT_PTR i = 0; i < m_cataloguePids.GetSize(); ++i) {
        bool used = false;
        for (INT_PTR u = 0; u < usedPids.GetSize() && !used; ++u)
            used = usedPids[u] == m_cataloguePids[i];
        if (!used)
            continue;
        InsertColumn(inserted, m_catalogueNames[i], LVCFMT_CENTER, kSaleColumnWidth);
        auto* record = new CSalePropertyElement;
        record->m_pid = m_cataloguePids[i];
        record->m_title = m_catalogueNames[i];
        record->m_column = inserted++;
        m_columns.Add(record);
    }
    m_saleColumnCount = inserted;
    InsertFixedColumns();
}

CGoodsSaleList::CSalePropertyElement* CGoodsSaleList::AddColumn(LPCSTR pid, LPCSTR title)
{
    InsertColumn(m_saleColumnCount, title, LVCFMT_CENTER, kSaleColumnWidth);
    auto* record = new CSalePropertyElement;
    record->m_pid = pid ? pid : "";
    record->m_title = title ? title : "";
    record->m_column = m_saleColumnCount++;
    m_columns.Add(record);
    return record;
}

void CGoodsSaleList::AddColumnIfMissing(LPCSTR pid, LPCSTR title)
{
    if (FindColumn(pid) == nullptr)
        AddColumn(pid, title);
}

CGoodsSaleList::CSalePropertyElement* CGoodsSaleList::FindColumn(LPCSTR pid)
{
    CString wanted = pid ? pid : "";
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i)
        if (m_columns[i]->m_pid == wanted)
            return m_columns[i];
    return nullptr;
}

// ---- values and rows ----------------------------------------------------------------------------

void CGoodsSaleList::AddValue(LPCSTR pid, LPCSTR vid, LPCSTR name, int outsideCatalogue)
{
    CSalePropertyElement* record = FindColumn(pid);
    if (record == nullptr)
        return;
    record->m_vids.Add(CString(vid ? vid : ""));
    record->m_names.Add(CString(name ? name : ""));
    record->m_outside.Add(outsideCatalogue ? 1 : 0);
    std::vector<int> positions(static_cast<size_t>(m_columns.GetSize()), 0);
    GenerateRows(0, record->m_column, static_cast<int>(m_columns.GetSize()), positions);
    NotifyChange();
}

// One new row for each combination of the other columns' values with the last value of the
// fixed column; none while another column has no value.
void CGoodsSaleList::GenerateRows(int depth, int fixed, int n, std::vector<int>& positions)
{
    if (depth == n) {
        int row = InsertItem(GetItemCount(), "");
        if (row < 0)
            return;
        auto* data = new CStringArray;
        data->SetSize(n);
        for (int i = 0; i < n; ++i) {
            CSalePropertyElement* record = m_columns[i];
            SetItemText(row, i, record->m_names[positions[static_cast<size_t>(i)]]);
            (*data)[i] = record->m_vids[positions[static_cast<size_t>(i)]];
        }
        SetItemText(row, m_saleColumnCount, m_defaultPrice);
        SetItemText(row, m_saleColumnCount + 1, "0");
        SetItemData(row, reinterpret_cast<DWORD_PTR>(data));
        return;
    }
    CSalePropertyElement* record = m_columns[depth];
    if (depth == fixed) {
        if (record->m_vids.GetSize() > 0) {
            positions[static_cast<size_t>(depth)] = static_cast<int>(record->m_vids.GetSize() - 1);
            GenerateRows(depth + 1, fixed, n, positions);
        }
        return;
    }
    for (INT_PTR v = 0; v < record->m_vids.GetSize(); ++v) {
        positions[static_cast<size_t>(depth)] = static_cast<int>(v);
        GenerateRows(depth + 1, fixed, n, positions);
    }
}

void CGoodsSaleList::RemoveValue(LPCSTR pid, LPCSTR vid)
{
    CSalePropertyElement* record = FindColumn(pid);
    if (record == nullptr)
        return;
    CString wanted = vid ? vid : "";
    for (INT_PTR i = 0; i < record->m_vids.GetSize(); ++i) {
        if (record->m_vids[i] == wanted) {
            record->m_vids.RemoveAt(i);
            record->m_names.RemoveAt(i);
            if (i < record->m_outside.GetSize())
                record->m_outside.RemoveAt(i);
            break;
        }
    }
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        CStringArray* data = RowData(*this, row);
        if (data && record->m_column < data->GetSize() && (*data)[record->m_column] == wanted) {
            delete data;
            SetItemData(row, 0);
            DeleteItem(row);
        }
    }
    NotifyChange();
}

void CGoodsSaleList::RenameValue(LPCSTR pid, LPCSTR vid, LPCSTR name)
{
    CSalePropertyElement* record = FindColumn(pid);
    if (record == nullptr)
        return;
    CString wanted = vid ? vid : "";
    for (INT_PTR i = 0; i < record->m_vids.GetSize(); ++i) {
        if (record->m_vids[i] == wanted) {
            record->m_names[i] = name ? name : "";
            break;
        }
    }
    for (int row = 0; row < GetItemCount(); ++row) {
        CStringArray* data = RowData(*this, row);
        if (data && record->m_column < data->GetSize() && (*data)[record->m_column] == wanted)
            SetItemText(row, record->m_column, name);
    }
}

// A pair whose pid has no column matches no row: compared with another column it would put
// one SKU's price, stock and outer id into another SKU's row.
int CGoodsSaleList::FindRowByKey(LPCSTR key)
{
    std::vector<std::pair<int, CString>> pairs;
    CString text = key ? key : "";
    int start = 0;
    while (start <= text.GetLength()) {
        int semi = text.Find(';', start);
        CString piece = semi < 0 ? text.Mid(start) : text.Mid(start, semi - start);
        start = semi < 0 ? text.GetLength() + 1 : semi + 1;
        int colon = piece.Find(':');
        if (colon < 1)
            continue;
        CSalePropertyElement* record = FindColumn(piece.Left(colon));
        if (record == nullptr)
            return -1;
        pairs.push_back({record->m_column, piece.Mid(colon + 1)});
    }
    if (pairs.empty())
        return -1;
    for (int row = 0; row < GetItemCount(); ++row) {
        CStringArray* data = RowData(*this, row);
        if (data == nullptr)
            continue;
        bool all = true;
        for (const auto& [column, vid] : pairs)
            all = all && column < data->GetSize() && (*data)[column] == vid;
        if (all)
            return row;
    }
    return -1;
}

void CGoodsSaleList::SetRowPrice(int row, LPCSTR text)
{
    SetItemText(row, m_saleColumnCount, text);
    NotifyChange();
}

void CGoodsSaleList::SetRowQuantity(int row, LPCSTR text) { SetItemText(row, m_saleColumnCount + 1, text); }

void CGoodsSaleList::SetRowOuterId(int row, LPCSTR text) { SetItemText(row, m_saleColumnCount + 2, text); }

void CGoodsSaleList::SetDefaultPrice(LPCSTR text) { m_defaultPrice = text && *text ? text : "0.00"; }

int CGoodsSaleList::SetAllPrices(LPCSTR text)
{
    int rows = GetItemCount();
    HoldChangeNotify();
    for (int row = 0; row < rows; ++row)
        SetRowPrice(row, text);
    ReleaseChangeNotify();
    return rows;
}

void CGoodsSaleList::SetChangeNotify(HWND wnd, UINT message)
{
    m_hNotifyWnd = wnd;
    m_nNotifyMessage = message;
}

void CGoodsSaleList::HoldChangeNotify() { ++m_nNotifyHeld; }

void CGoodsSaleList::ReleaseChangeNotify()
{
    if (m_nNotifyHeld > 0 && --m_nNotifyHeld == 0 && m_bChangeHeld) {
        m_bChangeHeld = false;
        NotifyChange();
    }
}

void CGoodsSaleList::NotifyChange()
{
    if (m_hNotifyWnd == nullptr)
        return;
    if (m_nNotifyHeld > 0) {
        m_bChangeHeld = true;
        return;
    }
    ::SendMessage(m_hNotifyWnd, m_nNotifyMessage, static_cast<WPARAM>(GetSafeHwnd() ? GetItemCount() : 0), 0);
}

int CGoodsSaleList::SetAllQuantities(int quantity, int divide)
{
    int rows = GetItemCount();
    int value = divide == 1 ? (rows ? quantity / rows : 0) : quantity;
    CString text;
    text.Format("%d", value);
    for (int row = 0; row < rows; ++row)
        SetRowQuantity(row, text);
    return value * rows;
}

int CGoodsSaleList::GetSkus(CStringArray& keys, CStringArray& prices, CStringArray& quantities, CStringArray& outerIds)
{
    int rows = GetItemCount();
    if (rows <= 0)
        return rows;
    keys.SetSize(rows);
    prices.SetSize(rows);
    quantities.SetSize(rows);
    outerIds.SetSize(rows);
    for (int row = 0; row < rows; ++row) {
        CStringArray* data = RowData(*this, row);
        if (data == nullptr)
            continue;
        CString key;
        for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
            int column = m_columns[i]->m_column;
            if (i)
                key += ";";
            key += m_columns[i]->m_pid + ":" + (column < data->GetSize() ? (*data)[column] : CString());
        }
        keys[row] = key;
        prices[row] = GetItemText(row, m_saleColumnCount);
        CString quantity = GetItemText(row, m_saleColumnCount + 1);
        quantities[row] = quantity.IsEmpty() ? CString("0") : quantity;
        outerIds[row] = GetItemText(row, m_saleColumnCount + 2);
    }
    return rows;
}

int CGoodsSaleList::GetTotalQuantity()
{
    int total = 0;
    for (int row = 0; row < GetItemCount(); ++row) {
        CString quantity = GetItemText(row, m_saleColumnCount + 1);
        if (!quantity.IsEmpty())
            total += atoi(quantity);
    }
    return total;
}

int CGoodsSaleList::GetPriceRange(double& lowest, double& highest)
{
    int read = 0;
    for (int row = 0; row < GetItemCount(); ++row) {
        CString price = GetItemText(row, m_saleColumnCount);
        if (price.IsEmpty())
            continue;
        double value = atof(price);
        lowest = read ? std::min(lowest, value) : value;
        highest = read ? std::max(highest, value) : value;
        ++read;
    }
    return read;
}

// ---- editing a cell ------------------------------------------------------------------------------------

void CGoodsSaleList::ClearSelection()
{
    m_selectedRow = -1;
    m_selectedColumn = -1;
    m_cellSelected = 0;
    m_clicked = 0;
}

bool CGoodsSaleList::CursorInside() const
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    return window.PtInRect(cursor) != FALSE;
}

// A first press on a price, quantity or outer-id cell selects it, a second one edits it; the
// sale-value cells are not selectable.
void CGoodsSaleList::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_clicked = 1;
    LVHITTESTINFO info{};
    info.pt = point;
    SubItemHitTest(&info);
    if (info.iItem >= 0 && info.iSubItem >= 0) {
        if (info.iSubItem < m_saleColumnCount)
            return;
        CListCtrl::OnLButtonDown(nFlags, point);
        if (m_cellSelected && m_selectedRow == info.iItem && m_selectedColumn == info.iSubItem) {
            EditLabel(info.iItem);
            return;
        }
        m_selectedRow = info.iItem;
        m_selectedColumn = info.iSubItem;
        m_cellSelected = 1;
    } else {
        if (m_edit.GetSafeHwnd() == nullptr)
            m_cellSelected = 0;
        CListCtrl::OnLButtonDown(nFlags, point);
    }
    Invalidate();
}

// The second press of a double-click comes as a double-click: it edits the cell its first
// press selected, as a second click would.
void CGoodsSaleList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    OnLButtonDown(nFlags, point);
}

void CGoodsSaleList::OnBeginLabelEdit(NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    if (m_selectedColumn < 0)
        return;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    int row = info->item.iItem;
    CRect cell;
    GetSubItemRect(row, m_selectedColumn, m_selectedColumn == 0 ? LVIR_LABEL : LVIR_BOUNDS, cell);
    cell.InflateRect(4, 4);
    m_edit.m_rect = cell;
    if (CEdit* edit = GetEditControl()) {
        m_edit.SubclassWindow(edit->m_hWnd);
        m_edit.SetWindowText(GetItemText(row, m_selectedColumn));
    }
}

void CGoodsSaleList::OnEndLabelEdit(NMHDR* hdr, LRESULT* result)
{
    *result = FALSE;
    if (m_selectedColumn < 0)
        return;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    if (info->item.pszText) {
        const char* allowed = m_selectedColumn == m_saleColumnCount       ? "1234567890."
                              : m_selectedColumn == m_saleColumnCount + 1 ? "1234567890"
                                                                          : nullptr;
        if (allowed == nullptr || AllOf(info->item.pszText, allowed)) {
            SetItemText(info->item.iItem, m_selectedColumn, info->item.pszText);
            if (m_selectedColumn == m_saleColumnCount)
                NotifyChange();
        }
        else
            ::MessageBox(GetSafeHwnd(), "输入有无效字符,请重新输入", "警告", MB_OK);
    }
    if (m_edit.GetSafeHwnd())
        m_edit.UnsubclassWindow();
    if (!CursorInside())
        ClearSelection();
}

void CGoodsSaleList::OnKillFocus(CWnd* pNewWnd)
{
    CListCtrl::OnKillFocus(pNewWnd);
    if (CursorInside())
        return;
    if (CWnd::GetFocus() != nullptr) {
        ClearSelection();
        Invalidate();
    }
}

// The part of the edited cell right of the editor is blanked, so no old text shows beside it.
void CGoodsSaleList::OnPaint()
{
    if (m_selectedColumn >= 0 && m_selectedRow >= 0 && m_edit.GetSafeHwnd()) {
        CRect cell, editor;
        GetSubItemRect(m_selectedRow, m_selectedColumn, LVIR_BOUNDS, cell);
        m_edit.GetWindowRect(&editor);
        ScreenToClient(&editor);
        if (editor.right < cell.right) {
            CClientDC dc(this);
            dc.FillSolidRect(editor.right, cell.top, cell.right - editor.right, cell.Height(), ::GetSysColor(COLOR_WINDOW));
        }
    }
    Default();
}

void CGoodsSaleList::DrawCell(CDC& dc, int row, int column)
{
    CRect label;
    GetSubItemRect(row, column, LVIR_LABEL, label);
    CString text = GetItemText(row, column);
    int width = text.IsEmpty() ? kEmptyTextWidth : static_cast<int>(dc.GetTextExtent(text).cx);
    CRect box(label.left + 4, label.top, std::min<LONG>(label.left + width + 10, label.right), label.bottom);
    COLORREF previous = dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    if (m_clicked && row == m_selectedRow && column == m_selectedColumn) {
        if (m_cellSelected) {
            dc.FillSolidRect(&box, ::GetSysColor(COLOR_HIGHLIGHT));
            dc.SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        DrawFocusRect(dc, &box);
    }
    dc.SetBkMode(TRANSPARENT);
    CRect textRect = label;
    textRect.left += 6;
    if (IsOutsideCatalogue(row, column))
        DrawWithCatalogueMark(dc, textRect, text, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
    else
        dc.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOCLIP | DT_NOPREFIX);
    dc.SetTextColor(previous);
}

bool CGoodsSaleList::IsOutsideCatalogue(int row, int column) const
{
    if (column < 0 || column >= m_saleColumnCount)
        return false;
    const CStringArray* data = RowData(*this, row);
    for (INT_PTR i = 0; data && i < m_columns.GetSize(); ++i) {
        const CSalePropertyElement* record = m_columns[i];
        if (record->m_column != column || column >= data->GetSize())
            continue;
        for (INT_PTR v = 0; v < record->m_vids.GetSize() && v < record->m_outside.GetSize(); ++v)
            if (record->m_vids[v] == (*data)[column])
                return record->m_outside[v] != 0;
    }
    return false;
}

void CGoodsSaleList::OnCustomDraw(NMHDR* hdr, LRESULT* result)
{
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        *result = CDRF_NOTIFYSUBITEMDRAW;
        return;
    }
    if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        DrawCell(*CDC::FromHandle(cd->nmcd.hdc), static_cast<int>(cd->nmcd.dwItemSpec), cd->iSubItem);
        *result = CDRF_SKIPDEFAULT;
        return;
    }
    *result = CDRF_DODEFAULT;
}

void CGoodsSaleList::OnDestroy()
{
    CListCtrl::OnDestroy();
    m_hNotifyWnd = nullptr;  // the rows go with the window: nothing the SKUs decide changes
    ClearAll();
}
