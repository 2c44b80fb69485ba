// The element form of CAlibabaProps: each field an element named after its id, holding
// <value> elements, as the value setters of the schema library read it.

#include "schema/AlibabaProps.h"
#include "schema/AlibabaPropsText.h"
#include "store/StringBuilder.h"

using namespace alibabaprops;

namespace {

CString Element(const CString& tag, const CString& inner)
{
    // Neither argument is encoded, so the tag has to be a valid element name and inner finished
    // XML.
    return "<" + tag + ">" + inner + "</" + tag + ">";
}

CString PlainValue(const CString& text)
{
    return "<value>" + Esc(text) + "</value>";
}

CString SaleValues(const CGoodsCatPropNode* node, bool pictures)
{
    CStringBuilder b;
    // A colour value with an alias but no custom number carries its vid as text; for other nodes
    // that text stays empty.
    for (INT_PTR i = 0; i < node->m_selectedVids.GetSize(); ++i)
        b.Append(SaleValueXml(node, node->m_selectedVids[i], pictures, node->m_color != 0));
    return b.ToString();
}

// <tag>{what each node writes}</tag>, or nothing when no node wrote anything.
CString Wrapper(const char* tag, const std::vector<CGoodsCatPropNode*>& nodes,
                const std::function<CString(const CGoodsCatPropNode*)>& write)
{
    CStringBuilder b;
    bool any = false;
    for (const CGoodsCatPropNode* node : nodes) {
        CString text = write(node);
        any = any || !text.IsEmpty();
        b.Append(text);
    }
    // A section without content vanishes entirely, whereas the field form keeps an empty wrapper.
    return any ? Element(tag, b.ToString()) : CString();
}

// The value of a SKU pair of a pid that has a node, when neither an alias nor a name of the
// vid is known: the item's raw vids are searched for it and the selection at the same place
// gives the text (and its catalogue name the inputValue).
void RawVidLookup(const CGoodsCatPropNode* node, const CString& vid, CString& text, CString& input)
{
    // The raw vids and the selection are matched by index but may differ in length, so the shorter
    // one sets the limit.
    INT_PTR n = std::min(node->m_itemVids.GetSize(), node->m_selectedVids.GetSize());
    for (INT_PTR k = 0; k < n; ++k) {
        if (node->m_itemVids[k] != vid)
            continue;
        // The text is taken even if the selection has no catalogue name, and the search then goes
        // on for a later match that has one. With raw vids 7 and 7 and selections 1 and 2, of
        // which only 2 is named, the text ends as 2 and the input as its name.
        text = node->m_selectedVids[k];
        CString name = node->GetValueName(text);
        if (!name.IsEmpty()) {
            input = name;
            return;
        }
    }
}

CString SkuPropValue(const CAlibabaPropNode* node, const CString& vid)
{
    CString input, text;
    if (node) {
        // The sources are tried in order: alias, catalogue name, raw vids. The raw search comes
        // last because it replaces the vid itself and not just its name.
        CString alias = node->GetValueAlias(vid);
        if (!alias.IsEmpty()) {
            input = alias;
            text = node->GetCustomNumber(vid);
        } else if (!node->GetValueName(vid).IsEmpty()) {
            input = node->GetValueName(vid);
        } else {
            RawVidLookup(node, vid, text, input);
        }
    }
    // Catches a missing node, an alias without a number, a vid found by its catalogue name and a
    // raw search without a match; in each case the vid from the SKU is the text.
    if (text.IsEmpty())
        text = vid;
    CString attribute = input.IsEmpty() ? CString() : " inputValue=\"" + Esc(input) + "\"";
    return "<value" + attribute + ">" + Esc(text) + "</value>";
}

}  // namespace

