#pragma once
// The routines through which the Tmall product requests hand their replies on (response
// buffers and schema cache files) belong to the item schema, which reads the cache files.
#include "schema/SchemaReplyText.h"
