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
  kReportEdited = 8,      // an editor closed with a text (ReportState::edits)
  kReportUngroup = 9,     // lParam: the grouped column (its place in the box) dragged out of the box
};

// Group rows are indented by their depth; the collapse/expand button sits at the start.
constexpr int kReportIndent = 16;
// The button and the space the check box of a cell takes at the cell's start.
constexpr int kReportCheckWidth = 20;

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
  std::vector<unsigned char> depth;     // per row: group rows above it
  std::vector<char> expanded;           // per group row
  std::vector<unsigned char> previewLines;  // per record row: preview lines under it
  bool anyPreview = false;
  bool editing = false;  // cells may be edited in place
  bool dragRows = false;  // records are dragged by the owner: the face selects no range by dragging
  int generation = 0;     // the owner's rows this layout shows (edits name it)
  QString noItems;
  std::vector<QImage> icons;  // the report's image list
  int frozen = 0;
  bool groupBox = false;      // the group-by box above the header is shown
  QString groupBoxText;       // the hint shown while nothing is grouped
  std::vector<QString> groupColumns;  // the grouped columns' captions, in order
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
  std::vector<QImage> pictures;  // self-drawn cells; a null picture for the others
  std::vector<char> editable;
  QString preview;
};

// One cell of a record row.
struct ReportCell {
  QString text;
  COLORREF color = XTP_REPORT_COLOR_DEFAULT;
  int check = -1;
  int icon = -1;
  QImage picture;
  bool editable = false;
};

// A text typed into a cell's editor, for the owner.
struct ReportEdit {
  int row;
  int column;
  QString text;
  int generation;  // of the layout the editor was opened over
};

// What the report's owner keeps of its face (in the record, under its mutex), so that every
// read is answered there: the selection (by row, O(1) to test), the focused row, and the
// geometry the face last reported for hit tests.
// Where the face shows rows and columns, as hit tests need it.
struct ReportGeometry {
  int topRow = 0;
  int rowHeight = 0;
  std::vector<std::pair<int, int>> spans;       // per logical section: viewport x and width
  std::vector<std::pair<int, int>> frozenSpans; // the same over the frozen columns
  int frozenWidth = 0;
  std::vector<std::pair<int, int>> rowTops;     // the rows in sight: top and height, from the top row
  int headerHeight = 0;
  int groupBoxHeight = 0;
};

struct ReportState : ControlState {
  std::vector<char> selected;  // per row
  int selectedCount = 0;
  int focused = -1;
  ReportGeometry geometry;                      // as the face shows it now
  // The geometry when the face took the last press (client point): the view may scroll before
  // the owner handles the press, which still names the row that was under the pointer.
  ReportGeometry pressed;
  POINT pressedAt{-1, -1};
  std::vector<int> sectionOrder;                // logical section at each visual position
  std::vector<ReportEdit> edits;                // typed texts not yet taken by the owner
};

void UiRegisterReportClass();
QWidget* UiCreateReportWidget(UiWindow* w, QWidget* parent);
// The cells of a row (and one cell of it, by visible column), read on the report's thread.
// Self-drawn cells are drawn at the given cell height and the columns' widths as the face
// last reported them.
void UiReportRowCells(CXTPReportControl* report, int row, ReportRowCells* cells);
void UiReportCell(CXTPReportControl* report, int row, int column, ReportCell* cell);
QString UiReportPreview(CXTPReportControl* report, int row);

// Face calls of the report (posted). A new layout keeps the selection and the scroll
// position; with the same rows it updates the model in place.
void UiReportApplyLayout(HWND hwnd, const ReportLayout& layout);
// One row went: removed from the model and the selection, the rest kept.
void UiReportRemoveRow(HWND hwnd, int row, const ReportLayout& layout);
void UiReportRefresh(HWND hwnd);
// The text the face shows over the report while it has no rows (empty when it has rows or no
// face yet). GUI thread; what a test sees where the seller looks.
QString UiReportShownEmptyText(HWND hwnd);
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
// Where the point lies: 1 header, 2 group-by box, 3 a row's record part, 4 a row's preview
// lines, 0 nothing; row, column and cell as for UiReportHitTest. With atPress, a point that is
// the last press's is answered as the rows lay when the face took that press.
int UiReportHitArea(HWND hwnd, POINT pt, int* row, int* column, RECT* cell, bool atPress = false);
// The cell's width (visible column) and the record part's height as the face shows them.
SIZE UiReportCellSize(HWND hwnd, int column);
// The texts typed into editors since the last call.
std::vector<ReportEdit> UiReportTakeEdits(HWND hwnd);
// Opens the editor over a cell.
void UiReportEdit(HWND hwnd, int row, int column);
void UiReportSetMultipleSelection(HWND hwnd, bool multiple);
std::vector<int> UiReportSectionOrder(HWND hwnd);