CString CAlibabaProps::WriteCatPropValueXml(const CGoodsCatPropNode* node)
{
    // Sale and colour nodes have their own sections; their children are skipped with them.
    if (node->m_sale || node->m_color)
        return CString();
    CString tag = SellerPrefix() + node->m_id;
    CString first = FirstSelected(node);
    // An empty multiple choice passes this test by and can still be written from its typed text
    // further down.
    if (node->m_kind == CATPROP_MULTI && node->m_selectedVids.GetSize()) {
        CStringBuilder values;
        for (INT_PTR i = 0; i < node->m_selectedVids.GetSize(); ++i)
            values.Append(PlainValue(node->m_selectedVids[i]));
        return Element(tag, values.ToString());
    }
    if (node->m_kind == CATPROP_SINGLE) {
        // A typed text wins over the selection and ends the node here, without children.
        if (node->m_input && !node->m_inputText.IsEmpty())
            return Element(tag, "<value inputValue=\"" + Esc(node->m_inputText) + "\">-1</value>");
        // The vids "0" and "-1" fall through to the lines below, which write them as a plain value
        // without children.
        if (!first.IsEmpty() && first != "0" && first != "-1") {
            CStringBuilder b;
            b.Append(Element(tag, PlainValue(first)));
            // Children become siblings after the parent's element, and here they follow whatever
            // m_childTemplate holds.
            for (const CGoodsCatPropNode* child : node->m_children)
                b.Append(WriteCatPropValueXml(child));
            return b.ToString();
        }
    }
    if (node->m_input) {
        // Leaves the node out when there is neither a typed text nor a first vid, so no empty
        // element appears.
        if (node->m_inputText.IsEmpty() && first.IsEmpty())
            return CString();
        return Element(tag, PlainValue(node->m_inputText.IsEmpty() ? first : node->m_inputText));
    }
    return node->m_selectedVids.GetSize() ? Element(tag, PlainValue(first)) : CString();
}

CString CAlibabaProps::WritePropValueXml(const CGoodsCatPropNode* node)
{
    CString prefix = SellerPrefix();
    CString tag = prefix + node->m_pid;
    if (!node->m_color && IsSizePid(node->m_pid)) {
        // The empty element is still text, so Wrapper counts this node as written and keeps the
        // saleProp section.
        if (node->m_selectedVids.GetSize() == 0)
            return Element(tag, CString());
        CString group = SizeGroupOf(node);
        CString values = Element("size-" + group, SaleValues(node, false));
        // The group name stands as bare text, not inside a value element. For tag p-20549 the
        // parts are p-20549-sizeGroup with 66663-women_shoes and p-20549-sizeValue, which holds
        // size-66663-women_shoes with the values.
        return Element(tag, Element(tag + "-sizeGroup", Esc(group)) + Element(tag + "-sizeValue", values));
    }
    if ((!node->m_color && !node->m_sale) || node->m_selectedVids.GetSize() == 0)
        return CString();
    return Element(tag, SaleValues(node, true));
}

CString CAlibabaProps::WriteCustomPropValueXml(const CGoodsCatPropNode* node, int number)
{
    // Only free-valued sale nodes with a selection are written; the empty result also tells the
    // caller not to use up a number.
    if (!node->m_sale || !node->m_freeValued || node->m_selectedVids.GetSize() == 0)
        return CString();
    CStringBuilder values;
    for (INT_PTR i = 0; i < node->m_selectedVids.GetSize(); ++i) {
        const CString& value = node->m_selectedVids[i];
        CString v;
        // The joined attribute is a temporary whose buffer lasts until this statement ends, so its
        // pointer must not be kept for later use. Selections "Red" and "Blue" get the texts -1 and
        // -2; pictures and remarks are not written in this form.
        v.Format("<value%s>-%d</value>",
                 value.IsEmpty() ? "" : (" inputValue=\"" + Esc(value) + "\"").GetString(),
                 static_cast<int>(i + 1));
        values.Append(v);
    }
    CString tag;
    // Number 2 gives the element name custom_-2.
    tag.Format("custom_-%d", number);
    return "<" + tag + " name=\"" + Esc(CustomName(node->m_pid)) + "\" type=\"multiCheck\">" + values.ToString() +
           "</" + tag + ">";
}

CString CAlibabaProps::WriteCatPropValues() const
{
    return Wrapper("catProp", m_nodes, WriteCatPropValueXml);
}

CString CAlibabaProps::WriteSalePropValues() const
{
    return Wrapper("saleProp", m_nodes, WritePropValueXml);
}

CString CAlibabaProps::WriteCustomSalePropValues() const
{
    int number = 1;
    return Wrapper("customSaleProp", m_nodes, [&](const CGoodsCatPropNode* node) {
        CString text = WriteCustomPropValueXml(node, number);
        // Only nodes that wrote something use up a number, so the element names stay consecutive.
        if (!text.IsEmpty())
            ++number;
        return text;
    });
}

