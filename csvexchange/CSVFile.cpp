#include "csvexchange/CSVFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/FileMap.h"
#include "foundation/FileUtil.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "platform/kernel/Wait.h"
#include "platform/ui/MessageBox.h"

namespace {

// Files of 2 GiB and more are refused: lengths in the reader are 32-bit.
constexpr uint64_t kMaxFileSize = 0x7FFFFFFFu;

void ShowOpenFailure(const char* path) {
  CString text;
  text.Format("打开%s文件失败，请确认该文件是否存在，或者该文件正在被打开!", path);
  AfxMessageBox(text, MB_ICONINFORMATION);
}

// Maps the file for reading; shows the open-failure message when it cannot (or is too big).
bool MapForReading(CFileMap& map, const char* path) {
  if (map.OpenReadOnly(path)) {
    DWORD high = 0;
    DWORD low = map.GetSize(&high);
    if (high == 0 && low <= kMaxFileSize) return true;
    map.Close();
  }
  ShowOpenFailure(path);
  return false;
}

// Maps a file without a message; its size through *size.
bool MapQuietly(CFileMap& map, const char* path, uint64_t* size) {
  if (!map.OpenReadOnly(path)) return false;
  DWORD high = 0;
  DWORD low = map.GetSize(&high);
  *size = (uint64_t(high) << 32) | low;
  if (*size > kMaxFileSize) {
    map.Close();
    return false;
  }
  return true;
}

// A target file written chunk by chunk.
class TargetFile {
 public:
  explicit TargetFile(const char* path)
      : m_file(CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~TargetFile() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  }
  bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
  bool Append(const char* bytes, int count) {
    DWORD written = 0;
    return count <= 0 || (WriteFile(m_file, bytes, DWORD(count), &written, nullptr) && written == DWORD(count));
  }

 private:
  HANDLE m_file;
};

// UTF-16 units into the code page, appended to the target; false when the write fails.
bool AppendUnits(TargetFile& target, const WCHAR* units, int count) {
  char buffer[8192];
  int n = WideCharToMultiByte(CP_ACP, 0, units, count, buffer, sizeof buffer, nullptr, nullptr);
  return n <= 0 || target.Append(buffer, n);
}

// The flag is where the mark stands: past the NUL bytes in front of it.
int ConvertUtf16LeThunk(const char* s, const char* t, int markAt) { return CSVFile::ConvertUtf16LeToAnsi(s, t, markAt); }
int ConvertUtf16BeThunk(const char* s, const char* t, int markAt) { return CSVFile::ConvertUtf16BeToAnsi(s, t, markAt); }

// How many NUL bytes the file starts with. A NUL is no part of the text (CsvRows.h), and a
// mark behind NULs is the file's mark all the same: they are passed over before it is judged.
int LeadingNuls(const unsigned char* bytes, int size) {
  int n = 0;
  while (n < size && bytes[n] == 0) ++n;
  return n;
}

// The whole file (size bytes, below 2 GiB) read into a new buffer; how many bytes it gave
// through *got (fewer when the file shrank meanwhile). Null when it cannot be read.
std::unique_ptr<char[]> ReadWholeFile(const char* path, uint32_t size, uint32_t* got) {
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
  uint32_t at = 0;
  while (bytes && at < size) {
    DWORD read = 0;
    DWORD want = std::min<uint32_t>(size - at, 1u << 20);
    if (!ReadFile(file, bytes.get() + at, want, &read, nullptr)) bytes.reset();
    if (read == 0) break;
    at += read;
  }
  CloseHandle(file);
  *got = at;
  return bytes;
}

// UTF-8 text converted to the code page in place; the new length. The text goes in chunks
// of at most 4096 bytes that end where the converter ends a piece (a whole character, or an
// ill-formed byte alone), so the chunks convert exactly as the whole text does. No piece
// gives more bytes in the code page than it has (a GBK character is two bytes, a UTF-8 one
// beyond ASCII two to four, anything else one "?"), so what is written never reaches the
// text still to be read.
uint32_t Utf8ToAnsiInPlace(char* text, uint32_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::vector<WCHAR> units(4096);
  uint32_t at = 0;
  uint32_t out = 0;
  while (at < length) {
    uint32_t end = at;
    while (end < length) {
      uint32_t next = end + uint32_t(Utf8UnitLength(bytes + end, length - end));
      if (next - at > 4096) break;
      end = next;
    }
    int n = MultiByteToWideChar(CP_UTF8, 0, text + at, int(end - at), units.data(), int(units.size()));
    if (n > 0) {
      int m = WideCharToMultiByte(CP_ACP, 0, units.data(), n, text + out, int(end - out), nullptr, nullptr);
      out += uint32_t(m > 0 ? m : 0);
    }
    at = end;
  }
  return out;
}

bool StartsWithUtf8Mark(const char* text, uint32_t length) {
  return length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0;
}

}  // namespace

