// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows back end of the result log, on files of a test directory: the
// log made, lines added by the reading and writing rules, and another copy
// holding the log, open for writing or locked, waited for and then refused.
#include "platform/sysutils/e_f_create_error.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/win32/log_file.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <windows.h>

namespace {

using namespace std::chrono_literals;

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        // The process id keeps parallel runs apart, and the counter keeps apart the tests of one
        // run.
        root_ = std::wstring(temp) + L"fiztest-log-" + std::to_wstring(::GetCurrentProcessId()) +
                L"-" + std::to_wstring(++count_);
        ASSERT_TRUE(::CreateDirectoryW(root_.c_str(), nullptr));
        // The last member is the UTF-8 form of the file's path, the one expected in error texts.
        paths_ = {root_ + L"\\result", root_ + L"\\result\\res.txt",
                  WideToUtf8(root_ + L"\\result\\res.txt")};
    }
    // The log's path is removed both as a file and as a directory, since one test makes a
    // directory there. The order runs from the inside out because RemoveDirectoryW takes only
    // empty directories; calls that find nothing fail harmlessly.
    void TearDown() override {
        ::DeleteFileW(paths_.file.c_str());
        ::RemoveDirectoryW(paths_.file.c_str());
        ::RemoveDirectoryW(paths_.directory.c_str());
        ::RemoveDirectoryW(root_.c_str());
    }

    // Sets the log's bytes without the code under test, replacing what was there. Sharing nothing,
    // the open fails while another handle to the file is open.
    void Write(const std::string& bytes) {
        ::CreateDirectoryW(paths_.directory.c_str(), nullptr);
        const HANDLE file = ::CreateFileW(paths_.file.c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
        ::CloseHandle(file);
    }

    std::string Read() const {
        const HANDLE file = ::CreateFileW(paths_.file.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A marker apart from "", so that a log that is absent can't pass for an empty one.
        if (file == INVALID_HANDLE_VALUE)
            return "<missing>";
        // One read of at most 65536 bytes; a longer log would come back cut.
        std::string bytes(1 << 16, '\0');
        DWORD got = 0;
        ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        ::CloseHandle(file);
        bytes.resize(got);
        return bytes;
    }

    // The caller owns the handle and has to close it, or TearDown can't clear the directory.
    HANDLE Open(DWORD access, DWORD sharing) const {
        return ::CreateFileW(paths_.file.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    // The wait becomes a fixed point in time, counted from this call.
    void Append(std::string_view line, std::chrono::milliseconds wait = 5s) {
        AppendLogFileLine(paths_, line, std::chrono::steady_clock::now() + wait);
    }

    // Static because gtest builds a new fixture object for each test.
    static inline int count_ = 0;
    std::wstring root_;
    LogFilePaths paths_;
};

TEST_F(LogFile, EnsureMakesTheDirectoryAndAnEmptyFileAndLeavesAnExistingOne) {
    EnsureLogFile(paths_);
    EXPECT_EQ(Read(), "");
    Write("a\r\n");
    EnsureLogFile(paths_);
    EXPECT_EQ(Read(), "a\r\n");
}

TEST_F(LogFile, ADirectoryOfTheLogsNameIsNotTheLog) {
    ::CreateDirectoryW(paths_.directory.c_str(), nullptr);
    ::CreateDirectoryW(paths_.file.c_str(), nullptr);
    try {
        EnsureLogFile(paths_);
        FAIL() << "a directory was taken for the log";
    } catch (const EFCreateError& error) {
        const std::string start = "Cannot create file \"" + paths_.shown + "\". ";
        const std::string text = error.what();
        EXPECT_EQ(text.substr(0, start.size()), start);
        EXPECT_GT(text.size(), start.size()) << "the system's text is missing";
        EXPECT_NE(text.back(), '.');
    }
}

TEST_F(LogFile, TheLineIsAddedAndEveryBreakBecomesCrLf) {
    struct Case {
        std::string before;
        std::string after;
    };
    // "a\n\rb\r\n" holds an LF and then a lone CR, two breaks, hence the empty line between a and
    // b. Text without a final break gets one before X. The NUL case passes its length, 8, since a
    // plain literal would end at the NUL; the tail after it is dropped.
    const Case cases[] = {
        {"", "X\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\nX\r\n"},
        {"a\nb", "a\r\nb\r\nX\r\n"},
        {"a\rb\r", "a\r\nb\r\nX\r\n"},
        {"a\n\rb\r\n", "a\r\n\r\nb\r\nX\r\n"},
        {"\r\n\r\n", "\r\n\r\nX\r\n"},
        {std::string("a\r\n\0tail", 8), "a\r\nX\r\n"},
        {"\xC8\xE2\r\n", "\xC8\xE2\r\nX\r\n"},
    };
    for (const Case& c : cases) {
        Write(c.before);
        Append("X");
        EXPECT_EQ(Read(), c.after) << "before: " << c.before;
    }
}

TEST_F(LogFile, AnotherWriterOrLockIsWaitedForThenRefused) {
    Write("a\r\n");
    // This handle shares reading and writing, so what keeps the append out is that a writer has
    // the file open, not the handle's sharing mode.
    const HANDLE writer = Open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_THROW(Append("X", 300ms), EFOpenError);
    ::CloseHandle(writer);

    // Opened for reading only, so that the lock alone stands in the append's way.
    const HANDLE locker = Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    OVERLAPPED whole{};
    ASSERT_TRUE(::LockFileEx(locker, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
    EXPECT_THROW(Append("X", 300ms), EFOpenError);
    EXPECT_EQ(Read(), "a\r\n");

    // A lock let go within the wait: the line goes in.
    std::thread release([&] {
        std::this_thread::sleep_for(300ms);
        // Zero offsets and the same lengths as in the lock: UnlockFileEx needs exactly the range
        // that was locked.
        OVERLAPPED from{};
        ::UnlockFileEx(locker, 0, MAXDWORD, MAXDWORD, &from);
    });
    Append("X", 10s);
    // Joined before the handle is closed, as the thread still uses it.
    release.join();
    ::CloseHandle(locker);
    EXPECT_EQ(Read(), "a\r\nX\r\n");
}

} // namespace
