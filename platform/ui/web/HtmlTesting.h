// Pictures of HTML views for review, and the seller's mouse on them. Without a display the web engine draws nothing, so the
// picture lays out the view's current document with Qt's rich-text engine instead: close
// enough to judge what the seller sees (tables, text, escaping), not a pixel copy.
#pragma once

#include "platform/ui/web/HtmlView.h"

// Writes $MERCHORA_PNG_DIR/<name>.png at the view's client size; FALSE when not asked for
// or not possible.
BOOL UiTestSaveHtmlViewPng(const CHtmlView& view, LPCSTR name);

// Writes $MERCHORA_PNG_DIR/<name>.png of a whole window with an HTML view inside it: the
// window as its faces show it, the view's rectangle filled with the view's document laid out
// as above.
BOOL UiTestSaveWindowWithHtmlViewPng(HWND hWnd, const CHtmlView& view, LPCSTR name);

// A press and release of the left button at a point of the view's client area, as the seller's
// mouse gives them to the engine's input widget (a click the engine hit-tests and follows, as
// no script's click is). FALSE without the view's widget.
BOOL UiTestClickHtmlView(const CHtmlView& view, POINT at);
