// Stand-ins of the per-item work of the task kinds until the runner lands: the worker hands
// no item on and returns at once, so the task's rows stay "进行中..." and its title never says
// it finished.
#include "publishing/UploadTaskFrame.h"

int CUploadTaskFrame::RunItemTasks() { return 0; }

int CUploadTaskFrame::RunAntiTheftPictureTask() { return 0; }
