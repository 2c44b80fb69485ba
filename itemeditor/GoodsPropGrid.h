#pragma once
// The grid of a category's ordinary (non-sale) properties on the item's property page: rows
// from the catalogue below the one category row "宝贝属性", child properties below a chosen
// value (asked of the marketplace when none are stored), custom properties an item brings
// along, and the item's props, input_pids and input_str made from the choices and put back.
#include "itemeditor/GoodsPropGridItems.h"

class CGoodsPropGrid : public CXTPPropertyGrid {
public:
    CGoodsPropGrid() = default;

    // The grid as the property page wants it: rows of their own heights in the order added,
    // no help pane, the name column a third wide, and the category row made.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwListStyle = 0) override;

    CXTPPropertyGridItem* GetRoot() const { return m_root; }

    // The category's top-level properties, with check boxes in the category-only mode.
    int LoadCategoryProps(unsigned cid, int checkBoxes);
    // The properties below parent_pid / parent_vid as the children of parent; the number of
    // properties read, -1 without a parent.
    int LoadProps(CXTPPropertyGridItem* parent, unsigned cid, LPCSTR parentPid, LPCSTR parentVid, int checkState);
    CGoodsPropItemBase* CreatePropItem(CXTPPropertyGridItem* parent, int cid, LPCSTR name, LPCSTR pid,
                                       const CStringArray& names, const CStringArray& vids, const CDWordArray& flags,
                                       int must, int isKeyProp, int isSaleProp, int multi, int isColorProp,
                                       int isEnumProp, int isInputProp, LPCSTR childTemplate, int checkState);

    // Chooses the values of props (or of the 4-part props_name when that is not empty).
    // Values and properties the catalogue does not list are kept, marked, and given back by
    // GetProps; pairs of the category's sale properties are left to the sale grid.
    void SetPropValues(LPCSTR props, LPCSTR propsName);
    // Removes the kept row of a property the catalogue does not list once the sale grid holds
    // it (the item's SKU keys named it), so props names its values once.
    void DropKeptProperty(LPCSTR pid);
    CString GetProps();
    CString GetCheckedProps();
    // 0 with both outputs replaced, 0x80000000 with nothing found (outputs untouched).
    int GetInputProps(CString& inputPids, CString& inputStr);
    int GetCheckedInputProps(CString& inputPids, CString& inputStr);
    void SetInputValues(LPCSTR inputPids, LPCSTR inputStr);
    CGoodsPropItemBase* FindItemByPid(LPCSTR pid);
    // The catProp request text naming the chosen values down to a single choice.
    CString BuildItemParamXml(CGoodsPropItemBase* item);
    // "<name> 必须输入" for the first required property without a value, else empty.
    CString CheckRequired();
    // 1 when every required property has a value.
    int CheckRequiredAll();
    // The heights of the category row's direct rows, summed.
    int GetRowsHeight();
    // The display texts of the brand (pid 20000) and material (pid 20021) properties.
    CString GetBrandText();
    CString GetMaterialText();

private:
    CString WalkProps(CXTPPropertyGridItem* parent);
    int CollectInputProps(bool checkedOnly, CString& inputPids, CString& inputStr);
    int WalkInputProps(CXTPPropertyGridItem* parent, bool checkedOnly, CStringArray& pids, CStringArray& strs);
    CGoodsPropItemBase* FindBelow(CXTPPropertyGridItem* parent, const CString& pid);
    CGoodsPropItemBase* FirstMissingRequired(CXTPPropertyGridItem* parent);
    CString TextOf(LPCSTR pid);
    void FitHeight(CGoodsPropGridItemCheckGroup* group);
    bool IsSalePid(const CString& pid) const;

    CXTPPropertyGridItem* m_root = nullptr;
    CStringArray m_salePids;  // the loaded category's sale properties
};

// The set-up both property grids of the page share: owner the parent, rows of their own
// heights in the order added, no help pane, the name column a third of the width.
void SetUpItemPropertyGrid(CXTPPropertyGrid& grid, CWnd* parent);

// The property row as one of the grid's rows, NULL for another kind of row.
inline CGoodsPropItemBase* AsPropItem(CXTPPropertyGridItem* item) { return dynamic_cast<CGoodsPropItemBase*>(item); }
