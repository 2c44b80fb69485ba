#pragma once
// The whole item-schema model in one include.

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
