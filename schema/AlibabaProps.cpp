/*
 * Loads the seller's own data onto the property nodes of one item and writes those nodes and the
 * SKU lists as nested field elements. The loaders look nodes up by pid and drop entries without a
 * node, so the nodes have to exist before aliases, remarks or pictures are applied. A section
 * writer walks m_nodes, lets a per-node function decide whether the node belongs to the section,
 * and wraps what comes back. Sale values and SKU pairs share one value writer, which takes alias,
 * number, picture and remark from maps keyed by vid. The helpers in the named namespace also serve
 * the element form.
 */
#include "schema/AlibabaProps.h"

#include "foundation/TextList.h"
#include "foundation/Tokenizer.h"
#include "foundation/UrlCoding.h"
#include "schema/AlibabaPropsText.h"
#include "schema/SchemaHost.h"
#include "store/PropsString.h"
#include "store/StringBuilder.h"

namespace alibabaprops {

CString Esc(const CString& text)
{
    return HtmlEntityEncode(text);
}

CString SellerPrefix()
{
    // Only the first character counts and its case matters; an empty type takes the "prop_"
    // branch.
    std::string type = TopSchema::CSchemaHost::GetSellerType();
    return (!type.empty() && type[0] == 'C') ? "p-" : "prop_";
}

// Null when the node is of another class, so the result has to be tested before aliases, pictures
// or remarks are asked for.
const CAlibabaPropNode* AsAlibaba(const CGoodsCatPropNode* node)
{
    return dynamic_cast<const CAlibabaPropNode*>(node);
}

// An empty result means either no selection or a selected empty vid; code that must tell them
// apart tests the size of m_selectedVids.
CString FirstSelected(const CGoodsCatPropNode* node)
{
    return node->m_selectedVids.GetSize() ? node->m_selectedVids[0] : CString();
}

// Keep this list in step with SizeGroupOf, whose last return serves 20509 without testing for it.
bool IsSizePid(const CString& pid)
{
    return pid == "20518" || pid == "20549" || pid == "20509";
}

CString SizeGroupOf(const CGoodsCatPropNode* node)
{
    CString name = node->GetValueName(FirstSelected(node));
    // The search starts at index 1, so a leading slash does not count, and the length test keeps
    // that start inside the text. For pid 20518 a value named "M/38" gives
    // 136553091-women_bottoms, while "/38" gives 27013-women_bottoms.
    bool slash = name.GetLength() > 1 && name.Find('/', 1) > 0;
    if (node->m_pid == "20518")
        return slash ? "136553091-women_bottoms" : "27013-women_bottoms";
    // This pid has a single group, so the slash makes no difference.
    if (node->m_pid == "20549")
        return "66663-women_shoes";
    return slash ? "136553091-men_tops" : "27013-men_tops";
}

CString CustomName(const CString& pid)
{
    CString name = pid;
    name.Remove('$');
    return name;
}

// An alias outranks the catalogue name as inputValue and also changes the element text. Alias
// "Sky" with custom number "-2" gives inputValue "Sky" and text -2; vid 20 without an alias but
// with the catalogue name "White" gives inputValue "White" and text 20.
CString SaleValueXml(const CGoodsCatPropNode* node, const CString& vid, bool pictures, bool vidForEmptyNumber)
{
    const CAlibabaPropNode* own = AsAlibaba(node);
    CStringBuilder b;
    b.AppendCStr("<value");
    if (pictures && own) {
        CString img = own->GetValueImage(vid), remark = own->GetValueRemark(vid);
        if (!img.IsEmpty())
            b.AppendCStr(" img=\"").Append(Esc(img)).AppendCStr("\"");
        if (!remark.IsEmpty())
            b.AppendCStr(" remark=\"").Append(Esc(remark)).AppendCStr("\"");
    }
    CString alias = own ? own->GetValueAlias(vid) : CString();
    CString text = vid;
    if (!alias.IsEmpty()) {
        b.AppendCStr(" inputValue=\"").Append(Esc(alias)).AppendCStr("\"");
        // A non-empty alias can only have come through own, so own is not null here.
        text = own->GetCustomNumber(vid);
        // The number can be empty although the alias is not. A typed text names every value of the
        // node but yields a number only for a single selection, so with two selections, no numbers
        // of their own and a normal catalogue the text stays empty unless the caller asked for the
        // vid.
        if (text.IsEmpty() && vidForEmptyNumber)
            text = vid;
    } else {
        CString name = node->GetValueName(vid);
        if (!name.IsEmpty())
            b.AppendCStr(" inputValue=\"").Append(Esc(name)).AppendCStr("\"");
    }
    b.AppendCStr(">").Append(Esc(text)).AppendCStr("</value>");
    return b.ToString();
}

void ForEachSkuPair(const CString& properties, const std::function<void(const CString&, const CString&)>& visit)
{
    CStringArray pairs;
    SplitString(';', properties, pairs);
    // Pairs are visited in text order before the function returns, so visitors may capture locals
    // by reference. Of "10:20;x;30:" only the pair 10 and 20 is visited.
    for (INT_PTR k = 0; k < pairs.GetSize(); ++k) {
        CString pid, vid;
        if (SplitPropPair(pairs[k], pid, vid))
            visit(pid, vid);
    }
}

}  // namespace alibabaprops