int CSVFile::MakeTempFileName(char* buffer) { return ::MakeTempFileName(buffer); }

int CSVFile::Parse(const char* text, int length) {
  if (!text) return 0;
  if (length < 0) length = int(strlen(text));
  if (length == 0) return 0;
  std::unique_ptr<char[]> copy(new char[size_t(length)]);
  memcpy(copy.get(), text, size_t(length));
  m_rows.Append(std::move(copy), uint32_t(length));
  return 1;
}

// The rows are found in the text long after the load, when the file may have changed or
// gone: the text is read into memory (a mapping kept open would fault on a file cut short
// meanwhile). The mapping only checks that the file can be opened and says how big it is.
int CSVFile::LoadAnsiFile(const char* path) {
  CFileMap map;
  if (!MapForReading(map, path)) return 0;
  uint32_t size = map.GetSize();
  map.Close();
  return LoadBytes(path, size, false);
}

int CSVFile::LoadBytes(const char* path, uint32_t size, bool judge) {
  uint32_t got = 0;
  std::unique_ptr<char[]> bytes = ReadWholeFile(path, size, &got);
  if (!bytes || got == 0) {
    ShowOpenFailure(path);
    return 0;
  }
  uint32_t length = judge ? ToCodePage(bytes.get(), got) : got;
  m_rows.Append(std::move(bytes), length);
  return 1;
}

// A NUL is no part of the text (CsvRows.h), so the NULs come out before the encoding is
// judged: a NUL between the bytes of one UTF-8 character must not make the whole file GBK.
uint32_t CSVFile::ToCodePage(char* text, uint32_t length) {
  length = CCsvRows::RemoveNuls(text, length);
  if (StartsWithUtf8Mark(text, length)) {
    memmove(text, text + 3, length - 3);
    return Utf8ToAnsiInPlace(text, length - 3);
  }
  if (IsUtf8Text(text, int(length))) return Utf8ToAnsiInPlace(text, length);
  return length;
}

int CSVFile::LoadConverted(const char* path, int (*convert)(const char*, const char*, int), int flag) {
  char temp[MAX_PATH] = {};
  if (!MakeTempFileName(temp) || !temp[0]) return 0;
  int result = convert(path, temp, flag) ? LoadAnsiFile(temp) : 0;
  DeleteFile(temp);
  return result;
}

int CSVFile::Load(const char* path) {
  if (!path) return 0;
  CFileMap map;
  if (!MapForReading(map, path)) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(map.GetPointer(0, 0));
  int size = int(map.GetSize());
  const int at = LeadingNuls(bytes, size);
  if (size - at >= 2 && bytes[at] == 0xFF && bytes[at + 1] == 0xFE) {
    map.Close();
    return LoadConverted(path, ConvertUtf16LeThunk, at);
  }
  if (size - at >= 2 && bytes[at] == 0xFE && bytes[at + 1] == 0xFF) {
    map.Close();
    return LoadConverted(path, ConvertUtf16BeThunk, at);
  }
  map.Close();
  return LoadBytes(path, uint32_t(size), true);
}

