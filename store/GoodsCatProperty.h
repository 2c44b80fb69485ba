#pragma once
// The category-property model of one item: the category's property catalogue from the system
// database as a tree of nodes, the item's property strings laid onto it, and the strings
// written back. When the catalogue or a choice's child properties are not stored yet, the
// model asks the marketplace service (IStoreService) and reads the database again.

#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "store/PropsString.h"

#include <vector>

class CGoodsCatPropertyBase;
class CLocalDB;

// The catProp request text that asks for the child properties of a chosen value: one
// singleCheck field per (field id, value) pair, from the top-level property down.
CString BuildCatPropParamXml(const CStringArray& fieldIds, const CStringArray& values);

// Node kinds.
enum {
    CATPROP_INPUT = 1,
    CATPROP_SINGLE = 2,
    CATPROP_MULTI = 4,
    CATPROP_CUSTOM = 6,      // from a custom-property string
    CATPROP_CUSTOM_PID = 7,  // a '$' pid met in a props string
};

class CGoodsCatPropNode {
public:
    CGoodsCatPropNode(int kind, unsigned cid, const char* name, const char* pid);
    // Virtual, so that the derived node types of other subsystems release their own fields
    // when the model deletes its nodes.
    virtual ~CGoodsCatPropNode();
    CGoodsCatPropNode(const CGoodsCatPropNode&) = delete;
    CGoodsCatPropNode& operator=(const CGoodsCatPropNode&) = delete;

    int SelectValue(const char* vid);
    int SelectNamedValue(const char* vid, const char* vname);
    int AddValues(const CStringArray& vids);
    void SetInputText(const char* text);
    CString GetValueName(const char* vid) const;
    int FindValue(const char* vid) const;
    int FindValueName(const char* name) const;
    int IsSelected(const char* vid) const;
    CGoodsCatPropNode* FindNode(const char* pid);
    CString GetPropsString() const;
    CString BuildItemParamXml(const char* vid) const;
    void CopySelection(const CGoodsCatPropNode& other);
    int RemoveUnknownValues();
    int ClearSelection();
    void DeleteChildren();

    const CString& GetId() const { return m_id; }
    void SetId(const char* id) { m_id = id; }
    const CString& GetName() const { return m_name; }
    const CString& GetPid() const { return m_pid; }
    int GetKind() const { return m_kind; }
    const CStringArray& GetSelectedVids() const { return m_selectedVids; }
    int HasChildTemplate() const { return m_childTemplate; }
    void SetChildTemplate(int v) { m_childTemplate = v; }
    int IsFreeValued() const { return m_freeValued; }
    void SetFreeValued(int v) { m_freeValued = v; }
    void SetEnum(int v) { m_enum = v; }
    void SetInput(int v) { m_input = v; }
    int IsSale() const { return m_sale; }
    void SetSale(int v) { m_sale = v; }
    void SetKey(int v) { m_key = v; }
    void SetColor(int v) { m_color = v; }
    int IsMust() const { return m_must; }
    void SetMust(int v) { m_must = v; }
    CGoodsCatPropNode* GetParent() const { return m_parent; }
    void SetParent(CGoodsCatPropNode* parent) { m_parent = parent; }
    int IsSelectionSet() const { return m_selectionSet; }
    void SetSelectionSet(int v) { m_selectionSet = v; }

    CGoodsCatPropNode* m_parent = nullptr;
    CGoodsCatPropertyBase* m_owner = nullptr;
    unsigned m_cid = 0;
    CString m_name;
    CString m_pid;
    CStringArray m_vids;   // catalogue value ids
    CStringArray m_names;  // catalogue value names
    CStringArray m_pairs;  // vid:name
    int m_kind = 0;
    int m_must = 0;
    int m_key = 0;
    int m_sale = 0;
    int m_color = 0;
    int m_enum = 0;
    int m_input = 0;
    int m_freeValued = 0;
    int m_childTemplate = 0;
    CString m_id;
    CStringArray m_selectedVids;
    CStringArray m_itemVids;  // the vids as the item's names string gave them
    std::vector<CGoodsCatPropNode*> m_children;
    CString m_inputText;
    int m_selectionSet = 0;
    // Set by a derived set's node factory when the model is not to read the property's
    // catalogue values from the database.
    int m_skipValueQuery = 0;
    // Chosen by the item-schema writers: values written in the element form (with picture,
    // remark and typed-in name) rather than the plain one.
    int m_extendedForm = 0;
};

class CGoodsCatPropertyBase {
public:
    // The model reads the program's database manager (GetStoreLocalDB) unless given one.
    explicit CGoodsCatPropertyBase(CLocalDB* db = nullptr);
    virtual ~CGoodsCatPropertyBase();
    CGoodsCatPropertyBase(const CGoodsCatPropertyBase&) = delete;
    CGoodsCatPropertyBase& operator=(const CGoodsCatPropertyBase&) = delete;

    virtual CGoodsCatPropNode* CreateNode(int kind, unsigned cid, const char* name, const char* pid) = 0;
    virtual void ApplyInputList(const CStringArray& pids, const CStringArray& strs) = 0;

    int LoadCategory(unsigned cid);
    int LoadProps(std::vector<CGoodsCatPropNode*>& list, unsigned cid, const char* parentPid, const char* parentVid,
                  CGoodsCatPropNode* parent);
    int LoadPropsNameMap(const char* propsName);
    int ApplyPropsName(const char* propsName);
    void ApplyPropsString(const char* props);
    void ApplyInputProps(const char* inputPids, const char* inputStr);
    int ApplyCustomProps(const char* custom);
    void SelectValues(const CStringArray& pids, const CStringArray& vids);
    void SelectValuesWithNames(const CStringArray& pids, const CStringArray& vids, const CStringArray& pnames,
                               const CStringArray& vnames);
    CGoodsCatPropNode* FindNode(const char* pid);

    CLocalDB* Database() const;

    int m_hasNames = 0;
    unsigned m_cid = 0;
    std::vector<CGoodsCatPropNode*> m_nodes;
    CMapStringToString m_aliasMap;  // pid:vid -> pname:vname

private:
    // The node of a '$' pid that the category cannot have: made on first sight and kept
    // among the top-level nodes, so later lookups and the write-back find it.
    CGoodsCatPropNode* CustomPidNode(const CString& pid, const CString& vid, const CString& vname);

    CLocalDB* m_db;
};

class CGoodsCatProperty : public CGoodsCatPropertyBase {
public:
    using CGoodsCatPropertyBase::CGoodsCatPropertyBase;

    CGoodsCatPropNode* CreateNode(int kind, unsigned cid, const char* name, const char* pid) override;
    void ApplyInputList(const CStringArray& pids, const CStringArray& strs) override;

    CString GetPropsString() const;
    CString GetInputPids() const;
    CString GetInputStr() const;
    void CopySelections(CGoodsCatProperty& other, int mode);
    void MergeInputProps(CGoodsCatProperty& other);
    CString FilterPropertyAlias(CGoodsCatProperty& other, const char* alias);
    void ApplyPropertyAlias(const char* alias);
    int DropSaleInputProps(const char* pid);
    int PruneSkus(int skuCount, CString& skuProperties, CString& skuQuantities, CString& skuPrices,
                  CString& skuOuterIds, const char* pid);
    int ClearSaleSelections();
    void AppendInputLists(const CStringArray& pids, const CStringArray& strs);

    CStringArray m_inputPids;
    CStringArray m_inputStrs;
};
