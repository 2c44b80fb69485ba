// bench_schema: how the schema library's reading and writing compare with bare expat.
//
// A publish schema shaped like the marketplace's (several hundred fields: inputs with rules,
// single and multiple choices with many options and dependency groups, a property block, a
// SKU list with values) is read into a field map and written back as item-parameter XML.
// The baseline parses the same bytes with expat and no handlers. Printed: both times and
// the ratio baseline / schema (target: at least 0.2).
#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ctime>
#include <string>

#include "bench/BenchQuick.h"
#include "bench/BenchTime.h"
#include "foundation/XmlBuilder.h"
#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"

using namespace TopSchema;

namespace {

std::string Options(int count, int seed) {
  std::string text = "<options>";
  for (int i = 0; i < count; ++i) {
    std::string v = std::to_string(seed * 1000 + i);
    text += "<option displayName=\"选项" + v + "\" value=\"" + v + "\"/>";
  }
  return text + "</options>";
}

std::string Rules(int i) {
  return "<rules><rule name=\"requiredRule\" value=\"true\"/><rule name=\"maxLengthRule\" value=\"" +
         std::to_string(30 + i % 50) + "\" exProperty=\"include\"/><rule name=\"tipRule\" value=\"请填写正确的属性值\" "
         "url=\"https://help.example.com/?id=" + std::to_string(i) + "&amp;t=1\"/>"
         "<rule name=\"disableRule\" value=\"true\"><depend-group operator=\"or\">"
         "<depend-express fieldId=\"prop_" + std::to_string(i + 1) + "\" value=\"1\" symbol=\"==\"/>"
         "<depend-express fieldId=\"item_type\" value=\"a\" symbol=\"!=\"/></depend-group></rule></rules>";
}

// One property field of the given kind, with or without a value.
std::string Property(int i, bool withValue) {
  std::string id = "prop_" + std::to_string(20000 + i);
  std::string head = "<field id=\"" + id + "\" name=\"属性" + std::to_string(i) + "\" type=\"";
  switch (i % 4) {
    case 0:
      return head + "input\">" + Rules(i) + (withValue ? "<value>货号-" + std::to_string(i) + "</value>" : "") + "</field>";
    case 1:
      return head + "singleCheck\">" + Rules(i) + Options(40, i) +
             (withValue ? "<value>" + std::to_string(i * 1000 + 3) + "</value>" : "") + "</field>";
    case 2:
      return head + "multiCheck\">" + Rules(i) + Options(25, i) +
             (withValue ? "<values><value>" + std::to_string(i * 1000) + "</value><value>" + std::to_string(i * 1000 + 1) +
                              "</value></values>"
                        : "") +
             "</field>";
    default:
      return head + "multiInput\">" + Rules(i) + (withValue ? "<values><value>甲</value><value>乙</value></values>" : "") +
             "</field>";
  }
}

std::string PublishSchema() {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><itemRule>";
  for (int i = 0; i < 300; ++i) text += Property(i, i % 2 == 0);
  text += "<field id=\"catProp\" name=\"类目属性\" type=\"complex\"><fields>";
  for (int i = 300; i < 420; ++i) text += Property(i, false);
  text += "</fields><complex-value>";
  for (int i = 300; i < 420; i += 2) text += Property(i, true);
  text += "</complex-value></field><field id=\"sku\" name=\"SKU\" type=\"multiComplex\"><fields>"
          "<field id=\"skuPrice\" type=\"input\"/><field id=\"skuStock\" type=\"input\"/>"
          "<field id=\"prop_1627207\" name=\"颜色分类\" type=\"singleCheck\">" + Options(60, 7) + "</field></fields>";
  for (int i = 0; i < 120; ++i)
    text += "<complex-values><field id=\"skuPrice\" type=\"input\"><value>" + std::to_string(100 + i) +
            ".00</value></field><field id=\"skuStock\" type=\"input\"><value>5</value></field>"
            "<field id=\"prop_1627207\" type=\"singleCheck\"><value>" + std::to_string(7000 + i % 60) +
            "</value></field></complex-values>";
  return text + "</field></itemRule>";
}

}  // namespace

int main() {
  std::string gbk = PublishSchema();  // literals are GBK at run time; the wire is UTF-8
  std::unique_ptr<char[]> utf8(TopSchema::CXmlBuilder::MultiByteToUtf8(gbk.c_str(), -1));
  const char* text = utf8.get();
  const int length = static_cast<int>(std::strlen(text));

  size_t fieldCount = 0, paramBytes = 0;
  double schema = BenchBestSeconds(BenchSize(15, 1), [&](int) {
    FieldMap* map = CSchemaReader::ReadXmlForMap(text, length, 1);
    std::string param = CSchemaWriter::WriteParamString(*map);
    fieldCount = map->size();
    paramBytes = param.size();
    CTopSchemaUtil::FreeFieldMapPtr(map);
  });
  double expat = BenchBestSeconds(BenchSize(15, 1), [&](int) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (XML_Parse(parser, text, length, 1) != XML_STATUS_OK) std::fprintf(stderr, "expat: parse error\n");
    XML_ParserFree(parser);
  });
  std::printf("schema document: %d bytes, %zu top-level fields; item parameters: %zu bytes\n", length, fieldCount,
              paramBytes);
  std::printf("read into a field map + write item parameters: %.3f ms\n", schema * 1000);
  std::printf("bare expat parse of the same bytes:             %.3f ms\n", expat * 1000);
  std::printf("ratio %.3f (expat / schema, target >= 0.2)\n", expat / schema);
  return 0;
}
