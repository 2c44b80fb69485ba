#include "store/GoodsInfo.h"

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/XmlParser.h"
#include "foundation/XmlTree.h"
#include "store/CppSQLite3.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

void CGoodsInfo::CopyFrom(const CGoodsInfo& other)
{
    int keep = sold_quantity;
    *this = other;
    sold_quantity = keep;
}

namespace {

struct TextField {
    const char* column;
    CString CGoodsInfo::*field;
};

// Texts stored as they are, by column name.
const TextField kPlainTexts[] = {
    {"detail_url", &CGoodsInfo::detail_url}, {"nick", &CGoodsInfo::nick},
    {"type", &CGoodsInfo::type}, {"cid", &CGoodsInfo::cid},
    {"seller_cids", &CGoodsInfo::seller_cids}, {"props", &CGoodsInfo::props},
    {"pic_path", &CGoodsInfo::pic_path}, {"pic_md5", &CGoodsInfo::pic_md5},
    {"valid_thru", &CGoodsInfo::valid_thru}, {"list_time", &CGoodsInfo::list_time},
    {"delist_time", &CGoodsInfo::delist_time}, {"stuff_status", &CGoodsInfo::stuff_status},
    {"location_city", &CGoodsInfo::location_city}, {"location_state", &CGoodsInfo::location_state},
    {"price", &CGoodsInfo::price}, {"post_fee", &CGoodsInfo::post_fee},
    {"express_fee", &CGoodsInfo::express_fee}, {"ems_fee", &CGoodsInfo::ems_fee},
    {"has_discount", &CGoodsInfo::has_discount}, {"freight_payer", &CGoodsInfo::freight_payer},
    {"has_invoice", &CGoodsInfo::has_invoice}, {"has_warranty", &CGoodsInfo::has_warranty},
    {"has_showcase", &CGoodsInfo::has_showcase}, {"modified", &CGoodsInfo::modified},
    {"increment", &CGoodsInfo::increment}, {"auto_repost", &CGoodsInfo::auto_repost},
    {"approve_status", &CGoodsInfo::approve_status}, {"postage_id", &CGoodsInfo::postage_id},
    {"product_id", &CGoodsInfo::product_id}, {"auction_point", &CGoodsInfo::auction_point},
    {"picfilepath", &CGoodsInfo::picfilepath}, {"property_alias", &CGoodsInfo::property_alias},
    {"input_pids", &CGoodsInfo::input_pids}, {"input_str", &CGoodsInfo::input_str},
    {"edit_dt", &CGoodsInfo::edit_dt}, {"outer_id", &CGoodsInfo::outer_id},
};

struct IntField {
    const char* column;
    int CGoodsInfo::*field;
};

const IntField kInts[] = {
    {"id", &CGoodsInfo::id}, {"num", &CGoodsInfo::num},
    {"img_num", &CGoodsInfo::img_num}, {"propimg_num", &CGoodsInfo::propimg_num},
    {"item_state", &CGoodsInfo::item_state}, {"edit_state", &CGoodsInfo::edit_state},
    {"local_groupid", &CGoodsInfo::local_groupid},
};

const TextField kSkuTexts[] = {
    {"sku_properties", &CGoodsInfo::sku_properties}, {"sku_prices", &CGoodsInfo::sku_prices},
    {"sku_quantities", &CGoodsInfo::sku_quantities}, {"sku_outer_ids", &CGoodsInfo::sku_outer_ids},
};

CString DecodeColumn(const char* text)
{
    return (text && *text) ? Base64DecodeString(text) : CString();
}

// XML 1.0 carries TAB and LF as they are and a CR only as a reference (the parser reads a
// bare one as LF); it carries no other C0 control at all, not even as a reference. A GS1
// barcode scanned into a spreadsheet keeps its group separator (0x1D), so such text reaches
// the block: the block's own escape stands for it. A block written with it says so on its
// root (kEscapedRoot); there every '%' and every such control of a text is written as '%'
// and two hex digits, which both readers undo after reading the XML.
const char kEscapedRoot[] = "<xml escape=\"%\">";

// 0x01-0x1F but TAB, LF and CR (a text holds no NUL).
bool IsForbiddenInXml(unsigned char c) { return c >= 0x01 && c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

bool TakesOwnEscape(unsigned char c) { return c == '%' || IsForbiddenInXml(c); }

bool NeedsOwnEscape(const char* text)
{
    for (const char* p = text; p && *p; ++p)
        if (IsForbiddenInXml(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

template <class Out>
void AppendOwnEscape(Out& out, unsigned char c)
{
    const char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 15];
}

void AppendEscaped(CString& out, const char* text, bool ownEscape)
{
    for (const char* p = text; p && *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\r')
            out += "&#13;";
        else if (ownEscape && TakesOwnEscape(c))
            AppendOwnEscape(out, c);
        else
            out += *p;
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A text of an escaped block as it was written: "%HH" of a byte the writer escapes becomes
// that byte; anything else stays as it is.
CString UndoOwnEscape(const char* text)
{
    std::string out;
    for (const char* p = text; p && *p; ++p) {
        int high = *p == '%' ? HexDigit(p[1]) : -1;
        int low = high >= 0 ? HexDigit(p[2]) : -1;
        if (low >= 0 && TakesOwnEscape(static_cast<unsigned char>(high * 16 + low))) {
            out += static_cast<char>(high * 16 + low);
            p += 2;
        } else {
            out += *p;
        }
    }
    return CString(out.c_str());
}

void AppendElement(CString& out, const char* name, const char* text, bool ownEscape = false)
{
    out += '<';
    out += name;
    out += '>';
    AppendEscaped(out, text, ownEscape);
    out += "</";
    out += name;
    out += '>';
}

void AppendElement(CString& out, const char* name, int value)
{
    CString n;
    n.Format("%d", value);
    AppendElement(out, name, n.GetString());
}

// The extended fields from the text `value` gives for each element name (NULL: none).
template <class Value>
void SetExtendedFields(Value value, CGoodsInfo* g)
{
    auto text = [&](const char* name) {
        const char* v = value(name);
        return CString(v ? v : "");
    };
    auto number = [&](const char* name) { return static_cast<int>(xmltree::ReadUnsigned32(value(name))); };
    g->global_stock_type = text("global_stock_type");
    g->global_stock_country = text("global_stock_country");
    g->sell_promise = number("sell_promise");
    g->sell_point = text("sell_point");
    g->newprepay = number("newprepay");
    g->violation = number("violation");
    g->item_weight = text("item_weight");
    g->item_size = text("item_size");
    g->sub_stock = number("sub_stock");
    g->after_sale_id = text("after_sale_id");
    g->barcode = text("barcode");
    g->input_custom_cpv = text("input_custom_cpv");
    g->brand = text("brand");
    g->material = text("material");
    g->qualification = text("qualification");
    g->sold_quantity = number("sold_quantity");
    g->sku_ids = text("sku_ids");
    g->delivery_type = number("delivery_type");
    g->delivery_time = text("delivery_time");
}

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One element's text as the parser would give it back in GBK, from `p` up to its "<", added
// to `out`: the four references the writer makes are read, anything the parser could read
// otherwise (another reference, a control character, '>', a byte that is not part of a GBK
// character, a character that does not come back the same through UTF-8) makes it false.
bool ReadPlainText(const char*& p, std::string& out)
{
    size_t from = out.size();
    bool wide = false;
    for (;;) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '<')
            break;
        if (c == '&') {
            if (strncmp(p, "&amp;", 5) == 0)
                out += '&', p += 5;
            else if (strncmp(p, "&lt;", 4) == 0)
                out += '<', p += 4;
            else if (strncmp(p, "&gt;", 4) == 0)
                out += '>', p += 4;
            else if (strncmp(p, "&#13;", 5) == 0)
                out += '\r', p += 5;
            else
                return false;
        } else if (IsGbkLeadByte(c)) {
            unsigned char trail = static_cast<unsigned char>(p[1]);
            if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
                return false;
            out.append(p, 2);
            p += 2;
            wide = true;
        } else if (c >= 0x80 || c == '>' || (c < 0x20 && c != '\t' && c != '\n')) {
            return false;
        } else {
            out += static_cast<char>(c);
            ++p;
        }
    }
    if (!wide)
        return true;
    const char* text = out.c_str() + from;
    char* utf8 = AnsiToUtf8(text);
    char* back = utf8 ? CXmlParser::Utf8ToMultiByte(utf8) : nullptr;
    bool same = back && strcmp(text, back) == 0;
    delete[] utf8;
    delete[] back;
    return same;
}

// The extended fields of a block as BuildExtendedFieldXml writes it: "<xml>", elements that
// hold text only, "</xml>". The parser costs a list of thousands of items most of its time;
// any other shape is left to it (false). An element named twice counts the first time, as a
// search of the tree finds it.
bool ReadWrittenExtendedFields(const char* xml, CGoodsInfo* g)
{
    if (strncmp(xml, "<xml>", 5) != 0)
        return false;
    const char* p = xml + 5;
    // The texts one after another in one buffer; each element's name and where its text starts.
    std::string texts;
    texts.reserve(strlen(p));
    std::vector<std::pair<std::string_view, size_t>> elements;
    elements.reserve(24);
    for (;;) {
        if (strcmp(p, "</xml>") == 0)
            break;
        if (*p != '<')
            return false;
        const char* name = ++p;
        while (IsNameChar(*p))
            ++p;
        std::string_view element(name, size_t(p - name));
        // A name starts with a letter or '_' (a digit there does not parse).
        if (element.empty() || (*name >= '0' && *name <= '9') || *p != '>')
            return false;
        ++p;
        elements.emplace_back(element, texts.size());
        if (!ReadPlainText(p, texts))
            return false;
        if (p[1] != '/' || strncmp(p + 2, name, element.size()) != 0 || p[2 + element.size()] != '>')
            return false;
        p += 3 + element.size();
        texts += '\0';
    }
    SetExtendedFields(
        [&](const char* name) -> const char* {
            for (const auto& [element, at] : elements) {
                if (element == name)
                    return texts.c_str() + at;
            }
            return nullptr;
        },
        g);
    return true;
}

tag_XMLElement* ParseBlock(const char* xml)
{
    char* utf8 = AnsiToUtf8(xml);
    tag_XMLElement* root = utf8 ? XML2Tree(utf8, static_cast<int>(strlen(utf8)), 1) : nullptr;
    delete[] utf8;
    return root;
}

// A block the store wrote before its writer escaped controls holds them bare, and the parser
// refuses it: read again with its own escape put in.
tag_XMLElement* ParseBlockWithBareControls(const char* xml)
{
    if (strncmp(xml, "<xml>", 5) != 0 || !NeedsOwnEscape(xml))
        return nullptr;
    std::string escaped = kEscapedRoot;
    for (const char* p = xml + 5; *p; ++p) {
        if (TakesOwnEscape(static_cast<unsigned char>(*p)))
            AppendOwnEscape(escaped, static_cast<unsigned char>(*p));
        else
            escaped += *p;
    }
    return ParseBlock(escaped.c_str());
}

// Whether the decoded text of column expandiid is a block the store wrote, read or not.
bool IsStoreBlock(const char* xml) { return strncmp(xml, "<xml", 4) == 0; }

// The extended fields from the Base64 XML of column expandiid. A block that does not parse
// falls back to the two legacy columns only when it is no block of the store's: a block that
// cannot be read leaves the fields as they were, never its Base64 in one.
template <class Row>
void ReadExtendedFields(const Row& row, CGoodsInfo* g)
{
    const char* encoded = row.GetStringFieldByName("expandiid", "");
    if (*encoded == '\0')
        return;
    CString xml = Base64DecodeString(encoded);
    if (ReadWrittenExtendedFields(xml.GetString(), g) || ParseExtendedFieldXml(xml.GetString(), g) ||
        IsStoreBlock(xml.GetString()))
        return;
    g->global_stock_type = row.GetStringFieldByName("expandid", "");
    g->global_stock_country = encoded;
}

template <class Row>
void ReadDynamicField(const Row& row, CGoodsInfo* g)
{
    if (row.FieldIndex("dynamic_field") > 0)
        g->dynamic_field = row.GetStringFieldByName("dynamic_field", "");
}

template <class Row>
void ReadSkuTexts(const Row& row, CGoodsInfo* g, const char* wrapped)
{
    for (const TextField& f : kSkuTexts) {
        if (wrapped && !strstr(wrapped, (CString(",") + f.column + ",").GetString()))
            continue;
        g->*f.field = g->sku_num >= 1 ? CString(row.GetStringFieldByName(f.column, "")) : CString();
    }
}

template <class Row>
int FillFromRow(const Row& row, CGoodsInfo* g, int withDesc)
{
    if (g == nullptr)
        return 0;
    for (const IntField& f : kInts)
        g->*f.field = row.GetIntFieldByName(f.column, 0);
    g->num_iid.SetFromString(row.GetStringFieldByName("num_iid", ""));
    for (const TextField& f : kPlainTexts)
        g->*f.field = row.GetStringFieldByName(f.column, "");
    g->title = DecodeColumn(row.GetStringFieldByName("title", ""));
    g->wireless_desc = DecodeColumn(row.GetStringFieldByName("iid", ""));
    g->errormemo = DecodeColumn(row.GetStringFieldByName("errormemo", ""));
    g->desc = withDesc ? DecodeColumn(row.GetStringFieldByName("desc", "")) : CString();
    g->sku_num = row.GetIntFieldByName("sku_num", 0);
    ReadSkuTexts(row, g, nullptr);
    ReadExtendedFields(row, g);
    ReadDynamicField(row, g);
    return 1;
}

template <class Row>
int FillColumnsFromRow(const Row& row, const char* columns, CGoodsInfo* g)
{
    if (g == nullptr)
        return 0;
    CString wrapped = CString(",") + (columns ? columns : "") + ",";
    auto listed = [&](const char* name) { return strstr(wrapped, (CString(",") + name + ",").GetString()) != nullptr; };
    for (const IntField& f : kInts)
        if (listed(f.column))
            g->*f.field = row.GetIntFieldByName(f.column, 0);
    if (listed("num_iid"))
        g->num_iid.SetFromString(row.GetStringFieldByName("num_iid", ""));
    for (const TextField& f : kPlainTexts)
        if (listed(f.column))
            g->*f.field = row.GetStringFieldByName(f.column, "");
    if (listed("title"))
        g->title = DecodeColumn(row.GetStringFieldByName("title", ""));
    if (listed("wireless_desc"))
        g->wireless_desc = DecodeColumn(row.GetStringFieldByName("iid", ""));
    if (listed("errormemo"))
        g->errormemo = DecodeColumn(row.GetStringFieldByName("errormemo", ""));
    if (listed("desc"))
        g->desc = DecodeColumn(row.GetStringFieldByName("desc", ""));
    if (listed("sku_num"))
        g->sku_num = row.GetIntFieldByName("sku_num", 0);
    ReadSkuTexts(row, g, wrapped.GetString());
    if (listed("expandiid"))
        ReadExtendedFields(row, g);
    if (listed("dynamic_field"))
        ReadDynamicField(row, g);
    return 1;
}

}  // namespace

int ItemFromTableRow(const CppSQLite3Table& table, CGoodsInfo* goods, int withDesc)
{
    return FillFromRow(table, goods, withDesc);
}

int ItemFromQueryRow(const CppSQLite3Query& query, CGoodsInfo* goods, int withDesc)
{
    return FillFromRow(query, goods, withDesc);
}

int ItemColumnsFromQueryRow(const CppSQLite3Query& query, const char* columns, CGoodsInfo* goods)
{
    return FillColumnsFromRow(query, columns, goods);
}

int ItemColumnsFromTableRow(const CppSQLite3Table& table, const char* columns, CGoodsInfo* goods)
{
    return FillColumnsFromRow(table, columns, goods);
}

CString BuildExtendedFieldXml(const CGoodsInfo& g)
{
    bool own = false;
    for (const CString* text : {&g.global_stock_type, &g.global_stock_country, &g.sell_point, &g.item_weight,
                                &g.item_size, &g.after_sale_id, &g.barcode, &g.input_custom_cpv, &g.brand,
                                &g.material, &g.qualification, &g.sku_ids, &g.delivery_time})
        own = own || NeedsOwnEscape(*text);
    CString x(own ? kEscapedRoot : "<xml>");
    AppendElement(x, "global_stock_type", g.global_stock_type, own);
    AppendElement(x, "global_stock_country", g.global_stock_country, own);
    AppendElement(x, "sell_promise", g.sell_promise);
    AppendElement(x, "sell_point", g.sell_point, own);
    AppendElement(x, "newprepay", g.newprepay);
    AppendElement(x, "violation", g.violation);
    AppendElement(x, "item_weight", g.item_weight, own);
    AppendElement(x, "item_size", g.item_size, own);
    AppendElement(x, "sub_stock", g.sub_stock);
    AppendElement(x, "after_sale_id", g.after_sale_id, own);
    AppendElement(x, "barcode", g.barcode, own);
    AppendElement(x, "input_custom_cpv", g.input_custom_cpv, own);
    AppendElement(x, "brand", g.brand, own);
    AppendElement(x, "material", g.material, own);
    AppendElement(x, "qualification", g.qualification, own);
    AppendElement(x, "sold_quantity", g.sold_quantity);
    AppendElement(x, "sku_ids", g.sku_ids, own);
    AppendElement(x, "delivery_type", g.delivery_type);
    AppendElement(x, "delivery_time", g.delivery_time, own);
    x += "</xml>";
    return x;
}

int ParseExtendedFieldXml(const char* xml, CGoodsInfo* g)
{
    if (xml == nullptr || g == nullptr)
        return 0;
    tag_XMLElement* root = ParseBlock(xml);
    if (root == nullptr)
        root = ParseBlockWithBareControls(xml);
    if (root == nullptr)
        return 0;
    CXMLElement nav(root);
    const char* mark = root->name && strcmp(root->name, "xml") == 0 ? nav.GetAttValue("escape") : nullptr;
    if (mark && strcmp(mark, "%") == 0) {
        CString text;  // each value is copied before the next is asked for
        SetExtendedFields(
            [&](const char* name) -> const char* {
                text = UndoOwnEscape(nav.GetEnumValue(name, 15));
                return text.GetString();
            },
            g);
    } else {
        SetExtendedFields([&](const char* name) { return nav.GetEnumValue(name, 15); }, g);
    }
    FreeXmlNodePtr(root);
    return 1;
}
