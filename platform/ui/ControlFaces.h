// Internal to platform/ui: the common controls' classes and widgets.
#pragma once

#include "platform/ui/Face.h"
#include "platform/ui/UiMessages.h"

// Private message posted by a control's widget to the control: wParam is the notification
// code (BN_CLICKED, EN_CHANGE, TVN_SELCHANGED, ...) the control then sends to its parent.
extern const UINT UIM_CONTROLEVENT;

void UiRegisterControlClasses();
void UiRegisterTreeClass();
QWidget* UiCreateTreeWidget(UiWindow* w, QWidget* parent, LONG style);
