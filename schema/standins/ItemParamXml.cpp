/*
 * Empties the output string and uses none of the other arguments.
 */
#include "schema/standins/ItemParamXml.h"

void BuildItemParamXml(CString& out, DWORD, const CGoodsInfo*) { out.Empty(); }

void BuildItemSchemaParamXml(CString& out, DWORD, const CGoodsInfo*, int) { out.Empty(); }
