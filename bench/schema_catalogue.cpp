// bench_schema_catalogue: storing a category's publishing schema as its property catalogue.
//
// A reply shaped like the marketplace's (the schema entity-escaped as the text of "result";
// a few hundred category properties with rules and options, a brand with 30,000 options,
// nested complex properties, sale properties with size groups and a SKU list) is read and
// written into the system database as the property editor waits for it. The baseline parses
// the same reply and the same schema document with expat (no handlers but the result's
// text) and inserts the same rows with one prepared statement per table in one transaction
// on a bare connection. Printed: both times and the ratio baseline / catalogue (target: at
// least 0.3).
#include <expat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "bench/BenchQuick.h"
#include "bench/BenchTime.h"
#include "foundation/CodePage.h"
#include "foundation/UrlCoding.h"
#include "schema/PublishSchemaFetch.h"
#include "store/LocalDB.h"

namespace {

// The text entity-escaped once.
std::string Escape(const std::string& text) { return HtmlEntityEncode(CString(text)).GetString(); }

// Each seed owns a block of 100,000 numbers, so seed 9 with 30,000 options yields 900000 to 929999
// and stays clear of seed 10. A count above 100,000 would run into the next seed's block. The same
// number serves as the value and as the tail of the display name.
std::string Options(int count, int seed) {
  std::string text = "<options>";
  for (int i = 0; i < count; ++i) {
    std::string v = std::to_string(seed * 100000 + i);
    text += "<option displayName=\"选项" + v + "\" value=\"" + v + "\"/>";
  }
  return text + "</options>";
}

// The index alone decides the rules, so every run builds the same document. Multiples of 3 are
// required and multiples of 7 carry the extra devTipRule: index 0 gets both, 7 gets the extra rule
// but is not required.
std::string Rules(int i) {
  // The ternary yields a plain character pointer, and two pointers cannot be added, so it is
  // wrapped in std::string to start the concatenation.
  return "<rules><rule name=\"requiredRule\" value=\"" + std::string(i % 3 ? "false" : "true") +
         "\"/><rule name=\"maxLengthRule\" value=\"60\"/><rule name=\"tipRule\" value=\"请选择正确的属性值\"/>" +
         (i % 7 == 0 ? "<rule name=\"devTipRule\" value=\"see alibaba.item.publish.props.get\"/>" : "") + "</rules>";
}

// Cycles through four field kinds by i % 4. Ids start at p-20001 because Schema() gives p-20000 to
// the brand. A complex field prefixes its children with its own id: i = 3 gives p-20004 with
// children p-20004-31 and p-20004-32.
std::string Property(int i) {
  std::string id = "p-" + std::to_string(20001 + i), head = "<field id=\"" + id + "\" name=\"属性" +
                                                            std::to_string(i) + "\" type=\"";
  switch (i % 4) {
    case 0: return head + "input\">" + Rules(i) + "</field>";
    case 1: return head + "singleCheck\">" + Rules(i) + Options(40, i) + "</field>";
    case 2: return head + "multiCheck\">" + Rules(i) + Options(25, i) + "</field>";
    default:
      // Adding 1000 to the seed keeps the child's option numbers apart from those of the top-level
      // fields, whose seeds stay below 360.
      return head + "complex\">" + Rules(i) + "<fields><field id=\"" + id + "-" + std::to_string(i) +
             "1\" name=\"子属性\" type=\"singleCheck\">" + Options(10, i + 1000) + "</field><field id=\"" + id + "-" +
             std::to_string(i) + "2\" name=\"备注\" type=\"input\"/></fields></field>";
  }
}

// The schema document in the program's code page (the literals are GBK at run time).
std::string Schema() {
  std::string text = "<itemRule><field id=\"catProp\" name=\"类目属性\" type=\"complex\"><fields>";
  // The brand dominates the document: its 30,000 options compare with 6,750 for the 360 generated
  // properties together (90 times 40, 25 and 10).
  text += "<field id=\"p-20000\" name=\"品牌\" type=\"singleCheck\">" + Rules(0) + Options(30000, 9) + "</field>";
  // The last id generated here is p-20360. A bound of 509 or more would produce p-20509, which the
  // sale properties below already use.
  for (int i = 0; i < 360; ++i) text += Property(i);
  // The sale part nests size groups three field levels deep. p-1627207 occurs twice, here with its
  // 120 options and again under the SKU's props without any.
  text += "</fields></field><field id=\"saleProp\" name=\"销售属性\" type=\"complex\"><fields>"
          "<field id=\"p-1627207\" name=\"颜色分类\" type=\"multiCheck\">" + Options(120, 7) + "</field>"
          "<field id=\"p-20509\" name=\"尺码\" type=\"complex\"><fields><field id=\"p-20509-sizeGroup\" name=\"尺码组\" "
          "type=\"singleCheck\">" + Options(3, 8) + "</field><field id=\"p-20509-sizeValue\" name=\"尺码值\" "
          "type=\"complex\"><fields><field id=\"size-a\" name=\"a\" type=\"multiCheck\">" + Options(30, 5) +
          "</field><field id=\"size-b\" name=\"b\" type=\"multiCheck\">" + Options(30, 6) +
          "</field></fields></field></fields></field></fields><properties><property key=\"isWithoutPair\" "
          "value=\"true\"/></properties></field><field id=\"sku\" name=\"SKU\" type=\"multiComplex\"><fields>"
          "<field id=\"skuPrice\" name=\"价格\" type=\"input\"/><field id=\"props\" name=\"属性\" type=\"complex\">"
          "<fields><field id=\"p-1627207\" name=\"颜色分类\" type=\"singleCheck\"/><field id=\"p-123\" name=\"版本\" "
          "type=\"singleCheck\"/></fields></field></fields></field></itemRule>";
  return text;
}

// Expat may hand over one run of text in several pieces, none of them null-terminated, so each
// piece is appended by its length.
void OnText(void* data, const XML_Char* text, int length) {
  static_cast<std::string*>(data)->append(text, static_cast<size_t>(length));
}

// The reply's text, once parsed by expat: the escaped schema.
std::string ExpatResultText(const std::string& reply) {
  std::string text;
  // The encoding named here overrides whatever the document declares.
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &text);
  XML_SetCharacterDataHandler(parser, OnText);
  // The final argument 1 marks the buffer as the whole document, so expat also reports input that
  // ends too early. After an error the text gathered so far is still returned.
  if (XML_Parse(parser, reply.data(), static_cast<int>(reply.size()), 1) != XML_STATUS_OK)
    std::fprintf(stderr, "expat: reply does not parse\n");
  XML_ParserFree(parser);
  return text;
}