int CSVFile::FindHeaderRow(const char* path) {
  Clear();
  if (!Load(path)) return 0;
  bool found = false;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    CCsvRow row = m_rows[i];
    if (!row.HasCells(2)) continue;
    CString first = row[0];
    first.Remove(' ');
    if (first == "title") {
      m_nHeaderRow = int(i);
      found = true;
    } else if (first == "宝贝名称") {
      m_nHeaderRow = int(i);
      return 1;
    }
  }
  return found ? 1 : 0;
}

size_t CSVFile::HeaderWidth() const {
  if (m_nHeaderRow < 0 || size_t(m_nHeaderRow) >= m_rows.size()) return 0;
  if (m_headerWidthOf != m_nHeaderRow) {
    m_headerWidth = m_rows[size_t(m_nHeaderRow)].size();
    m_headerWidthOf = m_nHeaderRow;
  }
  return m_headerWidth;
}

bool CSVFile::DiffersFromHeader(const Row& row) const {
  size_t width = HeaderWidth();
  return width != 0 && row.size() != width;
}

bool CSVFile::WiderThanHeader(const Row& row) const {
  size_t width = HeaderWidth();
  return width != 0 && row.HasCells(width + 1);
}

int CSVFile::ConvertUtf16LeToAnsi(const char* source, const char* target, int markAt) {
  CFileMap map;
  uint64_t size = 0;
  if (!MapQuietly(map, source, &size)) return 0;
  if (markAt < 0 || size < uint64_t(markAt)) return 0;
  size -= uint64_t(markAt);
  int units = int(size / 2);
  if (units < 1) return 0;
  TargetFile out(target);
  if (!out.IsOpen()) return 0;
  std::vector<WCHAR> chunk(2048);
  const char* text = map.GetPointer(0, 0) + markAt + 2;
  for (int at = 1; at < units; at += 2048) {
    int n = std::min(2048, units - at);
    memcpy(chunk.data(), text + size_t(at - 1) * 2, size_t(n) * 2);
    if (!AppendUnits(out, chunk.data(), n)) return 0;
  }
  return 1;
}

int CSVFile::ConvertUtf16BeToAnsi(const char* source, const char* target, int markAt) {
  CFileMap map;
  uint64_t size = 0;
  if (!MapQuietly(map, source, &size)) return 0;
  if (markAt < 0 || size < uint64_t(markAt) + 2) return 0;
  size -= uint64_t(markAt);
  TargetFile out(target);
  if (!out.IsOpen()) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(map.GetPointer(0, 0)) + markAt;
  std::vector<WCHAR> chunk(2048);
  for (uint64_t at = 2; at + 1 < size; at += 4096) {
    int n = int(std::min<uint64_t>(4096, size - at) / 2);
    for (int k = 0; k < n; ++k) chunk[k] = WCHAR((bytes[at + 2 * k] << 8) | bytes[at + 2 * k + 1]);
    if (!AppendUnits(out, chunk.data(), n)) return 0;
  }
  return 1;
}

int CSVFile::ConvertUtf8ToAnsi(const char* source, const char* target, int bom) {
  CFileMap map;
  uint64_t size = 0;
  if (!MapQuietly(map, source, &size)) return 0;
  map.Close();
  uint32_t got = 0;
  std::unique_ptr<char[]> bytes = size ? ReadWholeFile(source, uint32_t(size), &got) : nullptr;
  if (size && !bytes) return 0;
  uint32_t length = bytes ? CCsvRows::RemoveNuls(bytes.get(), got) : 0;
  uint32_t at = bom ? 3 : 0;
  if (length < at) return 0;
  TargetFile out(target);
  if (!out.IsOpen()) return 0;
  length = Utf8ToAnsiInPlace(bytes.get() + at, length - at);
  return out.Append(bytes.get() + at, int(length)) ? 1 : 0;
}