using namespace alibabaprops;

namespace {

CString Lookup(const std::map<std::string, std::string>& map, const char* key)
{
    // A null key reads the entry of the empty vid, matching the setters, which store a null vid
    // under the empty string. A missing entry and one stored as empty text look the same to
    // callers.
    auto it = map.find(key ? key : "");
    return it == map.end() ? CString() : CString(it->second);
}

bool IsOtherEntry(const CString& entry)
{
    return entry == "-1:other" || entry == "-1:其他";
}

// The catalogue is the one entry "-1:other" (or its Chinese twin): the property takes only
// the seller's own text.
bool OnlyOtherValue(const CGoodsCatPropNode& node)
{
    return node.m_pairs.GetSize() == 1 && IsOtherEntry(node.m_pairs[0]);
}

void SpreadCommaList(const char* text, CStringArray& list)
{
    CStringArray pieces;
    SplitString(',', text ? text : "", pieces);
    // The list keeps the size it came with: surplus pieces are dropped, and entries past the last
    // piece keep what they held. A fresh list of 3 given "5,7" becomes 5, 7 and an empty text.
    for (INT_PTR i = 0; i < pieces.GetSize() && i < list.GetSize(); ++i)
        list[i] = pieces[i];
}

bool IsOtherVid(const CString& vid)
{
    return vid == "0" || vid == "-1";
}

// The id is encoded here but inner goes in as it is, so callers pass finished XML whose values are
// already encoded; encoding it again would turn its tags into text.
CString Field(const CString& id, const char* type, const CString& inner)
{
    return "<field id=\"" + Esc(id) + "\" type=\"" + type + "\">" + inner + "</field>";
}

CString PlainValue(const CString& text)
{
    return "<value>" + Esc(text) + "</value>";
}

// The category-property field of a node in the given id prefix; tmall: children always
// follow a catalogue value and never "0" or "-1".
CString CatPropField(const CGoodsCatPropNode* node, const char* prefix, bool tmall)
{
    // Sale and colour nodes belong to other sections; returning here also leaves out their
    // children.
    if (node->m_sale || node->m_color)
        return CString();
    CString id = prefix + node->m_id;
    CString first = FirstSelected(node);
    CStringBuilder out;
    bool written = false;
    if (node->m_kind == CATPROP_MULTI) {
        // A multiple choice with nothing selected leaves written false and falls through to the
        // input branch, so a typed text can still go out.
        if (node->m_selectedVids.GetSize()) {
            CStringBuilder values;
            for (INT_PTR i = 0; i < node->m_selectedVids.GetSize(); ++i)
                values.Append(PlainValue(node->m_selectedVids[i]));
            out.Append(Field(id, "multiCheck", "<values>" + values.ToString() + "</values>"));
            written = true;
        }
    } else if (node->m_kind == CATPROP_SINGLE) {
        bool children = false;
        // The typed text outranks a selection: it becomes the inputValue of the value -1, and
        // children are left out.
        if (node->m_input && !node->m_inputText.IsEmpty()) {
            out.Append(Field(id, "singleCheck", "<value inputValue=\"" + Esc(node->m_inputText) + "\">-1</value>"));
            written = true;
        } else if (!first.IsEmpty() && !IsOtherVid(first)) {
            out.Append(Field(id, "singleCheck", PlainValue(first)));
            written = true;
            // Outside the tmall form children follow only when the node has m_childTemplate set.
            children = tmall || node->m_childTemplate;
        } else if (IsOtherVid(first)) {
            out.Append(Field(id, "singleCheck", "<value inputValue=\"其他\">" + Esc(first) + "</value>"));
            written = true;
            children = !tmall && node->m_childTemplate;
        }
        // Children's fields are appended after the parent's field as siblings, not nested in it,
        // and the recursion lets each child decide whether it writes anything.
        if (children)
            for (const CGoodsCatPropNode* child : node->m_children)
                out.Append(CatPropField(child, prefix, tmall));
    }
    if (written)
        return out.ToString();
    // Reached by nodes of other kinds and by choices that wrote nothing above. The typed text
    // comes first, then the first selected vid.
    if (node->m_input) {
        if (node->m_inputText.IsEmpty() && first.IsEmpty())
            return CString();
        CString text = node->m_inputText.IsEmpty() ? first : node->m_inputText;
        return Field(id, "input", PlainValue(text));
    }
    // A node of another kind that takes no typed text writes just its first selected vid, as a
    // single choice.
    if (node->m_selectedVids.GetSize())
        return Field(id, "singleCheck", PlainValue(first));
    return CString();
}

CString SaleValues(const CGoodsCatPropNode* node, bool pictures)
{
    CStringBuilder b;
    // The last argument is false, so a value with an alias but no custom number gets an empty
    // element text here.
    for (INT_PTR i = 0; i < node->m_selectedVids.GetSize(); ++i)
        b.Append(SaleValueXml(node, node->m_selectedVids[i], pictures, false));
    return b.ToString();
}

CString ComplexWrapper(const char* id, const std::vector<CGoodsCatPropNode*>& nodes,
                       const std::function<CString(const CGoodsCatPropNode*)>& write)
{
    // Without nodes the inner complex-value element is missing; with nodes that write nothing it
    // is present but empty.
    if (nodes.empty())
        return CString("<field id=\"") + id + "\" type=\"complex\"></field>";
    CStringBuilder b;
    // Calls write once per node in list order, which the running number in
    // WriteCustomSalePropField depends on.
    for (const CGoodsCatPropNode* node : nodes)
        b.Append(write(node));
    return Field(id, "complex", "<complex-value>" + b.ToString() + "</complex-value>");
}

}  // namespace

