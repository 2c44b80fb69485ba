#pragma once
// The controls and the timer that the batch tool dialogs share: the hidden placeholder whose
// rectangle the item report takes, the report's own id, the progress bar, the two hidden row
// buttons, the start button, and the one-shot timer that lists the targets.

#define IDC_BATCHTOOL_REPORT_PLACE 1734
#define IDC_BATCHTOOL_REPORT 8995
#define IDC_BATCHTOOL_PROGRESS 1668
#define IDC_BATCHTOOL_UNMATCH 1687
#define IDC_BATCHTOOL_REMOVE 1435
#define IDC_BATCHTOOL_START 1009
#define BATCHTOOL_LIST_TIMER 4660
