/*
 * Converts between a table of check boxes and a bit mask, and reads trimmed edit text; no state is
 * kept between calls.
 */
#include "batch/UploadOptionBoxes.h"

#include "platform/ui/Wnd.h"

DWORD CheckedUploadOptionBits(const CWnd& dialog, const UploadOptionBox* boxes, size_t count) {
  // Bits are ORed, so boxes may share one; nothing ticked gives 0.
  DWORD bits = 0;
  for (size_t i = 0; i < count; ++i)
    if (dialog.IsDlgButtonChecked(boxes[i].id) == BST_CHECKED) bits |= boxes[i].bits;
  return bits;
}

void PresetUploadOptionBoxes(CWnd& dialog, const UploadOptionBox* boxes, size_t count) {
  for (size_t i = 0; i < count; ++i) dialog.CheckDlgButton(boxes[i].id, boxes[i].preset ? BST_CHECKED : BST_UNCHECKED);
}

CString TrimmedDlgItemText(const CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  text.Trim();
  return text;
}