bool SplitPropPair(const CString& pair, CString& pid, CString& vid)
{
    // Further colons stay in the vid: "10:3:4" gives 10 and "3:4". On failure both outputs keep
    // their old contents; on success neither is empty, which lets the SKU writers read pid[0].
    int colon = pair.Find(':');
    if (colon <= 0 || colon == pair.GetLength() - 1)
        return false;
    pid = pair.Left(colon);
    vid = pair.Mid(colon + 1);
    return true;
}

// ---- node ---------------------------------------------------------------------------------

void CAlibabaPropNode::SetValueRemark(const char* vid, const char* text)
{
    // A later call for the same vid replaces the remark, and storing an empty text has the effect
    // of removing it, as readers treat empty as absent.
    m_remarks[vid ? vid : ""] = text ? text : "";
}

void CAlibabaPropNode::SetValueImage(const char* vid, const char* url)
{
    m_pictures[vid ? vid : ""] = url ? url : "";
}

void CAlibabaPropNode::SetCustomValue(const char* vid, const char* alias, int position)
{
    CString v = vid ? vid : "";
    m_aliases[v.str()] = alias ? alias : "";
    CString number;
    // Position 3 is kept as "-3", the form in which it is later written as element text.
    number.Format("-%d", position);
    m_customNumbers[v.str()] = number.str();
    // Only the selection changes; alias and number stay under the original vid, so a SKU pair that
    // names that vid still finds them.
    if (m_kind == CATPROP_SINGLE && m_selectedVids.GetSize() && m_selectedVids[0] == v)
        m_selectedVids[0] = "-1";
}

// Storing the vid as its own number makes the writers show the seller's name next to the unchanged
// vid. This and SetCustomValue overwrite the same two entries, so for one vid the later call wins.
void CAlibabaPropNode::SetValueAlias(const char* vid, const char* alias)
{
    std::string v = vid ? vid : "";
    m_aliases[v] = alias ? alias : "";
    m_customNumbers[v] = v;
}

