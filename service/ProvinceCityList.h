#pragma once
// The fixed table of the provinces (and "海外") with their cities that the location pickers of
// the item editor and the batch editor offer.

// The city list of the province (texts in the system code page, ending with a null entry),
// or NULL when the name is none of the 35. Names are compared byte for byte.
const char* const* ProvinceCityList(const char* province);
