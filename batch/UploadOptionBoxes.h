#pragma once
// What the option dialogs of the upload-task kinds share: a table of check boxes with the bits
// each one adds to the dialog's result, and the text of an edit field as the seller meant it
// (blanks at either end do not count, so a field of spaces is empty).

#include <cstddef>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CWnd;

struct UploadOptionBox {
  int id;
  DWORD bits;
  BOOL preset;  // ticked when the dialog opens
};

// Ticks the boxes of the table whose preset is on.
void PresetUploadOptionBoxes(CWnd& dialog, const UploadOptionBox* boxes, size_t count);

// The bits of every ticked box of the table.
DWORD CheckedUploadOptionBits(const CWnd& dialog, const UploadOptionBox* boxes, size_t count);

template <size_t N>
DWORD CheckedUploadOptionBits(const CWnd& dialog, const UploadOptionBox (&boxes)[N]) {
  return CheckedUploadOptionBits(dialog, boxes, N);
}
template <size_t N>
void PresetUploadOptionBoxes(CWnd& dialog, const UploadOptionBox (&boxes)[N]) {
  PresetUploadOptionBoxes(dialog, boxes, N);
}

// The control's text with its leading and trailing blanks removed.
CString TrimmedDlgItemText(const CWnd& dialog, int id);
