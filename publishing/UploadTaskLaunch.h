#pragma once
// The common start of every upload task: the kind's option dialog, the completed parameters
// and title, and the task's own user-interface thread (8 MiB stack reservation, normal
// priority), whose initialisation makes the task window. Runs on the user-interface thread.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/WinTypes.h"

class CWnd;

// TRUE when the task's thread was started; FALSE when a dialog was cancelled, the template
// item does not exist ("指定的线上宝贝ID不存在") or the thread could not be made.
BOOL StartUploadTask(DWORD taskKind, const char* title, int listKind, const CArray<CGoodsNumIID>& items,
                     CWnd* owner, const char* launchText);

// The start of a log-view task (kinds 0xF0000001 and up): for 0xF0000001 the option dialog
// (and, when it asks to move the description pictures, the picture-category picker) first,
// whose choice becomes the launch text; then the task's own user-interface thread, which
// makes the log-view window. FALSE when a dialog was cancelled or the thread could not be made.
BOOL StartUploadOutputTask(DWORD taskKind, const char* title, CWnd* owner);
