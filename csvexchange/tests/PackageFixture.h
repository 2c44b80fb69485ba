#pragma once
// The CSV exchange's test bench: a scratch program folder with the account's databases, a
// fake application host, message boxes answered by a hook, windows of another thread that log
// what they hear, and a small generator of package files and pictures.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <initializer_list>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "csvexchange/CSVFile.h"
#include "csvexchange/CsvExchangeDB.h"
#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/tests/FakeCsvHost.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "foundation/CodePage.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/ui/MessageBox.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/ServiceMessages.h"
#include "store/ItemPicturePath.h"
#include "store/LocalDB.h"

namespace csvtest {

// Paths are GBK, as everywhere in the program; the file system names are UTF-8.
inline std::string Utf8(const std::string& gbk) { return AnsiToUtf8String(CString(gbk.data(), int(gbk.size()))).str(); }

inline void Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(Utf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string Read(const std::string& path) {
  std::ifstream in(Utf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// GBK text as UTF-16LE bytes (no byte-order mark).
inline std::string Utf16Le(const std::string& gbk) {
  std::vector<WCHAR> units(gbk.size() + 1);
  int n = MultiByteToWideChar(CP_ACP, 0, gbk.data(), int(gbk.size()), units.data(), int(units.size()));
  return std::string(reinterpret_cast<const char*>(units.data()), size_t(n) * 2);
}


// A JPEG-looking file of the size: the marks of a JPEG around bytes that differ per seed.
inline std::string Jpeg(size_t size, int seed) {
  std::string bytes = "\xFF\xD8\xFF\xE0";
  for (size_t i = bytes.size(); i + 2 < size; ++i) bytes.push_back(char((i * 31 + size_t(seed) * 7) & 0xFF));
  return bytes + "\xFF\xD9";
}

// A window on a thread of its own that logs "<message> <wParam> <lParam>" of WM_USER and up.
class LogWindow {
 public:
  // onMessage runs on the window's thread before the message is logged.
  explicit LogWindow(std::function<void(UINT)> onMessage = nullptr)
      : m_onMessage(std::move(onMessage)), m_thread([this](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
          if (msg < WM_USER) return -2;
          if (m_onMessage) m_onMessage(msg);
          {
            std::lock_guard<std::mutex> lock(m_mutex);
            // An error's text is logged in place of its address.
            bool text = msg == WM_TASK_ERROR && lp;
            m_log.push_back(std::to_string(msg) + " " + std::to_string(wp) + " " +
                            (text ? std::string(reinterpret_cast<const char*>(lp)) : std::to_string(lp)));
          }
          m_cv.notify_all();
          return 1;
        }) {}
  HWND hwnd() const { return m_thread.hwnd(); }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
  }
  bool WaitFor(const std::string& line) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(kEventWaitMs), [&] {
      for (const std::string& l : m_log)
        if (l == line) return true;
      return false;
    });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<std::string> m_log;
  std::function<void(UINT)> m_onMessage;
  WindowThread m_thread;
};

// A CSV file's rows rendered as "cell|cell/cell|cell".
inline std::string Render(const CSVFile& csv) {
  std::string out;
  for (size_t r = 0; r < csv.m_rows.size(); ++r) {
    if (r) out += "/";
    for (size_t c = 0; c < csv.m_rows[r].size(); ++c) out += (c ? "|" : "") + std::string(csv.m_rows[r][c].GetString());
  }
  return out;
}

class CsvTest : public ScratchProgramDirTest {
 protected:
  CsvTest() : ScratchProgramDirTest("merchora_csv_") {}

  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    mkdir((dir_ + "temp").c_str(), 0700);
    ASSERT_EQ(db.OpenSystemDB((dir_ + "tbsystem.db").c_str()), 1);
    ASSERT_EQ(db.OpenUserDB((dir_ + "user.db").c_str()), 1);
    host.db = &db;
    host.dataDir = dir_ + "seller";
    SetCsvExchangeHost(&host);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      std::lock_guard<std::mutex> lock(boxMutex);
      boxes.push_back(text.GetString());
      return IDOK;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    SetCsvExchangeHost(nullptr);
    db.CloseUserDB();
    db.CloseSystemDB();
    ScratchProgramDirTest::TearDown();
  }
  std::vector<std::string> Boxes() {
    std::lock_guard<std::mutex> lock(boxMutex);
    return boxes;
  }
  CCsvExchangeDB Exchange() { return CCsvExchangeDB(db, host); }
  std::string Path(const std::string& name) const { return dir_ + name; }

  // A stored item: a local one (state below 16) or one of the marketplace tables.
  void StoreItem(CGoodsInfo& g) { ASSERT_GT(db.InsertItemAndNotify(&g, 0), 0); }
  // A main picture row with its file at the item's position-0 path.
  std::string StoreMainPicture(const CGoodsInfo& g, const std::string& bytes, const char* url = "") {
    CString path = host.MakePicturePath(g.item_state, g.num_iid.ToString());
    mkdir((host.dataDir).c_str(), 0700);
    CString folder = ItemPictureFolder(host.dataDir.c_str(), g.item_state);
    mkdir(folder.GetString(), 0700);
    Put(path.GetString(), bytes);
    if (g.item_state < 16)
      db.SaveLocalItemImage(g.num_iid.ToString(), url, path, 0);
    else
      db.SaveItemImage(g.num_iid.ToString(), url, path, 0, "0");
    return path.GetString();
  }
  // An upstream-source row of the item with every field set.
  void AddSource(const char* numIid) {
    CItemSourceInfo source;
    source.num_iid = numIid;
    source.item_id = "555";
    source.item_highest_price = 1999;
    source.item_lowest_price = 1500;
    source.shop_id = "77";
    source.type = "天猫";
    source.item_url = "https://item.example/item.htm?id=555";
    db.AddItemSource(&source);
  }
  static CArray<CGoodsNumIID> Numbers(std::initializer_list<LONGLONG> numbers) {
    CArray<CGoodsNumIID> out;
    for (LONGLONG n : numbers) out.Add(CGoodsNumIID(n));
    return out;
  }
  int UserInt(const std::string& sql) {
    CppSQLite3Table t = db.UserGetTable(sql.c_str());
    return t.NumRows() > 0 ? t.GetIntField(0, -1) : -1;
  }
  std::string UserText(const std::string& sql) {
    CppSQLite3Table t = db.UserGetTable(sql.c_str());
    return t.NumRows() > 0 ? std::string(t.GetStringField(0, "")) : std::string("<none>");
  }

  CLocalDB db;
  FakeCsvHost host;
  std::mutex boxMutex;
  std::vector<std::string> boxes;
};

}  // namespace csvtest
