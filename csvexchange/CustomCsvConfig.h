#pragma once
// The small XML files in which the custom CSV export and import keep a seller's column
// choice: the text escaped once on its way in, written as UTF-8, and read back into a tree
// whose values are GBK again, with the loader's three messages.

#include "foundation/XmlTree.h"
#include "platform/base/String.h"

// The text with '&', '<' and '>' escaped, for the content of an element.
CString CustomCsvXmlText(const CString& text);
// Writes the GBK text as UTF-8, replacing the file; a file that cannot be created is silent.
void WriteCustomCsvConfig(const char* path, const CString& text);
// The root of the file's tree (the caller frees it), or NULL after an information box:
// "读取配置文件内容出错" (missing, empty, unreadable or oversized), "配置文件解析出错" (not XML)
// or notOurs (the root is not named rootName; anyCase compares it ignoring ASCII case).
tag_XMLElement* ReadCustomCsvConfig(const char* path, const char* rootName, bool anyCase, const char* notOurs);
// The value of the node's first child so named (GBK), empty when there is none.
CString CustomCsvConfigChild(const tag_XMLElement* node, const char* name, bool anyCase);
// True when the node is so named.
bool IsCustomCsvConfigNode(const tag_XMLElement* node, const char* name, bool anyCase);