CString CAlibabaPropNode::GetValueAlias(const char* vid) const
{
    // The value's own alias comes first, then the node's typed text, then the node's name if the
    // catalogue holds just the other entry. The last two ignore the vid and so apply to every
    // value without an alias of its own.
    CString alias = Lookup(m_aliases, vid);
    if (!alias.IsEmpty())
        return alias;
    if (!m_inputText.IsEmpty())
        return m_inputText;
    if (OnlyOtherValue(*this))
        return m_name;
    return CString();
}

CString CAlibabaPropNode::GetCustomNumber(const char* vid) const
{
    CString number = Lookup(m_customNumbers, vid);
    if (!number.IsEmpty())
        return number;
    // The fallbacks build the number from the first selected vid, not from the vid asked for: a
    // typed text with the one selection 5 gives "-5".
    if (!m_inputText.IsEmpty() && m_selectedVids.GetSize() == 1)
        return "-" + m_selectedVids[0];
    if (OnlyOtherValue(*this) && m_selectedVids.GetSize())
        return "-" + m_selectedVids[0];
    return CString();
}

CString CAlibabaPropNode::GetValueImage(const char* vid) const
{
    return Lookup(m_pictures, vid);
}

CString CAlibabaPropNode::GetValueRemark(const char* vid) const
{
    return Lookup(m_remarks, vid);
}

void CAlibabaPropNode::AddSelectedValue(const char* vid)
{
    // Keeping vids unique matters because the writers emit one value per selection entry, and free
    // values are numbered by their position.
    if (!IsSelected(vid))
        m_selectedVids.Add(CString(vid ? vid : ""));
}

void CAlibabaPropNode::SelectOnly(const char* vid)
{
    m_selectedVids.RemoveAll();
    m_selectedVids.Add(CString(vid ? vid : ""));
}

void CAlibabaPropNode::AddCatalogueValue(const char* vid, const char* name)
{
    if (FindValue(vid) >= 0)
        return;
    CString v = vid ? vid : "", n = name ? name : "";
    // The three arrays get one entry each so that they stay parallel. The joined pair is what
    // OnlyOtherValue compares: vid "-1" named "other" is stored as "-1:other".
    m_vids.Add(v);
    m_names.Add(n);
    m_pairs.Add(v + ":" + n);
}

// ---- set: loading ----------------------------------------------------------------------------

CGoodsCatPropNode* CAlibabaProps::CreateNode(int kind, unsigned cid, const char* name, const char* pid)
{
    // Nodes have to be of this derived class, or the casts in FindAlibabaNode and AsAlibaba give
    // null and the seller's data is neither stored nor written.
    auto* node = new CAlibabaPropNode(kind, cid, name, pid);
    node->m_owner = this;
    node->m_skipValueQuery = 0;
    node->m_id = pid ? pid : "";  // a top-level node's id; the model sets a child's
    return node;
}

// Overrides the base method with an empty body, so input lists passed to it change nothing in this
// set.
void CAlibabaProps::ApplyInputList(const CStringArray&, const CStringArray&) {}

CAlibabaPropNode* CAlibabaProps::FindAlibabaNode(const char* pid)
{
    return dynamic_cast<CAlibabaPropNode*>(FindNode(pid));
}

const CAlibabaPropNode* CAlibabaProps::FindAlibabaNode(const char* pid) const
{
    // Casts const away to share one lookup, so FindNode must not change the set; the const SKU
    // writers come through here.
    return const_cast<CAlibabaProps*>(this)->FindAlibabaNode(pid);
}

void CAlibabaProps::ApplyCustomValues(const char* text)
{
    // The number handed over with each entry becomes the value's custom number, so the order of
    // the entries in the text matters.
    ForEachPropsTriple(text, [&](int number, const char*, const CStringParser& parts) {
        if (CAlibabaPropNode* node = FindAlibabaNode(parts.GetField(0)))
            node->SetCustomValue(parts.GetField(1), parts.GetField(2), number);
    });
}

