#include "itemeditor/CatalogueMark.h"

#include <algorithm>

const char kNotInCatalogueMark[] = "(不在类目中)";

namespace {

constexpr COLORREF kMarkColour = RGB(192, 0, 0);
constexpr int kGap = 2;

}  // namespace

void DrawWithCatalogueMark(CDC& dc, CRect rc, const CString& text, UINT format)
{
    // The name comes first; the mark takes what room is left, shortened when it must be, and
    // neither runs past the rectangle.
    format &= ~static_cast<UINT>(DT_NOCLIP);
    int textWidth = text.IsEmpty() ? 0 : static_cast<int>(dc.GetTextExtent(text).cx) + kGap;
    textWidth = std::min(textWidth, static_cast<int>(rc.Width()));
    if (textWidth > 0) {
        CRect textRect(rc.left, rc.top, rc.left + textWidth, rc.bottom);
        dc.DrawText(text, &textRect, format | DT_END_ELLIPSIS);
    }
    CRect markRect(rc.left + textWidth, rc.top, rc.right, rc.bottom);
    if (markRect.Width() <= 0)
        return;
    COLORREF previous = dc.SetTextColor(kMarkColour);
    dc.DrawText(CString(kNotInCatalogueMark), &markRect, format | DT_END_ELLIPSIS);
    dc.SetTextColor(previous);
}
