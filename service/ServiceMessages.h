#pragma once
// Window messages by which the marketplace service reports to the task pane's rows and to
// the rows of upload tasks. Every one of them carries the notify context's wParam (the task
// row or the item's row index). Texts in lParam are always sent, never posted, so they stay
// valid until the window has taken its copy.

// ---- task rows of the task pane --------------------------------------------------------
#define WM_TASK_PICTURE_DONE 12929   // a picture of an item was downloaded; lParam 1: failed
#define WM_TASK_PROGRESS 12930       // lParam: entries stored so far (the only posted one)
#define WM_TASK_TOTAL 12931          // lParam: total number of items, sent once
#define WM_TASK_ITEM_DONE 12932      // lParam 0: one item stored, nonzero: one item failed
#define WM_TASK_STEP 12933           // lParam: progress step
#define WM_TASK_FINISHED 12934       // the job is finished; sent by the last release only
#define WM_TASK_TEXT 12935           // lParam: a text for the progress cell
#define WM_TASK_ERROR 12936          // lParam: the error text; the row is stopped

// ---- rows of upload tasks ---------------------------------------------------------------
#define WM_UPLOAD_SYNC_RESULT 12841          // lParam 0: success, nonzero: failure
#define WM_UPLOAD_ITEM_SUCCEEDED 12848       // the item succeeded
#define WM_UPLOAD_MAIN_PICTURE_DONE 12849    // the main picture was uploaded
#define WM_UPLOAD_STEP_FINISHED 12854        // the item's step is finished; last release only
#define WM_UPLOAD_RESULT_TEXT 12855          // lParam: a text or 0
#define WM_UPLOAD_ITEM_FAILED 12856          // lParam: the error text
#define WM_UPLOAD_MAIN_PICTURE_TEXT 12857    // lParam: a text for the main-picture column
#define WM_UPLOAD_DESC_PICTURES_MOVED 12864  // description pictures moved into the space
#define WM_UPLOAD_DESC_PICTURES_TEXT 12865   // lParam: a text for the description pictures