// With no handlers set, expat only scans the document and checks that it is well formed, which
// makes this the floor for any reader built on it.
void ExpatParse(const std::string& doc) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1) != XML_STATUS_OK)
    std::fprintf(stderr, "expat: schema does not parse\n");
  XML_ParserFree(parser);
}

// Inserts under the given cid rather than one taken from the rows, so one set of rows can be
// stored for a different category each round. Preparing both statements and committing fall within
// the time the caller measures.
void BareInsert(sqlite3* db, const CSchemaCatalogue& rows, const std::string& cid) {
  sqlite3_exec(db, "begin transaction;", nullptr, nullptr, nullptr);
  sqlite3_stmt* prop = nullptr;
  sqlite3_prepare_v2(db,
                     "insert into itemprop (cid,pid,name,must,multi,is_key_prop,is_sale_prop,is_color_prop,"
                     "is_enum_prop,is_input_prop,child_template,parent_pid,parent_vid,status,sort_order) values "
                     "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);",
                     -1, &prop, nullptr);
  for (const CCatalogueProp& p : rows.props) {
    const char* texts[] = {cid.c_str(), p.pid, p.name};
    // Parameters count from 1: texts take 1 to 3, flags 4 to 10, the remaining texts 11 to 14 and
    // the sort order 15. SQLITE_TRANSIENT makes SQLite take its own copy of each text.
    for (int i = 0; i < 3; ++i) sqlite3_bind_text(prop, i + 1, texts[i], -1, SQLITE_TRANSIENT);
    // The order must follow the column list of the insert above, where must and multi come first,
    // and not that of the table definition.
    int flags[] = {p.must, p.multi, p.isKey, p.isSale, p.isColor, p.isEnum, p.isInput};
    for (int i = 0; i < 7; ++i) sqlite3_bind_int(prop, i + 4, flags[i]);
    sqlite3_bind_text(prop, 11, p.childTemplate, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(prop, 12, p.parentPid, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(prop, 13, p.parentVid, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(prop, 14, p.status, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(prop, 15, p.sortOrder);
    sqlite3_step(prop);
    // A reset readies the statement for the next row but keeps its bindings, so every parameter
    // has to be bound again for each row.
    sqlite3_reset(prop);
  }
  sqlite3_finalize(prop);
  sqlite3_stmt* value = nullptr;
  sqlite3_prepare_v2(db,
                     "insert into propvalue (cid,pid,prop_name,vid,name,is_parent,status,sort_order) values "
                     "(?,?,?,?,?,?,?,?);",
                     -1, &value, nullptr);
  for (const CCatalogueValue& v : rows.values) {
    const char* texts[] = {cid.c_str(), v.pid, v.propName, v.vid, v.name};
    for (int i = 0; i < 5; ++i) sqlite3_bind_text(value, i + 1, texts[i], -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(value, 6, v.isParent);
    sqlite3_bind_text(value, 7, v.status, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(value, 8, v.sortOrder);
    sqlite3_step(value);
    sqlite3_reset(value);
  }
  sqlite3_finalize(value);
  sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
}

}  // namespace

int main() {
  std::string doc = AnsiToUtf8String(Schema().c_str()).GetString();
  // The schema is escaped twice because parsing the reply removes one layer. What comes out as the
  // text of result is then still an escaped schema and not child elements.
  std::string reply = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><alibaba_item_publish_schema_distribute_get_response>"
                      "<result>" + Escape(Escape(doc)) + "</result></alibaba_item_publish_schema_distribute_get_response>";
  // mkdtemp writes the generated name over the X characters, so this must be a writable array, and
  // dir may be copied from it only afterwards.
  char folder[] = "/tmp/bench_schema_catalogue_XXXXXX";
  if (!mkdtemp(folder)) return 1;
  std::string dir = folder;

  CLocalDB local;
  local.OpenSystemDB((dir + "/tbsystem312.db").c_str());
  sqlite3* bare = nullptr;
  sqlite3_open((dir + "/bare.db").c_str(), &bare);
  // The indexes exist before any insert, so the baseline pays for their upkeep on every row.
  // Creating the tables is not timed.
  sqlite3_exec(bare,
               "create table itemprop(cid varchar(16), pid varchar(16), name varchar(64), is_key_prop integer, "
               "is_sale_prop integer, is_color_prop integer, is_enum_prop integer, is_input_prop integer, "
               "child_template varchar(64), must integer, multi integer, parent_pid varchar(16), parent_vid "
               "varchar(16), status varchar(8), sort_order integer);"
               "create index index_itemprop_2 on itemprop(cid, parent_pid, parent_vid);"
               "create index index_itemprop on itemprop(cid, parent_pid, pid);"
               "create table propvalue(cid varchar(16), pid varchar(16), prop_name varchar(64), vid varchar(16), "
               "name varchar(64), is_parent integer, status varchar(8), sort_order integer);"
               "create index index_propvalue on propvalue(cid, pid, vid);",
               nullptr, nullptr, nullptr);

  const int rounds = BenchSize(5, 1);
  size_t props = 0, values = 0;
  double catalogue = BenchBestSeconds(rounds, [&](int r) {
    // The round number picks the category, so round 2 stores 50010002. The baseline derives its
    // cid in the same way.
    std::string cid = std::to_string(50010000 + r);
    tag_XMLElement* root = XML2Tree(reply.c_str(), static_cast<int>(reply.size()), 1);
    CXMLElement result = CXMLElement(root).GetEnum("result", 0, 15);
    tag_XMLElement* schema = ParseSchemaResultText(result.GetValue());
    CSchemaCatalogue rows;
    ReadTaobaoSchema(CXMLElement(schema), cid.c_str(), rows);
    WriteSchemaCatalogue(&local, cid.c_str(), rows, true);
    props = rows.props.size();
    values = rows.values.size();
    // Both trees are released inside the timed body, so freeing them counts towards the
    // catalogue's time.
    FreeXmlNodePtr(schema);
    FreeXmlNodePtr(root);
  });

  // The rows the baseline inserts are the ones the catalogue stored.
  CSchemaCatalogue same;
  {
    // Reads the plain document once, outside the timing, so the baseline is not charged for
    // building its rows. The cid passed here does not reach the bare table, since BareInsert binds
    // its own.
    tag_XMLElement* root = XML2Tree(doc.c_str(), static_cast<int>(doc.size()), 1);
    ReadTaobaoSchema(CXMLElement(root), "0", same);
    FreeXmlNodePtr(root);
  }
  double baseline = BenchBestSeconds(rounds, [&](int r) {
    std::string escaped = ExpatResultText(reply);
    // The unescaped document is parsed directly, so removing the second layer of escaping is not
    // part of the baseline's time.
    ExpatParse(doc);
    BareInsert(bare, same, std::to_string(50010000 + r));
  });

  std::printf("reply: %zu bytes; rows: %zu properties, %zu values\n", reply.size(), props, values);
  std::printf("catalogue from the reply (read, store, stamp): %.1f ms\n", catalogue * 1000);
  std::printf("bare expat + prepared inserts in one transaction: %.1f ms\n", baseline * 1000);
  // Higher is better: 60 ms bare against 150 ms for the catalogue prints 0.40 and meets the
  // target. The exit status does not depend on the ratio.
  std::printf("ratio %.2f (bare / catalogue, target >= 0.30)\n", baseline / catalogue);

  // Both databases are closed before their folder is deleted.
  sqlite3_close(bare);
  local.CloseSystemDB();
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
