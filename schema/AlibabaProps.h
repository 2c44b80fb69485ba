#pragma once
// The property set of one item from which its category properties, sale properties, custom
// sale properties and SKUs are written as schema values: in the field form of the
// item-parameter XML (<field> elements with <value>s) and in the element form that fills a
// fetched online schema (elements named after the field ids). A builder makes a set on its
// stack, loads it through the category-property model and the loaders below, calls the
// writers it needs and lets it go.
//
// Every value a writer puts into the text (vids, names, aliases, remarks, picture addresses,
// prices, stocks, outer ids, input texts) is entity-encoded exactly once, in element text and
// in attributes alike; the values held here are plain text.

#include "store/GoodsCatProperty.h"

#include <map>
#include <string>

class CAlibabaPropNode : public CGoodsCatPropNode {
public:
    using CGoodsCatPropNode::CGoodsCatPropNode;

    void SetValueRemark(const char* vid, const char* text);
    void SetValueImage(const char* vid, const char* url);
    // The seller's own name of a value and the number of its entry in the item's custom-value
    // list; a single choice of that value becomes "-1".
    void SetCustomValue(const char* vid, const char* alias, int position);
    // The seller's name of a catalogue value, written with the value's own vid.
    void SetValueAlias(const char* vid, const char* alias);
    // The seller's name of a value; empty when it has none.
    CString GetValueAlias(const char* vid) const;
    // The text written for a value that has a seller's name ("-<n>"); may be empty.
    CString GetCustomNumber(const char* vid) const;
    CString GetValueImage(const char* vid) const;
    CString GetValueRemark(const char* vid) const;

    // The operations with which a set builds its nodes from the item's own strings.
    void SetKind(int kind) { m_kind = kind; }
    // Appends the vid to the selection unless it is already there.
    void AddSelectedValue(const char* vid);
    void SelectOnly(const char* vid);
    // Appends vid and vid:name to the catalogue unless the vid is already in it.
    void AddCatalogueValue(const char* vid, const char* name);

private:
    std::map<std::string, std::string> m_remarks;
    std::map<std::string, std::string> m_pictures;
    std::map<std::string, std::string> m_aliases;
    std::map<std::string, std::string> m_customNumbers;
};

class CAlibabaProps : public CGoodsCatPropertyBase {
public:
    using CGoodsCatPropertyBase::CGoodsCatPropertyBase;

    CGoodsCatPropNode* CreateNode(int kind, unsigned cid, const char* name, const char* pid) override;
    void ApplyInputList(const CStringArray& pids, const CStringArray& strs) override;

    // ---- loading ---------------------------------------------------------------------
    // input_custom_cpv: entries pid:vid:alias separated by ';'.
    void ApplyCustomValues(const char* text);
    // Entries pid:vid:remark separated by ';'.
    void ApplyValueRemarks(const char* text);
    // The stored property names (entries pid:vid:pname:vname): a sale value of the catalogue
    // named otherwise there carries that name as the seller's alias.
    void ApplyNamedAliases(const char* propsName);
    // One property-picture row: a pid:vid pair and the picture's address.
    void SetPropImage(const char* properties, const char* url);
    // The item's SKU lists (comma lists, one entry per SKU); nothing for a count of 0 or less.
    void SetSkus(int count, const char* properties, const char* quantities, const char* prices,
                 const char* outerIds);

    // ---- the field form ----------------------------------------------------------------
    CString WriteCatPropField() const;
    CString WriteTmallPropFields() const;
    CString WriteSalePropField() const;
    CString WriteCustomSalePropField() const;
    CString WriteSkuFieldXml() const;
    static CString BuildSchemaPropFieldXml(const CGoodsCatPropNode* node);
    static CString BuildTmallPropFieldXml(const CGoodsCatPropNode* node);
    static CString WritePropFieldXml(const CGoodsCatPropNode* node);
    static CString WriteCustomPropFieldXml(const CGoodsCatPropNode* node, int number);

    // ---- the element form ----------------------------------------------------------------
    CString WriteCatPropValues() const;
    CString WriteSalePropValues() const;
    CString WriteCustomSalePropValues() const;
    CString WriteSkuValueXml() const;
    CString WriteTmallSkuValueXml() const;
    static CString WriteCatPropValueXml(const CGoodsCatPropNode* node);
    static CString WritePropValueXml(const CGoodsCatPropNode* node);
    static CString WriteCustomPropValueXml(const CGoodsCatPropNode* node, int number);

    int GetSkuCount() const { return static_cast<int>(m_skuProperties.GetSize()); }

protected:
    CAlibabaPropNode* FindAlibabaNode(const char* pid);
    const CAlibabaPropNode* FindAlibabaNode(const char* pid) const;
    CString SkuNumbers(const char* const names[4], INT_PTR sku) const;

    CStringArray m_skuProperties;
    CStringArray m_skuQuantities;
    CStringArray m_skuPrices;
    CStringArray m_skuOuterIds;
    CStringArray m_skuBarcodes;  // sized with the others, never filled
};

// A pid:vid pair split at its first ':'; false when the ':' is missing, first or last.
bool SplitPropPair(const CString& pair, CString& pid, CString& vid);
