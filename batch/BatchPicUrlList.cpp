#include "batch/BatchPicUrlList.h"

#include <cstring>

#include "batch/BatchTitleList.h"

// A link file is cut as a title file is: one reader of the spreadsheet's column format.
int SplitPicUrlListText(const char* text, CStringArray& entries) {
  if (!text) return 0;
  CStringArray cells;
  const int count = SplitTitleListText(text, static_cast<int>(strlen(text)), cells);
  entries.Append(cells);
  return count;
}
