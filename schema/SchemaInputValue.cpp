#include "schema/SchemaInputValue.h"

#include <memory>

#include "foundation/CodePage.h"
#include "schema/InputField.h"
#include "schema/SchemaReader.h"
#include "schema/TopSchemaUtil.h"

CString GetSchemaInputValue(const char* schema, const char* fieldId) {
  using namespace TopSchema;
  if (!schema || !fieldId) return CString();
  CString utf8 = AnsiToUtf8String(schema);
  std::unique_ptr<FieldList, void (*)(FieldList*)> fields(
      CSchemaReader::ReadXmlForList(utf8.GetString(), utf8.GetLength(), 1), CTopSchemaUtil::FreeFieldListPtr);
  if (!fields) return CString();
  for (const CField* field : *fields) {
    if (!field || field->GetId().rfind(fieldId, 0) != 0) continue;
    auto* input = dynamic_cast<const CInputField*>(field);
    return input ? CString(input->GetValue().c_str()) : CString();
  }
  return CString();
}
