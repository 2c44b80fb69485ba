#pragma once
// A category's publishing schema turned into its property catalogue in the system database
// (tables itemprop and propvalue): one row per property with its flags, one per option value.
// Two requests fill it: "alibaba.item.publish.schema.distribute.get" for a whole category (a
// Taobao-form reply with the fields catProp, saleProp and sku, or a Tmall-form reply whose
// itemSchema holds "prop_" fields) and "alibaba.item.publish.props.distribute.get" for the
// child properties of one chosen value.
//
// The service makes the signed request bodies and hands them here; the replies are read into
// rows first and then written in one transaction that takes the place of the rows stored
// before for the same groups, so a repeated or concurrent fetch never doubles a property.
// Every value is a bound parameter of the statements.

#include "foundation/NotifyContext.h"
#include "foundation/XmlTree.h"
#include "platform/base/String.h"

#include <cstdint>
#include <vector>

class CLocalDB;
class CTBHttp;

// One itemprop row.
struct CCatalogueProp {
    CString cid, pid, name;  // name: program code page, Base64-encoded
    int must = 0, multi = 0, isKey = 0, isSale = 0, isColor = 0, isEnum = 0, isInput = 0;
    CString childTemplate;
    CString parentPid = "0", parentVid = "0";
    CString status = "normal";
    int sortOrder = 0;
};

// One propvalue row.
struct CCatalogueValue {
    CString cid, pid, propName, vid, name;  // names: program code page, Base64-encoded
    int isParent = 0;
    CString status = "normal";
    int sortOrder = 0;
};

// The rows one reply yields, in the order they were met.
struct CSchemaCatalogue {
    std::vector<CCatalogueProp> props;
    std::vector<CCatalogueValue> values;
};

// ---- reading a schema into rows --------------------------------------------------------------

// The row of one field; its options and nested fields are added to `out` on the way.
CCatalogueProp ParseSchemaFields(CSchemaCatalogue& out, int sale, const CXMLElement& field, const char* cid,
                                 const char* parentPid, const char* parentVid);
// The rows of every field of a fields element; 1.
int StoreSchemaFieldList(CSchemaCatalogue& out, int sale, const CXMLElement& fields, const char* cid,
                         const char* parentPid, const char* parentVid);
// The size values of size property 20518, 20549 or 20509 (all groups under the one pid); 1.
int StoreSizeGroupOptions(CSchemaCatalogue& out, const CXMLElement& fields, const char* cid, const char* sizePid);
// The options as value rows, sort order their position from 1; 1.
int StoreOptionValues(CSchemaCatalogue& out, const CXMLElement& options, const char* cid, const char* pid,
                      int isParent);

// The schema text of a reply's "result" (entity-escaped, program code page) as a new tree
// owned by the caller; NULL when it is empty or does not parse.
tag_XMLElement* ParseSchemaResultText(const char* result);
// The rows of a parsed schema document in the Taobao form, the Tmall form, and of a props
// reply (the catProp children whose ids begin with the prefix of the chosen value).
void ReadTaobaoSchema(const CXMLElement& doc, const char* cid, CSchemaCatalogue& out);
void ReadTmallSchema(const CXMLElement& doc, const char* cid, CSchemaCatalogue& out);
void ReadPublishProps(const CXMLElement& doc, const char* cid, const char* pid, const char* vid,
                      const char* idPrefix, CSchemaCatalogue& out);

// ---- writing rows ------------------------------------------------------------------------------

// Writes the rows in one transaction: the stored property rows of every (parent_pid,
// parent_vid) group written and the stored value rows of every pid written are replaced;
// with stampCategory the category's prop_modified and value_modified get the marketplace's
// present time. Nothing is written when there is no property row. The number of property
// rows written, 0 for none, -2 on a database failure (nothing changed).
int WriteSchemaCatalogue(CLocalDB* db, const char* cid, const CSchemaCatalogue& rows, bool stampCategory);
// The property no longer asks for child properties (its child_template emptied).
int ClearChildTemplate(CLocalDB* db, const char* cid, const char* pid);

// ---- the requests ------------------------------------------------------------------------------

// Posts a signed schema request on gateway kind 1 with the context's cancel event; the reply
// goes to OnTmallPublishSchemaGet for market 2, else to OnPublishSchemaGet. With runHere the
// reply is handled before the return and the callback's result comes back; otherwise the
// transport's result. The context is referenced for the time of the request.
int32_t PostPublishSchemaGet(CTBHttp& http, const char* body, const char* cid, int market, CNotifyContext* notify,
                             int runHere);
// The same for a props request; the reply goes to OnPublishPropsGet, which answers 1 when
// child properties were stored.
int32_t PostPublishPropsGet(CTBHttp& http, const char* body, const char* cid, int market, const char* pid,
                            const char* vid, const char* idPrefix, CNotifyContext* notify, int runHere);

// Reply callbacks (their user data is the request record the posts make). Each reports to
// the context with 12932 (lParam 1 for a failure) and releases it with 12934.
int32_t OnPublishSchemaGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);
int32_t OnTmallPublishSchemaGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);
int32_t OnPublishPropsGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);

// The item-parameter XML that names one chosen value of a category property (the schema of a
// props request).
CString BuildValueItemParamXml(const char* fieldId, const char* vid);
// <itemSchema> with the catProp field holding one field and its value (escaped).
CString BuildCatPropItemSchemaXml(const char* fieldId, const char* value);
