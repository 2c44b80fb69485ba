#pragma once
// The arithmetic of the price, quantity and rebate-ratio views: reading numbers from texts as
// the C library does, the price's rounded text, the SKU price and quantity lists, and the
// integer operations, which saturate at the 32-bit range instead of overflowing. Also the form
// that the quantity and rebate-ratio views share: its controls and the reading of its choice.

#include <array>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/DialogTemplate.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;
class CWnd;

// The operations, numbered alike in the three views.
enum BatchNumberOperation {
  kBatchNewValue = 1,
  kBatchAdd = 2,
  kBatchSubtract = 3,
  kBatchMultiply = 4,
  kBatchDivide = 5,
  kBatchSkuPricesFromItem = 6,  // the price view only
};

// The leading decimal number of a text (blanks, a sign, digits with an optional point and
// fraction, an optional exponent), as the C library's conversion reads it; FALSE with 0 when
// the text does not start with one ("inf", "nan" and hexadecimal numbers are no numbers here).
BOOL ReadLeadingDecimal(const char* text, double* value);
// The 32-bit float of a text's leading decimal number, 0 without one.
float DecimalTextToFloat(const char* text);
// The integer a text starts with, as the C library reads it, held to the 32-bit range; 0 without one.
int IntegerTextToInt(const char* text);

// The price text of x in a rounding mode: 0 to the fen ("%d.%02d"), 1 to the jiao ("%d.%d"),
// 2 to the yuan, 3 up to the yuan by adding 0.99, 4 down to the yuan ("%d"); any other mode
// "%f". The additions are made in double precision and stored back to a float before the
// float multiplication and the truncation toward zero; a negative value gets one leading
// minus, and values beyond the 32-bit range saturate.
CString FormatRoundedPrice(float x, int mode);
// Whether the price FormatRoundedPrice writes for x is one an item holds: its fen within the
// 32-bit range (21474836.47 yuan at most), as the program reads prices everywhere. Beyond it
// the text would be clamped.
BOOL RoundedPriceFits(float x, int mode);
// Whether a price is one the marketplace takes and an item holds: its rounded text above 0
// and within what an item holds (RoundedPriceFits).
BOOL PriceInRange(float x, int mode);
// Each comma-separated entry v (an empty one counts 0) becomes the operand (operations 1 and
// 6) or v + - x / operand in float, written rounded; the list keeps its number of entries. An
// entry whose result is no price (PriceInRange) stays as it is, so that no entry that had a
// value is ever emptied; outOfRange, when given, is set for it.
void ApplyPriceToSkuPrices(CString& skuPrices, int operation, float operand, int roundMode,
                           BOOL* outOfRange = nullptr);
// The 32-bit float of the price after the operation (6 leaves it as it is).
float ApplyPriceOperation(float price, int operation, float operand);

// value after the operation in integer arithmetic (division truncates toward zero), exact
// within the 64-bit range and held to it; FALSE for an unknown operation or a division by 0.
BOOL IntOperationResult(LONGLONG value, int operation, LONGLONG operand, LONGLONG* result);
// The same held to the 32-bit range; beyondRange, when given, is set when the exact result
// lies beyond it.
BOOL ApplyIntOperation(int value, int operation, LONGLONG operand, int* result, BOOL* beyondRange = nullptr);
// Each comma-separated entry (an empty one counts 0) becomes its result in decimal, 0 included.
// An entry an operation cannot apply to, or whose result is below 0, stays as it is, so that
// no entry that had a value is ever emptied. The sum of the entries, held to the 32-bit range.
// outOfRange, when given, is set when an entry's result is below 0 or an entry's result or the
// sum lies beyond the 32-bit range an item's quantity holds.
int ApplyNumToSkuQuantities(CString& skuQuantities, int operation, LONGLONG operand, BOOL* outOfRange = nullptr);

// The integer operation chosen in a view of five radios, each with an edit beside it: the first
// checked radio gives the operation 1 to 5. Operation 1 takes the edit's integer as it is (0
// when there is none); 2 to 5 need an integer above 0 in their edit, else the box with that
// operation's text. No radio checked: the box with noneText. 0 after a box; the operation
// with the operand set otherwise. The edit is read in 64 bits, so that a number too large for
// an item is still that number (and refused by the check below), never taken as 0.
int ReadIntOperation(CWnd* view, const int (&radios)[5], const int (&edits)[5], const char* noneText,
                     LONGLONG* operand);

// Before an operation is applied: the loaded items of the frame whose result `beyond` finds
// outside what an item holds or the marketplace takes (too large, or below its least value).
// With any, one box says so (`what`: the value and its limits), names the first few by number
// and title and how many there are, and TRUE: the caller applies nothing. FALSE when every
// item can take its result.
using BatchGoodsRangeCheck = BOOL (*)(const CGoodsInfo& goods, void* view);
BOOL RefuseGoodsBeyondRange(CBatchUpdateGoodsFrame* frame, BatchGoodsRangeCheck beyond, void* view, const char* what);

// The controls of a form of five operation radios (one group), an edit beside each (digits
// only), the apply button and a note line below.
struct BatchIntViewLayout {
  int radios[5];
  const char* captions[5];
  int firstEdit;  // the edits take firstEdit to firstEdit + 4
  int apply;
  const char* applyCaption;
  int note;
};
constexpr int kBatchIntViewItemCount = 12;
std::array<DialogItemTemplate, kBatchIntViewItemCount> BatchIntViewItems(const BatchIntViewLayout& layout);