void CAlibabaProps::ApplyNamedAliases(const char* propsName)
{
    CStringArray pids, vids, pnames, vnames;
    int n = SplitPropsName(propsName ? propsName : "", pids, vids, pnames, vnames);
    for (int i = 0; i < n; ++i) {
        CAlibabaPropNode* node = FindAlibabaNode(pids[i]);
        if (node == nullptr || !node->IsSale() || node->FindValue(vids[i]) < 0 || vnames[i].IsEmpty())
            continue;
        // A name equal to the catalogue's stores no alias. If vid 20 is "White" in the catalogue
        // and "Ivory" in the stored names, it is later written with inputValue "Ivory" and text
        // 20.
        if (vnames[i] != node->GetValueName(vids[i]))
            node->SetValueAlias(vids[i], vnames[i]);
    }
}

void CAlibabaProps::ApplyValueRemarks(const char* text)
{
    ForEachPropsTriple(text, [&](int, const char*, const CStringParser& parts) {
        if (CAlibabaPropNode* node = FindAlibabaNode(parts.GetField(0)))
            node->SetValueRemark(parts.GetField(1), parts.GetField(2));
    });
}

void CAlibabaProps::SetPropImage(const char* properties, const char* url)
{
    CString pid, vid;
    if (!SplitPropPair(properties ? properties : "", pid, vid))
        return;
    if (CAlibabaPropNode* node = FindAlibabaNode(pid))
        node->SetValueImage(vid, url);
}

void CAlibabaProps::SetSkus(int count, const char* properties, const char* quantities, const char* prices,
                            const char* outerIds)
{
    // Returns before anything is cleared, so SKUs loaded earlier stay in place.
    if (count <= 0)
        return;
    // All five lists get the same size because the writers index them by the position in
    // m_skuProperties; a list left out here could be read past its end.
    for (CStringArray* list : {&m_skuProperties, &m_skuQuantities, &m_skuPrices, &m_skuOuterIds, &m_skuBarcodes}) {
        list->RemoveAll();
        list->SetSize(count);
    }
    // Commas part the SKUs and semicolons the pairs within one: "1:2;3:4,1:5;3:4" holds two SKUs
    // of two pairs each.
    SpreadCommaList(properties, m_skuProperties);
    SpreadCommaList(quantities, m_skuQuantities);
    SpreadCommaList(prices, m_skuPrices);
    SpreadCommaList(outerIds, m_skuOuterIds);
}

// ---- set: the field form ---------------------------------------------------------------------

CString CAlibabaProps::BuildSchemaPropFieldXml(const CGoodsCatPropNode* node)
{
    return CatPropField(node, "p-", false);
}

CString CAlibabaProps::BuildTmallPropFieldXml(const CGoodsCatPropNode* node)
{
    return CatPropField(node, "prop_", true);
}

CString CAlibabaProps::WritePropFieldXml(const CGoodsCatPropNode* node)
{
    CString id = SellerPrefix() + node->m_pid;
    // A size pid is written whether or not it is marked as a sale property, and even with nothing
    // selected, when it becomes an empty complex field. A colour node never takes this branch.
    if (!node->m_color && IsSizePid(node->m_pid)) {
        if (node->m_selectedVids.GetSize() == 0)
            return Field(id, "complex", "<complex-value></complex-value>");
        CString group = SizeGroupOf(node);
        // With prefix "p-", pid 20509 and a first value named "M", field p-20509 holds
        // p-20509-sizeGroup with 27013-men_tops and p-20509-sizeValue, inside which
        // size-27013-men_tops lists the values.
        CString sizes = Field("size-" + group, "multiCheck", "<values>" + SaleValues(node, false) + "</values>");
        return Field(id, "complex",
                     "<complex-value>" + Field(id + "-sizeGroup", "singleCheck", PlainValue(group)) +
                         Field(id + "-sizeValue", "complex", "<complex-value>" + sizes + "</complex-value>") +
                         "</complex-value>");
    }
    if (!node->m_color && !node->m_sale)
        return CString();
    if (node->m_selectedVids.GetSize() == 0)
        return CString();
    return Field(id, "multiCheck", "<values>" + SaleValues(node, true) + "</values>");
}

