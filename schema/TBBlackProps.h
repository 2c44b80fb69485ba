#pragma once
// The property set of an item whose category has no stored properties: its nodes are built
// from the item's own strings (props or the marketplace's props_name text, the SKU lists and
// the input lists), so that its category properties, sale properties and SKUs can still be
// written by the writers of CAlibabaProps. Every node is top-level with cid 0 and its pid as
// its id; value names exist only where props_name gives them.

#include "schema/AlibabaProps.h"

class CTBBlackProps : public CAlibabaProps {
public:
    using CAlibabaProps::CAlibabaProps;

    // pid:vid pairs: the first pair of a pid makes a single-choice node (a custom node of
    // kind 7 for a "$" pid), each further pair turns it into a multiple choice.
    void LoadFromItemProps(const char* props);
    // Entries pid:vid:pname:vname: as props, with the property's name and the value's name.
    void LoadFromPropsName(const char* propsName);
    // The SKU lists (as SetSkus); every pid of a SKU becomes a sale property.
    void LoadSkuProps(int count, const char* properties, const char* quantities, const char* prices,
                      const char* outerIds);
    // The two parallel comma lists; ignored unless they have the same length.
    void LoadInputProps(const char* inputPids, const char* inputStrs);

private:
    CAlibabaPropNode* NewTopNode(int kind, const char* name, const char* pid);
};
