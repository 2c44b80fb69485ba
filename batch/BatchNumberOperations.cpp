/*
 * Turns prices and quantities held as text into numbers, applies a numbered operation and writes
 * the results back as text. ReadIntOperation supplies an operation and operand; the integer path
 * computes wide and clamps to 32 bits last, so overflow can still be reported. The price path runs
 * through RoundToUnits for both the written text and the range checks, so a check judges the very
 * figure that would be written. RefuseGoodsBeyondRange changes no goods, so a caller runs it
 * before applying anything.
 */
#include "batch/BatchNumberOperations.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "batch/BatchUpdateGoodsFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"
#include "store/GoodsInfo.h"

namespace {

int SaturateToInt32(LONGLONG value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool FitsInt32(LONGLONG value) { return value >= INT_MIN && value <= INT_MAX; }

// What a rounding mode truncates toward zero (count) and the fen one unit of it is worth.
struct RoundedUnits {
  float count;
  int fen;
};

// The additions in double precision, stored back to a float before the float multiplication.
RoundedUnits RoundToUnits(float x, int mode) {
  // Adding before truncating is what rounds: in mode 0, 12.348 becomes 12.353, then 1235.3, which
  // truncates to 1235 fen; in mode 3, 12.2 becomes 13.19 and so 13 yuan. Mode 3 leaves a fraction
  // below 0.01 behind, as 12.005 gives 12.
  switch (mode) {
    case 0: return {static_cast<float>(static_cast<double>(x) + 0.005) * 100.0f, 1};
    case 1: return {static_cast<float>(static_cast<double>(x) + 0.05) * 10.0f, 10};
    case 2: return {static_cast<float>(static_cast<double>(x) + 0.5), 100};
    case 3: return {static_cast<float>(static_cast<double>(x) + 0.99), 100};
    case 4: return {x, 100};
    default: return {x * 100.0f, 1};
  }
}

// Truncation toward zero of a float that may lie beyond the 32-bit range (or be no number).
int TruncatePriceToInt32(float value) {
  if (std::isnan(value)) return 0;
  // INT_MAX has no exact float, so the test is against 2^31 itself; -2^31 is exact and still
  // converts, hence the strict comparison below. A cast outside these bounds would be undefined.
  if (value >= 2147483648.0f) return INT_MAX;
  if (value < -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

// "%d.%0*d" of a count of hundredths or tenths, with the sign once in front.
CString FormatScaledPrice(int count, int scale, const char* format) {
  // Widened before negating because -INT_MIN does not fit an int. The sign is passed separately
  // since the quotient can lose it: -5 at scale 100 has quotient 0 and must read "-0.05".
  const LONGLONG magnitude = count < 0 ? -static_cast<LONGLONG>(count) : count;
  CString text;
  text.Format(format, count < 0 ? "-" : "", static_cast<long long>(magnitude / scale),
              static_cast<long long>(magnitude % scale));
  return text;
}

// The entries of a comma-separated list; an empty piece between commas or after a final
// comma is an entry too.
template <class EachEntry>
CString RewriteListEntries(const CString& list, EachEntry eachEntry) {
  std::string text = list.GetString();
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t comma = text.find(',', from);
    // "5,,7" yields "5", "" and "7"; an empty list yields one empty entry, so the callback runs at
    // least once.
    std::string entry = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    out += eachEntry(entry).GetString();
    if (comma == std::string::npos) break;
    out += ',';
    from = comma + 1;
  }
  return CString(out.c_str());
}

// The edit's text as GetDlgItemInt reads it (blanks around, an optional sign, digits) but in
// 64 bits, held to that range; FALSE without such a number.
BOOL ReadEditInteger(CWnd* view, int edit, LONGLONG* value) {
  CString text;
  view->GetDlgItemText(edit, text);
  const char* p = text.GetString();
  while (*p == ' ' || *p == '\t') ++p;
  const char* digits = *p == '-' || *p == '+' ? p + 1 : p;
  // Requiring a digit right after the sign keeps strtoll from turning an empty edit or a lone "-"
  // into 0. The cast matters because bytes of double-byte text may be negative as char, which
  // isdigit does not accept.
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return FALSE;
  char* end = nullptr;
  const long long read = std::strtoll(p, &end, 10);
  while (*end == ' ' || *end == '\t') ++end;
  // Anything but blanks behind the digits refuses the whole text, so "12a" is not read as 12.
  if (*end) return FALSE;
  *value = read;  // strtoll holds a number beyond 64 bits to the range
  return TRUE;
}

}  // namespace

BOOL ReadLeadingDecimal(const char* text, double* value) {
  if (value) *value = 0;
  if (!text) return FALSE;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  }
  if (digits == 0) return FALSE;
  if (*p == 'e' || *p == 'E') {
    // The exponent is looked at through a second pointer and taken only if it has a digit: "3e"
    // and "3e+" both read as 3.
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (std::isdigit(static_cast<unsigned char>(*e))) {
      while (std::isdigit(static_cast<unsigned char>(*e))) ++e;
      p = e;
    }
  }
  // Only the number itself reaches strtod, which would also read words and hexadecimal.
  std::string number(start, p);
  if (value) *value = std::strtod(number.c_str(), nullptr);
  return TRUE;
}

float DecimalTextToFloat(const char* text) {
  double value = 0;
  ReadLeadingDecimal(text, &value);
  return static_cast<float>(value);
}

int IntegerTextToInt(const char* text) {
  return text ? SaturateToInt32(std::strtoll(text, nullptr, 10)) : 0;
}

CString FormatRoundedPrice(float x, int mode) {
  CString text;
  if (mode < 0 || mode > 4) {
    text.Format("%f", static_cast<double>(x));
    return text;
  }
  const int count = TruncatePriceToInt32(RoundToUnits(x, mode).count);
  if (mode == 0) return FormatScaledPrice(count, 100, "%s%lld.%02lld");
  if (mode == 1) return FormatScaledPrice(count, 10, "%s%lld.%lld");
  text.Format("%d", count);
  return text;
}

BOOL RoundedPriceFits(float x, int mode) {
  const RoundedUnits units = RoundToUnits(x, mode);
  if (std::isnan(units.count)) return FALSE;
  // Scaled in double, as the count may fit while its fen do not: 30000000 yuan in mode 2 is
  // 3000000000 fen and is refused.
  const double fen = std::trunc(static_cast<double>(units.count)) * units.fen;
  return fen >= INT_MIN && fen <= INT_MAX;
}

float ApplyPriceOperation(float price, int operation, float operand) {
  switch (operation) {
    case kBatchNewValue: return operand;
    case kBatchAdd: return price + operand;
    case kBatchSubtract: return price - operand;
    case kBatchMultiply: return price * operand;
    // A zero operand gives an infinity or NaN here, not a trap; RoundedPriceFits turns both down.
    case kBatchDivide: return price / operand;
    default: return price;
  }
}

BOOL PriceInRange(float x, int mode) {
  // Judged on the text written: 0.004 to the fen, or 0.5 down to the yuan, is a price of 0.
  return RoundedPriceFits(x, mode) && std::trunc(RoundToUnits(x, mode).count) > 0;
}

void ApplyPriceToSkuPrices(CString& skuPrices, int operation, float operand, int roundMode, BOOL* outOfRange) {
  skuPrices = RewriteListEntries(skuPrices, [&](const std::string& entry) {
    float v = DecimalTextToFloat(entry.c_str());
    // Operation 6 is resolved here because ApplyPriceOperation would hand back v unchanged for it.
    float r = operation == kBatchSkuPricesFromItem ? operand : ApplyPriceOperation(v, operation, operand);
    if (PriceInRange(r, roundMode)) return FormatRoundedPrice(r, roundMode);
    if (outOfRange) *outOfRange = TRUE;
    // The original text is returned, not a reformatted v. Subtracting 1 from "10.00,0.01" in mode
    // 0 gives "9.00,0.01" with the flag set.
    return CString(entry.c_str());
  });
}

BOOL IntOperationResult(LONGLONG value, int operation, LONGLONG operand, LONGLONG* result) {
  // 128 bits hold any sum, difference or product of two 64-bit values, and also LLONG_MIN / -1, so
  // clamping happens once, after the switch.
  __int128 r = 0;
  switch (operation) {
    case kBatchNewValue: r = operand; break;
    case kBatchAdd: r = static_cast<__int128>(value) + operand; break;
    case kBatchSubtract: r = static_cast<__int128>(value) - operand; break;
    case kBatchMultiply: r = static_cast<__int128>(value) * operand; break;
    case kBatchDivide:
      if (operand == 0) return FALSE;
      r = static_cast<__int128>(value) / operand;
      break;
    default: return FALSE;
  }
  if (result) *result = r > LLONG_MAX ? LLONG_MAX : (r < LLONG_MIN ? LLONG_MIN : static_cast<LONGLONG>(r));
  return TRUE;
}

BOOL ApplyIntOperation(int value, int operation, LONGLONG operand, int* result, BOOL* beyondRange) {
  LONGLONG r = 0;
  if (!IntOperationResult(value, operation, operand, &r)) return FALSE;
  // Tested before clamping; afterwards an overflow would look like a plain INT_MAX.
  if (beyondRange && !FitsInt32(r)) *beyondRange = TRUE;
  if (result) *result = SaturateToInt32(r);
  return TRUE;
}

int ApplyNumToSkuQuantities(CString& skuQuantities, int operation, LONGLONG operand, BOOL* outOfRange) {
  LONGLONG sum = 0;
  skuQuantities = RewriteListEntries(skuQuantities, [&](const std::string& entry) {
    const int v = IntegerTextToInt(entry.c_str());
    int r = 0;
    // When the operation cannot apply, r is still 0, so the entry is kept without raising the
    // flag; only a negative result raises it here. Subtracting 3 from "5,2,9" gives "2,2,6",
    // returns 10 and sets the flag. A result above INT_MAX is written clamped, with the flag set
    // by ApplyIntOperation.
    if (!ApplyIntOperation(v, operation, operand, &r, outOfRange) || r < 0) {
      if (r < 0 && outOfRange) *outOfRange = TRUE;
      sum += v;
      return CString(entry.c_str());
    }
    CString text;
    text.Format("%d", r);
    sum += r;
    return text;
  });
  // The sum is kept in 64 bits because entries that each fit can exceed 32 bits together.
  if (outOfRange && !FitsInt32(sum)) *outOfRange = TRUE;
  return SaturateToInt32(sum);
}

int ReadIntOperation(CWnd* view, const int (&radios)[5], const int (&edits)[5], const char* noneText,
                     LONGLONG* operand) {
  static const char* const kMissingText[5] = {nullptr, "请输入增加数量", "请输入减少数量", "请输入乘值", "请输入除值"};
  for (int k = 0; k < 5; ++k) {
    if (view->IsDlgButtonChecked(radios[k]) != BST_CHECKED) continue;
    LONGLONG value = 0;
    const BOOL read = ReadEditInteger(view, edits[k], &value);
    if (k > 0 && (!read || value <= 0)) {
      AfxMessageBox(kMissingText[k], MB_OK);
      return 0;
    }
    *operand = read ? value : 0;
    // The radio's index plus one is the BatchNumberOperation value, so the order of the radios
    // must follow that enum.
    return k + 1;
  }
  AfxMessageBox(noneText, MB_OK);
  return 0;
}

BOOL RefuseGoodsBeyondRange(CBatchUpdateGoodsFrame* frame, BatchGoodsRangeCheck beyond, void* view, const char* what) {
  constexpr int kNamed = 5;
  if (!frame || !beyond) return FALSE;
  int count = 0;
  CString named;
  for (INT_PTR i = 0; i < frame->GetRecordCount(); ++i) {
    const CGoodsInfo* goods = frame->GetRecordAt(i);
    if (!goods || !beyond(*goods, view)) continue;
    // Each offending item is counted, but only the first five are listed, which keeps the box
    // short while the total stays right.
    if (++count <= kNamed) named += "\n" + goods->num_iid.ToString() + "  " + goods->title;
  }
  if (count == 0) return FALSE;
  CString text;
  text.Format("%s超出了宝贝能保存的范围，本次修改没有执行，宝贝都保持原样。\n超出范围的宝贝共%d个：", what, count);
  text += named;
  if (count > kNamed) text += "\n……";
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
  return TRUE;
}

std::array<DialogItemTemplate, kBatchIntViewItemCount> BatchIntViewItems(const BatchIntViewLayout& layout) {
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
  const DWORD edit = ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
  std::array<DialogItemTemplate, kBatchIntViewItemCount> items{};
  for (int k = 0; k < 5; ++k) {
    const short y = static_cast<short>(6 + 14 * k);
    // The radios first, as one group, so that checking one clears the others.
    items[k] = {"Button", layout.captions[k], layout.radios[k], 12, y, 80, 10, static_cast<DWORD>(radio | (k == 0 ? WS_GROUP : 0)), 0};
    // WS_GROUP on the first edit ends the radios' group. Each edit sits 2 units above its radio's
    // y to line up with it: the second radio is at 20, its edit at 18.
    items[5 + k] = {"Edit", "", layout.firstEdit + k, 96, static_cast<short>(y - 2), 60, 13,
                    static_cast<DWORD>(edit | (k == 0 ? WS_GROUP : 0)), 0};
  }
  items[10] = {"Button", layout.applyCaption, layout.apply, 176, 4, 86, 16, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0};
  items[11] = {"Static", "", layout.note, 176, 28, 150, 20, SS_LEFT | WS_VISIBLE, 0};
  return items;
}