CString CAlibabaProps::WriteCustomPropFieldXml(const CGoodsCatPropNode* node, int number)
{
    if (!node->m_sale || !node->m_freeValued || node->m_selectedVids.GetSize() == 0)
        return CString();
    const CAlibabaPropNode* own = AsAlibaba(node);
    CStringBuilder values;
    for (INT_PTR i = 0; i < node->m_selectedVids.GetSize(); ++i) {
        // The selected entry of a free-valued node is itself the seller's text: it is the key for
        // picture and remark and goes out as inputValue, while the element text is its position.
        // "Red" and "Blue" give -1 and -2.
        const CString& value = node->m_selectedVids[i];
        CString img = own ? own->GetValueImage(value) : CString();
        CString remark = own ? own->GetValueRemark(value) : CString();
        CString attributes;
        if (!img.IsEmpty())
            attributes += " img=\"" + Esc(img) + "\"";
        if (!remark.IsEmpty())
            attributes += " remark=\"" + Esc(remark) + "\"";
        if (!value.IsEmpty())
            attributes += " inputValue=\"" + Esc(value) + "\"";
        CString v;
        // The attributes are passed as an argument and not joined into the format text, so a
        // percent sign in a value stays literal.
        v.Format("<value%s>-%d</value>", attributes.GetString(), static_cast<int>(i + 1));
        values.Append(v);
    }
    CString head;
    head.Format("<field id=\"custom_-%d\" name=\"%s\" type = \"multiCheck\"><values>", number,
                Esc(CustomName(node->m_pid)).GetString());
    return head + values.ToString() + "</values></field>";
}

CString CAlibabaProps::WriteCatPropField() const
{
    CStringBuilder b;
    for (const CGoodsCatPropNode* node : m_nodes)
        b.Append(BuildSchemaPropFieldXml(node));
    // The wrapper is written even when no node contributed anything.
    return Field("catProp", "complex", "<complex-value>" + b.ToString() + "</complex-value>");
}

CString CAlibabaProps::WriteTmallPropFields() const
{
    CStringBuilder b;
    for (const CGoodsCatPropNode* node : m_nodes)
        b.Append(BuildTmallPropFieldXml(node));
    // Returned as a bare run of fields, without an enclosing field.
    return b.ToString();
}

CString CAlibabaProps::WriteSalePropField() const
{
    return ComplexWrapper("saleProp", m_nodes, WritePropFieldXml);
}

CString CAlibabaProps::WriteCustomSalePropField() const
{
    int number = 1;
    return ComplexWrapper("customSaleProp", m_nodes, [&](const CGoodsCatPropNode* node) {
        CString field = WriteCustomPropFieldXml(node, number);
        // The number moves on only after a node that wrote something, so the ids run custom_-1,
        // custom_-2 without gaps across skipped nodes.
        if (!field.IsEmpty())
            ++number;
        return field;
    });
}

CString CAlibabaProps::WriteSkuFieldXml() const
{
    CStringBuilder b;
    b.AppendCStr("<field id=\"sku\" type=\"multiComplex\">");
    for (INT_PTR i = 0; i < m_skuProperties.GetSize(); ++i) {
        b.AppendCStr("<complex-values>");
        // Price and stock are written even when empty, whereas barcode and outer id are left out
        // when empty.
        b.Append(Field("skuPrice", "input", PlainValue(m_skuPrices[i])));
        b.Append(Field("skuStock", "input", PlainValue(m_skuQuantities[i])));
        if (!m_skuBarcodes[i].IsEmpty())
            b.Append(Field("skuBarcode", "input", PlainValue(m_skuBarcodes[i])));
        if (!m_skuOuterIds[i].IsEmpty())
            b.Append(Field("skuOuterId", "input", PlainValue(m_skuOuterIds[i])));
        b.AppendCStr("<field id=\"skuQuality\" type=\"singleCheck\"><value>mainSku</value></field>");
        b.AppendCStr("<field id=\"props\" type=\"complex\"><complex-value>");
        ForEachSkuPair(m_skuProperties[i], [&](const CString& pid, const CString& vid) {
            if (pid[0] == '$') {
                CString value;
                value.Format("<value inputValue=\"%s\">-%d</value>", Esc(vid).GetString(), static_cast<int>(i + 1));
                b.Append(Field("custom_-1", "singleCheck", value));
                return;
            }
            const CAlibabaPropNode* node = FindAlibabaNode(pid);
            // A pid without a node still goes out, with its bare vid. With a node, the last
            // argument puts the vid in place of a missing custom number.
            CString value = node ? SaleValueXml(node, vid, false, true) : PlainValue(vid);
            b.Append(Field("p-" + pid, "singleCheck", value));
        });
        b.AppendCStr("</complex-value></field></complex-values>");
    }
    b.AppendCStr("</field>");
    return b.ToString();
}
