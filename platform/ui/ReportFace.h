// Internal to platform/ui: what the report control and its face hand each other.
#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

#include <vector>

#include "platform/ui/Face.h"
#include "platform/ui/ReportControl.h"

#include "platform/ui/UiPrivateMessages.h"

// Posted by the face to the report as UIM_REPORTEVENT: wParam one of these, lParam its argument.
enum : WPARAM {
  kReportSort = 1,        // lParam: the clicked section (visible column)
  kReportMoved = 2,       // lParam: MAKELPARAM(from, to) visible positions
  kReportSelChanged = 3,  // the user changed the selection
  kReportResized = 5,     // lParam: MAKELPARAM(section, width)
  kReportGroupBy = 6,     // lParam: the section dragged into the group-by box
  kReportHide = 7,        // lParam: the section dragged out of the header
};

// The rows' layout as the face shows it.
struct ReportLayout {
  std::vector<QString> headers;
  std::vector<int> widths;
  std::vector<int> alignments;
  std::vector<char> autoSize;   // the column shares the free width when autoSizing is on
  bool autoSizing = false;
  bool reorder = true;
  std::vector<char> groupRow;
  std::vector<QString> groupCaptions;  // per row; empty for record rows
  QString noItems;
  std::vector<QImage> icons;  // the report's image list
  int frozen = 0;
  bool groupBox = false;      // the group-by box above the header is shown
  QString groupBoxText;       // its text: the grouped columns, or the hint when there are none
  int horizontalGrid = 4;  // XTPReportGridStyle
  int verticalGrid = 0;
  bool header = true;
};

// One record row's cells in the order of the visible columns.
struct ReportRowCells {
  std::vector<QString> texts;
  std::vector<COLORREF> colors;
  std::vector<int> checks;  // -1: no check box
  std::vector<int> icons;   // image list index, -1: none
};

// One cell of a record row.
struct ReportCell {
  QString text;
  COLORREF color = XTP_REPORT_COLOR_DEFAULT;
  int check = -1;
  int icon = -1;
};

// What the report's owner keeps of its face (in the record, under its mutex), so that every
// read is answered there: the selection (by row, O(1) to test), the focused row, and the
// geometry the face last reported for hit tests.
struct ReportState : ControlState {
  std::vector<char> selected;  // per row
  int selectedCount = 0;
  int focused = -1;
  int topRow = 0;
  int rowHeight = 0;
  std::vector<int> sectionOrder;                // logical section at each visual position
  std::vector<std::pair<int, int>> spans;       // per logical section: viewport x and width
  std::vector<std::pair<int, int>> frozenSpans; // the same over the frozen columns
  int frozenWidth = 0;
};

void UiRegisterReportClass();
QWidget* UiCreateReportWidget(UiWindow* w, QWidget* parent);
// The cells of a row (and one cell of it, by visible column), read on the report's thread.
void UiReportRowCells(CXTPReportControl* report, int row, ReportRowCells* cells);
void UiReportCell(CXTPReportControl* report, int row, int column, ReportCell* cell);

// Face calls of the report (posted). A new layout keeps the selection and the scroll
// position; with the same rows it updates the model in place.
void UiReportApplyLayout(HWND hwnd, const ReportLayout& layout);
// One row went: removed from the model and the selection, the rest kept.
void UiReportRemoveRow(HWND hwnd, int row, const ReportLayout& layout);
void UiReportRefresh(HWND hwnd);
void UiReportDetach(HWND hwnd);
void UiReportStore(HWND hwnd, int first, std::vector<ReportRowCells> rows);

// The owner's side: reads answered from ReportState, changes posted to the face.
std::vector<int> UiReportSelection(HWND hwnd, int* focused);
bool UiReportIsSelected(HWND hwnd, int row);
// The rows selected now (sorted) and the focused row, replacing what was selected.
void UiReportSetSelection(HWND hwnd, const std::vector<int>& rows, int focused);
void UiReportSelect(HWND hwnd, int row, bool select, bool focus);
int UiReportTopRow(HWND hwnd, int setTop);
void UiReportEnsureVisible(HWND hwnd, int row);
int UiReportHitTest(HWND hwnd, POINT pt, int* column, RECT* cell);
void UiReportSetMultipleSelection(HWND hwnd, bool multiple);
std::vector<int> UiReportSectionOrder(HWND hwnd);
