#pragma once
// Values an item holds that its category's catalogue does not list (custom values, or a
// catalogue changed since the item was stored) stay on the property page as the item stored
// them and go back unchanged when it is saved. Where they are shown they carry one mark, so
// the seller sees which values the category no longer offers.
#include "platform/ui/Dc.h"

// The mark drawn after such a value.
extern const char kNotInCatalogueMark[];

// Draws text (with format's DT_ flags) and the mark right after it in the mark's colour,
// each shortened with an ellipsis where the rectangle ends; the text colour is restored.
void DrawWithCatalogueMark(CDC& dc, CRect rc, const CString& text, UINT format);
