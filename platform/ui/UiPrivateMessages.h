// The private messages of platform/ui: what a face posts to its window's owner, and what wakes
// a thread's modal loop. Values far above the program's own WM_USER messages.
#pragma once

#include "platform/user/WinUser.h"

// To a control: wParam is the notification code (BN_CLICKED, EN_CHANGE, TVN_SELCHANGED, ...)
// the control then sends its parent; lParam as the code needs it.
constexpr UINT UIM_CONTROLEVENT = WM_USER + 0x3BF1;
// To a report control: wParam one of the kReport* events (ReportFace.h), lParam its argument.
constexpr UINT UIM_REPORTEVENT = WM_USER + 0x3BF2;
// To a top-level window whose place the desktop changed: wParam MAKEWPARAM(x, y), lParam
// MAKELPARAM(width, height).
constexpr UINT UIM_FACEPLACED = WM_USER + 0x3BF3;
// A thread message that wakes a modal loop whose answer came from the GUI side.
constexpr UINT UIM_MODALANSWER = WM_USER + 0x3BF4;
// To a report control: the face wants the captions of rows wParam to wParam + lParam - 1.
constexpr UINT UIM_REPORTFETCH = WM_USER + 0x3BF5;
// To a tab control: which navigation buttons its face shows (wParam: kTabScrollButtons,
// kTabCloseButton).
constexpr UINT UIM_TABBUTTONS = WM_USER + 0x3BF6;
constexpr WPARAM kTabScrollButtons = 1;
constexpr WPARAM kTabCloseButton = 2;
// UIM_CONTROLEVENT codes of a tab control: the user picked tab lParam (TCN_SELCHANGING), or
// clicked navigation button lParam (0 left, 1 right, 2 close).
constexpr UINT kTabNavigateEvent = 0x7FFF0001;
// To a list view or tree control from its label editor (InPlaceEdit.h): the edit ends, wParam
// TRUE keeping the text (Enter, the focus gone), FALSE cancelling it (Escape); lParam the
// editor.
constexpr UINT UIM_LABELEDITEND = WM_USER + 0x3C21;
