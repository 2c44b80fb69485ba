#pragma once
// The template kinds copy only the parts of a template item that the seller chose: the
// fields of the template's edit schema outside the chosen field mask lose their values.

#include "platform/base/WinTypes.h"
#include "schema/TopSchema.h"

// Clears the values of the fields outside the mask; the mobile description is cleared
// whatever the mask says. sellerType 'B' names the fields in the Tmall dialect.
void ClearSchemaFieldsOutsideMask(DWORD mask, TopSchema::FieldMap* fields, char sellerType);
// The same in the dialect of the application's seller type.
void ClearSchemaFieldsOutsideMask(DWORD mask, TopSchema::FieldMap* fields);

// The first letter of the application's seller type ('B' a Tmall shop), 'C' when it has none.
char CurrentSellerType();
