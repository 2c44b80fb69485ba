#pragma once
// The grid of a category's sale properties (colour, size and the like): one category row per
// property with a checkable row per value, whose text is the value's alias. Checking,
// unchecking and renaming a value are passed on to the SKU table, which makes, drops and
// renames the value's rows. The grid also keeps the item's custom values (input_custom_cpv),
// names values the catalogue lacks from the item's props_name, takes custom sale properties
// ('$' pids) from the SKU keys, and gives back the checked values and the aliases.
#include "itemeditor/GoodsPropGridItems.h"

class CGoodsSaleList;
class CGoodsSalePropGrid;
class CSalePropGridItemCheckBox;

// One sale property.
class CGoodsSalePropGridItem : public CGoodsPropItemBase {
public:
    CGoodsSalePropGridItem(int cid, LPCSTR name, const CStringArray& names, LPCSTR pid, const CStringArray& vids,
                           const CDWordArray& flags);
    int IsLeaf() override { return 1; }
    int HasValue() override { return 1; }
    CString GetValueString() override { return CString(); }
    int IsOtherChoice() override { return 0; }
    CStringArray& GetValueArray() override;

    // The check box of a vid, NULL when the property has no such value.
    CSalePropGridItemCheckBox* FindValue(const CString& vid);
    CSalePropGridItemCheckBox* ValueAt(int index);
    // Adds the check box of the value at index (its caption the name).
    CSalePropGridItemCheckBox* AddValueRow(int index, LPCSTR name, LPCSTR vid);
    // A value was checked or unchecked by the seller.
    void OnValueChecked(CSalePropGridItemCheckBox* value);

    CGoodsSalePropGrid* m_grid = nullptr;
    int m_customMark = 0;  // 2 for a custom sale property
    int m_kept = 0;        // 1 for a sale property the catalogue does not list, taken from a SKU key
};

// One value of a sale property: a check box, the value name as caption and the alias as the
// editable value.
class CSalePropGridItemCheckBox : public CXTPPropertyGridItem {
public:
    CSalePropGridItemCheckBox(LPCSTR caption, int index, LPCSTR vid, CGoodsSalePropGridItem* owner);

    // The edit box starts right of the check box.
    CRect GetValueRect() override;
    void OnValueChanged(CString value) override;
    BOOL OnDrawItemValue(CDC& dc, CRect rcValue) override;
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    // The check box, at the top left of the toolkit's value rectangle.
    CRect CheckBoxRect();

    int m_checked = 0;
    int m_index = 0;
    CString m_vid;
    int m_renamed = 0;
    CGoodsSalePropGridItem* m_owner = nullptr;
    int m_kept = 0;  // 1 for a value the catalogue does not list, taken from a SKU key
};

class CGoodsSalePropGrid : public CXTPPropertyGrid {
public:
    CGoodsSalePropGrid() = default;

    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwListStyle = 0) override;
    void SetSkuList(CGoodsSaleList* list) { m_pSkuList = list; }
    CGoodsSaleList* GetSkuList() const { return m_pSkuList; }

    // Rebuilds the grid from the catalogue with the custom values, and resets the SKU table.
    int LoadSaleProps(unsigned cid, LPCSTR inputCustomCpv);
    // The names of values the catalogue lacks, from the item's 4-part props_name.
    int SetValueNames(LPCSTR propsName);
    // Checks the value of a SKU key's token pid:vid, making it where needed: a value or a
    // sale property the catalogue does not list is kept (named from props_name, marked), so
    // the SKU keeps its row.
    CString SelectSaleValue(LPCSTR token);
    // The name of a sale property for a token pid:vid of a SKU key: the row's, else the one
    // props_name gives, else the pid.
    CString PropertyNameOf(const CString& pid, const CString& vid);
    // Sets a value's alias from pid:vid:alias (the SKU table is not told).
    void ApplyAliasEntry(LPCSTR entry);
    CString GetSaleProps();
    CString GetPropertyAlias();
    // The values captioned "自定义" named from an input_pids / input_str pair, and the pair
    // made back from the renamed values.
    void SetCustomValueNames(LPCSTR inputPids, LPCSTR inputStr);
    void GetCustomValueNames(CString& inputPids, CString& inputStr);
    // The heights of all rows, summed.
    int GetRowsHeight();

    void OnSaleValueChecked(LPCSTR pid, LPCSTR vid, int checked);
    void OnSaleValueRenamed(LPCSTR pid, LPCSTR vid, LPCSTR name);

    CGoodsSalePropGridItem* FindProperty(const CString& pid);
    const CString& GetCustomValues() const { return m_customValues; }
    CMapStringToString& GetValueNameMap() { return m_valueNames; }

private:
    CGoodsSalePropGridItem* AddProperty(int cid, const CString& name, const CString& pid, const CStringArray& names,
                                        const CStringArray& vids, const CDWordArray& flags);
    CString NameForNewValue(const CString& pid, const CString& vid, LPCSTR unnamed);
    CGoodsSalePropGridItem* AddKeptProperty(const CString& pid, const CString& vid);

    CGoodsSaleList* m_pSkuList = nullptr;
    CString m_customValues;
    CMapStringToString m_valueNames{10};
};
