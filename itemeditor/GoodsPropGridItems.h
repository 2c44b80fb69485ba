#pragma once
// The rows of the category-property grid: one property each, with the catalogue's values and
// flags. The base gives every property its caption marks ("*" for a required property, a
// check box "[  ]" / "[√]" in the category-only mode) and the answers the grid asks when it
// turns the choices into an item's props and input texts. The sale-property grid's rows
// derive from the same base.
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/ui/PropertyGrid.h"

class CGoodsPropGrid;

// Kinds of property.
enum {
    GOODSPROP_TEXT = 1,
    GOODSPROP_SINGLE = 2,
    GOODSPROP_MULTI = 4,
    GOODSPROP_SALE = 6,
    GOODSPROP_KEPT = 8,  // a property the category's catalogue no longer lists
};

class CGoodsPropItemBase : public CXTPPropertyGridItem {
public:
    CGoodsPropItemBase(int cid, LPCSTR name, LPCSTR pid, const CStringArray* names = nullptr,
                       const CStringArray* vids = nullptr, const CDWordArray* flags = nullptr);

    // 1 when the property can have no child properties.
    virtual int IsLeaf() { return 1; }
    virtual int HasValue() { return 1; }
    // The property's part of props.
    virtual CString GetValueString() { return CString(); }
    // 1 when the value is a custom input that travels in input_str.
    virtual int IsOtherChoice() { return 0; }
    // The chosen vids.
    virtual CStringArray& GetValueArray() { return m_valueArray; }

    // With the flag set and no check box the caption gets "*" in front.
    void SetRequired(int required);
    void SetChildTemplate(LPCSTR childTemplate);
    // 0 (and 4) no check box, 1 unchecked, 2 checked; sets the caption to match.
    void SetCheckState(int state);
    int GetCheckState() const { return m_checkState; }
    int IsChecked() const { return m_checkState == 2; }
    int GetItemKind() const { return m_kind; }
    // The catalogue vid at a position, empty outside the list.
    CString GetVidAt(int index) const;
    // The grid the row belongs to, NULL before it is added.
    CGoodsPropGrid* GetPropGrid() const;

    // A release in the check area toggles the check box, one in the value area ticks it.
    void OnLButtonUp(UINT flags, CPoint point) override;

    int m_cid = 0;
    CString m_name;
    CString m_pid;
    CStringArray m_valueNames;
    CStringArray m_vids;
    CDWordArray m_valueFlags;
    int m_kind = 0;
    int m_required = 0;
    int m_isKeyProp = 0;
    int m_isSaleProp = 0;
    int m_isColorProp = 0;
    int m_isEnumProp = 0;
    int m_isInputProp = 0;
    CString m_childTemplate;
    int m_custom = 0;
    CStringArray m_valueArray;
    int m_checkState = 0;

protected:
    void UpdateCaption();
    // The top-level check box: 30 pixels wide from 2 pixels right of the row's left edge.
    CRect CheckArea() const;
};

// A free text.
class CGoodsPropGridItemText : public CGoodsPropItemBase {
public:
    CGoodsPropGridItemText(int cid, LPCSTR name, LPCSTR pid);
    int HasValue() override { return !GetValue().IsEmpty(); }
};

// A custom property an item brought along as "$name:text".
class CGoodsPropGridItemCustomCP : public CGoodsPropItemBase {
public:
    CGoodsPropGridItemCustomCP(LPCSTR name, LPCSTR pid);
    int HasValue() override { return !GetValue().IsEmpty(); }
    CString GetValueString() override;
};

// A single choice from the catalogue, with the custom choice "其他" where input is allowed;
// a value with child properties loads them below the row.
class CGoodsPropGridItemComboBox : public CGoodsPropItemBase {
public:
    CGoodsPropGridItemComboBox(int cid, LPCSTR name, LPCSTR pid, const CStringArray& names, const CStringArray& vids,
                               const CDWordArray& flags);
    int IsLeaf() override { return m_childTemplate.IsEmpty() ? 1 : 0; }
    int HasValue() override;
    CString GetValueString() override;
    int IsOtherChoice() override;
    CStringArray& GetValueArray() override;
    void OnValueChanged(CString value) override;

    // Fills the drop-down list: the empty entry unless required, the names, "其他" with input
    // allowed, in text order.
    void FillConstraints();
    // Chooses a catalogue value by vid (loading its child properties). A vid the catalogue
    // does not list is kept as the item's value, shown by its stored name (the vid when none)
    // and marked, and comes back unchanged in props.
    void ChooseVid(const CString& vid, const CString& storedName = CString());
    // The chosen vid, empty when none.
    CString GetChosenVid() const;
    // The value kept from the item that the catalogue does not list, empty when none.
    const CString& GetKeptVid() const { return m_keptVid; }
    BOOL OnDrawItemValue(CDC& dc, CRect rcValue) override;
    // The displayed text is one of the custom-choice words.
    int IsCustomWord() const;
    // The input_str entry of the choice (the chain of its value and its children's values).
    CString GetChain(int first);
    // Puts a chain back (only where input is allowed).
    void ReadChain(const CString& text);

    int m_chosen = -1;

private:
    void LoadChildren(const CString& vid);

    CString m_keptVid;
};

// A multiple choice: one check box per value, drawn in the value area in columns of ten.
class CGoodsPropGridItemCheckGroup : public CGoodsPropItemBase {
public:
    CGoodsPropGridItemCheckGroup(int cid, LPCSTR name, LPCSTR pid, const CStringArray& names, const CStringArray& vids,
                                 const CDWordArray& flags);
    int HasValue() override;
    CString GetValueString() override;
    CStringArray& GetValueArray() override;
    BOOL OnDrawItemValue(CDC& dc, CRect rcValue) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnSelect() override {}
    void OnDeselect() override {}

    // Ticks the first value with the vid; its position, -1 when none.
    int CheckVid(const CString& vid);
    // Adds a ticked value the catalogue does not list (named by its stored name, the vid when
    // none), marked; its position.
    int KeepVid(const CString& vid, const CString& storedName);
    int IsKeptValue(int index) const { return index >= m_catalogueCount; }
    // The cell of value i in the value area, and its check box.
    CRect ValueCell(int index);
    CRect ValueBox(int index);

    CDWordArray m_checked;

private:
    int m_catalogueCount = 0;  // the values past it were kept from the item
};

// A property of the item that its category's catalogue does not list (the catalogue changed
// since the item was stored): shown read-only with the stored names of its values, marked,
// and given back unchanged in props.
class CGoodsPropGridItemKept : public CGoodsPropItemBase {
public:
    CGoodsPropGridItemKept(LPCSTR name, LPCSTR pid);
    int HasValue() override { return m_vids.GetSize() > 0; }
    CString GetValueString() override;
    BOOL OnDrawItemValue(CDC& dc, CRect rcValue) override;
    void OnSelect() override {}
    void OnLButtonUp(UINT, CPoint) override {}

    void AddValue(const CString& vid, const CString& storedName);
};
