/*
 * Builds property nodes directly from an item's text lists. Each loader splits its strings, looks
 * a pid up among the nodes and creates a top-level node when there is none, so the loaders can be
 * run one after another on one object and add to the same nodes. What a repeated pid does to its
 * node depends on the loader.
 */
#include "schema/TBBlackProps.h"

#include "foundation/TextList.h"
#include "store/PropsString.h"

CAlibabaPropNode* CTBBlackProps::NewTopNode(int kind, const char* name, const char* pid)
{
    // The cast relies on CreateNode making CAlibabaPropNode objects. The node joins m_nodes at
    // once because the loaders look up earlier pids before creating another node.
    auto* node = static_cast<CAlibabaPropNode*>(CreateNode(kind, 0, name, pid));
    m_nodes.push_back(node);
    return node;
}

void CTBBlackProps::LoadFromItemProps(const char* props)
{
    if (props == nullptr || *props == '\0')
        return;
    CStringArray pids, vids;
    int n = SplitPropsString(props, pids, vids);
    for (int i = 0; i < n; ++i) {
        // The pairs 1:2, 1:3 and 5:6 give node 1 as a multiple choice with 2 and 3, and node 5 as
        // a single choice with 6.
        if (CAlibabaPropNode* node = FindAlibabaNode(pids[i])) {
            node->SetEnum(1);
            node->AddSelectedValue(vids[i]);
            node->SetKind(CATPROP_MULTI);
            continue;
        }
        bool custom = !pids[i].IsEmpty() && pids[i][0] == '$';
        CAlibabaPropNode* node = NewTopNode(custom ? CATPROP_CUSTOM_PID : CATPROP_SINGLE, "", pids[i]);
        node->SetFreeValued(custom ? 1 : 0);
        node->SelectOnly(vids[i]);
    }
}

void CTBBlackProps::LoadFromPropsName(const char* propsName)
{
    if (propsName == nullptr || *propsName == '\0')
        return;
    CStringArray pids, vids, pnames, vnames;
    int n = SplitPropsName(propsName, pids, vids, pnames, vnames);
    for (int i = 0; i < n; ++i) {
        CAlibabaPropNode* node = FindAlibabaNode(pids[i]);
        if (node) {
            // A node that is already there keeps its name, as pnames is used only at creation; the
            // value and its name are added below in both cases.
            node->SetEnum(1);
            node->SetKind(CATPROP_MULTI);
        } else {
            bool custom = !pids[i].IsEmpty() && pids[i][0] == '$';
            node = NewTopNode(custom ? CATPROP_CUSTOM_PID : CATPROP_SINGLE, pnames[i], pids[i]);
            node->SetFreeValued(custom ? 1 : 0);
        }
        node->AddSelectedValue(vids[i]);
        node->AddCatalogueValue(vids[i], vnames[i]);
    }
}

void CTBBlackProps::LoadSkuProps(int count, const char* properties, const char* quantities, const char* prices,
                                 const char* outerIds)
{
    // This has to come first, since the loop reads the SKU texts from m_skuProperties.
    SetSkus(count, properties, quantities, prices, outerIds);
    for (INT_PTR s = 0; s < m_skuProperties.GetSize(); ++s) {
        CStringArray pairs;
        SplitString(';', m_skuProperties[s], pairs);
        for (INT_PTR k = 0; k < pairs.GetSize(); ++k) {
            CString pid, vid;
            if (!SplitPropPair(pairs[k], pid, vid))
                continue;
            // SKUs "1:2;3:4" and "1:5;3:4" share the nodes 1 and 3, and value 4 is added to node 3
            // twice. A node made by another loader keeps its kind and gains only the value and the
            // sale mark.
            CAlibabaPropNode* node = FindAlibabaNode(pid);
            if (node == nullptr)
                node = NewTopNode(CATPROP_MULTI, "", pid);
            node->AddSelectedValue(vid);
            node->SetSale(1);
        }
    }
}

void CTBBlackProps::LoadInputProps(const char* inputPids, const char* inputStrs)
{
    if (inputPids == nullptr || *inputPids == '\0' || inputStrs == nullptr || *inputStrs == '\0')
        return;
    CStringArray pids, strs;
    SplitString(',', inputPids, pids);
    SplitString(',', inputStrs, strs);
    // Texts are matched to pids by position, so unequal counts leave no reliable pairing. A comma
    // inside a typed text counts as a separator too: one pid with "red,blue" is 1 against 2, and
    // nothing is loaded.
    if (pids.GetSize() != strs.GetSize())
        return;
    for (INT_PTR i = 0; i < pids.GetSize(); ++i) {
        CAlibabaPropNode* node = FindAlibabaNode(pids[i]);
        if (node == nullptr)
            node = NewTopNode(CATPROP_INPUT, "", pids[i]);
        node->SetInput(1);
        node->SetInputText(strs[i]);
    }
}
