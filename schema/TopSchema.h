#pragma once
// The whole item-schema model in one include.
//
// Ownership: every object has exactly one owner, which frees it. A field owns its rules,
// properties, options, values, complex values, sub-fields and label group; a complex value
// owns its sub-fields; an option or a rule owns its dependency group. Setters that replace
// free what they replace, list setters take the caller's entries over and empty the list,
// detach operations hand objects to the caller, getters lend. Field lists and maps are
// freed with CTopSchemaUtil::FreeFieldListPtr / FreeFieldMapPtr.
//
// Output is deterministic: maps iterate in byte order of their keys, attributes come in a
// fixed order, and nothing adds whitespace.
//
// Texts are plain 8-bit text in the system code page. Nobody escapes a value before handing
// it to the model; the XML builder escapes every value once when a tree is written.

#include "schema/CheckField.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/DependGroup.h"
#include "schema/Field.h"
#include "schema/InputField.h"
#include "schema/LabelField.h"
#include "schema/Option.h"
#include "schema/Rule.h"
#include "schema/SchemaFactory.h"
#include "schema/Value.h"
