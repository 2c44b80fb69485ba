#pragma once
// Where the item-schema library reports what it refuses to read: the program log at ERROR
// priority, the text written as it is (never used as a format).

#include <string>

namespace TopSchema {

void SchemaLogError(const std::string& text);
// Tests watch the reports through a sink of their own (NULL: none).
void SchemaSetErrorSink(void (*sink)(const char*));

}  // namespace TopSchema
