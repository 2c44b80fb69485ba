#pragma once
// A scratch folder per test and the failing statements that the store logged meanwhile.

#include "platform/kernel/Kernel.h"
#include "store/LocalDB.h"
#include "store/StoreLog.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace storetest {

inline std::mutex g_logMutex;
inline std::vector<std::string> g_logged;

inline void CaptureSql(const char* sql)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logged.push_back(sql);
}

inline std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Work on a thread of its own whose end can be awaited with a bound: a thread that must
// wait for another's transaction does not finish within it, one let in at once does.
class OtherThread {
public:
    explicit OtherThread(std::function<void()> body) : m_done(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this, body] {
            body();
            SetEvent(m_done);
        });
    }
    ~OtherThread()
    {
        if (m_thread.joinable())
            m_thread.join();
        CloseHandle(m_done);
    }
    bool FinishedWithin(DWORD ms) { return WaitForSingleObject(m_done, ms) == WAIT_OBJECT_0; }
    void Join() { m_thread.join(); }

private:
    HANDLE m_done;
    std::thread m_thread;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("store_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        StoreSetFailedSqlSink(&CaptureSql);
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_logged.clear();
    }
    void TearDown() override
    {
        StoreSetFailedSqlSink(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string PathOf(const char* name) const { return (dir / name).string(); }
    std::vector<std::string> Logged()
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        return g_logged;
    }
    void OpenAccount(CLocalDB& db)
    {
        ASSERT_EQ(db.OpenSystemDB(PathOf("tbsystem312.db").c_str()), 1);
        ASSERT_EQ(db.OpenUserDB(PathOf("userm312.db").c_str()), 1);
    }
    // Integer of a one-value query on the user database.
    static int UserInt(CLocalDB& db, const char* sql)
    {
        CppSQLite3Table t = db.UserGetTable(sql);
        return t.NumRows() > 0 ? t.GetIntField(0, -1) : -1;
    }

    std::filesystem::path dir;
};

}  // namespace storetest