// SKU i's price and stock, and its barcode and outer id when it has them, as elements of
// the list's names.
CString CAlibabaProps::SkuNumbers(const char* const names[4], INT_PTR i) const
{
    // The names must come in the order price, stock, barcode, outer id. Price and stock appear
    // even when empty.
    CString out = Element(names[0], Esc(m_skuPrices[i])) + Element(names[1], Esc(m_skuQuantities[i]));
    if (!m_skuBarcodes[i].IsEmpty())
        out += Element(names[2], Esc(m_skuBarcodes[i]));
    if (!m_skuOuterIds[i].IsEmpty())
        out += Element(names[3], Esc(m_skuOuterIds[i]));
    return out;
}

CString CAlibabaProps::WriteSkuValueXml() const
{
    // Without SKUs the result is empty, whereas WriteSkuFieldXml still writes its empty sku field.
    if (m_skuProperties.GetSize() == 0)
        return CString();
    static const char* const names[] = {"skuPrice", "skuStock", "skuBarcode", "skuOuterId"};
    CStringBuilder b;
    b.AppendCStr("<values>");
    for (INT_PTR i = 0; i < m_skuProperties.GetSize(); ++i) {
        b.AppendCStr("<sku>");
        b.Append(SkuNumbers(names, i));
        b.AppendCStr("<skuQuality>mainSku</skuQuality><props>");
        ForEachSkuPair(m_skuProperties[i], [&](const CString& pid, const CString& vid) {
            // May be null for a pid the set does not know; the pair is written all the same,
            // without an inputValue.
            const CAlibabaPropNode* node = FindAlibabaNode(pid);
            if (pid[0] == '$') {
                CString value;
                value.Format("<value%s>-%d</value>",
                             node ? (" inputValue=\"" + Esc(vid) + "\"").GetString() : "", static_cast<int>(i + 1));
                b.Append("<custom_-1 name=\"" + Esc(CustomName(pid)) + "\">" + value + "</custom_-1>");
                return;
            }
            b.Append(Element("p-" + pid, SkuPropValue(node, vid)));
        });
        b.AppendCStr("</props></sku>");
    }
    b.AppendCStr("</values>");
    return b.ToString();
}

CString CAlibabaProps::WriteTmallSkuValueXml() const
{
    if (m_skuProperties.GetSize() == 0)
        return CString();
    static const char* const names[] = {"sku_price", "sku_quantity", "sku_barcode", "sku_outerId"};
    CStringBuilder b;
    b.AppendCStr("<values>");
    for (INT_PTR i = 0; i < m_skuProperties.GetSize(); ++i) {
        b.AppendCStr("<sku>");
        // Only the element names differ from WriteSkuValueXml here; values and their order are the
        // same.
        b.Append(SkuNumbers(names, i));
        int pair = 0;
        ForEachSkuPair(m_skuProperties[i], [&](const CString& pid, const CString& vid) {
            const CAlibabaPropNode* node = FindAlibabaNode(pid);
            ++pair;
            if (pid[0] == '$') {
                CString value;
                value.Format("<value%s>-%d</value>",
                             node ? (" inputValue=\"" + Esc(vid) + "\"").GetString() : "", pair);
                b.Append(Element("custom_-1", value));
                return;
            }
            CString alias = node ? node->GetValueAlias(vid) : CString();
            // A value with a seller's name takes two elements: for pid 10, vid 20 and alias "Sky",
            // prop_10 holds -1 and in_prop_10 holds a value with inputValue "Sky" and text 20.
            if (!alias.IsEmpty()) {
                b.Append(Element("prop_" + pid, "-1"));
                b.Append(Element("in_prop_" + pid, "<value inputValue=\"" + Esc(alias) + "\">" + Esc(vid) + "</value>"));
            } else {
                // Without an alias the bare vid is enough; the catalogue name is not written in
                // this form.
                b.Append(Element("prop_" + pid, Esc(vid)));
            }
        });
        b.AppendCStr("</sku>");
    }
    b.AppendCStr("</values>");
    return b.ToString();
}
